/*
 * Draws game art with cairo: button and popup frames, icons, coins, faces, toy figures and small
 * pictures of the games. Shapes are built as paths and painted back to front, so later ones hide
 * the joins of earlier ones and the order of the calls matters. Icons take a centre and a size and
 * express their points as parts of that size, often through u = s / 10, with smaller y higher up.
 * The toy figures use fixed points on a 100 by 100 square which toy scales into place.
 */
#include "tools/assetgen/Art.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

Rgba familyColor(int family) {
    static const Rgba colours[4] = {hex(0xe8484f), hex(0x3a8ee6), hex(0x3fbf4a), hex(0x9a5cd6)};
    // In C++ the remainder of a negative number is negative, so 4 is added before the second
    // remainder: family -1 gives colour 3, and family 4 starts again at 0.
    return colours[((family % 4) + 4) % 4];
}

Rgba bubbleColor(int n) {
    static const Rgba colours[7] = {hex(0xef4646), hex(0xff9428), hex(0xffd83a), hex(0x4cc74a),
                                    hex(0x3b9cf0), hex(0x9b5de5), hex(0xf469b5)};
    // Bubbles count from 1: n = 1 takes the first colour, 7 the last and 8 the first again. Adding
    // 7 keeps n = 0 inside the table too, on the last colour.
    return colours[((n - 1) % 7 + 7) % 7];
}

// Draws one line of text around a centre point. The outline is 8 percent of the text size but at
// least 1.5, so small text keeps a visible edge: size 50 gets 4, size 17 gets 1.5.
void word(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
          const Rgba& fillColour, const Rgba& outline) {
    TextStyle st;
    st.size = size;
    st.fill = fillColour;
    st.outline = outline;
    st.outlineWidth = std::max(1.5, size * 0.08);
    st.maxWidth = maxWidth;
    drawText(cr, text, cx, cy, st);
}

// A textSize of 0 or less asks for the default, 46 percent of the button's height. The text colour
// is fixed, and its outline is a darker shade of the body.
void wordButton(cairo_t* cr, int w, int h, const Rgba& body, const std::string& text, double textSize) {
    panel(cr, 2, 2, w - 4, h - 4, std::min(w, h) * 0.3, body, std::max(3.0, h * 0.05));
    double size = textSize > 0 ? textSize : h * 0.46;
    word(cr, text, w / 2.0, h * 0.45, size, w * 0.8, pal::kWhite, shade(body, -0.55));
}

// With video set, a camera stands left of the text and the text is placed around it; otherwise the
// text is centred. iconX is measured in button heights, not widths, so the camera keeps its
// distance from the left end on a wider button.
void gameButton(cairo_t* cr, int w, int h, const Rgba& body, const std::string& text, bool video, double iconX) {
    panel(cr, 4, 4, w - 8, h - 8, std::min(w, h) * 0.35, body, 5);
    if (video) {
        iconVideo(cr, h * iconX, h * 0.45, h * 0.5, pal::kWhite);
        // The word keeps a gap to the camera: a long one moves right, and
        // shrinks when the button's right end comes first.
        const double size = h * 0.42, outline = 2 * std::max(1.5, size * 0.08);
        // left is the camera's centre plus half its size plus the gap. For w = 300, h = 100 and
        // iconX = 0.5 it is 50 + 25 + 18 = 93, and right is 300 - 12 = 288.
        const double left = h * iconX + h * 0.25 + h * 0.18, right = w - h * 0.12;
        const double room = std::min(w * 0.62, right - left);
        // The outline sticks out on both sides of the text, so it counts twice. Capping at room
        // matches the width that word is allowed to use.
        const double ink = std::min(textWidth(cr, text, size) + outline, room);
        // The usual centre is 0.58 of the width. In the example above, an ink width of 186 needs a
        // centre of at least 93 + 93 = 186, so the word moves there from 174; the right limit of
        // 288 - 93 = 195 is not reached. As ink is no wider than right - left, both limits can be
        // kept.
        const double cx = std::min(std::max(w * 0.58, left + ink / 2), right - ink / 2);
        word(cr, text, cx, h * 0.45, size, room, pal::kWhite, shade(body, -0.55));
    } else {
        word(cr, text, w / 2.0, h * 0.45, h * 0.45, w * 0.8, pal::kWhite, shade(body, -0.55));
    }
}

// Draws the frame, a pale card on it and the title over both. cardInset is the total height the
// card gives up, the part above it included: with cardTop 100 and cardInset 130, 30 remain below
// the card. An empty title draws no text.
void gamePopup(cairo_t* cr, int w, int h, const std::string& title, const Rgba& body, const PopupStyle& style) {
    panel(cr, 6, 6, w - 12, h - 12, style.radius, body, 10);
    roundedRect(cr, 28, style.cardTop, w - 56, h - style.cardInset, style.cardRadius);
    fill(cr, hex(0xfff4dc));
    if (!title.empty())
        word(cr, title, w / 2.0, style.titleY, style.titleSize, w * 0.7, pal::kWhite, shade(body, -0.6));
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double s, bool on) {
    double u = s / 10;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 4 * u, cy - 1.5 * u);
    cairo_line_to(cr, cx - 2 * u, cy - 1.5 * u);
    cairo_line_to(cr, cx + 1 * u, cy - 4 * u);
    cairo_line_to(cr, cx + 1 * u, cy + 4 * u);
    cairo_line_to(cr, cx - 2 * u, cy + 1.5 * u);
    cairo_line_to(cr, cx - 4 * u, cy + 1.5 * u);
    cairo_close_path(cr);
    fill(cr, pal::kWhite);
    if (on) {
        // The two sound waves have radii of 3.1 u and 4.6 u and open 0.9 radians to each side of
        // angle 0, which points right.
        for (int i = 1; i <= 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, cx + 1.5 * u, cy, (1.6 + 1.5 * i) * u, -0.9, 0.9);
            stroke(cr, pal::kWhite, 1.0 * u);
        }
    } else {
        // The red cross takes the place of the waves. The second move_to starts a new piece of the
        // same path, so one stroke paints both bars without joining them.
        cairo_new_path(cr);
        cairo_move_to(cr, cx + 2.3 * u, cy - 2 * u);
        cairo_line_to(cr, cx + 5.5 * u, cy + 2 * u);
        cairo_move_to(cr, cx + 5.5 * u, cy - 2 * u);
        cairo_line_to(cr, cx + 2.3 * u, cy + 2 * u);
        stroke(cr, hex(0xff3b3b), 1.1 * u);
    }
}

