// Pictures of the wood-block game. Blocks, their overlays and the hurdles are
// drawn from the game's own shape masks and level geometry, so the pictures
// match the physics outlines cell for cell (cell pitch 100).
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Job.h"

#include "woodblock/BlockShapes.h"
#include "woodblock/LevelGeometry.h"

#include <cmath>
#include <map>
#include <set>

namespace assetgen {
namespace {

constexpr int kPitch = 100;
constexpr double kInset = 3;  // the outlines stop this far inside the outer faces
constexpr int kRail = 54;     // gates and border pieces: 50 to 104 beyond a cell centre
// What a rail shows of its picture: the strip next to the board. A seven-column
// board leaves only 36 and 32 units between its outer cells and the screen's
// edges, so the outer part of the picture stays clear (the picture keeps its
// size: a block leaves through a gate by the gate picture's box).
constexpr int kRailDrawn = 26;
/// Clear rows above the out-of-time panel in its picture.
constexpr int kOosPopupClearTop = 40;

// Block colour c (1..10): the colours of the game's burst table, so a block
// and the burst it leaves with match.
Rgba blockColour(int c) {
    static const uint32_t colours[10] = {0xee1135, 0x11a3ee, 0xb513f6, 0x04bbb1, 0x115aee,
                                         0x11ee5b, 0xf55d13, 0xf10ac5, 0xf9be07, 0x8da1b0};
    return hex(colours[(c - 1) % 10]);
}

const Rgba kWood = hex(0xc98b4f);

using Mask = std::vector<std::vector<char>>;  // [row from top][column from left]

Mask maskOf(const woodblock::BlockShape& s) {
    Mask m(s.height, std::vector<char>(s.width, 0));
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c) m[r][c] = s.rows[r][c] == '#';
    return m;
}

bool at(const Mask& m, int c, int r) {
    return r >= 0 && r < static_cast<int>(m.size()) && c >= 0 && c < static_cast<int>(m[0].size()) && m[r][c];
}

// A rectangle with its own radius at each corner (0 = square), as a sub-path.
void cornerRect(cairo_t* cr, double x0, double y0, double x1, double y1, double tl, double tr, double br, double bl) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x0 + tl, y0);
    cairo_line_to(cr, x1 - tr, y0);
    if (tr > 0) cairo_arc(cr, x1 - tr, y0 + tr, tr, -M_PI / 2, 0);
    cairo_line_to(cr, x1, y1 - br);
    if (br > 0) cairo_arc(cr, x1 - br, y1 - br, br, 0, M_PI / 2);
    cairo_line_to(cr, x0 + bl, y1);
    if (bl > 0) cairo_arc(cr, x0 + bl, y1 - bl, bl, M_PI / 2, M_PI);
    cairo_line_to(cr, x0, y0 + tl);
    if (tl > 0) cairo_arc(cr, x0 + tl, y0 + tl, tl, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// The footprint of a mask: each covered cell, joined to its covered
// neighbours and inset on the open faces, its outer corners rounded; one path
// so the pieces fill without seams and stay inside the physics outline.
void maskPath(cairo_t* cr, const Mask& m, double inset) {
    const double rad = 16;
    cairo_new_path(cr);
    for (int r = 0; r < static_cast<int>(m.size()); ++r)
        for (int c = 0; c < static_cast<int>(m[r].size()); ++c) {
            if (!m[r][c]) continue;
            bool left = at(m, c - 1, r), right = at(m, c + 1, r), up = at(m, c, r - 1), down = at(m, c, r + 1);
            double x0 = c * kPitch + (left ? 0 : inset), x1 = (c + 1) * kPitch - (right ? 0 : inset);
            double y0 = r * kPitch + (up ? 0 : inset), y1 = (r + 1) * kPitch - (down ? 0 : inset);
            cornerRect(cr, x0, y0, x1, y1, (!left && !up) ? rad : 0, (!right && !up) ? rad : 0,
                       (!right && !down) ? rad : 0, (!left && !down) ? rad : 0);
        }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void paintMask(cairo_t* cr, const Mask& m, double inset, cairo_pattern_t* source) {
    maskPath(cr, m, inset);
    cairo_set_source(cr, source);
    cairo_fill(cr);
}

void paintMaskColour(cairo_t* cr, const Mask& m, double inset, const Rgba& c) {
    cairo_pattern_t* p = cairo_pattern_create_rgba(c.r, c.g, c.b, c.a);
    paintMask(cr, m, inset, p);
    cairo_pattern_destroy(p);
}

void drawBlock(cairo_t* cr, const Mask& m, const Rgba& c) {
    paintMaskColour(cr, m, kInset, shade(c, -0.35));
    int h = static_cast<int>(m.size()) * kPitch;
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, h);
    Rgba top = shade(c, 0.3), bottom = shade(c, -0.05);
    cairo_pattern_add_color_stop_rgba(face, 0, top.r, top.g, top.b, 1);
    cairo_pattern_add_color_stop_rgba(face, 1, bottom.r, bottom.g, bottom.b, 1);
    paintMask(cr, m, kInset + 7, face);
    cairo_pattern_destroy(face);
    // Wood grain and a rivet on every cell.
    for (int r = 0; r < static_cast<int>(m.size()); ++r)
        for (int col = 0; col < static_cast<int>(m[r].size()); ++col) {
            if (!m[r][col]) continue;
            double x = col * kPitch, y = r * kPitch;
            for (int k = 0; k < 3; ++k) {
                cairo_new_path(cr);
                cairo_move_to(cr, x + 22, y + 30 + k * 20);
                cairo_curve_to(cr, x + 40, y + 24 + k * 20, x + 60, y + 36 + k * 20, x + 78, y + 30 + k * 20);
                stroke(cr, withAlpha(shade(c, -0.25), 0.45), 3);
            }
            circle(cr, x + 50, y + 50, 7);
            fill(cr, withAlpha(shade(c, 0.55), 0.8));
        }
}

void arrowHead(cairo_t* cr, double x, double y, double angle, double s, const Rgba& c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, s, 0);
    cairo_line_to(cr, -s * 0.6, -s * 0.8);
    cairo_line_to(cr, -s * 0.6, s * 0.8);
    cairo_close_path(cr);
    fillPreserve(cr, c);
    stroke(cr, hex(0x000000, 0.35), 2);
    cairo_restore(cr);
}

