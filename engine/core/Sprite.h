#pragma once
// An image sprite. The image is a bare asset file name; the content size is
// the image's size from its PNG header (0 x 0, with a log line, when the file
// is missing or broken). Setting another file changes the size with it.

#include <string>

#include "engine/core/Node.h"

namespace eng {

/// Image sizes are read once per file name; a fresh director forgets them.
void clearImageSizeCache();

class Sprite : public Node {
public:
    /// A sprite with no image (draws nothing, size 0 x 0).
    static Sprite* create();
    /// Never null: a missing file gives an empty sprite and a log line.
    static Sprite* create(const std::string& file);
    Sprite();
    bool initWithFile(const std::string& file);

    /// Changes the image; the content size follows it.
    virtual void setTexture(const std::string& file);
    const std::string& getTextureFile() const { return file_; }

    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendFunc(const BlendFunc& blend) {
        blend_ = blend;
        markDrawChanged();  // whether a quad at opacity 0 is dropped depends on it
    }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setProgram(const ProgramRef& program) {
        program_ = program;
        markDrawChanged();
    }
    const ProgramRef& getProgram() const { return program_; }
    /// Uniforms handed to the renderer with this sprite's quad (custom programs).
    void setUniformValues(const UniformValues& values) {
        uniforms_ = values;
        hasUniforms_ = bool(values.apply);
    }

    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

protected:
    void fillQuad(const Mat4& transform);

private:
    std::string file_;
    TextureSlot slot_;  // file_ as the renderer resolved it
    Size textureSize_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_ = BlendFunc::premultiplied();
    ProgramRef program_;
    UniformValues uniforms_;
    bool hasUniforms_ = false;
    Vertex quad_[4];
};

}  // namespace eng
