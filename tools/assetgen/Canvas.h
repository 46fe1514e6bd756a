// Drawing helpers over a Cairo image surface: the flat, rounded look shared
// by every picture the generator draws.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace assetgen {

/// An sRGB colour with alpha, each channel 0..1.
struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
};

/// Colour from 0xRRGGBB and an optional alpha 0..1.
Rgba hex(uint32_t rgb, double alpha = 1.0);
/// The colour scaled towards white (t > 0) or black (t < 0), t in -1..1.
Rgba shade(const Rgba& c, double t);
Rgba withAlpha(const Rgba& c, double a);

/// A transparent ARGB32 canvas of a fixed pixel size. Coordinates are Cairo's:
/// origin at the top left, y down.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    int width() const { return width_; }
    int height() const { return height_; }

    /// Writes the canvas as a PNG (8-bit RGBA, no metadata). False on failure.
    bool savePng(const std::string& path) const;

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Paths (they replace the current path).
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void heart(cairo_t* cr, double cx, double cy, double size);
void polygon(cairo_t* cr, double cx, double cy, double r, int sides, double rotation = 0);

void setColor(cairo_t* cr, const Rgba& c);
void fill(cairo_t* cr, const Rgba& c);
void fillPreserve(cairo_t* cr, const Rgba& c);
void stroke(cairo_t* cr, const Rgba& c, double width);
/// Fills the current path with a vertical gradient from top to bottom.
void fillVertical(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom, bool preserve = false);
/// Fills the current path with a radial gradient (centre colour to edge colour).
void fillRadial(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer,
                bool preserve = false);

/// A glossy rounded panel: soft drop shadow, body gradient, darker rim and a
/// light highlight band. The standard look of buttons and panels.
void panel(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& body, double rim = 4);
/// A glossy disc, the look of round buttons, coins and bubbles.
void disc(cairo_t* cr, double cx, double cy, double radius, const Rgba& body, double rim = 3);

}  // namespace assetgen
