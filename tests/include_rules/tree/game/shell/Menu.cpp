#include "shell/Menu.h"

#include "low/Log.h"
