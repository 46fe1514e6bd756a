#pragma once
// A fresh folder for one test under $TMPDIR (else /tmp), removed with all it
// holds when it goes out of scope, so a run of the suite leaves the temporary
// folder as it found it. Every test that writes files makes them in one.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

/// The temporary folder the tests write under: $TMPDIR, else /tmp.
inline std::string testTempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && tmp[0] ? tmp : "/tmp";
}

class TempDir {
public:
    /// The folder is named prefix-XXXXXX; a name says which test left it if a
    /// crash keeps the destructor from running.
    explicit TempDir(const std::string& prefix = "ombrel-test") {
        std::string tmpl = testTempRoot() + "/" + prefix + "-XXXXXX";
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline bool fileExists(const std::string& path) { return std::ifstream(path).good(); }
