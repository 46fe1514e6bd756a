/*
 * Builds picture jobs that draw nothing until their function is called, and a random source whose
 * numbers follow from its seed alone.
 */
#include "tools/assetgen/Job.h"

#include "tools/assetgen/Canvas.h"

namespace assetgen {

void addImage(JobList& jobs, const std::string& name, int width, int height, DrawFn draw) {
    jobs.push_back({name, [width, height, draw](const std::string& path) {
                        Canvas canvas(width, height);
                        draw(canvas.cr(), width, height);
                        // A Cairo context keeps its first error in its status, so one check after
                        // drawing covers the whole picture, and a failed one is not saved.
                        return cairo_status(canvas.cr()) == CAIRO_STATUS_SUCCESS && canvas.savePng(path);
                    }});
}

Rng::Rng(const std::string& seedText) : state_(1469598103934665603ull) {
    for (unsigned char c : seedText) state_ = (state_ ^ c) * 1099511628211ull;
}

uint64_t Rng::next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace assetgen
