// libFuzzer target for the runner's script reader: any text either parses
// into events sorted by time with finite times and durations, or is refused
// with a message naming the line.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "desktop/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    desktop::Script script;
    std::string error;
    if (!desktop::parseScript(std::string(reinterpret_cast<const char*>(data), size), script, error)) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    double last = -1;
    for (const auto& e : script.events) {
        if (!std::isfinite(e.time) || !std::isfinite(e.duration) || e.time < 0 || e.duration < 0) std::abort();
        if (e.time < last) std::abort();
        last = e.time;
    }
    (void)script.endTime();
    return 0;
}
