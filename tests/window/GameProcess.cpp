/*
 * Forks a child that redirects its descriptors to a log, sets its environment and execs the
 * program, while the parent keeps the pid. waitForExit polls for the child's end, reaps it and
 * stores the result in exitCode_, and the destructor asks it first so that a child already reaped
 * gets no signal. output() reads the log from its start on each call, so it works during the run
 * and after it. The two free functions search plain text, with no plist parser behind them.
 */
#include "window/GameProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace windowtest {

GameProcess::GameProcess(const std::string& program, const std::vector<std::string>& args, const std::string& display,
                         const std::vector<std::string>& environment, const std::string& logFile)
    : logFile_(logFile) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ != 0) return;
    // A test that dies (a crash, a killed run) takes its game along.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal covers a parent that ends after prctl. One that ended between fork and
    // prctl shows as a changed parent pid.
    if (getppid() != parent) _exit(126);
    const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const int devnull = open("/dev/null", O_RDONLY);
    if (log < 0 || devnull < 0) _exit(126);
    dup2(devnull, 0);
    dup2(log, 1);
    dup2(log, 2);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
    for (const std::string& e : environment) {
        const size_t eq = e.find('=');
        if (eq != std::string::npos) setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    // execv takes a null-terminated array of pointers. These point into the strings of argv, which
    // must stay untouched until the exec.
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(program.c_str(), raw.data());
    // Reached when execv failed. _exit skips the exit handlers and the buffered output that fork
    // copied from the test.
    _exit(127);
}

GameProcess::~GameProcess() {
    if (pid_ <= 0 || waitForExit(0) != -1) return;
    kill(pid_, SIGTERM);
    if (waitForExit(5) == -1) {
        kill(pid_, SIGKILL);
        waitForExit(5);
    }
}

int GameProcess::waitForExit(double seconds) {
    if (pid_ <= 0) return 127;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // A child can be reaped once, so later calls return the stored code. With 0 seconds the loop
    // still asks once before it gives up.
    while (exitCode_ == -1) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // A run ended by SIGTERM (15) gives 143.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        } else if (r < 0) {
            exitCode_ = 127;
        } else if (std::chrono::steady_clock::now() >= until) {
            break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    return exitCode_;
}

std::string GameProcess::output() const {
    std::ifstream in(logFile_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string storedValue(const std::string& plistFile, const std::string& key) {
    std::ifstream in(plistFile);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    const std::string tag = "<key>" + key + "</key>";
    size_t at = text.find(tag);
    if (at == std::string::npos) return "";
    // The next tag after the key holds the value: in <key>gCoin</key><integer>500</integer> the
    // text between the end of <integer> and the next '<' is 500.
    at = text.find('<', at + tag.size());
    if (at == std::string::npos) return "";
    if (text.compare(at, 7, "<true/>") == 0) return "true";
    if (text.compare(at, 8, "<false/>") == 0) return "false";
    const size_t open = text.find('>', at);
    const size_t close = text.find('<', open);
    if (open == std::string::npos || close == std::string::npos) return "";
    return text.substr(open + 1, close - open - 1);
}

int countOf(const std::string& text, const std::string& needle) {
    int n = 0;
    // The search resumes behind each match, so matches do not overlap: "aa" occurs twice in
    // "aaaa".
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
    return n;
}

}  // namespace windowtest