void iconNote(cairo_t* cr, double cx, double cy, double s, bool on) {
    double u = s / 10;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 2 * u, cy + 2.5 * u);
    cairo_line_to(cr, cx - 2 * u, cy - 3.5 * u);
    cairo_line_to(cr, cx + 3 * u, cy - 4.5 * u);
    cairo_line_to(cr, cx + 3 * u, cy + 1.5 * u);
    // The path is left open: up the left stem, along the beam and down the right one.
    stroke(cr, pal::kWhite, 1.0 * u);
    // Goes over the beam alone once more with a wider line, so that it is thicker than the stems.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 2 * u, cy - 3.5 * u);
    cairo_line_to(cr, cx + 3 * u, cy - 4.5 * u);
    stroke(cr, pal::kWhite, 1.8 * u);
    // The heads sit 1.2 u left of their stems with a radius of 1.5 u, so each one overlaps the
    // foot of its stem.
    circle(cr, cx - 3.2 * u, cy + 2.7 * u, 1.5 * u);
    fill(cr, pal::kWhite);
    circle(cr, cx + 1.8 * u, cy + 1.7 * u, 1.5 * u);
    fill(cr, pal::kWhite);
    if (!on) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 4.5 * u, cy - 4.5 * u);
        cairo_line_to(cr, cx + 4.5 * u, cy + 4.5 * u);
        stroke(cr, hex(0xff3b3b), 1.3 * u);
    }
}

void iconGear(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    double r = s * 0.42;
    star(cr, cx, cy, r, r * 0.78, 8, 0);
    fill(cr, c);
    circle(cr, cx, cy, r * 0.7);
    fill(cr, c);
    circle(cr, cx, cy, r * 0.3);
    // CLEAR erases to full transparency, so the hole shows whatever the finished image is laid on.
    // It also removes anything drawn earlier on this surface at that spot.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    // The operator belongs to the context and not to the path; left at CLEAR, all later drawing
    // would erase instead of paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// The whole house is one closed outline. The door is a notch cut into its lower edge, 2 u wide and
// 2.8 u high, so the background shows through and no door colour is needed.
void iconHouse(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    double u = s / 10;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - 4.5 * u);
    cairo_line_to(cr, cx + 4.8 * u, cy - 0.3 * u);
    cairo_line_to(cr, cx + 3.3 * u, cy - 0.3 * u);
    cairo_line_to(cr, cx + 3.3 * u, cy + 4 * u);
    cairo_line_to(cr, cx + 1 * u, cy + 4 * u);
    cairo_line_to(cr, cx + 1 * u, cy + 1.2 * u);
    cairo_line_to(cr, cx - 1 * u, cy + 1.2 * u);
    cairo_line_to(cr, cx - 1 * u, cy + 4 * u);
    cairo_line_to(cr, cx - 3.3 * u, cy + 4 * u);
    cairo_line_to(cr, cx - 3.3 * u, cy - 0.3 * u);
    cairo_line_to(cr, cx - 4.8 * u, cy - 0.3 * u);
    cairo_close_path(cr);
    fill(cr, c);
}

void iconPlay(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    cairo_new_path(cr);
    // The triangle reaches 0.4 s to the right but only 0.3 s to the left of cx, so its box is not
    // centred on the given point.
    cairo_move_to(cr, cx - s * 0.3, cy - s * 0.38);
    cairo_line_to(cr, cx + s * 0.4, cy);
    cairo_line_to(cr, cx - s * 0.3, cy + s * 0.38);
    cairo_close_path(cr);
    fill(cr, c);
}

void iconVideo(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    double u = s / 10;
    roundedRect(cr, cx - 4.6 * u, cy - 3 * u, 6.6 * u, 6 * u, 1.2 * u);
    fill(cr, c);
    cairo_new_path(cr);
    cairo_move_to(cr, cx + 2.4 * u, cy - 0.6 * u);
    cairo_line_to(cr, cx + 4.8 * u, cy - 2.6 * u);
    cairo_line_to(cr, cx + 4.8 * u, cy + 2.6 * u);
    cairo_line_to(cr, cx + 2.4 * u, cy + 0.6 * u);
    cairo_close_path(cr);
    fill(cr, c);
    // The camera body runs from -4.6 u to 2 u, so its middle is at -1.3 u, where the play mark
    // goes. The mark stays red whatever colour c is.
    iconPlay(cr, cx - 1.3 * u, cy, 3.2 * u, hex(0xe8484f));
}

