#include "engine/platform/PlatformLog.h"

#include <cstdarg>
#include <cstdio>

namespace eng {
namespace platform_log {

void write(int priority, const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    const char* level = priority >= kError ? "E" : priority >= kWarn ? "W" : priority >= kInfo ? "I" : "D";
    std::fprintf(stderr, "%s/ombrel: %s\n", level, buf);
}

}  // namespace platform_log
}  // namespace eng