// A wooden bar filling the box (x, y, w, h).
void railBar(cairo_t* cr, double x, double y, double w, double h, const Rgba& body) {
    roundedRect(cr, x + 1, y + 1, w - 2, h - 2, 8);
    fillPreserve(cr, shade(body, -0.3));
    cairo_new_path(cr);
    roundedRect(cr, x + 4, y + 4, w - 8, h - 8, 5);
    fillVertical(cr, y, y + h, shade(body, 0.25), shade(body, -0.05));
}

// Gates and border pieces lie along one side: direction 1 top, 2 right, 3 bottom,
// 4 left. The bar takes the picture's strip on the board's side.
void drawRail(cairo_t* cr, int w, int h, int direction, int length, const Rgba& body, bool gate) {
    const bool horizontal = direction == 1 || direction == 3;
    const double t = kRailDrawn;
    const double x = direction == 4 ? w - t : 0, y = direction == 1 ? h - t : 0;
    const double bw = horizontal ? w : t, bh = horizontal ? t : h;
    railBar(cr, x, y, bw, bh, body);
    if (!gate) return;
    // Outward arrows: the way the block leaves.
    static const double angles[5] = {0, -M_PI / 2, 0, M_PI / 2, M_PI};
    for (int i = 0; i < length; ++i) {
        const double ax = horizontal ? kPitch * (i + 0.5) : x + t / 2;
        const double ay = horizontal ? y + t / 2 : kPitch * (i + 0.5);
        arrowHead(cr, ax, ay, angles[direction], 9, pal::kWhite);
    }
}

// A frame corner: a square bar the rails' width in the picture's corner that
// faces the board (corner 1 top left, 2 top right, 3 bottom right, 4 bottom
// left), with a rivet. top is the picture row where the rails' 54-unit band starts.
void drawCorner(cairo_t* cr, int corner, double top, const Rgba& body) {
    const double t = kRailDrawn;
    const double x = (corner == 1 || corner == 4) ? kRail - t : 0;
    const double y = corner <= 2 ? top + kRail - t : top;
    railBar(cr, x, y, t, t, body);
    circle(cr, x + t / 2, y + t / 2, 4);
    fill(cr, hex(0x8a5a2e));
}

// The failed and complete popups' level plate, under a white "LVL : n":
// a dark plate with a light rim.
void levelPlate(cairo_t* cr, int w, int h) {
    roundedRect(cr, 4, 4, w - 8, h - 8, 30);
    fillPreserve(cr, hex(0x7b3b1f));
    stroke(cr, hex(0xfff1c9), 4);
}

void chainLink(cairo_t* cr, double x, double y, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    roundedRect(cr, -16, -9, 32, 18, 9);
    stroke(cr, hex(0x4a4f58), 8);
    roundedRect(cr, -16, -9, 32, 18, 9);
    stroke(cr, hex(0xc9ced6), 4);
    cairo_restore(cr);
}

void drawChain(cairo_t* cr, int w, int h) {
    // Two chains crossing the block's box.
    for (int d = 0; d < 2; ++d) {
        double x0 = d ? w : 0, x1 = d ? 0 : w;
        double len = std::hypot(w, h);
        int links = std::max(3, static_cast<int>(len / 26));
        double angle = std::atan2(h, x1 - x0);
        for (int i = 0; i < links; ++i) {
            double t = (i + 0.5) / links;
            chainLink(cr, x0 + (x1 - x0) * t, h * t, angle + (i % 2 ? M_PI / 2 : 0));
        }
    }
}

