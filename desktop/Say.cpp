/*
 * One flag gates the runner's stdout lines and moves the engine's stderr priority between verbose
 * and warning, so the two switch together.
 */
#include "Say.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/Log.h"

namespace desktop {
namespace {

bool g_verbose = false;

}  // namespace

void setVerbose(bool on) {
    g_verbose = on;
    eng::setStderrPriority(on ? eng::kLogVerbose : eng::kLogWarn);
}

bool verbose() { return g_verbose; }

void say(const char* fmt, ...) {
    if (!g_verbose) return;
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stdout, fmt, ap);
    va_end(ap);
    std::fputc('\n', stdout);
}

}  // namespace desktop