void iconPadlock(cairo_t* cr, double cx, double cy, double s) {
    double u = s / 10;
    cairo_new_path(cr);
    // With y growing downward, the arc from pi to 2 pi runs over the top and ends at the right
    // side. The next line_to carries on from there as the right leg, and the left leg needs its
    // own move_to.
    cairo_arc(cr, cx, cy - 1 * u, 2.6 * u, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 2.6 * u, cy + 0.5 * u);
    cairo_move_to(cr, cx - 2.6 * u, cy + 0.5 * u);
    cairo_line_to(cr, cx - 2.6 * u, cy - 1 * u);
    stroke(cr, hex(0xd9dde3), 1.2 * u);
    // Painted after the shackle, whose legs reach 0.5 u below cy, so the body hides their ends.
    roundedRect(cr, cx - 3.8 * u, cy, 7.6 * u, 5.2 * u, 1 * u);
    fillVertical(cr, cy, cy + 5.2 * u, hex(0xffd54a), hex(0xd99a18));
    circle(cr, cx, cy + 2.2 * u, 0.8 * u);
    fill(cr, hex(0x5a3d08));
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy + 2.4 * u);
    cairo_line_to(cr, cx, cy + 3.8 * u);
    stroke(cr, hex(0x5a3d08), 0.7 * u);
}

void iconCheck(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.32, cy + s * 0.02);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.26);
    cairo_line_to(cr, cx + s * 0.34, cy - s * 0.24);
    stroke(cr, c, s * 0.14);
}

// Each arm goes 0.27 s both across and down, so it is about 0.38 s long from the centre, longer
// than the 0.3 s arms of iconPlus. Both use the same line width.
void iconCross(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    double d = s * 0.27;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    stroke(cr, c, s * 0.14);
}

void iconPlus(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    double d = s * 0.3;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - d, cy);
    cairo_line_to(cr, cx + d, cy);
    cairo_move_to(cr, cx, cy - d);
    cairo_line_to(cr, cx, cy + d);
    stroke(cr, c, s * 0.14);
}

void iconGrid(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    double cell = s * 0.36, gap = s * 0.08;
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row. For s = 100 a cell is 36 wide and the gap 8, so
        // columns start at cx - 40 and cx + 4, and the grid spans 80 around the centre.
        double x = cx - cell - gap / 2 + (i % 2) * (cell + gap);
        double y = cy - cell - gap / 2 + (i / 2) * (cell + gap);
        roundedRect(cr, x, y, cell, cell, cell * 0.25);
        fill(cr, c);
    }
}

void iconPhoneBuzz(cairo_t* cr, double cx, double cy, double s, const Rgba& c, bool on) {
    double u = s / 10;
    roundedRect(cr, cx - 2.2 * u, cy - 4 * u, 4.4 * u, 8 * u, 1 * u);
    stroke(cr, c, 0.9 * u);
    circle(cr, cx, cy + 2.8 * u, 0.5 * u);
    fill(cr, c);
    if (on) {
        // side is -1 and then 1, which mirrors the same zigzag to the left and right of the phone.
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * 3.4 * u, cy - 2.5 * u);
            cairo_line_to(cr, cx + side * 4.3 * u, cy - 1.2 * u);
            cairo_line_to(cr, cx + side * 3.4 * u, cy);
            cairo_line_to(cr, cx + side * 4.3 * u, cy + 1.2 * u);
            cairo_line_to(cr, cx + side * 3.4 * u, cy + 2.5 * u);
            stroke(cr, c, 0.7 * u);
        }
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - 4 * u, cy - 4 * u);
        cairo_line_to(cr, cx + 4 * u, cy + 4 * u);
        stroke(cr, hex(0xff3b3b), 1.1 * u);
    }
}

void iconStar(cairo_t* cr, double cx, double cy, double s, const Rgba& fillColour) {
    // A larger, darker star 0.04 s lower goes down first and shows around the bright one as a rim,
    // heavier at the bottom.
    star(cr, cx, cy + s * 0.04, s * 0.48, s * 0.22, 5);
    fill(cr, shade(fillColour, -0.35));
    star(cr, cx, cy, s * 0.44, s * 0.2, 5);
    fillRadial(cr, cx - s * 0.1, cy - s * 0.15, s * 0.55, shade(fillColour, 0.45), fillColour);
}

// Both states are yellow: lit adds the rays and uses paler glass, and unlit only a deeper tone.
void iconBulb(cairo_t* cr, double cx, double cy, double s, bool lit) {
    double u = s / 10;
    if (lit) {
        for (int i = 0; i < 8; ++i) {
            // Eight rays, 45 degrees apart, around the centre of the glass, which lies 1 u above
            // cy. They start at 3.9 u, clear of the glass radius of 3.1 u.
            double a = i * M_PI / 4;
            cairo_new_path(cr);
            cairo_move_to(cr, cx + std::cos(a) * 3.9 * u, cy - 1 * u + std::sin(a) * 3.9 * u);
            cairo_line_to(cr, cx + std::cos(a) * 4.8 * u, cy - 1 * u + std::sin(a) * 4.8 * u);
            stroke(cr, hex(0xfff2a0), 0.6 * u);
        }
    }
    circle(cr, cx, cy - 1 * u, 3.1 * u);
    fillRadial(cr, cx - u, cy - 2 * u, 4 * u, lit ? hex(0xfffbe0) : hex(0xfff4b0), lit ? hex(0xffd23f) : hex(0xf2b51e));
    roundedRect(cr, cx - 1.5 * u, cy + 1.6 * u, 3 * u, 2.6 * u, 0.6 * u);
    fill(cr, hex(0x8a8f98));
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 1.5 * u, cy + 2.5 * u);
    cairo_line_to(cr, cx + 1.5 * u, cy + 2.5 * u);
    cairo_move_to(cr, cx - 1.5 * u, cy + 3.3 * u);
    cairo_line_to(cr, cx + 1.5 * u, cy + 3.3 * u);
    stroke(cr, hex(0x5a5f68), 0.35 * u);
}

