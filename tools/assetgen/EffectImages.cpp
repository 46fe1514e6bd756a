// Small pictures of effects: the flying coin and the particle textures. The
// particle textures are white so the particle colours tint them.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Job.h"

#include <cmath>

namespace assetgen {

// Adds seven pictures to the job list, each with a file name, a pixel size and a lambda that draws
// on the Cairo context it is handed. The lambdas capture nothing and share no state, so their
// order does not matter. Inside each one, a path is set first and the fill or stroke after it
// paints that path.
void addEffectImages(JobList& jobs) {
    // Small enough that ten of them fit apart in the trader's 460 x 100 band.
    addImage(jobs, "coin_partical.png", 34, 34,
             [](cairo_t* cr, int w, int h) { coin(cr, w / 2.0, h / 2.0, w / 2.0 - 1); });

    addImage(jobs, "particle_default.png", 64, 64, [](cairo_t* cr, int w, int h) {
        circle(cr, w / 2.0, h / 2.0, w / 2.0);
        // Built by hand because fillRadial takes only two colours. With radius 32, alpha falls
        // slowly from 1 to 0.8 at 11.2 pixels, then to 0 at the circle's edge, so no rim shows.
        cairo_pattern_t* p = cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0);
        cairo_pattern_add_color_stop_rgba(p, 0.0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 1, 1, 0.8);
        cairo_pattern_add_color_stop_rgba(p, 1.0, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
    addImage(jobs, "particle_snow.png", 64, 64, [](cairo_t* cr, int w, int h) {
        double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 4;
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3, ca = std::cos(a), sa = std::sin(a);
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + ca * r, cy + sa * r);
            // With r = 28 the outer twigs start 20.16 from the centre and are 7.84 long, so they
            // end short of the arm's tip.
            for (double t : {0.45, 0.72}) {  // side twigs
                double bx = cx + ca * r * t, by = cy + sa * r * t;
                for (int s = -1; s <= 1; s += 2) {
                    double b = a + s * 0.8;
                    cairo_move_to(cr, bx, by);
                    cairo_line_to(cr, bx + std::cos(b) * r * 0.28, by + std::sin(b) * r * 0.28);
                }
            }
            // One stroke paints the arm and its four twigs, since each cairo_move_to above began a
            // new subpath.
            stroke(cr, pal::kWhite, 4);
        }
        circle(cr, cx, cy, 5);
        fill(cr, pal::kWhite);
    });
    addImage(jobs, "particle_star.png", 48, 48, [](cairo_t* cr, int w, int h) {
        star(cr, w / 2.0, h / 2.0, w / 2.0 - 1, w * 0.2, 5);
        fillRadial(cr, w / 2.0, h / 2.0, w / 2.0, hex(0xffffff), hex(0xffffff, 0.75));
    });
    addImage(jobs, "particle_confetti.png", 24, 40, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 4);
        fill(cr, pal::kWhite);
    });
    addImage(jobs, "particle_spark.png", 48, 48, [](cairo_t* cr, int w, int h) {
        star(cr, w / 2.0, h / 2.0, w / 2.0, 4, 4);
        fill(cr, hex(0xffffff, 0.95));
        // The glow fades to nothing at radius 12, so it melts into the thin four-pointed star
        // beneath.
        circle(cr, w / 2.0, h / 2.0, w / 4.0);
        fillRadial(cr, w / 2.0, h / 2.0, w / 4.0, hex(0xffffff), hex(0xffffff, 0));
    });
    addImage(jobs, "particle_chain.png", 40, 56, [](cairo_t* cr, int w, int h) {
        // The radius is half the width (13 of 26), which makes the ends half circles. The 8-wide
        // stroke reaches 4 outwards, to x 3..37 and y 1..55, and leaves an 18-wide hole.
        roundedRect(cr, 7, 5, w - 14, h - 10, (w - 14) / 2.0);
        stroke(cr, pal::kWhite, 8);
    });
}

}  // namespace assetgen