void hintIcon(cairo_t* cr, int hint, double cx, double cy, double s) {
    if (hint == 1) {  // freeze: a snowflake
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + std::cos(a) * s * 0.42, cy + std::sin(a) * s * 0.42);
            stroke(cr, hex(0xe6f7ff), s * 0.08);
        }
        circle(cr, cx, cy, s * 0.1);
        fill(cr, hex(0xe6f7ff));
    } else if (hint == 2) {  // hammer
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.6);
        roundedRect(cr, -s * 0.05, -s * 0.1, s * 0.1, s * 0.5, s * 0.03);
        fill(cr, hex(0xa0522d));
        roundedRect(cr, -s * 0.3, -s * 0.35, s * 0.6, s * 0.26, s * 0.05);
        fillVertical(cr, -s * 0.35, -s * 0.09, hex(0xe6e9ee), hex(0x7d838c));
        cairo_restore(cr);
    } else {  // magnet
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, s * 0.26, 0, M_PI);
        stroke(cr, hex(0xe8484f), s * 0.16);
        for (int side = -1; side <= 1; side += 2) {
            cairo_rectangle(cr, cx + side * s * 0.26 - s * 0.08, cy - s * 0.3, s * 0.16, s * 0.3);
            fill(cr, hex(0xe8484f));
            cairo_rectangle(cr, cx + side * s * 0.26 - s * 0.08, cy - s * 0.36, s * 0.16, s * 0.1);
            fill(cr, hex(0xd9dde3));
        }
    }
}

void woodPopup(cairo_t* cr, int w, int h, const std::string& title, const Rgba& body) {
    gamePopup(cr, w, h, title, body, {44, 100, 130, 30, 54, 48});
}

void woodButton(cairo_t* cr, int w, int h, const Rgba& body, const std::string& text, bool video) {
    gameButton(cr, w, h, body, text, video, 0.52);
}

