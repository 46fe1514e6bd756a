/*
 * Formats printf-style messages and passes them through emit, which may mirror a line to stderr
 * and then stores it in one shared list. The switch and the lowest priority affect only the
 * mirror, so a line kept off stderr can still be read back from the list.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>

namespace eng {
namespace {

constexpr size_t kMaxLines = 20000;

// Built on first use, so logging during another file's static initialisation finds a ready list.
std::vector<LogLine>& lines() {
    static std::vector<LogLine> l;
    return l;
}
bool g_toStderr = true;
int g_stderrLowest = kLogVerbose;

std::string vformat(const char* fmt, va_list ap) {
    char buf[512];
    va_list copy;
    // The first pass consumes its argument list, so it works on a copy and leaves ap for a second
    // pass.
    va_copy(copy, ap);
    const int n = std::vsnprintf(buf, sizeof buf, fmt ? fmt : "", copy);
    va_end(copy);
    if (n < 0) return {};
    // The count excludes the terminator: 511 characters fit the buffer, 512 need the second pass.
    if (size_t(n) < sizeof buf) return std::string(buf, size_t(n));
    // One extra byte takes the terminator and is cut off again below.
    std::string out(size_t(n) + 1, '\0');
    std::vsnprintf(&out[0], out.size(), fmt, ap);
    out.resize(size_t(n));
    return out;
}

void emit(int priority, const char* tag, std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (g_toStderr && priority >= g_stderrLowest) {
        const char level = priority >= kLogError   ? 'E'
                           : priority >= kLogWarn  ? 'W'
                           : priority >= kLogInfo  ? 'I'
                           : priority >= kLogDebug ? 'D'
                                                   : 'V';
        std::fprintf(stderr, "%c/%s: %s\n", level, tag, text.c_str());
    }
    auto& l = lines();
    // At 20000 lines the oldest 10000 go at once, so the costly shift of the list happens once per
    // 10000 lines rather than on each new one.
    if (l.size() >= kMaxLines) l.erase(l.begin(), l.begin() + kMaxLines / 2);
    l.push_back(LogLine{priority, tag ? tag : "", std::move(text)});
}

}  // namespace

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    emit(kLogDebug, "ombrel", vformat(fmt, ap));
    va_end(ap);
}

void logWarning(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    emit(kLogWarn, "ombrel", vformat(fmt, ap));
    va_end(ap);
}

void logPriority(int priority, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    emit(priority, tag ? tag : "ombrel", vformat(fmt, ap));
    va_end(ap);
}

std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

const std::vector<LogLine>& logLines() { return lines(); }
void clearLogLines() { lines().clear(); }
void setLogToStderr(bool on) { g_toStderr = on; }
void setStderrPriority(int lowest) { g_stderrLowest = lowest; }

}  // namespace eng
