#include "Reader.h"

#include "low/Log.h"
