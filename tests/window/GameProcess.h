#pragma once
// The real desktop runner, started as a player starts it (a window on the
// given display, a data folder of its own), with its output in a log file.
// The destructor ends a run the test left going.

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace windowtest {

class GameProcess {
public:
    /// Runs `program` with `args` on `display`, stdout and stderr appended to `logFile`;
    /// `environment` entries ("NAME=value") are set on top of the test's own.
    GameProcess(const std::string& program, const std::vector<std::string>& args, const std::string& display,
                const std::vector<std::string>& environment, const std::string& logFile);
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    /// The exit code once the run ended within `seconds`; -1 while it still runs,
    /// 128 + N when signal N ended it.
    int waitForExit(double seconds);
    bool running() { return waitForExit(0) == -1; }
    /// Everything the run wrote so far.
    std::string output() const;

private:
    pid_t pid_ = -1;
    int exitCode_ = -1;
    std::string logFile_;
};

/// The value under `key` in a settings.plist ("3", "true", "false", a string), "" when absent.
std::string storedValue(const std::string& plistFile, const std::string& key);

/// How many times `needle` occurs in `text`.
int countOf(const std::string& text, const std::string& needle);

}  // namespace windowtest
