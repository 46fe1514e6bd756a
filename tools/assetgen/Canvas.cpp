/*
 * Wraps a Cairo image surface that is saved as a PNG, and supplies the colour arithmetic,
 * outlines, fills and glossy shapes drawn on it. The outline functions discard the current path
 * and leave a new closed one, which stays invisible until a fill or stroke uses it. Path and
 * source colour are shared state of the context, so the outline must come before its paint call.
 * The panel and disc shapes stack several such pairs from back to front. Saving converts the
 * pixels in memory before libpng writes them.
 */
#include "tools/assetgen/Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace assetgen {

// Bits above the low 24 are ignored, as alpha comes separately: 0x3fbf4a gives 63/255, 191/255 and
// 74/255.
Rgba hex(uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Positive t moves each channel towards white and negative t scales it towards black, keeping
// alpha. A channel of 0.6 becomes 0.8 at t = 0.5 and 0.39 at t = -0.35. Keep t within -1..1, or
// channels leave the 0..1 range.
Rgba shade(const Rgba& c, double t) {
    auto mix = [t](double v) { return t >= 0 ? v + (1 - v) * t : v * (1 + t); };
    return {mix(c.r), mix(c.g), mix(c.b), c.a};
}

Rgba withAlpha(const Rgba& c, double a) { return {c.r, c.g, c.b, a}; }

namespace {

// Fixed settings and no time or text chunks: the bytes depend on the pixels only.
bool writeRgbaPng(FILE* f, int width, int height, const std::vector<unsigned char>& rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp, so a failure in any later call also
    // ends in this branch.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_set_filter(png, 0, PNG_FILTER_PAETH);
    png_write_info(png, info);
    // Rows are packed at four bytes per pixel with no padding, matching the buffer built in
    // savePng.
    for (int y = 0; y < height; ++y) png_write_row(png, rgba.data() + static_cast<size_t>(y) * width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// cr_ is created from surface_, so the class must declare surface_ first: members are initialised
// in declaration order.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

bool Canvas::savePng(const std::string& path) const {
    // Completes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface_);
    // Cairo keeps premultiplied native-endian ARGB; PNG wants straight RGBA.
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    // Cairo may pad its rows, so source rows are found by stride while output rows are packed.
    int stride = cairo_image_surface_get_stride(surface_);
    std::vector<unsigned char> rgba(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        unsigned char* out = rgba.data() + static_cast<size_t>(y) * width_ * 4;
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Undoes the premultiplication, with a / 2 rounding to nearest: a stored 64 at alpha
            // 128 becomes 16384 / 128 = 128. Alpha 0 must be skipped to avoid dividing by zero,
            // and alpha 255 needs no change.
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            out[4 * x] = static_cast<unsigned char>(r);
            out[4 * x + 1] = static_cast<unsigned char>(g);
            out[4 * x + 2] = static_cast<unsigned char>(b);
            out[4 * x + 3] = static_cast<unsigned char>(a);
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = writeRgbaPng(f, width_, height_, rgba);
    // fclose comes first so that the file is closed even after a failed write, and an error
    // flushing the last bytes counts as failure. A failed save can leave a partial file.
    return std::fclose(f) == 0 && ok;
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side, so a 100 by 20 box with r = 30 gets 10 and fully
    // round ends.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    cairo_new_path(cr);
    // Cairo joins each arc to the previous one with a straight line, which draws the sides.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn puts the first outer point at the top. Five points give ten
        // vertices 36 degrees apart, alternating outer and inner.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    // Runs from the bottom tip up the left lobe to the notch at cy - 0.22 * s, then mirrors those
    // curves back down the right.
    cairo_move_to(cr, cx, cy + 0.45 * s);
    cairo_curve_to(cr, cx - 0.55 * s, cy + 0.05 * s, cx - 0.55 * s, cy - 0.45 * s, cx - 0.25 * s, cy - 0.45 * s);
    cairo_curve_to(cr, cx - 0.1 * s, cy - 0.45 * s, cx, cy - 0.35 * s, cx, cy - 0.22 * s);
    cairo_curve_to(cr, cx, cy - 0.35 * s, cx + 0.1 * s, cy - 0.45 * s, cx + 0.25 * s, cy - 0.45 * s);
    cairo_curve_to(cr, cx + 0.55 * s, cy - 0.45 * s, cx + 0.55 * s, cy + 0.05 * s, cx, cy + 0.45 * s);
    cairo_close_path(cr);
}

void polygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation) {
    cairo_new_path(cr);
    for (int i = 0; i < sides; ++i) {
        // The first corner points up, so four sides with no rotation give a diamond.
        double a = rotation - M_PI / 2 + i * 2 * M_PI / sides;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void fill(cairo_t* cr, const Rgba& c) {
    setColor(cr, c);
    cairo_fill(cr);
}

// Keeps the path, so the same outline can be stroked or filled again.
void fillPreserve(cairo_t* cr, const Rgba& c) {
    setColor(cr, c);
    cairo_fill_preserve(cr);
}

void stroke(cairo_t* cr, const Rgba& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// y0 and y1 place the gradient independently of the path; beyond them the end colours continue.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    // The context holds its own reference to the pattern, so ours can go.
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& body, double rim) {
    // For a 200 by 100 panel drop is 4: the base ends at y + 96 and the shadow shows for 4 below
    // it.
    double drop = std::max(2.0, std::min(w, h) * 0.04);
    // Drop shadow, then the darker base that shows as the bottom edge.
    roundedRect(cr, x, y + drop, w, h - drop, r);
    fill(cr, hex(0x000000, 0.25 * body.a));
    roundedRect(cr, x, y, w, h - drop, r);
    fill(cr, shade(body, -0.35));
    // The extra half drop leaves more of the dark base visible below the face than above it.
    roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - drop - 2 * rim - drop * 0.5, std::max(0.0, r - rim));
    fillVertical(cr, y, y + h, shade(body, 0.18), shade(body, -0.08));
    // Highlight band on the upper part.
    double hx = x + rim + r * 0.35, hy = y + rim + (h - drop) * 0.07;
    roundedRect(cr, hx, hy, w - 2 * (rim + r * 0.35), (h - drop) * 0.22, std::max(0.0, (r - rim) * 0.6));
    fill(cr, hex(0xffffff, 0.28));
}

void disc(cairo_t* cr, double cx, double cy, double radius, const Rgba& body, double rim) {
    double drop = std::max(2.0, radius * 0.08);
    // Shadow and base shift half a drop down and up with radii cut to match, so together they stay
    // within the given radius.
    circle(cr, cx, cy + drop * 0.5, radius - drop * 0.5);
    fill(cr, hex(0x000000, 0.25));
    circle(cr, cx, cy - drop * 0.5, radius - drop * 0.5);
    fill(cr, shade(body, -0.35));
    // The face sits another half drop higher, making the dark rim thicker below. A rim under half
    // a drop would let the face pass the top of the base.
    circle(cr, cx, cy - drop, radius - drop * 0.5 - rim);
    fillRadial(cr, cx - radius * 0.3, cy - radius * 0.4, radius * 1.3, shade(body, 0.35), shade(body, -0.1));
    cairo_save(cr);
    cairo_translate(cr, cx - radius * 0.22, cy - radius * 0.5);
    cairo_scale(cr, 1.0, 0.55);
    circle(cr, 0, 0, radius * 0.45);
    // The path keeps its squashed shape after the restore, because Cairo transforms points as they
    // are added.
    cairo_restore(cr);
    fill(cr, hex(0xffffff, 0.35));
}

}  // namespace assetgen
