#pragma once
// A TrueType text label: font file (bare asset name, case-sensitive), pixel
// size, text (lines split at '\n'), text colour, outline colour and width,
// horizontal alignment and optional fixed dimensions. The content size is the
// measured text box (0 x 0 when the font is missing).

#include <string>

#include "engine/core/Node.h"

namespace eng {

enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

class Label : public Node {
public:
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::Left,
                                TextVAlignment vAlign = TextVAlignment::Top);
    Label();

    void setString(const std::string& text);
    const std::string& getString() const { return run_.text; }
    const std::string& getFontFile() const { return run_.fontFile; }
    float getFontSize() const { return run_.fontSize; }
    void setTextColor(const Color4B& color) { run_.color = color; }
    const Color4B& getTextColor() const { return run_.color; }
    void enableOutline(const Color4B& color, float width);
    const Color4B& getOutlineColor() const { return run_.outlineColor; }
    float getOutlineWidth() const { return run_.outlineWidth; }
    void setAlignment(TextHAlignment h);

    /// What the renderer draws (colour already tinted by the node colour at draw time).
    const TextRun& getTextRun() const { return run_; }

    void draw(Renderer& renderer, const Mat4& transform, uint32_t flags) override;

private:
    void remeasure();

    TextRun run_;
    /// Counts the changes of everything the glyph layout depends on.
    uint64_t version_ = 1;
    TextCache cache_;
    TextVAlignment vAlign_ = TextVAlignment::Top;
};

}  // namespace eng
