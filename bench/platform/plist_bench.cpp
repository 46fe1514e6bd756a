// Reading a 2 MB property list shaped like the wood-block level file
// (250 records, each a dozen scalars and a dozen numbered dictionaries):
// our full read into the value tree against pugixml's bare parse of the same
// bytes and libplist's plist_from_xml, each with a warm and a cold heap.
// Goal: ours at most 1.5 x the bare parse and below libplist; the ratios are
// printed after the run.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <string>

#include <pugixml.hpp>

#include "engine/platform/PropertyList.h"

#if OMBREL_HAVE_LIBPLIST
#include <plist/plist.h>
#endif

namespace {

std::string makeLevelFile() {
    std::string x;
    x.reserve(2200000);
    x += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    const char* scalars[] = {"Total_Square", "Total_Time", "Total_Box", "Total_Machine", "Box_Diff",
                             "Bomb_Seconds", "Keys_Left", "Ice_Count_Data"};
    const char* flags[] = {"Is_Lock_View", "Is_Up_Down", "Is_Frozen", "IS_This_Scale", "IS_Bomb"};
    const char* lists[][2] = {{"Box_Shape", "Shape"},        {"Box_Color", "Color"},
                              {"Machine_Direction", "Direction"}, {"Machine_Color", "Color"},
                              {"Machine_Grid", "Grid"},       {"Border_Direction", "Direction"},
                              {"Border_Grid", "Grid"},        {"Box_Connected_Data", "Data"},
                              {"Machine_Connected_Data", "Data"}, {"Key_Box_Data", "Key"},
                              {"Lock_Box_Data", "Lock"},      {"Ice_Box_Data", "Ice"}};
    for (int level = 1; level <= 250; ++level) {
        x += "\t<key>Main_Level_" + std::to_string(level) + "</key>\n\t<dict>\n";
        int k = 0;
        for (const char* s : scalars)
            x += "\t\t<key>" + std::string(s) + "</key>\n\t\t<integer>" + std::to_string((level * 7 + k++) % 120) +
                 "</integer>\n";
        x += "\t\t<key>Square_Scale</key>\n\t\t<real>0.85</real>\n";
        for (const char* f : flags) x += "\t\t<key>" + std::string(f) + "</key>\n\t\t" + ((level + k++) % 3 ? "<false/>\n" : "<true/>\n");
        x += "\t\t<key>Point_Diff_Box_Data</key>\n\t\t<dict/>\n";
        for (const auto& l : lists) {
            x += "\t\t<key>" + std::string(l[0]) + "</key>\n\t\t<dict>\n";
            for (int i = 1; i <= 14; ++i)
                x += "\t\t\t<key>" + std::string(l[1]) + "_" + std::to_string(i) + "</key>\n\t\t\t<integer>" +
                     std::to_string((level + i * 3) % 23) + "</integer>\n";
            x += "\t\t</dict>\n";
        }
        x += "\t</dict>\n";
    }
    x += "</dict>\n</plist>\n";
    return x;
}

const std::string& levelFile() {
    static const std::string file = makeLevelFile();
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
    std::printf("level file: %zu bytes\n", levelFile().size());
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
