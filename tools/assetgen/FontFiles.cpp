// The three fonts the game opens, copied from Debian's font packages under the
// names the game uses, each with its copyright and licence text beside it.
#include "tools/assetgen/Job.h"

#include <fstream>
#include <sstream>

namespace assetgen {
namespace {

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps line-ending translation from altering font bytes. If the open fails, the
    // stream is already in a failed state, << writes nothing and the result is false.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// Gives "c.ttf" for "a/b/c.ttf", and the whole string when it has no slash.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void addFont(JobList& jobs, const std::string& name, const std::string& licenceName, const std::string& source,
             const std::string& copyright) {
    jobs.push_back({name, [source](const std::string& path) {
                        std::string bytes;
                        // The && stops before writeFile when the source cannot be read, so no
                        // empty target is created.
                        return readFile(source, bytes) && writeFile(path, bytes);
                    }});
    jobs.push_back({licenceName, [name, source, copyright](const std::string& path) {
                        std::string text;
                        if (!readFile(copyright, text)) return false;
                        // Only the file's base name goes into the notice, so the text does not
                        // depend on the source's directory.
                        std::string header = name + " is the font file " + baseName(source) +
                                             " from Debian, copied unchanged under the name the game opens.\n"
                                             "Its copyright and licence follow.\n\n";
                        return writeFile(path, header + text);
                    }});
}

}  // namespace

void addFontFiles(JobList& jobs, const Inputs& inputs) {
    addFont(jobs, "Jellee-Roman.ttf", "Jellee-Roman-COPYRIGHT.txt", inputs.displayFont, inputs.displayFontCopyright);
    addFont(jobs, "PoetsenOne-Regular.ttf", "PoetsenOne-Regular-COPYRIGHT.txt", inputs.hexaFont,
            inputs.hexaFontCopyright);
    addFont(jobs, "LILITAONE-REGQEV.TTF", "LILITAONE-REGQEV-COPYRIGHT.txt", inputs.woodFont, inputs.woodFontCopyright);
}

}  // namespace assetgen