void addBoardPieces(JobList& jobs) {
    for (const woodblock::BlockShape& s : woodblock::Block_Shapes) {
        Mask m = maskOf(s);
        int w = s.width * kPitch, h = s.height * kPitch;
        for (int c = 1; c <= 10; ++c) {
            addImage(jobs, "QEV_PA_Grid_" + std::to_string(s.number) + "_" + std::to_string(c) + ".png", w, h,
                     [m, c](cairo_t* cr, int, int) { drawBlock(cr, m, blockColour(c)); });
        }
        // Ice over the same cells; the game writes the ice count on it.
        addImage(jobs, "QEV_PA_Frozen_" + std::to_string(s.number) + ".png", w, h, [m](cairo_t* cr, int, int) {
            paintMaskColour(cr, m, kInset, hex(0xbfe9ff, 0.75));
            paintMaskColour(cr, m, kInset + 10, hex(0xe8f8ff, 0.55));
            for (int r = 0; r < static_cast<int>(m.size()); ++r)
                for (int c = 0; c < static_cast<int>(m[r].size()); ++c) {
                    if (!m[r][c]) continue;
                    cairo_new_path(cr);
                    cairo_move_to(cr, c * kPitch + 18, r * kPitch + 70);
                    cairo_line_to(cr, c * kPitch + 40, r * kPitch + 22);
                    cairo_move_to(cr, c * kPitch + 52, r * kPitch + 82);
                    cairo_line_to(cr, c * kPitch + 80, r * kPitch + 40);
                    stroke(cr, hex(0xffffff, 0.8), 4);
                }
        });
        addImage(jobs, "QEV_PA_Chain_" + std::to_string(s.number) + ".png", w, h,
                 [](cairo_t* cr, int w, int h) { drawChain(cr, w, h); });
        // Axis locks: 1 moves only up and down, 2 only sideways.
        for (int kind = 1; kind <= 2; ++kind) {
            addImage(jobs, "QEV_PA_Up_Down_" + std::to_string(s.number) + "_" + std::to_string(kind) + ".png", w, h,
                     [m, kind](cairo_t* cr, int w, int h) {
                         for (int r = 0; r < static_cast<int>(m.size()); ++r)
                             for (int c = 0; c < static_cast<int>(m[r].size()); ++c) {
                                 if (!m[r][c]) continue;
                                 double cx = c * kPitch + 50, cy = r * kPitch + 50;
                                 double a = kind == 1 ? M_PI / 2 : 0;
                                 cairo_new_path(cr);
                                 cairo_move_to(cr, cx - std::cos(a) * 26, cy - std::sin(a) * 26);
                                 cairo_line_to(cr, cx + std::cos(a) * 26, cy + std::sin(a) * 26);
                                 stroke(cr, pal::kWhite, 7);
                                 arrowHead(cr, cx + std::cos(a) * 28, cy + std::sin(a) * 28, a, 13, pal::kWhite);
                                 arrowHead(cr, cx - std::cos(a) * 28, cy - std::sin(a) * 28, a + M_PI, 13, pal::kWhite);
                             }
                     });
        }
    }
    addImage(jobs, "QEV_PA_Key.png", 60, 60, [](cairo_t* cr, int w, int h) {
        circle(cr, 20, 30, 13);
        stroke(cr, hex(0xd99a18), 7);
        roundedRect(cr, 30, 26, 26, 8, 3);
        fill(cr, hex(0xf2b51e));
        cairo_rectangle(cr, 44, 32, 5, 12);
        fill(cr, hex(0xf2b51e));
        cairo_rectangle(cr, 52, 32, 4, 9);
        fill(cr, hex(0xf2b51e));
    });
    addImage(jobs, "QEV_PA_Bomb_1.png", 76, 76, [](cairo_t* cr, int w, int h) {
        // Drawn in the upper part: the seconds label stands below the bomb.
        circle(cr, 34, 34, 18);
        fillRadial(cr, 28, 28, 24, hex(0x6b7078), hex(0x1a1d24));
        roundedRect(cr, 40, 12, 12, 10, 3);
        fill(cr, hex(0x4a4f58));
        cairo_new_path(cr);
        cairo_move_to(cr, 46, 12);
        cairo_curve_to(cr, 50, 5, 58, 7, 61, 4);
        stroke(cr, hex(0xc98b4f), 3);
        star(cr, 63, 5, 7, 3, 6);
        fill(cr, hex(0xffb23f));
    });
    // Cells: the board tile, and the smaller box a dropped block snaps by.
    addImage(jobs, "QEV_PA_Box_New_1.png", 100, 100, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 12);
        fillPreserve(cr, hex(0xf3d9a8));
        stroke(cr, hex(0xc9a070), 3);
        roundedRect(cr, 10, 10, w - 20, h - 20, 8);
        fill(cr, hex(0xffffff, 0.18));
    });
    addImage(jobs, "QEV_PA_Box_Small.png", 60, 60, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 8);
        stroke(cr, hex(0xff3b3b, 0.8), 3);
    });
    // Gates (colour 1..10, length 1..3) and border pieces (colour 11, length 1..5).
    for (int d = 1; d <= 4; ++d) {
        bool horizontal = d == 1 || d == 3;
        for (int c = 1; c <= 11; ++c) {
            int maxLength = c == 11 ? 5 : 3;
            for (int len = 1; len <= maxLength; ++len) {
                int w = horizontal ? len * kPitch : kRail, h = horizontal ? kRail : len * kPitch;
                std::string name = "QEV_PA_Machine_" + std::to_string(d) + "_" + std::to_string(c) + "_" +
                                   std::to_string(len) + "_1.png";
                addImage(jobs, name, w, h, [d, c, len](cairo_t* cr, int w, int h) {
                    drawRail(cr, w, h, d, len, c == 11 ? kWood : blockColour(c), c != 11);
                });
            }
        }
    }
    // Corners 1 and 2 (top) sit 0.77 pitch out like the rails; corners 3 and 4
    // (bottom) only 0.65 pitch below the last row, so their square is drawn 12
    // lower in a taller picture to meet the bottom rails.
    for (int i = 1; i <= 4; ++i) {
        const int drop = i >= 3 ? 12 : 0;
        addImage(jobs, "QEV_PA_Machine_TC_" + std::to_string(i) + ".png", kRail, kRail + 2 * drop,
                 [i, drop](cairo_t* cr, int, int) { drawCorner(cr, i, 2 * drop, shade(kWood, -0.1)); });
        // Frame fillers of the two boards with notches: a small corner and a
        // cell-sized plate that closes a missing cell of the frame.
        addImage(jobs, "QEV_PA_M_AD_S_" + std::to_string(i) + ".png", kRail, kRail,
                 [i](cairo_t* cr, int, int) { drawCorner(cr, i, 0, shade(kWood, -0.1)); });
        addImage(jobs, "QEV_PA_M_AD_B_" + std::to_string(i) + ".png", kPitch, 96, [](cairo_t* cr, int w, int h) {
            railBar(cr, 2, 2, w - 4, h - 4, kWood);
            for (int k = 0; k < 3; ++k) {
                cairo_new_path(cr);
                cairo_move_to(cr, 18, 26 + k * 22);
                cairo_curve_to(cr, 40, 20 + k * 22, 60, 32 + k * 22, 82, 26 + k * 22);
                stroke(cr, withAlpha(shade(kWood, -0.3), 0.5), 3);
            }
        });
    }
    // Hurdles: per data level and image number, on the footprint the geometry gives them.
    for (int level = 1; level <= 250; ++level) {
        const woodblock::LevelGeometry* g = woodblock::findLevelGeometry(level);
        if (!g) continue;
        std::map<int, std::pair<int, int>> footprints;  // image -> (w, h) in cells
        for (const auto* list : {&g->uncountedHurdles, &g->hurdles})
            for (const woodblock::HurdleRef& hr : *list) {
                std::pair<int, int> size{1, 1};
                if (hr.cells.size() == 4) size = {2, 2};
                if (hr.cells.size() == 2)
                    size = g->cells[hr.cells[1] - 1].row == g->cells[hr.cells[0] - 1].row ? std::pair<int, int>{2, 1}
                                                                                          : std::pair<int, int>{1, 2};
                footprints.insert({hr.image, size});
            }
        for (const auto& [image, size] : footprints) {
            Mask m(size.second, std::vector<char>(size.first, 1));
            addImage(jobs, "QEV_PA_Hardle_" + std::to_string(level) + "_" + std::to_string(image) + ".png",
                     size.first * kPitch, size.second * kPitch, [m](cairo_t* cr, int w, int h) {
                         paintMaskColour(cr, m, kInset, hex(0x5a5f68));
                         paintMaskColour(cr, m, kInset + 8, hex(0x8a8f98));
                         cairo_save(cr);
                         maskPath(cr, m, kInset + 8);
                         cairo_clip(cr);
                         for (int i = -h; i < w; i += 26) {  // hazard stripes
                             cairo_new_path(cr);
                             cairo_move_to(cr, i, h);
                             cairo_line_to(cr, i + h, 0);
                             stroke(cr, hex(0x3a3f48, 0.5), 8);
                         }
                         cairo_restore(cr);
                     });
        }
    }
}