void iconBackArrow(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx + s * 0.3, cy);
    cairo_line_to(cr, cx - s * 0.25, cy);
    // The head is a separate piece whose point lies at -0.28 s, a little beyond the end of the
    // shaft at -0.25 s, so the shaft does not stick out.
    cairo_move_to(cr, cx - s * 0.02, cy - s * 0.25);
    cairo_line_to(cr, cx - s * 0.28, cy);
    cairo_line_to(cr, cx - s * 0.02, cy + s * 0.25);
    stroke(cr, c, s * 0.13);
}

void iconReplay(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    double r = s * 0.28;
    cairo_new_path(cr);
    // The arc covers 1.8 pi, or 324 degrees, and leaves a gap of 36 degrees near the top for the
    // arrow head.
    cairo_arc(cr, cx, cy, r, -M_PI * 0.35, M_PI * 1.45);
    stroke(cr, c, s * 0.11);
    // The head is placed at the start angle of the arc, so this value must change together with
    // the one in cairo_arc above.
    double a = -M_PI * 0.35, tx = cx + std::cos(a) * r, ty = cy + std::sin(a) * r;
    cairo_new_path(cr);
    cairo_move_to(cr, tx + s * 0.14, ty - s * 0.02);
    cairo_line_to(cr, tx - s * 0.04, ty - s * 0.16);
    cairo_line_to(cr, tx - s * 0.06, ty + s * 0.08);
    cairo_close_path(cr);
    fill(cr, c);
}

void iconSkip(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    for (int i = 0; i < 2; ++i) {
        // The triangles are 0.28 s wide and start 0.3 s apart, which leaves a narrow gap between
        // them; the bar follows where the second one ends.
        double x = cx - s * 0.3 + i * s * 0.3;
        cairo_new_path(cr);
        cairo_move_to(cr, x, cy - s * 0.25);
        cairo_line_to(cr, x + s * 0.28, cy);
        cairo_line_to(cr, x, cy + s * 0.25);
        cairo_close_path(cr);
        fill(cr, c);
    }
    roundedRect(cr, cx + s * 0.28, cy - s * 0.25, s * 0.08, s * 0.5, s * 0.02);
    fill(cr, c);
}

void giftBox(cairo_t* cr, double cx, double cy, double s, bool open) {
    double u = s / 10;
    Rgba box = hex(0xe8484f), ribbon = hex(0xffd23f);
    roundedRect(cr, cx - 3.6 * u, cy - 0.8 * u, 7.2 * u, 5 * u, 0.6 * u);
    fillVertical(cr, cy - 0.8 * u, cy + 4.2 * u, shade(box, 0.15), shade(box, -0.15));
    roundedRect(cr, cx - 0.7 * u, cy - 0.8 * u, 1.4 * u, 5 * u, 0.2 * u);
    fill(cr, ribbon);
    // Everything up to the last restore is the lid with its ribbon and bow, so one transform tilts
    // them together while the box stays straight.
    cairo_save(cr);
    if (open) {
        cairo_translate(cr, cx - 2.5 * u, cy - 3.2 * u);
        cairo_rotate(cr, -0.45);
        // Together the three calls turn the lid by about 26 degrees to the left and carry its
        // point (cx, cy - 1.6 u) to (cx - 2.5 u, cy - 3.2 u), up and to the left of the box. The
        // shapes below can keep the coordinates of the closed lid.
        cairo_translate(cr, -cx, -cy + 1.6 * u);
        for (int i = 0; i < 6; ++i) {  // sparkles from the open box
            cairo_save(cr);
            cairo_identity_matrix(cr);
            star(cr, cx - 2 * u + i * 0.8 * u, cy - 2.5 * u - (i % 2) * 1.2 * u, 0.7 * u, 0.25 * u, 4);
            fill(cr, hex(0xfff6a0));
            cairo_restore(cr);
        }
    }
    roundedRect(cr, cx - 4.1 * u, cy - 2.3 * u, 8.2 * u, 1.8 * u, 0.5 * u);
    fillVertical(cr, cy - 2.3 * u, cy - 0.5 * u, shade(box, 0.3), box);
    roundedRect(cr, cx - 0.8 * u, cy - 2.3 * u, 1.6 * u, 1.8 * u, 0.2 * u);
    fill(cr, ribbon);
    for (int side = -1; side <= 1; side += 2) {  // the bow
        cairo_save(cr);
        cairo_translate(cr, cx + side * 1.2 * u, cy - 3.0 * u);
        cairo_scale(cr, 1.0, 0.6);
        circle(cr, 0, 0, 1.2 * u);
        // The scale is undone before the stroke: the path keeps its flattened shape, but the line
        // gets the same width all round.
        cairo_restore(cr);
        stroke(cr, ribbon, 0.6 * u);
    }
    cairo_restore(cr);
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    circle(cr, cx, cy, r);
    fill(cr, hex(0xb8790c));
    // The face is smaller and raised by just the difference, 0.06 r, so both circles touch at the
    // top and the dark one shows as a crescent 0.12 r thick at the bottom.
    circle(cr, cx, cy - r * 0.06, r * 0.94);
    fillRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 1.3, hex(0xfff08a), hex(0xf2b51e));
    circle(cr, cx, cy - r * 0.06, r * 0.68);
    // At least 1 wide, which matters for coins with a radius under 10.
    stroke(cr, hex(0xd08f12), std::max(1.0, r * 0.1));
    star(cr, cx, cy - r * 0.06, r * 0.45, r * 0.2, 5);
    fill(cr, hex(0xe09a10));
}

