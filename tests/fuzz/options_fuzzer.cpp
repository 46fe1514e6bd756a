// libFuzzer target for the runner's options: any argument list (NUL-separated
// in the input) is either accepted with sane values or refused with a message.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string arg;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    if (size) args.push_back(arg);
    desktop::Options o;
    std::string error;
    if (!desktop::parseOptions(args, o, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (o.frameWidth <= 0 || o.frameHeight <= 0 || !std::isfinite(o.videoSeconds)) std::abort();
    return 0;
}
