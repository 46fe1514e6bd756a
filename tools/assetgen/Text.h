// Text on pictures, set in the game's own display font through FreeType.
#pragma once

#include "tools/assetgen/Canvas.h"

#include <string>

namespace assetgen {

/// Selects the display font for the drawing threads; call once before any
/// text is drawn. False when the font file cannot be opened.
bool loadDisplayFont(const std::string& fontPath);

/// How a word is set: size in pixels, fill, and an outline drawn under the fill.
struct TextStyle {
    double size = 32;
    Rgba fill = {1, 1, 1, 1};
    Rgba outline = {0, 0, 0, 0};
    double outlineWidth = 0;
    double maxWidth = 0;  // > 0: the size shrinks until the word fits
};

/// Draws the text with its ink box centred on (cx, cy).
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style);

/// Ink width of the text at the style's size.
double textWidth(cairo_t* cr, const std::string& text, double size);

}  // namespace assetgen
