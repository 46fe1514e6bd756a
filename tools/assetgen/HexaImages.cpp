// Pictures of the hexa-sort game. Its layer works in a 640 x 1136 frame shown
// 1.17 times wider and 0.87 times lower, so the cells are drawn a little
// squat to look even on screen.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Job.h"

#include <cmath>

namespace assetgen {
namespace {

// The tile colours of the game's colour table (colour id 0..10).
Rgba tileColour(int id) {
    static const uint32_t colours[11] = {0xff2032, 0xff2aa1, 0xa43e3c, 0x0082f9, 0xffbf47, 0x00b326,
                                         0xff5721, 0x74a024, 0xc019f8, 0x00e6d4, 0x769376};
    return hex(colours[id % 11]);
}

// A flat-topped hexagon of half-width r, its height squeezed by q.
void hexagon(cairo_t* cr, double cx, double cy, double r, double q = 0.82) {
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a) * q;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// A hexagonal slab: side of depth d under a top face centred at (cx, cy).
void slab(cairo_t* cr, double cx, double cy, double r, double d, const Rgba& top, const Rgba& side) {
    hexagon(cr, cx, cy + d, r);
    fill(cr, side);
    cairo_rectangle(cr, cx - r, cy, 2 * r, d);
    fill(cr, side);
    hexagon(cr, cx, cy, r);
    fillVertical(cr, cy - r, cy + r, shade(top, 0.25), shade(top, -0.05));
    hexagon(cr, cx, cy, r);
    stroke(cr, shade(top, -0.35), 2);
}

// Cells are placed by the point 0.6 of their height from the bottom (the
// face's centre); the depth of the slab shows below it.
constexpr int kCellW = 118, kCellH = 104;
constexpr double kCellFaceY = kCellH * 0.4;  // from the top
constexpr double kCellR = 56;

void cellBase(cairo_t* cr, int w, int h) {
    slab(cr, w / 2.0, kCellFaceY, kCellR, 14, hex(0x5b6b8a), hex(0x34405a));
    hexagon(cr, w / 2.0, kCellFaceY, kCellR - 9);
    fill(cr, hex(0x4a5878));
}

void toolIcon(cairo_t* cr, int tool, double cx, double cy, double s) {
    double u = s / 10;
    if (tool == 0) {  // hammer
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.6);
        roundedRect(cr, -0.6 * u, -1.5 * u, 1.2 * u, 6.2 * u, 0.4 * u);
        fill(cr, hex(0xa0522d));
        roundedRect(cr, -3.2 * u, -3.8 * u, 6.4 * u, 2.6 * u, 0.6 * u);
        fillVertical(cr, -3.8 * u, -1.2 * u, hex(0xd9dde3), hex(0x8a8f98));
        cairo_restore(cr);
    } else if (tool == 1) {  // swap: two arrows
        for (int side = -1; side <= 1; side += 2) {
            double y = cy + side * 1.6 * u;
            cairo_new_path(cr);
            cairo_move_to(cr, cx - side * 3.5 * u, y);
            cairo_line_to(cr, cx + side * 3.0 * u, y);
            stroke(cr, pal::kWhite, 1.2 * u);
            cairo_new_path(cr);
            cairo_move_to(cr, cx + side * 4.2 * u, y);
            cairo_line_to(cr, cx + side * 2.2 * u, y - 1.6 * u);
            cairo_line_to(cr, cx + side * 2.2 * u, y + 1.6 * u);
            cairo_close_path(cr);
            fill(cr, pal::kWhite);
        }
    } else {  // refresh
        iconReplay(cr, cx, cy, s, pal::kWhite);
    }
}

const char* kToolNames[3] = {"HAMMER", "SWAP", "REFRESH"};
const uint32_t kToolColours[3] = {0xe8484f, 0x3a8ee6, 0x3fbf4a};

// The cream card stops 10 above the frame's lower edge (the panel's drop
// shadow lies under that edge), so the frame shows a rim there as on its sides.
void hexaPopup(cairo_t* cr, int w, int h, const std::string& title, const Rgba& body) {
    gamePopup(cr, w, h, title, body, {48, 96, 134, 32, 52, 46});
}

void hexaButton(cairo_t* cr, int w, int h, const Rgba& body, const std::string& text, bool video) {
    gameButton(cr, w, h, body, text, video, 0.5);
}

// A wireless sign (three arcs over a dot), struck through.
void signalLost(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    const double base = cy + s * 0.35;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 1; i <= 3; ++i) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, base, s * 0.22 * i, -M_PI * 0.75, -M_PI * 0.25);
        stroke(cr, c, s * 0.09);
    }
    circle(cr, cx, base, s * 0.07);
    fill(cr, c);
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.42, cy - s * 0.42);
    cairo_line_to(cr, cx + s * 0.42, cy + s * 0.42);
    stroke(cr, hex(0xe8484f), s * 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void toggle(cairo_t* cr, int w, int h, int kind, bool on) {
    disc(cr, w / 2.0, h / 2.0 + 2, w / 2.0 - 3, on ? pal::kOrange : pal::kGrey, 4);
    if (kind == 0) iconSpeaker(cr, w / 2.0, h / 2.0, w * 0.55, on);
    else if (kind == 1) iconNote(cr, w / 2.0, h / 2.0, w * 0.55, on);
    else iconPhoneBuzz(cr, w / 2.0, h / 2.0, w * 0.55, pal::kWhite, on);
}

}  // namespace

