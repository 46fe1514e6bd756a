// Reading the wood-block level file "Grid_Level_Data.plist" as the build
// generates it (about 2 MB: 250 records, each a dozen scalars and a dozen
// numbered dictionaries): our full read into the value tree against
// pugixml's bare parse of the same bytes (with its default options and with
// the options our reader uses) and libplist's plist_from_xml.
//
// A parser's time depends on the heap it meets, so every reader meets the
// same one, measured two ways:
//   BM_FreshProcess  one read per process, as the game meets the file (it
//                    reads it once, at the first wood-block scene build):
//                    each reader in a fresh process of this binary, the file
//                    already in memory; the readers take turns, a round each
//                    iteration, in an order that rotates.
//   BM_SameHeap      in this process, readers in turn: freed memory stays in
//                    the process and every reader has run once before, so
//                    each meets a heap that already held the largest tree.
// Goal: ours at most 1.5 x the bare parse and below libplist. The ratios of
// the medians are printed after the run, with how they were measured.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/io/PropertyList.h"
#include "support/FreshProcess.h"

#if OMBREL_HAVE_LIBPLIST
#include <plist/plist.h>
#endif

namespace {

constexpr const char* Child_Mode = "--read";

// The level file as the build's generator writes it into the asset folder.
std::string readLevelFile() {
    const std::string path = std::string(OMBREL_ASSET_DIR) + "/Grid_Level_Data.plist";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

/// One reader: parses the bytes and drops the result; false when it failed.
struct Reader {
    const char* name;
    std::function<bool(const std::string&)> read;
};

bool pugixmlParse(const std::string& f, unsigned options) {
    pugi::xml_document doc;
    return bool(doc.load_buffer(f.data(), f.size(), options, pugi::encoding_utf8));
}

const std::vector<Reader>& readers() {
    static const std::vector<Reader> all = {
        {"our read",
         [](const std::string& f) {
             const eng::Value v = eng::readPropertyList(f.data(), f.size(), "Grid_Level_Data.plist");
             return v.getKind() == eng::Value::Kind::Map && v.asValueMap().size() == 250;
         }},
        {"pugixml bare parse", [](const std::string& f) { return pugixmlParse(f, pugi::parse_default); }},
        {"pugixml parse with the reader's options",
         [](const std::string& f) { return pugixmlParse(f, pugi::parse_default | pugi::parse_embed_pcdata); }},
#if OMBREL_HAVE_LIBPLIST
        {"libplist",
         [](const std::string& f) {
             plist_t p = nullptr;
             plist_from_xml(f.data(), static_cast<uint32_t>(f.size()), &p);
             const bool ok = p != nullptr;
             plist_free(p);
             return ok;
         }},
#endif
    };
    return all;
}

double timedRead(const Reader& r, const std::string& file, bool& ok) {
    const auto t0 = std::chrono::steady_clock::now();
    ok = r.read(file);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

/// The child: one read by reader number `which`, its seconds on stdout.
int readOnce(int which) {
    const std::string file = readLevelFile();
    if (file.empty() || which < 0 || which >= int(readers().size())) return 1;
    bool ok = false;
    const double seconds = timedRead(readers()[size_t(which)], file, ok);
    if (!ok) return 1;
    std::printf("%.9f\n", seconds);
    return 0;
}

/// Seconds of each reader's reads, by reader number.
using Times = std::vector<std::vector<double>>;
Times g_fresh, g_sameHeap;

/// One iteration a round: every reader once, starting with a different one
/// each round.
void rounds(benchmark::State& state, Times& times, const std::function<double(size_t)>& readOne) {
    const size_t n = readers().size();
    times.assign(n, {});
    size_t round = 0;
    for (auto _ : state) {
        double total = 0;
        for (size_t k = 0; k < n; ++k) {
            const size_t which = (round + k) % n;
            const double t = readOne(which);
            if (t <= 0) {
                state.SkipWithError((std::string(readers()[which].name) + " failed").c_str());
                return;
            }
            times[which].push_back(t);
            total += t;
        }
        ++round;
        state.SetIterationTime(total);
    }
    for (size_t k = 0; k < n; ++k)
        state.counters[readers()[k].name] = benchmark::Counter(bench_support::median(times[k]) * 1e3);
}

void BM_FreshProcess(benchmark::State& state) {
    rounds(state, g_fresh, [](size_t which) {
        return bench_support::runFreshProcess({Child_Mode, std::to_string(which)});
    });
}

void BM_SameHeap(benchmark::State& state) {
    static const std::string file = readLevelFile();
    bool ok = true;
    for (const Reader& r : readers()) ok = r.read(file) && ok;  // the heap grows to the largest tree once
    if (!ok) {
        state.SkipWithError("a reader failed");
        return;
    }
    rounds(state, g_sameHeap, [](size_t which) {
        bool read = false;
        const double t = timedRead(readers()[which], file, read);
        return read ? t : -1.0;
    });
}

/// The goals hold for a fresh process, the way the game meets the file; the
/// same-heap figures are printed beside them for comparison only.
void printRatios(const char* how, const Times& times, bool withGoals) {
    if (times.empty() || times[0].empty()) return;
    auto m = [&](size_t k) { return bench_support::median(times[k]); };
    std::printf("%s:\n", how);
    std::printf("  our read / pugixml bare parse = %.2f%s; %.2f ms against %.2f ms\n", m(0) / m(1),
                withGoals ? " (goal <= 1.5)" : "", m(0) * 1e3, m(1) * 1e3);
    std::printf("  our read / pugixml parse with the reader's options = %.2f\n", m(0) / m(2));
    if (times.size() > 3)
        std::printf("  our read / libplist = %.2f%s; libplist %.2f ms\n", m(0) / m(3), withGoals ? " (goal < 1)" : "",
                    m(3) * 1e3);
}

}  // namespace

BENCHMARK(BM_FreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_SameHeap)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

int main(int argc, char** argv) {
    // A child meets the heap of a fresh process, as the game does.
    if (argc == 3 && std::strcmp(argv[1], Child_Mode) == 0) return readOnce(std::atoi(argv[2]));
    // Here freed memory stays in the process: glibc would otherwise hand back
    // a varying part of the heap after each read, and a reader's time would
    // depend on which one ran before it.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    const size_t bytes = readLevelFile().size();
    std::printf("level file: %s/Grid_Level_Data.plist, %zu bytes\n", OMBREL_ASSET_DIR, bytes);
    if (bytes == 0) {
        std::fprintf(stderr, "no level file: build the assets first\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    printRatios("fresh process (one read per process, the readers in turn, medians of 15 processes each)", g_fresh,
                true);
    printRatios(
        "same heap, for comparison (in one process after a read by each, the readers in turn, medians of 40 "
        "reads each)",
        g_sameHeap, false);
    benchmark::Shutdown();
    return 0;
}
