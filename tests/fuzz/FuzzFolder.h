#pragma once
// A temporary folder for a fuzz target's files, made on first use and
// removed when the run ends; the engine's log stays off stderr.

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace fuzz {

/// tag names the folder: /tmp/ombrel-fuzz-TAG-XXXXXX.
inline std::string makeRunFolder(const std::string& tag) {
    std::string path = "/tmp/ombrel-fuzz-" + tag + "-XXXXXX";
    if (!mkdtemp(path.data())) std::abort();
    static std::string made;  // one folder a run
    made = path;
    std::atexit([] { std::system(("rm -rf '" + made + "'").c_str()); });
    eng::setLogToStderr(false);
    return path;
}

}  // namespace fuzz