void handUp(cairo_t* cr, double x, double y, double w, double h) {
    // Drawn on a 10 x 13 grid: index finger up, fist below, cuff at the bottom.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Width and height scale separately, so the hand fills the given box. Only a box of 10 to 13
    // keeps its proportions and even line widths.
    cairo_scale(cr, w / 10.0, h / 13.0);
    Rgba skin = hex(0xffd2a8), edge = hex(0xb9774a);
    // Measured in grid units, since the scale above applies to strokes as well.
    cairo_set_line_width(cr, 0.45);
    roundedRect(cr, 3.4, 0.3, 2.2, 6.5, 1.1);  // index finger
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    setColor(cr, edge);
    cairo_stroke(cr);
    roundedRect(cr, 1.6, 4.6, 7.4, 5.6, 1.6);  // fist
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    setColor(cr, edge);
    cairo_stroke(cr);
    for (int i = 0; i < 2; ++i) {  // knuckle lines of the folded fingers
        cairo_new_path(cr);
        cairo_move_to(cr, 5.9 + i * 1.45, 5.2);
        cairo_line_to(cr, 5.9 + i * 1.45, 7.0);
        setColor(cr, edge);
        cairo_stroke(cr);
    }
    // The fist was painted over the lower part of the finger. Filling the finger again removes the
    // fist's edge there, and only its two sides are redrawn below, stopping short, so finger and
    // fist join without a line.
    roundedRect(cr, 3.4, 0.3, 2.2, 6.5, 1.1);
    setColor(cr, skin);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 3.4, 1.4);
    cairo_line_to(cr, 3.4, 5.4);
    cairo_move_to(cr, 5.6, 1.4);
    cairo_line_to(cr, 5.6, 5.0);
    setColor(cr, edge);
    cairo_stroke(cr);
    roundedRect(cr, 2.2, 10.2, 6.2, 2.5, 0.6);  // cuff
    setColor(cr, hex(0x3a8ee6));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x1f5ea8));
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Rim, skin and eyes are shared; happy picks an open mouth with cheeks, otherwise a downturned
// mouth, brows and one tear.
void face(cairo_t* cr, double cx, double cy, double r, bool happy) {
    circle(cr, cx, cy + r * 0.04, r);
    fill(cr, hex(0xd28a0c));
    circle(cr, cx, cy, r * 0.97);
    fillRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 1.4, hex(0xfff07a), hex(0xf7b928));
    Rgba ink = hex(0x5b3a10);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, cx + side * r * 0.33, cy - r * 0.2);
        // Narrows the circle to an upright oval. The path is filled after the restore and keeps
        // that shape.
        cairo_scale(cr, 0.75, 1.0);
        circle(cr, 0, 0, r * 0.15);
        cairo_restore(cr);
        fill(cr, ink);
        circle(cr, cx + side * r * 0.3, cy - r * 0.26, r * 0.05);
        fill(cr, pal::kWhite);
    }
    cairo_new_path(cr);
    if (happy) {
        cairo_move_to(cr, cx - r * 0.5, cy + r * 0.15);
        cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.7, cx + r * 0.3, cy + r * 0.7, cx + r * 0.5, cy + r * 0.15);
        cairo_close_path(cr);
        // Keeps the path, so the stroke on the next line can edge the same mouth.
        fillPreserve(cr, hex(0x8a2d1a));
        stroke(cr, ink, r * 0.06);
        for (int side = -1; side <= 1; side += 2) {  // cheeks
            circle(cr, cx + side * r * 0.62, cy + r * 0.18, r * 0.13);
            fill(cr, hex(0xff7b6b, 0.5));
        }
    } else {
        cairo_move_to(cr, cx - r * 0.4, cy + r * 0.55);
        cairo_curve_to(cr, cx - r * 0.2, cy + r * 0.25, cx + r * 0.2, cy + r * 0.25, cx + r * 0.4, cy + r * 0.55);
        stroke(cr, ink, r * 0.09);
        for (int side = -1; side <= 1; side += 2) {  // sad brows
            cairo_new_path(cr);
            // The inner end of each brow is higher than the outer one, -0.45 r against -0.38 r,
            // which gives the worried slant.
            cairo_move_to(cr, cx + side * r * 0.15, cy - r * 0.45);
            cairo_line_to(cr, cx + side * r * 0.48, cy - r * 0.38);
            stroke(cr, ink, r * 0.06);
        }
        cairo_new_path(cr);  // tear
        // The tear hangs below the right eye only: one curve runs down from its tip and a mirrored
        // one leads back up.
        double tx = cx + r * 0.42, ty = cy + r * 0.02;
        cairo_move_to(cr, tx, ty);
        cairo_curve_to(cr, tx + r * 0.12, ty + r * 0.18, tx + r * 0.12, ty + r * 0.3, tx, ty + r * 0.3);
        cairo_curve_to(cr, tx - r * 0.12, ty + r * 0.3, tx - r * 0.12, ty + r * 0.18, tx, ty);
        fill(cr, hex(0x59b7ff));
    }
}

