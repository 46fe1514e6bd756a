#pragma once
#include <vector>

#include "low/Log.h"
