// The shader pair of the wood-block game's pixel-exact hit test: each sprite
// is drawn in pure red or pure blue where its picture is opaque, so two
// overlapping sprites leave pixels with both channels set.
#include "tools/assetgen/Job.h"

#include <fstream>

namespace assetgen {
namespace {

// Same attributes, locations and matrix as the renderer's own sprite program.
const char* kVertex =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "attribute vec2 a_texCoord;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = u_MVPMatrix * a_position;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// u_color_red and u_color_blue are 0 or 255; the alpha follows the texture.
const char* kFragment =
    "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform int u_color_red;\n"
    "uniform int u_color_blue;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    float a = texture2D(u_texture, v_texCoord).a;\n"
    "    float red = float(u_color_red) / 255.0;\n"
    "    float blue = float(u_color_blue) / 255.0;\n"
    "    gl_FragColor = vec4(red * a, 0.0, blue * a, a);\n"
    "}\n";

void addText(JobList& jobs, const std::string& name, const char* text) {
    jobs.push_back({name, [text](const std::string& path) {
                        std::ofstream out(path, std::ios::binary);
                        out << text;
                        return static_cast<bool>(out);
                    }});
}

}  // namespace

void addShaderFiles(JobList& jobs) {
    addText(jobs, "SolidColorShader.vsh", kVertex);
    addText(jobs, "SolidColorShader.fsh", kFragment);
}

}  // namespace assetgen
