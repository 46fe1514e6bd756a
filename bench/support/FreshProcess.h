#pragma once
// Figures taken in a fresh process: the benchmark binary runs itself again
// with a child mode's arguments, the child measures one thing the way a
// starting game meets it (a new heap, nothing read yet) and prints the
// seconds it took as the last line of its output.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace bench_support {

/// Runs this binary with args; true when it ended well, with what it printed in text.
inline bool runFreshProcessOutput(const std::vector<std::string>& args, std::string& text) {
    std::vector<std::string> all{"/proc/self/exe"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 01 /* O_WRONLY */, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    text.clear();
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(out[0]);
    if (spawned != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Runs this binary with args; the number on the child's last output line,
/// or -1 when it failed or printed none.
inline double runFreshProcess(const std::vector<std::string>& args) {
    std::string text;
    if (!runFreshProcessOutput(args, text)) return -1;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t line = text.rfind('\n');
    return std::atof(text.c_str() + (line == std::string::npos ? 0 : line + 1));
}

/// The middle of the values (the upper middle of an even count).
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace bench_support