void addScreen(JobList& jobs) {
    // The background is stretched by (1.1, 1.4) and then by the play layer: on
    // a tall phone's reduced layout (0.87, 0.53) it needs 1455 rows and 807
    // columns to reach every edge of the screen.
    addImage(jobs, "QEV_PA_Bg.png", 880, 1500, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, hex(0x8fd3ff), hex(0xa6e39a));
        for (int y = 0; y < h; y += 60) {
            cairo_rectangle(cr, 0, y, w, 2);
            fill(cr, hex(0xffffff, 0.08));
        }
    });
    addImage(jobs, "QEV_PA_Upper_Setting.png", 92, 92, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0 + 2, w / 2.0 - 2, pal::kOrange, 3);
        iconGear(cr, w / 2.0, h / 2.0, 56, pal::kWhite);
    });
    // Coin counter: the balance at (0.63, 0.53) of its size, the coin at the left.
    // The popups show their own counter with this picture near the top corners
    // (up to 1.36 times larger on screen): at 160 wide it stays on the screen
    // and clear of the timer panel.
    addImage(jobs, "QEV_PA_Upper_Coin.png", 160, 70, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 26, 10, w - 30, h - 20, (h - 20) / 2.0);
        fillPreserve(cr, hex(0xfff1c9));
        stroke(cr, hex(0x9b5137), 4);
        coin(cr, 30, h / 2.0, 27);
    });
    // Timer panel: the level at (0.5, 0.78), the time at (0.6, 0.37), a clock on
    // the left. Drawn above its 20 bottom rows: on the reduced layout the top bar
    // may stand 255 lower (the host's target version) and the board's frame then
    // comes up to there.
    addImage(jobs, "QEV_PA_Upper_Timer.png", 260, 116, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 4, 4, w - 8, h - 24, 24);
        fillPreserve(cr, hex(0xfff1c9));
        stroke(cr, hex(0x9b5137), 4);
        roundedRect(cr, 64, 53, w - 80, 36, 16);
        fill(cr, hex(0x16567e));
        circle(cr, 40, 71, 18);
        fillPreserve(cr, pal::kWhite);
        stroke(cr, hex(0x16567e), 4);
        cairo_new_path(cr);
        cairo_move_to(cr, 40, 71);
        cairo_line_to(cr, 40, 60);
        cairo_move_to(cr, 40, 71);
        cairo_line_to(cr, 49, 75);
        stroke(cr, hex(0x16567e), 3);
    });
    addImage(jobs, "QEV_PA_Hint_Panel.png", 640, 150, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 4, 4, w - 8, h - 8, 40);
        fillPreserve(cr, hex(0x8a5a2e, 0.85));
        stroke(cr, hex(0xf3d9a8), 4);
    });
    static const uint32_t hintColours[3] = {0x3ab0f0, 0xe8484f, 0x9a5cd6};
    for (int k = 1; k <= 3; ++k) {
        addImage(jobs, "QEV_PA_Hint_" + std::to_string(k) + ".png", 140, 124, [k](cairo_t* cr, int w, int h) {
            panel(cr, 4, 4, w - 8, h - 8, 30, hex(hintColours[k - 1]), 5);
            hintIcon(cr, k, w / 2.0, h * 0.42, 70);
            roundedRect(cr, w / 2.0 - 34, h - 34, 68, 24, 10);  // the price plate
            fill(cr, hex(0x000000, 0.25));
            coin(cr, w / 2.0 - 18, h - 22, 9);
            word(cr, "100", w / 2.0 + 10, h - 22, 18, 40, pal::kWhite, hex(0, 0));
        });
        addImage(jobs, "QEV_PA_Hint_Popup_Small_" + std::to_string(k) + ".png", 420, 120,
                 [k](cairo_t* cr, int w, int h) {
                     panel(cr, 4, 4, w - 8, h - 8, 34, hex(0xfff1c9), 5);
                     panel(cr, 14, 14, 92, 92, 24, hex(hintColours[k - 1]), 4);
                     hintIcon(cr, k, 60, 58, 60);
                 });
        static const char* texts[3] = {"Time stands still!", "Tap a block to break it", "Tap a colour to pull it"};
        addImage(jobs, "QEV_PA_Hint_Popup_Small_Text_" + std::to_string(k) + ".png", 400, 60,
                 [k](cairo_t* cr, int w, int h) {
                     word(cr, texts[k - 1], w * 0.62, h / 2.0, 28, w * 0.7, hex(0x7b3b1f), hex(0, 0));
                 });
    }
    // The locked look; the game writes "LVL n" at (0.5, 0.155) of it.
    addImage(jobs, "QEV_PA_Hint_Lock_1.png", 140, 124, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 30, pal::kGrey, 5);
        iconPadlock(cr, w / 2.0, h * 0.38, 56);
    });
    // The hammer turns about (0.44, 0.05) from its lower-left corner: the handle's end.
    addImage(jobs, "QEV_PA_Hint_Use_2.png", 120, 160, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 0.44 * w - 7, 30, 14, h - 34, 6);
        fillVertical(cr, 30, h, hex(0xc07040), hex(0x8a4a25));
        roundedRect(cr, 0.44 * w - 48, 8, 96, 40, 10);
        fillVertical(cr, 8, 48, hex(0xe6e9ee), hex(0x7d838c));
    });
    for (int f = 1; f <= 4; ++f) {
        addImage(jobs, "QEV_PA_Magnate_" + std::to_string(f) + ".png", 110, 110, [f](cairo_t* cr, int w, int h) {
            hintIcon(cr, 3, w / 2.0, h * 0.55, 90);
            for (int i = 0; i < 3; ++i) {  // sparks that move from frame to frame
                double a = -M_PI / 2 + (i - 1) * 0.6 + f * 0.15;
                double r = 38 + (f % 2) * 6;
                star(cr, w / 2.0 + std::cos(a) * r, h * 0.5 + std::sin(a) * r, 7, 3, 4);
                fill(cr, hex(0xfff27a));
            }
        });
    }
    addImage(jobs, "QEV_PA_Hint_Popup_CLose.png", 64, 64, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0 + 1, w / 2.0 - 2, pal::kRed, 3);
        iconCross(cr, w / 2.0, h / 2.0, 38, pal::kWhite);
    });
    // Freeze overlay: a frosty sheet, and the bar under the timer. The sheet is
    // stretched like the background (at least 808 x 1336 to reach every edge of
    // every layout) and frosts the edges more than the middle.
    addImage(jobs, "QEV_PA_Frozen_Hint_Bg.png", 840, 1400, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fill(cr, hex(0xbfe9ff, 0.14));
        cairo_save(cr);
        cairo_scale(cr, 1.0, double(h) / w);  // an oval glow that follows the sheet's shape
        cairo_rectangle(cr, 0, 0, w, w);
        fillRadial(cr, w / 2.0, w / 2.0, w * 0.62, hex(0xe8f8ff, 0.0), hex(0xe8f8ff, 0.4));
        cairo_restore(cr);
    });
    // Over the timer panel: an icy rim on the panel's outline and a snowflake in
    // place of the clock; the time's pill stays clear, so the time reads.
    addImage(jobs, "QEV_PA_Frozen_Hint_Panel.png", 260, 116, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 4, 4, w - 8, h - 20, 24);
        stroke(cr, hex(0xbfe9ff), 6);
        roundedRect(cr, 8, 8, w - 16, 42, 20);  // frost over the level's half
        fill(cr, hex(0xbfe9ff, 0.35));
        circle(cr, 40, 73, 22);
        fillPreserve(cr, hex(0x3ab0f0));
        stroke(cr, pal::kWhite, 3);
        hintIcon(cr, 1, 40, 73, 40);
    });
    addImage(jobs, "QEV_PA_Frozen_Hint_P_Back.png", 220, 30, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
        fillPreserve(cr, hex(0x16567e));
        stroke(cr, pal::kWhite, 3);
    });
    addImage(jobs, "QEV_PA_Frozen_Hint_P_Front.png", 210, 20, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 0, 0, w, h, h / 2.0);
        fillVertical(cr, 0, h, hex(0xe6f7ff), hex(0x3ab0f0));
    });
    // The tutorial hand is placed by its top-left corner, the fingertip.
    addImage(jobs, "hand_indication_1.png", 100, 110, [](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        cairo_translate(cr, 8, 6);
        cairo_rotate(cr, -0.6);
        handUp(cr, -14, -4, 66, 88);
        cairo_restore(cr);
    });
    addImage(jobs, "Level_Screen_Effts_Coin_2.png", 48, 48,
             [](cairo_t* cr, int w, int h) { coin(cr, w / 2.0, h / 2.0, w / 2.0 - 1); });
    addImage(jobs, "QEV_Hard_Level.png", 560, 200, [](cairo_t* cr, int w, int h) {
        panel(cr, 6, 6, w - 12, h - 12, 50, pal::kRed, 8);
        word(cr, "HARD LEVEL", w / 2.0, h * 0.45, 70, w * 0.8, pal::kWhite, hex(0x5a0a14));
    });
}

