/*
 * Holds a text run and keeps its measured size in step with it. Creating the label, giving it a
 * different string, or changing its outline or alignment all end in remeasure, which raises the
 * version, marks the drawing changed and resizes the node. Drawing hands the run to the renderer
 * with a freshly tinted colour, the version and the label's own cache.
 */
#include "engine/core/Label.h"

#include "engine/core/text/TextLayout.h"

namespace eng {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = new Label();
    l->run_.text = text;
    l->run_.fontFile = fontFile;
    l->run_.fontSize = fontSize;
    l->run_.dimensions = dimensions;
    l->run_.hAlign = int(hAlign);
    l->vAlign_ = vAlign;
    l->run_.vAlign = int(vAlign);
    l->remeasure();
    return l;
}

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    run_.hAlign = int(TextHAlignment::Left);
}

void Label::remeasure() {
    ++version_;
    markDrawChanged();  // the glyphs it meets change with it
    run_.contentSize = run_.fontFile.empty() ? Size() : measureText(run_);
    setContentSize(run_.contentSize);
}

void Label::setString(const std::string& text) {
    // An equal string costs no measuring and leaves the version as it was.
    if (text == run_.text) return;
    run_.text = text;
    remeasure();
}

void Label::enableOutline(const Color4B& color, float width) {
    run_.outlineColor = color;
    run_.outlineWidth = width > 0 ? width : 0;
    remeasure();
}

void Label::setAlignment(TextHAlignment h) {
    run_.hAlign = int(h);
    remeasure();
}

void Label::draw(Renderer& renderer, const Mat4& transform, uint32_t flags) {
    if (run_.text.empty() || run_.fontFile.empty()) return;
    const Color3B& tint = getColor();
    Color4B color = run_.color;
    // Each channel is scaled by the node's colour: 200 under a tint of 128 gives 200 * 128 / 255 =
    // 100. Alpha stays as set, since the node's opacity is passed separately.
    color.r = uint8_t(run_.color.r * tint.r / 255);
    color.g = uint8_t(run_.color.g * tint.g / 255);
    color.b = uint8_t(run_.color.b * tint.b / 255);
    renderer.submitLabelText(getGlobalZOrder(), run_, color, transform, getOpacity(), version_, cache_);
}

}  // namespace eng
