// ombrel_soak: the monkey soak as a program of its own.
//
//     ombrel_soak --seed 7 --minutes 10            one run of 10 simulated minutes
//     ombrel_soak --seeds 1-6 --minutes 10         six runs, one a seed
//     ombrel_soak --seed 7 --verbose-from 1200     replays seed 7, printing every event from 1200 on
//
// Prints one line a run (events, simulated and wall time, speed, screens
// reached) and, on a failure, the seed and the event index that replay it.
// Exits 1 on any failure.

#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "soak/Monkey.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: ombrel_soak [--seed N | --seeds A-B] [--minutes M] [--frame WxH]\n"
                 "                   [--escape-every N] [--verbose-from I] [--assets DIR] [--require-all] [--log]\n");
}

// Accepts the text only if strtod uses all of it and the value is finite: "10" and "1e3" pass,
// while "10x", an empty string, "inf" and "nan" do not.
bool parseNumber(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end != s && *end == '\0' && std::isfinite(out);
}

}  // namespace

// Returns 0 when every run passed, 1 when a run failed or a required screen was missed, and 2 for
// bad arguments or when a pipe or process cannot be made.
int main(int argc, char** argv) {
    // Holds the options all seeds share; each child copies it and sets only its own seed.
    soak::MonkeyOptions base;
#ifdef OMBREL_ASSET_DIR
    base.assetDir = OMBREL_ASSET_DIR;
#endif
    base.frame = eng::Size(0, 0);  // by seed
    unsigned long firstSeed = 1, lastSeed = 1;
    bool requireAll = false;
    eng::setLogToStderr(false);  // the game's own log stays in memory unless --log
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Null when the option is the last argument; the options that need a value then fail their
        // test and end in the usage message.
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        double n = 0;
        // A value is tested as part of its branch's condition, so a bad one falls through to the
        // final else. The --seeds branch below has an empty body because sscanf has already stored
        // both ends of the range; a reversed range such as 6-1 is refused.
        if (a == "--seed" && v && parseNumber(v, n) && n >= 0) {
            firstSeed = lastSeed = static_cast<unsigned long>(n);
        } else if (a == "--seeds" && v && std::sscanf(v, "%lu-%lu", &firstSeed, &lastSeed) == 2 &&
                   firstSeed <= lastSeed) {
        } else if (a == "--minutes" && v && parseNumber(v, n) && n > 0) {
            base.minutes = n;
        } else if (a == "--frame" && v) {
            int w = 0, h = 0;
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 10000 || h > 10000) {
                usage();
                return 2;
            }
            base.frame = eng::Size(static_cast<float>(w), static_cast<float>(h));
        } else if (a == "--escape-every" && v && parseNumber(v, n) && n >= 0) {
            base.escapeEvery = static_cast<int>(n);
        } else if (a == "--verbose-from" && v && parseNumber(v, n) && n >= 0) {
            base.verboseFrom = static_cast<long>(n);
        } else if (a == "--assets" && v && *v) {
            base.assetDir = v;
        } else if (a == "--log") {
            eng::setLogToStderr(true);
            // A flag without a value skips the extra step at the end of the loop, which would
            // otherwise swallow the next option.
            continue;
        } else if (a == "--require-all") {
            requireAll = true;
            continue;
        } else {
            usage();
            return 2;
        }
        // Steps over the value just used: in "--seeds 1-6 --minutes 10" the loop goes from
        // argument 1 straight to argument 3.
        ++i;
    }

    bool ok = true;
    // Screen name to the number of runs that reported it, not the number of events seen on it.
    std::map<std::string, long> reached;
    double simulated = 0, wall = 0;
    for (unsigned long seed = firstSeed; seed <= lastSeed; ++seed) {
        // Each seed plays in a process of its own, so that nothing one run
        // leaves behind in the game's statics changes the next, and a seed
        // replays alone exactly as it ran here.
        int fds[2];
        if (::pipe(fds) != 0) return 2;
        // Empties the stdio buffers before the fork. Text still waiting in them would be copied
        // into the child and printed a second time when the child exits.
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid < 0) return 2;
        if (pid == 0) {
            ::close(fds[0]);
            soak::MonkeyOptions o = base;
            o.seed = seed;
            bool runOk = false;
            {
                // The enclosing braces destroy the monkey and its result before std::exit, which
                // does not run the destructors of local objects; what they own could otherwise
                // show up as leaks.
                soak::Monkey monkey(o);
                const soak::MonkeyResult r = monkey.run();
                runOk = r.ok;
                std::string screens;
                for (const auto& [name, count] : r.screens) screens += (screens.empty() ? "" : " ") + name;
                std::printf(
                    "soak: seed %lu: %ld events, %.0f s simulated in %.1f s (%.0fx), %d launches, "
                    "%d escape checks; screens: %s\n",
                    seed, r.events, r.simulatedSeconds, r.wallSeconds,
                    r.wallSeconds > 0 ? r.simulatedSeconds / r.wallSeconds : 0.0, r.launches, r.escapeChecks,
                    screens.c_str());
                // The suggested replay starts printing 20 events ahead of the failure: one at
                // event 1234 gives --verbose-from 1214, one at event 15 gives 0.
                if (!r.ok)
                    std::printf(
                        "soak: FAILED seed %lu at event %ld: %s\n"
                        "soak: replay with: ombrel_soak --seed %lu --minutes %g --verbose-from %ld\n",
                        seed, r.failedAt, r.failure.c_str(), seed, base.minutes, r.failedAt > 20 ? r.failedAt - 20 : 0);
                // Flushed here so that the run's lines come out before anything the leak check
                // prints during exit.
                std::fflush(stdout);
                // The report is simulated seconds, wall seconds, then one screen name a line. The
                // parent reads it back by position, so both sides have to change together.
                std::string report = std::to_string(r.simulatedSeconds) + "\n" + std::to_string(r.wallSeconds) + "\n";
                for (const auto& kv : r.screens) report += kv.first + "\n";
                if (::write(fds[1], report.data(), report.size()) < 0) runOk = false;
                ::close(fds[1]);
            }
            std::exit(runOk ? 0 : 1);  // exit, not _exit: the leak check runs on the way out
        }
        ::close(fds[1]);
        // The parent's own write end is closed just above, or this read would never see the end of
        // the pipe. Reading comes before waitpid because a child with a report larger than the
        // pipe holds would block in write while the parent waited for it to exit.
        const std::string report = soak::readToEnd(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ok = false;
            // Exit code 1 means the child has already printed its own failure line. Any other
            // code, or death by a signal, is reported here, as the child may not have got that
            // far.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 1)
                std::printf(
                    "soak: FAILED seed %lu: the run ended with status %d (crash, sanitizer or leak report "
                    "above)\n",
                    seed, status);
        }
        // A child that died before writing leaves an empty report; each getline then fails and the
        // totals stay as they were.
        std::istringstream lines(report);
        std::string line;
        if (std::getline(lines, line)) simulated += std::atof(line.c_str());
        if (std::getline(lines, line)) wall += std::atof(line.c_str());
        while (std::getline(lines, line))
            if (!line.empty()) ++reached[line];
    }
    // The speed is the summed simulated time over the summed wall time of the runs: 600 s played
    // in 12 s prints 50x. With no wall time it prints 0 instead of dividing by zero.
    std::printf("soak: total %.1f simulated minutes in %.1f s wall (%.0fx real time), %zu screens reached\n",
                simulated / 60.0, wall, wall > 0 ? simulated / wall : 0.0, reached.size());
    if (requireAll) {
        // These are looked up by exact text among the names the runs report, so a changed spelling
        // on either side counts as a screen never reached.
        static const char* const kAll[] = {"MainScreen",
                                           "Setting",
                                           "RateUsPopup",
                                           "Trade",
                                           "LCTrade",
                                           "TradeRejct",
                                           "PAPopIt",
                                           "LCPopIt",
                                           "LvlBblTangram",
                                           "HexaSort_PlayArea",
                                           "QEV_Play_Area_New",
                                           "QEV_Play_Area_New: level-failed popup",
                                           "QEV_Play_Area_New: free-coins popup",
                                           "QEV_Play_Area_New: out-of-time popup",
                                           "HexaSort_PlayArea: tool-info popup"};
        // One seed reaching a screen is enough for the whole range. The loop goes on after a miss
        // so that all the missing screens are listed.
        for (const char* s : kAll)
            if (!reached.count(s)) {
                std::printf("soak: screen never reached: %s\n", s);
                ok = false;
            }
    }
    return ok ? 0 : 1;
}
