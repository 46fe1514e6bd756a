/*
 * Formats a printf-style message into a fixed buffer, cutting it after 1023 characters, and logs
 * it under the engine's tag.
 */
#include "engine/platform/PlatformLog.h"

#include <cstdarg>
#include <cstdio>

#include "engine/core/Log.h"

namespace eng {
namespace platform_log {

void write(int priority, const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // Passed through "%s" so that a '%' in the finished text is not read as a format again.
    logPriority(priority, "ombrel", "%s", buf);
}

}  // namespace platform_log
}  // namespace eng
