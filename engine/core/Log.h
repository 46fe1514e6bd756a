#pragma once
// The engine's log: printf formats, a priority (Android numbering) and a tag.
// Lines go to stderr and to an in-memory list the test stage reads.

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

enum LogPriority { kLogVerbose = 2, kLogDebug = 3, kLogInfo = 4, kLogWarn = 5, kLogError = 6 };

/// Debug line under the tag "ombrel".
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
/// Warning line under the tag "ombrel": what a player's terminal shows by
/// default, for bad stored values, assets and data the game got past.
void logWarning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logPriority(int priority, const char* tag, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

/// printf into a std::string (any length).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

struct LogLine {
    int priority = kLogDebug;
    std::string tag;
    std::string text;  // without a trailing newline
};

/// Lines logged since the last clear (the oldest are dropped past 20000).
const std::vector<LogLine>& logLines();
void clearLogLines();
/// Mirror lines to stderr (on by default).
void setLogToStderr(bool on);
/// Mirror to stderr only lines of this priority and above (default: every line);
/// the in-memory list keeps every line whatever this says.
void setStderrPriority(int lowest);

}  // namespace eng
