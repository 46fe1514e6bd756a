/*
 * Measures and draws text with Cairo, using one font file opened through FreeType. loadDisplayFont
 * must succeed first: it checks the file and stores the path from which each drawing thread later
 * opens its own face. textWidth and drawText both call selectFont between cairo_save and
 * cairo_restore, so the caller's font settings come back unchanged.
 */
#include "tools/assetgen/Text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>

namespace assetgen {
namespace {

std::string gFontPath;
FT_Library gLibrary = nullptr;
std::mutex gFaceMutex;  // FreeType faces of one library are created one at a time

void releaseFace(void* face) {
    std::lock_guard<std::mutex> lock(gFaceMutex);
    FT_Done_Face(static_cast<FT_Face>(face));
}

// One Cairo font face per drawing thread, each on its own FreeType face.
cairo_font_face_t* threadFontFace() {
    static cairo_user_data_key_t key;
    thread_local cairo_font_face_t* face = nullptr;
    // A failed open is not cached, so the next call tries again; a face once made stays with its
    // thread even if another path is loaded.
    if (face) return face;
    FT_Face ft = nullptr;
    {
        std::lock_guard<std::mutex> lock(gFaceMutex);
        if (!gLibrary || FT_New_Face(gLibrary, gFontPath.c_str(), 0, &ft) != 0) return nullptr;
    }
    face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    // Cairo keeps using the FreeType face, so it is released only when the Cairo face itself is
    // destroyed.
    cairo_font_face_set_user_data(face, &key, ft, releaseFace);
    return face;
}

void selectFont(cairo_t* cr, double size) {
    cairo_font_face_t* face = threadFontFace();
    if (face) cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    // Fixed options keep the glyph outlines identical from run to run.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace

bool loadDisplayFont(const std::string& fontPath) {
    std::lock_guard<std::mutex> lock(gFaceMutex);
    if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) return false;
    FT_Face probe = nullptr;
    if (FT_New_Face(gLibrary, fontPath.c_str(), 0, &probe) != 0) return false;
    FT_Done_Face(probe);
    gFontPath = fontPath;
    return true;
}

double textWidth(cairo_t* cr, const std::string& text, double size) {
    cairo_save(cr);
    selectFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    return ext.width;
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& style) {
    double size = style.size;
    if (style.maxWidth > 0) {
        double w = textWidth(cr, text, size);
        // Unhinted widths scale with size: 300 wide at size 32 with maxWidth 240 gives 25.6.
        if (w > style.maxWidth) size *= style.maxWidth / w;
    }
    cairo_save(cr);
    selectFont(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // The bearing runs from the origin to the ink: cx 100, width 40, bearing 3 gives x 77, so the
    // ink spans 80 to 120.
    double x = cx - ext.width / 2 - ext.x_bearing;
    double y = cy - ext.height / 2 - ext.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (style.outlineWidth > 0 && style.outline.a > 0) {
        setColor(cr, style.outline);
        // The stroke straddles the path and the fill is painted over its inner half, so doubling
        // leaves outlineWidth showing outside.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assetgen
