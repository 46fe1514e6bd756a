// Motifs shared by the pictures of every screen: palette, icons, coins, stars,
// hands, faces, word buttons and the toy figures.
#pragma once

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Text.h"

#include <string>

namespace assetgen {

/// Width of the cards of the trading and pop-it strips ("panel_box*.png"):
/// they stand 147 apart from x 76, so the first keeps a margin of 16 when a
/// strip rests a little short of its start.
constexpr int kPanelBoxWidth = 120;

// Palette.
namespace pal {
const Rgba kGreen = hex(0x3fbf4a);
const Rgba kRed = hex(0xe8484f);
const Rgba kOrange = hex(0xf59a23);
const Rgba kYellow = hex(0xffd23f);
const Rgba kBlue = hex(0x3a8ee6);
const Rgba kPurple = hex(0x9a5cd6);
const Rgba kPink = hex(0xf06fae);
const Rgba kTeal = hex(0x22b5a8);
const Rgba kCream = hex(0xfff4dc);
const Rgba kWood = hex(0xc98b4f);
const Rgba kNavy = hex(0x26335e);
const Rgba kGrey = hex(0x9aa0a8);
const Rgba kWhite = hex(0xffffff);
const Rgba kInk = hex(0x3a2a1a);
}  // namespace pal

/// Colour of a toy family (0..3).
Rgba familyColor(int family);
/// Colour of a pop-it bubble colour number (1..7).
Rgba bubbleColor(int colourNumber);

/// White word with a dark outline, centred, shrunk to fit maxWidth.
void word(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth,
          const Rgba& fill = pal::kWhite, const Rgba& outline = hex(0x000000, 0.55));

/// A rounded button filling the canvas, with its word.
void wordButton(cairo_t* cr, int w, int h, const Rgba& body, const std::string& text, double textSize = 0);

/// A mini-game button: its word, led by a video icon centred at iconX * h when
/// the button starts a rewarded video.
void gameButton(cairo_t* cr, int w, int h, const Rgba& body, const std::string& text, bool video, double iconX);

/// How a mini-game draws its popups: corner radius, where the cream card
/// starts and how much of the height it leaves, the title's line and size.
struct PopupStyle {
    double radius, cardTop, cardInset, cardRadius, titleY, titleSize;
};
/// A popup panel filling the canvas, a cream card inside it, and its title.
void gamePopup(cairo_t* cr, int w, int h, const std::string& title, const Rgba& body, const PopupStyle& style);

// Icons, each drawn centred on (cx, cy) within a square of side s.
void iconSpeaker(cairo_t* cr, double cx, double cy, double s, bool on);
void iconNote(cairo_t* cr, double cx, double cy, double s, bool on);
void iconGear(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconHouse(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconPlay(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconVideo(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconPadlock(cairo_t* cr, double cx, double cy, double s);
void iconCheck(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconCross(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconPlus(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconGrid(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconPhoneBuzz(cairo_t* cr, double cx, double cy, double s, const Rgba& c, bool on);
void iconStar(cairo_t* cr, double cx, double cy, double s, const Rgba& fillColour);
void iconBulb(cairo_t* cr, double cx, double cy, double s, bool lit);
void iconBackArrow(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconReplay(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconSkip(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
/// A wrapped present, closed or with its lid lifted.
void giftBox(cairo_t* cr, double cx, double cy, double s, bool open);

/// A gold coin with a star, radius r.
void coin(cairo_t* cr, double cx, double cy, double r);
/// A pointing hand, finger up, filling the box (x, y, w, h).
void handUp(cairo_t* cr, double x, double y, double w, double h);
/// A round face: happy (smile) or sad (frown and a tear).
void face(cairo_t* cr, double cx, double cy, double r, bool happy);

/// The toy of family (0..3) and object index (0..19) in a square of side s at
/// (x, y): a figure of its own shape in the family colour, with its number.
void toy(cairo_t* cr, double x, double y, double s, int family, int object);

/// A small pop-it board (a tray of bubbles), the motif of the pop-it offers.
void miniPopIt(cairo_t* cr, double cx, double cy, double w, double h);
/// The icons of the three puzzle games: 1 bubble tangram, 2 hexa sort, 3 wood block.
void miniGameIcon(cairo_t* cr, int game, double cx, double cy, double s);

}  // namespace assetgen
