// ombrel: the game on a Linux desktop (a window, or headless with screenshots).
#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"
#include "Runner.h"
#include "Say.h"

int main(int argc, char** argv) {
    // Whole lines even when the output goes to a file, in order with the log on stderr.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::Options options;
    std::string error;
    if (!desktop::parseOptions(args, options, error)) {
        std::fprintf(stderr, "ombrel: %s (ombrel --help lists the options)\n", error.c_str());
        return 2;
    }
    if (options.showHelp) {
        std::printf("%s", desktop::usage());
        return 0;
    }
    if (options.showVersion) {
        std::printf("ombrel %s\n", OMBREL_VERSION);
        return 0;
    }
    desktop::setVerbose(options.verbose);
#ifdef OMBREL_DEFAULT_ASSET_DIR
    if (options.assetDir.empty()) options.assetDir = OMBREL_DEFAULT_ASSET_DIR;
#endif
    desktop::Runner runner(options);
    return runner.run();
}
