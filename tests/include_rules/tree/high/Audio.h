#pragma once
#include "low/Node.h"