void addHexaImages(JobList& jobs) {
    addImage(jobs, "HexaSort_BG1.png", 640, 1400, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, hex(0x2a3a7a), hex(0x6a3a9a));
        Rng rng("hexa_bg");
        for (int i = 0; i < 40; ++i) {
            hexagon(cr, rng.range(0, w), rng.range(0, h), rng.range(14, 50));
            fill(cr, hex(0xffffff, 0.07));
        }
    });
    // A translucent dark sheet; the game fades it in under popups and over the armed board.
    // Tall phones show the hexa layer at 0.7 of its height, and the board's
    // sheet 26 units higher: 1600 rows still reach both screen edges there.
    addImage(jobs, "Bg_Transparent.png", 700, 1600, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fill(cr, hex(0x000000, 0.6));
    });
    for (int id = 0; id <= 10; ++id) {
        addImage(jobs, "HexaSort_Block" + std::to_string(id) + ".png", kCellW, 96, [id](cairo_t* cr, int w, int h) {
            Rgba c = tileColour(id);
            slab(cr, w / 2.0, 44, kCellR - 2, 9, c, shade(c, -0.4));
            hexagon(cr, w / 2.0 - 8, 36, 16, 0.5);
            fill(cr, hex(0xffffff, 0.25));
        });
    }
    addImage(jobs, "HexaSort_BlockB.png", kCellW, kCellH, [](cairo_t* cr, int w, int h) { cellBase(cr, w, h); });
    addImage(jobs, "HexaSort_BlockF.png", kCellW, kCellH, [](cairo_t* cr, int w, int h) {
        hexagon(cr, w / 2.0, kCellFaceY, kCellR - 2);
        fillPreserve(cr, hex(0xffffff, 0.25));
        stroke(cr, hex(0xfff27a), 5);
    });
    addImage(jobs, "HexaSort_BlockCls.png", kCellW, kCellH, [](cairo_t* cr, int w, int h) {
        slab(cr, w / 2.0, kCellFaceY, kCellR, 14, hex(0x2b2f3a), hex(0x1a1d24));
        iconCross(cr, w / 2.0, kCellFaceY, 50, hex(0x6b7078));
    });
    addImage(jobs, "HexaSort_BlockVid.png", kCellW, kCellH, [](cairo_t* cr, int w, int h) {
        slab(cr, w / 2.0, kCellFaceY, kCellR, 14, hex(0x8a5cd6), hex(0x4b2f80));
        iconVideo(cr, w / 2.0, kCellFaceY, 54, pal::kWhite);
    });
    // The threshold is written at (0.51 w, 0.3 h) from the bottom, under the padlock.
    addImage(jobs, "HexaSort_BlockLock.png", kCellW, kCellH, [](cairo_t* cr, int w, int h) {
        slab(cr, w / 2.0, kCellFaceY, kCellR, 14, hex(0x6b7078), hex(0x3f434a));
        iconPadlock(cr, w / 2.0, kCellFaceY - 14, 34);
    });
    addImage(jobs, "HexaSort_BlockPnl.png", 140, 112, [](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        cairo_translate(cr, w / 2.0, h * 0.4);
        cairo_scale(cr, 1.0, 0.62);
        circle(cr, 0, 12, w / 2.0 - 4);
        fill(cr, hex(0x1a2244, 0.7));
        circle(cr, 0, 0, w / 2.0 - 4);
        fill(cr, hex(0x3c4c80));
        circle(cr, 0, 0, w / 2.0 - 4);
        stroke(cr, hex(0x8fa6f5), 4);
        cairo_restore(cr);
    });
    // Top bar: settings at (0.1 w, 0.6 h), coins at (0.85 w, 0.6 h), the level at (0.5 w, 0.225 h).
    addImage(jobs, "HexaSort_TopBar1.png", 640, 130, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 4, 4, w - 8, h - 8, 34);
        fillVertical(cr, 4, h - 4, hex(0x5a6fd8), hex(0x2f3f9a), true);
        stroke(cr, hex(0xb8c8ff), 4);
        roundedRect(cr, w * 0.35, h * 0.66, w * 0.3, h * 0.3, 12);
        fill(cr, hex(0x000000, 0.2));
    });
    addImage(jobs, "HexaSort_SettingBtn1.png", 72, 72, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0 + 1, w / 2.0 - 2, pal::kOrange, 3);
        iconGear(cr, w / 2.0, h / 2.0, 44, pal::kWhite);
    });
    // The balance is written at (100, 0.47 h), at most 80 wide; the coin stands left of it.
    addImage(jobs, "HexaSort_CoinPnl1.png", 152, 56, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 22, 6, w - 26, h - 12, (h - 12) / 2.0);
        fillPreserve(cr, hex(0xfff1c9));
        stroke(cr, hex(0xc98b4f), 3);
        coin(cr, 28, h / 2.0, 24);
    });
    addImage(jobs, "HexaSort_CoinPnlAdd.png", 40, 40, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, pal::kGreen, 2);
        iconPlus(cr, w / 2.0, h / 2.0, 26, pal::kWhite);
    });
    addImage(jobs, "HexaSort_TopBarProB1.png", 270, 40, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
        fillPreserve(cr, hex(0x1a2244));
        stroke(cr, pal::kWhite, 3);
    });
    addImage(jobs, "HexaSort_TopBarProF1.png", 258, 28, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 0, 0, w, h, h / 2.0);
        fillVertical(cr, 0, h, hex(0x7ff0a0), hex(0x22a84a));
    });
    addImage(jobs, "HexaSort_TopBarProT1.png", 270, 40, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 10, 6, w - 20, h * 0.3, h * 0.15);
        fill(cr, hex(0xffffff, 0.35));
    });
    addImage(jobs, "HexaSort_HintPnl1.png", 520, 150, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 4, 4, w - 8, h - 8, 40);
        fill(cr, hex(0x1a2244, 0.6));
    });
    for (int t = 0; t < 3; ++t) {
        addImage(jobs, "HexaSort_HintBtn1" + std::to_string(t + 1) + ".png", 120, 120, [t](cairo_t* cr, int w, int h) {
            panel(cr, 4, 4, w - 8, h - 8, 30, hex(kToolColours[t]), 5);
            toolIcon(cr, t, w / 2.0, h * 0.45, 64);
        });
        addImage(jobs, "HexaSort_BoostPop" + std::to_string(t) + ".png", 500, 560,
                 [t](cairo_t* cr, int w, int h) { hexaPopup(cr, w, h, kToolNames[t], hex(kToolColours[t])); });
        addImage(jobs, "HexaSort_BoostPopOb" + std::to_string(t) + ".png", 140, 140, [t](cairo_t* cr, int w, int h) {
            panel(cr, 4, 4, w - 8, h - 8, 34, hex(kToolColours[t]), 5);
            toolIcon(cr, t, w / 2.0, h * 0.45, 80);
        });
    }
    addImage(jobs, "HexaSort_HintBtnNum.png", 42, 42, [](cairo_t* cr, int w, int h) {
        circle(cr, w / 2.0, h / 2.0, w / 2.0 - 2);
        fillPreserve(cr, pal::kRed);
        stroke(cr, pal::kWhite, 3);
    });
    // The coin stands at the left end. The game keeps its price label (at
    // (57, 20)) hidden, so the pill carries the price, 100, in its place.
    addImage(jobs, "HexaSort_HintBtnRate.png", 100, 40, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
        fillPreserve(cr, pal::kGreen);
        stroke(cr, hex(0x1d6b25), 3);
        coin(cr, 18, h / 2.0, 14);
        word(cr, "100", 57, 20, 22, 50, pal::kWhite, hex(0x074f04));
    });
    addImage(jobs, "HexaSort_HintBtnLock.png", 120, 120, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 30, pal::kGrey, 5);
        iconPadlock(cr, w / 2.0, h * 0.42, 60);
    });
    addImage(jobs, "HexaSort_HintBtnLockB.png", 112, 40, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 12);
        fillPreserve(cr, hex(0x26335e));
        stroke(cr, pal::kWhite, 2);
    });
    // Tool info: title at (180, 140), text at (365, 100), close at (535, 180) from the lower-left corner.
    for (int t = 0; t < 2; ++t) {
        addImage(jobs, "HexaSort_HintInfo" + std::to_string(t) + ".png", 600, 210, [t](cairo_t* cr, int w, int h) {
            panel(cr, 4, 4, w - 8, h - 8, 36, hex(0xffd27a), 6);
            panel(cr, 24, 40, 130, 130, 28, hex(kToolColours[t]), 4);
            toolIcon(cr, t, 89, 100, 80);
        });
    }
    addImage(jobs, "HexaSort_HintInfoCls.png", 60, 60, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, pal::kRed, 2);
        iconCross(cr, w / 2.0, h / 2.0, 34, pal::kWhite);
    });
    addImage(jobs, "HexaSort_PopCloseBtn.png", 72, 72, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0 + 1, w / 2.0 - 2, pal::kRed, 3);
        iconCross(cr, w / 2.0, h / 2.0, 42, pal::kWhite);
    });
    // Unlock popup: close at (500, 545), button at (0.5 w, 95) from the lower-left corner.
    addImage(jobs, "HexaSort_UnlockPop.png", 540, 600, [](cairo_t* cr, int w, int h) {
        hexaPopup(cr, w, h, "UNLOCK", pal::kPurple);
        slab(cr, w / 2.0, 250, 80, 18, hex(0x8a5cd6), hex(0x4b2f80));
        iconVideo(cr, w / 2.0, 250, 80, pal::kWhite);
        word(cr, "Watch a video", w / 2.0, 380, 34, w * 0.8, hex(0x5a2a9a), hex(0, 0));
        word(cr, "to open this cell", w / 2.0, 422, 34, w * 0.8, hex(0x5a2a9a), hex(0, 0));
    });
    addImage(jobs, "HexaSort_UnlockBtn.png", 270, 90,
             [](cairo_t* cr, int w, int h) { hexaButton(cr, w, h, pal::kGreen, "UNLOCK", true); });
    // Settings: toggles at y 360, rate at 210, home at 90, close at (510, 560).
    addImage(jobs, "HexaSort_SetPopB.png", 560, 610,
             [](cairo_t* cr, int w, int h) { hexaPopup(cr, w, h, "SETTINGS", pal::kBlue); });
    for (bool on : {true, false}) {
        const char* suffix = on ? "On.png" : "Off.png";
        addImage(jobs, std::string("HexaSort_SetSnd") + suffix, 124, 124,
                 [on](cairo_t* cr, int w, int h) { toggle(cr, w, h, 0, on); });
        addImage(jobs, std::string("HexaSort_SetMsc") + suffix, 124, 124,
                 [on](cairo_t* cr, int w, int h) { toggle(cr, w, h, 1, on); });
        addImage(jobs, std::string("HexaSort_SetHep") + suffix, 124, 124,
                 [on](cairo_t* cr, int w, int h) { toggle(cr, w, h, 2, on); });
    }
    addImage(jobs, "HexaSort_SetPopRateUs.png", 300, 96,
             [](cairo_t* cr, int w, int h) { hexaButton(cr, w, h, pal::kPink, "RATE US", false); });
    addImage(jobs, "HexaSort_SetPopHome.png", 300, 96,
             [](cairo_t* cr, int w, int h) { hexaButton(cr, w, h, pal::kOrange, "HOME", false); });
    // Level complete.
    // Opaque: its top covers the top bar's progress and level.
    addImage(jobs, "HexaSort_LvlCompB.png", 560, 660, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 6, 6, w - 12, h - 12, 50);
        fillVertical(cr, 6, h - 6, hex(0x3b2f80), hex(0x1f1a4a), true);
        stroke(cr, hex(0xffd23f), 6);
    });
    addImage(jobs, "HexaSort_LvlCompF.png", 460, 130, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 30, 14, w - 60, h - 28, 30);
        fillVertical(cr, 14, h - 14, hex(0xffb23f), hex(0xe8743a));
        word(cr, "LEVEL COMPLETE", w / 2.0, h / 2.0, 50, w - 90, pal::kWhite, hex(0x8a3a05));
    });
    addImage(jobs, "HexaSort_LvlCompRays.png", 620, 620, [](cairo_t* cr, int w, int h) {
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
    // The reward text starts at (105, 0.55 h), right of the coin.
    addImage(jobs, "HexaSort_LvlCompCoin.png", 90, 90,
             [](cairo_t* cr, int w, int h) { coin(cr, w / 2.0, h / 2.0, w / 2.0 - 3); });
    // The video pays a bonus of 100 on top of the level's reward.
    addImage(jobs, "HexaSort_LvlCompGetCoin.png", 320, 100,
             [](cairo_t* cr, int w, int h) { hexaButton(cr, w, h, pal::kPurple, "+100", true); });
    addImage(jobs, "HexaSort_LvlCompContinue.png", 320, 100,
             [](cairo_t* cr, int w, int h) { hexaButton(cr, w, h, pal::kGreen, "CONTINUE", false); });
    // Failed: art at (0.5 w, 450) anchored near its bottom, texts at 375 and 270, buttons at 200 and 85.
    addImage(jobs, "HexaSort_FailedPop.png", 540, 640,
             [](cairo_t* cr, int w, int h) { hexaPopup(cr, w, h, "OUT OF MOVES", pal::kRed); });
    addImage(jobs, "HexaSort_FailedPopOb0.png", 180, 130, [](cairo_t* cr, int w, int h) {
        for (int i = 0; i < 4; ++i)
            slab(cr, w / 2.0, h - 30 - i * 16, 60, 10, tileColour(i * 3), shade(tileColour(i * 3), -0.4));
        face(cr, w / 2.0, h - 84, 24, false);
    });
    addImage(jobs, "HexaSort_FailedPopContinue.png", 320, 96,
             [](cairo_t* cr, int w, int h) { hexaButton(cr, w, h, pal::kGreen, "CONTINUE", true); });
    addImage(jobs, "HexaSort_FailedPopReplay.png", 320, 96,
             [](cairo_t* cr, int w, int h) { hexaButton(cr, w, h, pal::kOrange, "REPLAY", false); });
    // Boost: close at (480, 515), art at (0.5 w, 370), plus at (380, 365), text at 205, button at 80.
    addImage(jobs, "HexaSort_BoostPopObAdd.png", 56, 56, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, pal::kGreen, 2);
        iconPlus(cr, w / 2.0, h / 2.0, 36, pal::kWhite);
    });
    addImage(jobs, "HexaSort_BoostPopWatchAd.png", 300, 90,
             [](cairo_t* cr, int w, int h) { hexaButton(cr, w, h, pal::kGreen, "WATCH", true); });
    // It opens over the unlock, boost or failed popup (centred 600 up, 640 on
    // tall phones): 560 x 740 hides each of them whole, close button included.
    addImage(jobs, "HexaSort_NoNetworkPop.png", 560, 740, [](cairo_t* cr, int w, int h) {
        hexaPopup(cr, w, h, "NO INTERNET", pal::kGrey);
        signalLost(cr, w / 2.0, 300, 150, hex(0x8a8f96));
        word(cr, "Check your connection", w / 2.0, 440, 34, w * 0.8, hex(0x55595f), hex(0, 0));
        word(cr, "and try again.", w / 2.0, 484, 34, w * 0.8, hex(0x55595f), hex(0, 0));
    });
    addImage(jobs, "HexaSort_NoNetworkBtn.png", 200, 84,
             [](cairo_t* cr, int w, int h) { hexaButton(cr, w, h, pal::kGreen, "OK", false); });
    // The hammer turns about its handle's end, at (0.2, 0.19) from the lower-left corner.
    addImage(jobs, "HexaSort_HammerUse.png", 130, 130, [](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        cairo_translate(cr, 0.2 * w, 0.81 * h);
        cairo_rotate(cr, M_PI / 4);
        roundedRect(cr, -6, -96, 12, 100, 5);
        fillVertical(cr, -96, 4, hex(0xc07040), hex(0x8a4a25));
        roundedRect(cr, -30, -106, 60, 30, 8);
        fillVertical(cr, -106, -76, hex(0xe6e9ee), hex(0x7d838c));
        cairo_restore(cr);
    });
    // The tutorial hand is placed by its fingertip, at (0.4, 0.9) from the lower-left corner.
    addImage(jobs, "HandInd1.png", 100, 130,
             [](cairo_t* cr, int w, int h) { handUp(cr, 0.4 * w - 25, 0.1 * h - 8, 52, 120); });
    addImage(jobs, "Level_Screen_Effts_Coin.png", 48, 48,
             [](cairo_t* cr, int w, int h) { coin(cr, w / 2.0, h / 2.0, w / 2.0 - 1); });
    // Texture of the colour trails: a soft white stroke.
    addImage(jobs, "CloseNormal.png", 32, 32, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    });
}

}  // namespace assetgen
