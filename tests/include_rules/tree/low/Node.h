#pragma once
#include "low/io/Reader.h"
