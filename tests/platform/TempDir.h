#pragma once
// The tests' temporary folders live in tests/support.
#include "support/TempDir.h"
