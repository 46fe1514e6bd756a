// The asset generator: draws, synthesises and copies every image, sound, font
// and particle file the game opens by name into one folder.
//
//   assetgen <output folder> --font <ttf> --font-copyright <file>
//            --hexa-font <file> --hexa-font-copyright <file>
//            --wood-font <file> --wood-font-copyright <file>
//            [--popit-positions <file>] [--jobs N]
//
// Every output is a pure function of the generator's source and its inputs:
// running it twice gives byte-identical files.
#include "tools/assetgen/Job.h"
#include "tools/assetgen/Text.h"

#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

using namespace assetgen;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: assetgen <output folder> --font F --font-copyright F --hexa-font F "
                 "--hexa-font-copyright F --wood-font F --wood-font-copyright F "
                 "[--popit-positions F] [--jobs N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string outDir = argv[1];
    Inputs inputs;
    unsigned threads = std::max(1u, std::min(6u, std::thread::hardware_concurrency()));
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        std::string value = argv[++i];
        if (arg == "--font") inputs.displayFont = value;
        else if (arg == "--font-copyright") inputs.displayFontCopyright = value;
        else if (arg == "--hexa-font") inputs.hexaFont = value;
        else if (arg == "--hexa-font-copyright") inputs.hexaFontCopyright = value;
        else if (arg == "--wood-font") inputs.woodFont = value;
        else if (arg == "--wood-font-copyright") inputs.woodFontCopyright = value;
        else if (arg == "--popit-positions") inputs.popitPositions = value;
        else if (arg == "--jobs") threads = std::max(1, std::atoi(value.c_str()));
        else return usage();
    }
    if (inputs.displayFont.empty()) return usage();
    mkdir(outDir.c_str(), 0755);
    if (!loadDisplayFont(inputs.displayFont)) {
        std::fprintf(stderr, "assetgen: cannot open the display font %s\n", inputs.displayFont.c_str());
        return 1;
    }

    JobList jobs;
    addShellImages(jobs);
    addTradeImages(jobs);
    addPopitImages(jobs, inputs);
    addEffectImages(jobs);
    addTangramImages(jobs);
    addHexaImages(jobs);
    addWoodImages(jobs);
    addShaderFiles(jobs);
    addSounds(jobs);
    addParticleFiles(jobs);
    addFontFiles(jobs, inputs);

    // Two groups claiming one name would make the output depend on the order.
    std::set<std::string> names;
    for (const Job& job : jobs) {
        if (!names.insert(job.name).second) {
            std::fprintf(stderr, "assetgen: %s is written twice\n", job.name.c_str());
            return 1;
        }
    }

    auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex logMutex;
    auto worker = [&] {
        for (size_t i = next++; i < jobs.size(); i = next++) {
            const Job& job = jobs[i];
            if (!job.write(outDir + "/" + job.name)) {
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "assetgen: failed to write %s\n", job.name.c_str());
                ++failures;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();

    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu files in %s (%.1f s, %u threads)%s\n", jobs.size(), outDir.c_str(), seconds, threads,
                failures ? ", with failures" : "");
    return failures ? 1 : 0;
}
