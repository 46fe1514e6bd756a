#pragma once
#include "high/Audio.h"
