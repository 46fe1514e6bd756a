#include "Audio.h"