// ---------------------------------------------------------------------------
// Toy figures. Each object index has its own figure (eight shapes, then the
// same shapes with a hat and with a bow); the family gives the body colour and
// the number in the corner names the object.
namespace {

// Fills the current path and then edges it in a darker shade of the same colour. The caller builds
// the path first and undoes any scale, or the edge would come out uneven.
void outlined(cairo_t* cr, const Rgba& body, double lw) {
    fillPreserve(cr, body);
    stroke(cr, shade(body, -0.5), lw);
}

// gap is the distance from the middle to each eye, half of that between them. Both pupils are
// moved the same way, right and slightly down, so the eyes look in one direction.
void eyes(cairo_t* cr, double cx, double cy, double gap, double r) {
    for (int side = -1; side <= 1; side += 2) {
        circle(cr, cx + side * gap, cy, r);
        fill(cr, pal::kWhite);
        circle(cr, cx + side * gap + r * 0.2, cy + r * 0.1, r * 0.55);
        fill(cr, hex(0x222222));
    }
}

// The ears come before the head, which covers their inner halves, and the body comes last over the
// chin: the head ends at y = 75 and the body starts at 72.
void figureBear(cairo_t* cr, const Rgba& c, double lw) {
    circle(cr, 30, 28, 11);
    outlined(cr, c, lw);
    circle(cr, 70, 28, 11);
    outlined(cr, c, lw);
    circle(cr, 50, 48, 27);
    outlined(cr, c, lw);
    cairo_save(cr);
    cairo_translate(cr, 50, 60);
    cairo_scale(cr, 1.3, 1.0);
    circle(cr, 0, 0, 10);
    cairo_restore(cr);
    fill(cr, shade(c, 0.55));
    circle(cr, 50, 56, 4);
    fill(cr, hex(0x333333));
    eyes(cr, 50, 42, 11, 5);
    roundedRect(cr, 30, 72, 40, 20, 8);
    outlined(cr, c, lw);
}

// The antenna reaches down to y = 22, and the head drawn after it from y = 20 hides its foot.
void figureRobot(cairo_t* cr, const Rgba& c, double lw) {
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 22);
    cairo_line_to(cr, 50, 10);
    stroke(cr, shade(c, -0.5), lw * 1.5);
    circle(cr, 50, 9, 5);
    fill(cr, hex(0xffd23f));
    roundedRect(cr, 26, 20, 48, 36, 7);
    outlined(cr, c, lw);
    roundedRect(cr, 32, 30, 36, 14, 5);
    fill(cr, hex(0x2b3350));
    circle(cr, 42, 37, 4);
    fill(cr, hex(0x7ff7ff));
    circle(cr, 58, 37, 4);
    fill(cr, hex(0x7ff7ff));
    roundedRect(cr, 30, 58, 40, 32, 6);
    outlined(cr, shade(c, -0.1), lw);
    circle(cr, 50, 72, 5);
    fill(cr, hex(0xffd23f));
}

void figureCar(cairo_t* cr, const Rgba& c, double lw) {
    cairo_new_path(cr);
    cairo_move_to(cr, 12, 70);
    cairo_line_to(cr, 12, 55);
    cairo_line_to(cr, 28, 52);
    cairo_line_to(cr, 38, 34);
    cairo_line_to(cr, 66, 34);
    cairo_line_to(cr, 78, 52);
    cairo_line_to(cr, 90, 56);
    cairo_line_to(cr, 90, 70);
    cairo_close_path(cr);
    outlined(cr, c, lw);
    cairo_new_path(cr);
    cairo_move_to(cr, 40, 50);
    cairo_line_to(cr, 45, 39);
    cairo_line_to(cr, 62, 39);
    cairo_line_to(cr, 70, 50);
    cairo_close_path(cr);
    fill(cr, hex(0xc9f1ff));
    // The wheels are painted after the body and centred just below its lower edge at y = 70, so
    // they cover it and stand out beneath.
    for (double x : {30.0, 72.0}) {
        circle(cr, x, 72, 10);
        fill(cr, hex(0x2b2b2b));
        circle(cr, x, 72, 4);
        fill(cr, hex(0xbbbbbb));
    }
}

void figureDuck(cairo_t* cr, const Rgba& c, double lw) {
    cairo_save(cr);
    cairo_translate(cr, 48, 66);
    cairo_scale(cr, 1.35, 0.9);
    circle(cr, 0, 0, 24);
    // Restored before outlined so that the wide oval gets an even edge. The head follows and
    // covers the part of that edge it overlaps.
    cairo_restore(cr);
    outlined(cr, c, lw);
    circle(cr, 62, 36, 16);
    outlined(cr, c, lw);
    cairo_new_path(cr);
    cairo_move_to(cr, 76, 34);
    cairo_line_to(cr, 92, 40);
    cairo_line_to(cr, 76, 44);
    cairo_close_path(cr);
    fill(cr, hex(0xff9a1f));
    circle(cr, 65, 32, 3.5);
    fill(cr, hex(0x222222));
    cairo_new_path(cr);
    cairo_move_to(cr, 30, 62);
    cairo_curve_to(cr, 40, 54, 52, 58, 56, 68);
    stroke(cr, shade(c, -0.5), lw);
}

void figureRocket(cairo_t* cr, const Rgba& c, double lw) {
    cairo_new_path(cr);
    cairo_move_to(cr, 50, 8);
    cairo_curve_to(cr, 70, 24, 68, 56, 64, 76);
    cairo_line_to(cr, 36, 76);
    cairo_curve_to(cr, 32, 56, 30, 24, 50, 8);
    cairo_close_path(cr);
    outlined(cr, c, lw);
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        // The fins meet the hull at its lower corners: 14 to each side of the middle at y = 76,
        // where the hull's own outline turns.
        cairo_move_to(cr, 50 + side * 14, 56);
        cairo_line_to(cr, 50 + side * 26, 80);
        cairo_line_to(cr, 50 + side * 14, 76);
        cairo_close_path(cr);
        outlined(cr, shade(c, -0.2), lw);
    }
    circle(cr, 50, 38, 9);
    fill(cr, hex(0xc9f1ff));
    circle(cr, 50, 38, 9);
    stroke(cr, shade(c, -0.5), lw);
    cairo_new_path(cr);
    cairo_move_to(cr, 42, 78);
    cairo_line_to(cr, 50, 94);
    cairo_line_to(cr, 58, 78);
    cairo_close_path(cr);
    fill(cr, hex(0xffb52e));
}

