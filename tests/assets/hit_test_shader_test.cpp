// The generated hit-test shaders build on the real GL (Mesa, headless) and
// paint a block picture in the chosen channel exactly where it is opaque.
#include "assets/AssetFiles.h"
#include "render/GLFixture.h"

#include <GLES2/gl2.h>

namespace {

const eng::ProgramRef kHitTest{assettest::assetPath("SolidColorShader.vsh"),
                               assettest::assetPath("SolidColorShader.fsh")};

}  // namespace

using HitTestShader = GLFixture;

TEST_F(HitTestShader, DrawsOpaqueTexelsInRedOrBlueOnly) {
    ASSERT_NE(renderer_->programHandle(kHitTest), 0u);
    // Shape 7 is an L: its top-right cell is empty. Drawn 200 x 200 at (100, 100).
    const std::string block = assettest::assetPath("QEV_PA_Grid_7_1.png");
    struct Case {
        int red, blue;
    };
    for (Case c : {Case{255, 0}, Case{0, 255}}) {
        beginFrame(eng::Color4F(0, 0, 0, 0));
        eng::Vertex v[4];
        quad(v, 100, 100, 300, 300);
        eng::UniformValues uniforms;
        uniforms.apply = [c](uint32_t program) {
            glUniform1i(glGetUniformLocation(program, "u_color_red"), c.red);
            glUniform1i(glGetUniformLocation(program, "u_color_blue"), c.blue);
        };
        renderer_->submitQuads(0, block, kHitTest, eng::BlendFunc::premultiplied(), v, 1, &uniforms);
        renderer_->endFrame();
        Rgba filled = pixel(150, 150);  // bottom-left cell: part of the L
        Rgba empty = pixel(250, 250);   // top-right cell: not part of it
        EXPECT_EQ(filled.r > 0, c.red == 255) << filled;
        EXPECT_EQ(filled.b > 0, c.blue == 255) << filled;
        EXPECT_EQ(filled.g, 0) << filled;
        EXPECT_EQ(empty.r + empty.g + empty.b, 0) << empty;
    }
}
