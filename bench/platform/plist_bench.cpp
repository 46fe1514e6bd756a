// Reading the wood-block level file "Grid_Level_Data.plist" as the build
// generates it (about 2 MB: 250 records, each a dozen scalars and a dozen
// numbered dictionaries): our full read into the value tree against
// pugixml's bare parse of the same bytes and libplist's plist_from_xml, each
// with a warm and a cold heap.
// Goal: ours at most 1.5 x the bare parse and below libplist; the ratios are
// printed after the run.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <map>
#include <string>

#include <pugixml.hpp>

#include "engine/platform/PropertyList.h"

#if OMBREL_HAVE_LIBPLIST
#include <plist/plist.h>
#endif

namespace {

// The level file as the build's generator writes it into the asset folder.
std::string readLevelFile() {
    const std::string path = std::string(OMBREL_ASSET_DIR) + "/Grid_Level_Data.plist";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string& levelFile() {
    static const std::string file = readLevelFile();
    return file;
}

// Cold runs hand the freed heap back to the system before each iteration, as
// a read right after start-up or after a scene change meets it: the page
// faults of a fresh heap are then part of every parser's time.
void coldStart(benchmark::State& state) {
    if (state.range(0) == 0) return;
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

void BM_OurRead(benchmark::State& state) {
    const std::string& f = levelFile();
    for (auto _ : state) {
        coldStart(state);
        eng::Value v = eng::readPropertyList(f.data(), f.size(), "Grid_Level_Data.plist");
        if (v.asValueMap().size() != 250) state.SkipWithError("wrong record count");
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size()));
}

void pugixmlParse(benchmark::State& state, unsigned options) {
    const std::string& f = levelFile();
    for (auto _ : state) {
        coldStart(state);
        pugi::xml_document doc;
        auto r = doc.load_buffer(f.data(), f.size(), options, pugi::encoding_utf8);
        if (!r) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size()));
}

/// pugixml with its default options.
void BM_PugixmlBareParse(benchmark::State& state) { pugixmlParse(state, pugi::parse_default); }
/// pugixml with the options our reader uses (element text kept in the element).
void BM_PugixmlParseReaderOptions(benchmark::State& state) {
    pugixmlParse(state, pugi::parse_default | pugi::parse_embed_pcdata);
}

#if OMBREL_HAVE_LIBPLIST
void BM_LibplistFromXml(benchmark::State& state) {
    const std::string& f = levelFile();
    for (auto _ : state) {
        coldStart(state);
        plist_t p = nullptr;
        plist_from_xml(f.data(), static_cast<uint32_t>(f.size()), &p);
        if (!p) state.SkipWithError("libplist failed");
        plist_free(p);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.size()));
}
#endif

// Keeps each benchmark's mean time per iteration for the summary.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

// Argument: 0 warm heap, 1 cold heap.
BENCHMARK(BM_OurRead)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_PugixmlBareParse)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
BENCHMARK(BM_PugixmlParseReaderOptions)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
#if OMBREL_HAVE_LIBPLIST
BENCHMARK(BM_LibplistFromXml)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);
#endif

int main(int argc, char** argv) {
    // Keep freed memory in the process unless a cold run trims it on purpose:
    // otherwise glibc hands back a varying part of the heap after each
    // iteration and a run's time depends on which benchmark ran before it.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    benchmark::Initialize(&argc, argv);
    std::printf("level file: %s/Grid_Level_Data.plist, %zu bytes\n", OMBREL_ASSET_DIR, levelFile().size());
    if (levelFile().empty()) {
        std::fprintf(stderr, "no level file: build the assets first\n");
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.times;
    for (const char* heap : {"/0", "/1"}) {
        const std::string h = heap;
        const char* label = h == "/0" ? "warm heap" : "cold heap";
        auto ratio = [&](const char* a, const char* b) {
            return t.count(a + h) && t.count(b + h) ? t[a + h] / t[b + h] : -1.0;
        };
        std::printf("%s: our read / pugixml bare parse = %.2f (goal <= 1.5)\n", label,
                    ratio("BM_OurRead", "BM_PugixmlBareParse"));
        std::printf("%s: our read / pugixml parse with the reader's options = %.2f\n", label,
                    ratio("BM_OurRead", "BM_PugixmlParseReaderOptions"));
        if (t.count("BM_LibplistFromXml" + h))
            std::printf("%s: our read / libplist = %.2f (goal < 1)\n", label, ratio("BM_OurRead", "BM_LibplistFromXml"));
    }
    benchmark::Shutdown();
    return 0;
}