void figureMonster(cairo_t* cr, const Rgba& c, double lw) {
    // The horns come first, because the top of the body, at y = 22, has to cover their bases.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 50 + side * 14, 28);
        cairo_line_to(cr, 50 + side * 22, 10);
        cairo_line_to(cr, 50 + side * 26, 32);
        cairo_close_path(cr);
        fill(cr, hex(0xfff1c9));
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 88);
    cairo_curve_to(cr, 14, 40, 30, 22, 50, 22);
    cairo_curve_to(cr, 70, 22, 86, 40, 82, 88);
    // The lower edge alternates between y = 80 and y = 88 and gives the ragged feet.
    cairo_line_to(cr, 70, 80);
    cairo_line_to(cr, 60, 88);
    cairo_line_to(cr, 50, 80);
    cairo_line_to(cr, 40, 88);
    cairo_line_to(cr, 30, 80);
    cairo_close_path(cr);
    outlined(cr, c, lw);
    circle(cr, 50, 46, 12);
    fill(cr, pal::kWhite);
    circle(cr, 52, 48, 6);
    fill(cr, hex(0x222222));
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 66);
    cairo_curve_to(cr, 44, 74, 56, 74, 64, 66);
    stroke(cr, hex(0x222222), lw);
}

void figureCat(cairo_t* cr, const Rgba& c, double lw) {
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 50 + side * 8, 26);
        cairo_line_to(cr, 50 + side * 26, 12);
        cairo_line_to(cr, 50 + side * 28, 40);
        cairo_close_path(cr);
        outlined(cr, c, lw);
    }
    cairo_save(cr);
    cairo_translate(cr, 50, 48);
    cairo_scale(cr, 1.15, 1.0);
    circle(cr, 0, 0, 26);
    cairo_restore(cr);
    outlined(cr, c, lw);
    eyes(cr, 50, 42, 11, 5);
    cairo_new_path(cr);
    cairo_move_to(cr, 46, 54);
    cairo_line_to(cr, 54, 54);
    cairo_line_to(cr, 50, 58);
    cairo_close_path(cr);
    fill(cr, hex(0xff7fa6));
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 2; ++k) {
            cairo_new_path(cr);
            cairo_move_to(cr, 50 + side * 12, 58 + k * 4);
            // The whiskers fan out: the upper one rises from 58 to 55, the lower one falls from 62
            // to 63.
            cairo_line_to(cr, 50 + side * 30, 55 + k * 8);
            stroke(cr, shade(c, -0.6), lw * 0.6);
        }
    roundedRect(cr, 34, 74, 32, 18, 8);
    outlined(cr, c, lw);
}

// The fish swims to the left: its tail is on the right and goes down first so that the body covers
// the joint, and the pupil sits left of the middle of the eye.
void figureFish(cairo_t* cr, const Rgba& c, double lw) {
    cairo_new_path(cr);
    cairo_move_to(cr, 70, 50);
    cairo_line_to(cr, 92, 32);
    cairo_line_to(cr, 92, 68);
    cairo_close_path(cr);
    outlined(cr, shade(c, -0.15), lw);
    cairo_save(cr);
    cairo_translate(cr, 46, 50);
    cairo_scale(cr, 1.4, 1.0);
    circle(cr, 0, 0, 24);
    cairo_restore(cr);
    outlined(cr, c, lw);
    circle(cr, 28, 44, 6);
    fill(cr, pal::kWhite);
    circle(cr, 27, 45, 3);
    fill(cr, hex(0x222222));
    for (int k = 0; k < 3; ++k) {
        cairo_new_path(cr);
        cairo_arc(cr, 44 + k * 10, 50, 10, -0.9, 0.9);
        stroke(cr, shade(c, 0.4), lw * 0.8);
    }
}

// Sits in the top 21 units of the figure's square at a fixed place, whichever figure is below. The
// band goes on last, just above the brim.
void hat(cairo_t* cr, double lw) {
    roundedRect(cr, 36, 2, 28, 16, 3);
    outlined(cr, hex(0x2b2b3b), lw);
    roundedRect(cr, 28, 15, 44, 6, 3);
    outlined(cr, hex(0x2b2b3b), lw);
    roundedRect(cr, 36, 11, 28, 4, 1);
    fill(cr, hex(0xffd23f));
}

void bow(cairo_t* cr, double lw) {
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, 50, 14);
        cairo_line_to(cr, 50 + side * 16, 4);
        cairo_line_to(cr, 50 + side * 16, 24);
        cairo_close_path(cr);
        outlined(cr, hex(0xffd23f), lw);
    }
    // The knot covers the point where the two loops meet.
    circle(cr, 50, 14, 5);
    outlined(cr, hex(0xffb000), lw);
}

}  // namespace