void addPopups(JobList& jobs) {
    addImage(jobs, "QEV_PA_Popup_Common_Close.png", 80, 80, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0 + 2, w / 2.0 - 2, pal::kRed, 3);
        iconCross(cr, w / 2.0, h / 2.0, 46, pal::kWhite);
    });
    // Out of time (centre 700): close at 1017, clock at 866, "+ seconds" at 775, buttons at 545 and 420.
    // The game centres this picture at 700 and stands the video button's
    // bottom at 370: the panel reaches 40 lower than its top is high above
    // the centre (its top stays under the close button at 1017), so the
    // button stands on the cream card; the picture's top rows are clear.
    addImage(jobs, "QEV_PA_OOS_Popup.png", 600, 760, [](cairo_t* cr, int w, int h) {
        cairo_translate(cr, 0, kOosPopupClearTop);
        woodPopup(cr, w, h - kOosPopupClearTop, "OUT OF TIME", pal::kOrange);
    });
    addImage(jobs, "QEV_PA_OOS_Clock.png", 150, 150, [](cairo_t* cr, int w, int h) {
        circle(cr, w / 2.0, h / 2.0 + 4, 64);
        fillPreserve(cr, pal::kWhite);
        stroke(cr, hex(0xe8484f), 10);
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2.0, h / 2.0 + 4);
        cairo_line_to(cr, w / 2.0, h / 2.0 - 36);
        cairo_move_to(cr, w / 2.0, h / 2.0 + 4);
        cairo_line_to(cr, w / 2.0 + 28, h / 2.0 + 18);
        stroke(cr, hex(0x333333), 7);
    });
    addImage(jobs, "QEV_PA_OOS_Sec.png", 320, 70, [](cairo_t* cr, int w, int h) {
        word(cr, "+60 SECONDS", w / 2.0, h / 2.0, 46, w - 16, pal::kYellow, hex(0x8a4a05));
    });
    addImage(jobs, "QEV_PA_OOS_Btn.png", 320, 100, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 34, pal::kGreen, 5);
        coin(cr, 52, h * 0.45, 26);
        word(cr, "100", w * 0.6, h * 0.45, 46, w * 0.5, pal::kWhite, hex(0x1d6b25));
    });
    addImage(jobs, "QEV_PA_OOS_Btn_Con.png", 320, 100,
             [](cairo_t* cr, int w, int h) { woodButton(cr, w, h, pal::kPurple, "FREE", true); });
    addImage(jobs, "QEV_PA_OOS_Move_Image.png", 200, 80, [](cairo_t* cr, int w, int h) {
        word(cr, "+60s", w / 2.0, h / 2.0, 60, w - 10, pal::kYellow, hex(0x8a4a05));
    });
    // Level failed: title 1077, level 910, face 743, retry 466, home 336.
    addImage(jobs, "QEV_PA_Faield_Title.png", 540, 120, [](cairo_t* cr, int w, int h) {
        panel(cr, 6, 6, w - 12, h - 12, 44, pal::kRed, 8);
        word(cr, "LEVEL FAILED", w / 2.0, h * 0.45, 60, w * 0.8, pal::kWhite, hex(0x5a0a14));
    });
    addImage(jobs, "QEV_PA_Faield_Level.png", 300, 90, levelPlate);
    addImage(jobs, "QEV_PA_Faield_Emoji.png", 220, 220,
             [](cairo_t* cr, int w, int h) { face(cr, w / 2.0, h / 2.0, w / 2.0 - 8, false); });
    addImage(jobs, "QEV_PA_Faield_Btn.png", 320, 100,
             [](cairo_t* cr, int w, int h) { woodButton(cr, w, h, pal::kGreen, "RETRY", false); });
    addImage(jobs, "QEV_PA_Faield_Home.png", 320, 100,
             [](cairo_t* cr, int w, int h) { woodButton(cr, w, h, pal::kOrange, "HOME", false); });
    // Level complete: rays 1028, ribbon 969, level plate 890, text 785, coins 678, buttons 511 and 337.
    addImage(jobs, "QEV_PA_Complated_Rayes.png", 640, 640, [](cairo_t* cr, int w, int h) {
        double cx = w / 2.0, cy = h / 2.0;
        for (int i = 0; i < 18; ++i) {
            double a0 = i * M_PI / 9, a1 = a0 + M_PI / 18;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, w / 2.0, a0, a1);
            cairo_close_path(cr);
            fillRadial(cr, cx, cy, w / 2.0, hex(0xfff6a0, 0.7), hex(0xfff6a0, 0));
        }
    });
    addImage(jobs, "QEV_PA_Complated_Popup.png", 560, 160, [](cairo_t* cr, int w, int h) {
        panel(cr, 6, 6, w - 12, h - 12, 50, pal::kGreen, 8);
        word(cr, "LEVEL COMPLETE", w / 2.0, h * 0.45, 56, w * 0.82, pal::kWhite, hex(0x1d6b25));
    });
    addImage(jobs, "QEV_PA_Complated_Level_Panel.png", 300, 90, levelPlate);
    addImage(jobs, "QEV_PA_Complated_Text.png", 440, 90, [](cairo_t* cr, int w, int h) {
        word(cr, "WELL DONE!", w / 2.0, h / 2.0, 64, w - 20, pal::kYellow, hex(0x8a4a05));
    });
    addImage(jobs, "QEV_PA_Complated_Coin_Panel.png", 320, 100, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 4, 8, w - 8, h - 16, 36);
        fillPreserve(cr, hex(0x26335e, 0.9));
        stroke(cr, hex(0xffd23f), 4);
        coin(cr, 50, h / 2.0, 30);
    });
    // The video pays a fixed 100 coins on top of the level's reward.
    addImage(jobs, "QEV_PA_Complated_Btn_Coin.png", 320, 100, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, h * 0.35, pal::kPurple, 5);
        iconVideo(cr, h * 0.52, h * 0.45, h * 0.5, pal::kWhite);
        word(cr, "+100", w * 0.54, h * 0.45, h * 0.42, w * 0.36, pal::kWhite, shade(pal::kPurple, -0.55));
        coin(cr, w * 0.81, h * 0.45, h * 0.2);
    });
    addImage(jobs, "QEV_PA_Complated_Btn_Continue.png", 320, 100,
             [](cairo_t* cr, int w, int h) { woodButton(cr, w, h, pal::kGreen, "CONTINUE", false); });
    // Settings (centre 667): close at (653, 943); toggles at x 502, y 853, 771, 685; rate 559; home 437.
    addImage(jobs, "QEV_PA_Setting_Popup.png", 600, 640, [](cairo_t* cr, int w, int h) {
        woodPopup(cr, w, h, "SETTINGS", pal::kBlue);
        const char* labels[3] = {"SOUND", "MUSIC", "VIBRATE"};
        const double ys[3] = {853, 771, 685};
        for (int i = 0; i < 3; ++i)  // in the popup's own pixels: centre 667 is h / 2
            word(cr, labels[i], 190, h / 2.0 - (ys[i] - 667), 36, 220, hex(0x2c5d9a), hex(0, 0));
    });
    for (const char* kind : {"Sfx", "Music", "Vibrate"}) {
        for (bool on : {true, false}) {
            std::string name = std::string("QEV_PA_Setting_") + kind + (on ? "_On.png" : "_Off.png");
            addImage(jobs, name, 150, 70, [on](cairo_t* cr, int w, int h) {
                roundedRect(cr, 4, 8, w - 8, h - 16, (h - 16) / 2.0);
                fillPreserve(cr, on ? pal::kGreen : hex(0xb7bcc4));
                stroke(cr, on ? hex(0x1d6b25) : hex(0x6b7078), 4);
                disc(cr, on ? w - h / 2.0 : h / 2.0, h / 2.0, h / 2.0 - 6, pal::kWhite, 2);
                word(cr, on ? "ON" : "OFF", on ? w * 0.36 : w * 0.64, h / 2.0, 28, 60, pal::kWhite,
                     on ? hex(0x1d6b25) : hex(0x6b7078));
            });
        }
    }
    addImage(jobs, "QEV_PA_Setting_Btn_rate_Us.png", 320, 96,
             [](cairo_t* cr, int w, int h) { woodButton(cr, w, h, pal::kPink, "RATE US", false); });
    addImage(jobs, "QEV_PA_Setting_Btn_Home.png", 320, 96,
             [](cairo_t* cr, int w, int h) { woodButton(cr, w, h, pal::kOrange, "HOME", false); });
    // Free coins by video (centre 667), its button at 446, close at (647, 965).
    addImage(jobs, "QEV_PA_Video_Popup.png", 600, 640, [](cairo_t* cr, int w, int h) {
        woodPopup(cr, w, h, "FREE COINS", pal::kPurple);
        coin(cr, w / 2.0, 250, 70);
        word(cr, "Watch a video", w / 2.0, 380, 36, w * 0.8, hex(0x5a2a9a), hex(0, 0));
        word(cr, "and get coins", w / 2.0, 424, 36, w * 0.8, hex(0x5a2a9a), hex(0, 0));
    });
    addImage(jobs, "QEV_PA_Video_Btn.png", 320, 100,
             [](cairo_t* cr, int w, int h) { woodButton(cr, w, h, pal::kGreen, "WATCH", true); });
    // Video not available (centre 667), its button at 427. It opens over the
    // free-coins and the out-of-time popups (same centre, 600 x 640 and 600 x 680
    // at 700 with the close button at (652, 1017)) and hides them whole.
    addImage(jobs, "QEV_Level_VE_Popup.png", 660, 780, [](cairo_t* cr, int w, int h) {
        woodPopup(cr, w, h, "NO VIDEO", pal::kGrey);
        iconVideo(cr, w / 2.0, 220, 120, hex(0x9aa0a8));
        iconCross(cr, w / 2.0 + 52, 250, 44, pal::kRed);
        word(cr, "No video is ready.", w / 2.0, 330, 38, w * 0.8, hex(0x55595f), hex(0, 0));
        word(cr, "Please try again later.", w / 2.0, 380, 38, w * 0.8, hex(0x55595f), hex(0, 0));
    });
    addImage(jobs, "QEV_Level_VE_Okay.png", 220, 90,
             [](cairo_t* cr, int w, int h) { woodButton(cr, w, h, pal::kGreen, "OK", false); });
}

}  // namespace

void addWoodImages(JobList& jobs) {
    addBoardPieces(jobs);
    addScreen(jobs);
    addPopups(jobs);
}

}  // namespace assetgen
