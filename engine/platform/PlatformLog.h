#pragma once
// Log lines of the platform services, with a priority (Android's numbering:
// 3 debug, 4 info, 5 warning, 6 error) under the engine's tag.

namespace eng {
namespace platform_log {

enum Priority { kDebug = 3, kInfo = 4, kWarn = 5, kError = 6 };

void write(int priority, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace platform_log
}  // namespace eng