// Draws the figure picked by object % 8, scaled from its 100 by 100 square to s, and a badge with
// the number counted from 1. Object 10 is the car (10 % 8 = 2) in the lighter tint with a hat, and
// its badge says 11. object must not be negative, since it also picks the tint from a table.
void toy(cairo_t* cr, double x, double y, double s, int family, int object) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s / 100.0, s / 100.0);
    // Lighter and darker variants of the family colour tell the rows apart.
    static const double tints[3] = {0.0, 0.25, -0.18};
    // Objects 0 to 7 take the plain colour, 8 to 15 the lighter and 16 to 23 the darker one.
    Rgba c = shade(familyColor(family), tints[(object / 8) % 3]);
    double lw = 2.4;
    switch (object % 8) {
        case 0: figureBear(cr, c, lw); break;
        case 1: figureRobot(cr, c, lw); break;
        case 2: figureCar(cr, c, lw); break;
        case 3: figureDuck(cr, c, lw); break;
        case 4: figureRocket(cr, c, lw); break;
        case 5: figureMonster(cr, c, lw); break;
        case 6: figureCat(cr, c, lw); break;
        default: figureFish(cr, c, lw); break;
    }
    // Tested without wrapping round, unlike the tint: from object 24 on the figures return plain,
    // and only the badge tells object 24 from object 0.
    if (object / 8 == 1) hat(cr, lw);
    if (object / 8 == 2) bow(cr, lw);
    // The number badge.
    circle(cr, 82, 84, 14);
    fillPreserve(cr, pal::kWhite);
    stroke(cr, shade(familyColor(family), -0.4), 2.5);
    // The limit of 22 keeps longer numbers inside the badge, which is 28 across. The outline
    // colour has an alpha of 0, so none is seen.
    word(cr, std::to_string(object + 1), 82, 84, 17, 22, shade(familyColor(family), -0.45), hex(0, 0));
    cairo_restore(cr);
}

void miniPopIt(cairo_t* cr, double cx, double cy, double w, double h) {
    roundedRect(cr, cx - w / 2, cy - h / 2, w, h, std::min(w, h) * 0.22);
    fillVertical(cr, cy - h / 2, cy + h / 2, hex(0xb77cf0), hex(0x7e45c9));
    int cols = 4, rows = 3;
    // The smaller of the two fits wins, with 0.6 of a cell left over as the margin: for 100 by 80
    // it is min(100 / 4.6, 80 / 3.6), about 21.7.
    double cell = std::min(w / (cols + 0.6), h / (rows + 0.6));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Subtracting half the span centres the grid: with four columns the offsets are -1.5,
            // -0.5, 0.5 and 1.5 cells.
            double bx = cx + (c - (cols - 1) / 2.0) * cell, by = cy + (r - (rows - 1) / 2.0) * cell;
            disc(cr, bx, by, cell * 0.42, bubbleColor(1 + (r * cols + c) % 7), std::max(1.0, cell * 0.05));
        }
}

// Game 1 is the bubble cluster, 2 the hexagon stack, and any other number gives the wood block
// board.
void miniGameIcon(cairo_t* cr, int game, double cx, double cy, double s) {
    if (game == 1) {  // bubble tangram: clusters of bubbles
        // One bubble in the middle and six around it at distance 1, 0.87 being about half the
        // square root of 3. The colours below come in pairs of neighbours, so they read as pieces.
        static const double offsets[7][2] = {{0, 0},  {1, 0},       {0.5, -0.87}, {-0.5, -0.87},
                                             {-1, 0}, {-0.5, 0.87}, {0.5, 0.87}};
        static const int colours[7] = {5, 1, 1, 3, 3, 4, 4};
        for (int i = 0; i < 7; ++i)
            disc(cr, cx + offsets[i][0] * s * 0.28, cy + offsets[i][1] * s * 0.28, s * 0.15, bubbleColor(colours[i]),
                 1.5);
    } else if (game == 2) {  // hexa sort: a stack of hexagons
        static const uint32_t colours[3] = {0x3b9cf0, 0xf469b5, 0xffd83a};
        for (int i = 0; i < 3; ++i) {
            // The stack is built from the bottom: each hexagon is 0.17 s higher than the one
            // before and painted over it, so only the front edge of the lower ones stays visible.
            double y = cy + s * 0.22 - i * s * 0.17;
            cairo_save(cr);
            cairo_translate(cr, cx, y);
            cairo_scale(cr, 1.0, 0.55);
            polygon(cr, 0, 0, s * 0.36, 6, M_PI / 6);
            // Undoing the flattening before the stroke keeps the outline equally thick on all
            // sides.
            cairo_restore(cr);
            fillPreserve(cr, hex(colours[i]));
            stroke(cr, shade(hex(colours[i]), -0.45), 2);
        }
    } else {  // wood block: sliding blocks on a board
        roundedRect(cr, cx - s * 0.4, cy - s * 0.4, s * 0.8, s * 0.8, s * 0.08);
        fill(cr, hex(0x8a5a2e));
        // Position and size are fractions of s measured from the icon's centre. They have to stay
        // within 0.4 either way, the half width of the board, and the three blocks do not overlap.
        struct B {
            double x, y, w, h;
            uint32_t c;
        };
        const B blocks[3] = {{-0.34, -0.34, 0.44, 0.2, 0xe8484f},
                             {0.14, -0.34, 0.2, 0.44, 0x3a8ee6},
                             {-0.34, 0.0, 0.44, 0.32, 0x3fbf4a}};
        for (const B& b : blocks) {
            roundedRect(cr, cx + b.x * s, cy + b.y * s, b.w * s, b.h * s, s * 0.05);
            fillVertical(cr, cy + b.y * s, cy + (b.y + b.h) * s, shade(hex(b.c), 0.25), hex(b.c));
        }
    }
}

}  // namespace assetgen
