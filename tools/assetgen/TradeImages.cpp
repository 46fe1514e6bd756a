// Pictures of the trading table, its toy panel, the toys and the two
// end-of-trade overlays.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Job.h"

#include <cmath>

namespace assetgen {
namespace {

/// Width and height of the table drawn in the 620 x 600 "board.png", from its
/// top-left corner.
constexpr double kTradeTableWidth = 542;
constexpr double kTradeTableHeight = 500;

const int kToysPerFamily[4] = {20, 20, 20, 14};

void speechBubble(cairo_t* cr, int w, int h, const Rgba& body, const std::string& text) {
    // The tail points up: the bubble hangs below the button it speaks for.
    double top = 18;
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2.0 - 14, top + 2);
    cairo_line_to(cr, w / 2.0, 2);
    cairo_line_to(cr, w / 2.0 + 14, top + 2);
    cairo_close_path(cr);
    fillPreserve(cr, body);
    stroke(cr, shade(body, -0.5), 3);
    roundedRect(cr, 4, top, w - 8, h - top - 4, (h - top) * 0.4);
    fillPreserve(cr, body);
    stroke(cr, shade(body, -0.5), 3);
    cairo_new_path(cr);
    cairo_move_to(cr, w / 2.0 - 12, top + 3);
    cairo_line_to(cr, w / 2.0 + 12, top + 3);
    stroke(cr, body, 5);
    word(cr, text, w / 2.0, top + (h - top) / 2.0 - 2, 38, w * 0.8, shade(body, -0.7), hex(0, 0));
}

void decisionIcon(cairo_t* cr, int i, double cx, double cy, double s) {
    if (i == 0) iconCross(cr, cx, cy, s, pal::kWhite);
    else if (i == 1) iconPlus(cr, cx, cy, s, pal::kWhite);
    else iconCheck(cr, cx, cy, s, pal::kWhite);
}

Rgba decisionColour(int i) { return i == 0 ? pal::kRed : i == 1 ? pal::kOrange : pal::kGreen; }

// The price button under a locked toy or board: the price is drawn by the game
// at (43.5, 51.5) from its lower-left corner, "GET n" at (w / 2, 24).
void priceButton(cairo_t* cr, int w, int h, const Rgba& body, bool video) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 16);
    fillPreserve(cr, shade(body, -0.3));
    cairo_new_path(cr);
    roundedRect(cr, 5, 4, w - 10, h - 12, 13);
    fillVertical(cr, 4, h - 8, shade(body, 0.3), body);
    roundedRect(cr, 10, 28, w - 20, h - 36, 9);  // the "GET" band
    fill(cr, hex(0x000000, 0.18));
    if (video) {
        iconVideo(cr, w / 2.0, 15, 30, pal::kWhite);
    } else {
        // A light plate under the price, which the game writes green (or
        // grey when the balance is short): it would not read on the body.
        roundedRect(cr, 13, 5, 61, 20, 10);
        fill(cr, hex(0xfff8e6));
        coin(cr, w - 24, 15, 11);
    }
}

void addTable(JobList& jobs) {
    // The table ends short of the picture's right edge: the pop-it entry
    // stands beside it. It also ends 100 rows above the picture's bottom, so
    // the player's REJECT / MORE / ACCEPT captions (centred 230 below the
    // picture's centre) lie under it, on the background. The toys land in
    // two bands (the trader's from 140 above the centre up, the player's from
    // 10 below the centre down): the dashed line and the two side names lie
    // in the gap between them, where no toy comes to rest.
    addImage(jobs, "board.png", 620, 600, [](cairo_t* cr, int, int) {
        const double tw = kTradeTableWidth, th = kTradeTableHeight;
        panel(cr, 4, 4, tw - 8, th - 8, 50, pal::kWood, 10);
        // Two felt halves: the trader's above, the player's below.
        const double line = 231;
        roundedRect(cr, 30, 30, tw - 60, line - 37, 34);
        fill(cr, hex(0xe76f6f));
        roundedRect(cr, 30, line + 7, tw - 60, th - 44 - (line + 7), 34);
        fill(cr, hex(0x58b86a));
        // The side names, outlined in their felt's dark shade so they read:
        // as large as the gap between the toys' bands (rows 212..258) allows.
        word(cr, "TRADER", tw / 2.0, line - 14, 22, 220, pal::kWhite, hex(0x8a2424));
        word(cr, "YOU", tw / 2.0, line + 15, 22, 220, pal::kWhite, hex(0x1f6a2e));
        cairo_new_path(cr);
        cairo_move_to(cr, 40, line);
        cairo_line_to(cr, tw - 40, line);
        const double dash[2] = {14, 10};
        cairo_set_dash(cr, dash, 2, 0);
        stroke(cr, hex(0xfff4dc, 0.9), 5);
        cairo_set_dash(cr, nullptr, 0, 0);
    });
    addImage(jobs, "panel.png", 768, 182, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 0, 0, w, h + 40, 30);
        fillVertical(cr, 0, h, hex(0x6b4fc4), hex(0x3e2a86));
        roundedRect(cr, 0, 0, w, h + 40, 30);
        stroke(cr, hex(0xb9a6ff), 6);
        cairo_rectangle(cr, 0, 12, w, h - 12);
        fill(cr, hex(0x000000, 0.15));
    });
    addImage(jobs, "setting_btn.png", 90, 90, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0 + 2, w / 2.0 - 2, pal::kBlue, 3);
        iconGear(cr, w / 2.0, h / 2.0, 54, pal::kWhite);
    });
    // The coin counter; the game writes the balance at (57, 30) from its lower-left corner.
    addImage(jobs, "coin_btn.png", 160, 62, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 4, w - 26, h - 8, (h - 8) / 2.0);
        fillPreserve(cr, hex(0x26335e, 0.85));
        stroke(cr, hex(0xffd23f), 3);
        coin(cr, w - 30, h / 2.0, 26);
    });
    // Balance meter: a 360-unit bar (its arrow sweeps +-180), caps 35 beyond each end.
    addImage(jobs, "progress.png", 28, 360, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, 10);
        fillVertical(cr, 0, h, hex(0xe8484f), hex(0x3fbf4a), true);
        stroke(cr, pal::kWhite, 3);
        cairo_new_path(cr);
        cairo_move_to(cr, 4, h / 2.0);
        cairo_line_to(cr, w - 4, h / 2.0);
        stroke(cr, pal::kWhite, 3);
    });
    addImage(jobs, "arrow.png", 36, 30, [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        cairo_move_to(cr, 3, 3);
        cairo_line_to(cr, w - 3, h / 2.0);
        cairo_line_to(cr, 3, h - 3);
        cairo_close_path(cr);
        fillPreserve(cr, pal::kYellow);
        stroke(cr, hex(0x8a5a05), 3);
    });
    addImage(jobs, "pGB_0.png", 60, 60, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0, w / 2.0 - 2, pal::kRed, 3);
        word(cr, "AI", w / 2.0, h / 2.0 - 2, 24, w * 0.7, pal::kWhite, hex(0x7a1a1a));
    });
    // The lower cap is placed 10 units left of the bar's centre, so its disc is drawn 10 right of its own.
    addImage(jobs, "pGB_1.png", 80, 60, [](cairo_t* cr, int w, int h) {
        disc(cr, 50, h / 2.0, 28, pal::kGreen, 3);
        word(cr, "YOU", 50, h / 2.0 - 2, 20, 44, pal::kWhite, hex(0x1d6b25));
    });
    for (int i = 0; i < 3; ++i) {
        addImage(jobs, "up_btn_" + std::to_string(i) + ".png", 120, 120, [i](cairo_t* cr, int w, int h) {
            panel(cr, 4, 4, w - 8, h - 8, 30, decisionColour(i), 5);
            decisionIcon(cr, i, w / 2.0, h * 0.45, 70);
        });
        addImage(jobs, "down_btn_" + std::to_string(i) + ".png", 120, 120, [i](cairo_t* cr, int w, int h) {
            disc(cr, w / 2.0, h / 2.0 + 2, w / 2.0 - 3, decisionColour(i), 4);
            decisionIcon(cr, i, w / 2.0, h / 2.0, 70);
        });
        static const char* captions[3] = {"REJECT", "MORE", "ACCEPT"};
        addImage(jobs, "down_tex_" + std::to_string(i) + ".png", 170, 40, [i](cairo_t* cr, int w, int h) {
            word(cr, captions[i], w / 2.0, h / 2.0, 30, w - 8, pal::kWhite, shade(decisionColour(i), -0.5));
        });
    }
    addImage(jobs, "hand_tap_round.png", 140, 140, [](cairo_t* cr, int w, int h) {
        circle(cr, w / 2.0, h / 2.0, w / 2.0 - 10);
        stroke(cr, hex(0xffffff, 0.35), 16);
        circle(cr, w / 2.0, h / 2.0, w / 2.0 - 10);
        stroke(cr, pal::kWhite, 7);
    });
    // The helping hands are anchored 0.6 (0.4 flipped) up the picture, at the
    // point that taps: the fingertip is drawn just past that point and nothing
    // on the other side, so a hand waiting just off the screen edge shows nothing.
    addImage(jobs, "hand.png", 90, 240, [](cairo_t* cr, int w, int h) {
        const double tip = h * 0.4 + 10;
        handUp(cr, 4, tip, w - 8, h - tip - 2);
    });
    // The tutorial hand is anchored at its top-left corner, so the fingertip is drawn there.
    addImage(jobs, "hand1.png", 100, 110, [](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        cairo_translate(cr, 8, 6);
        cairo_rotate(cr, -0.6);
        handUp(cr, -14, -4, 66, 88);
        cairo_restore(cr);
        circle(cr, 8, 8, 7);
        stroke(cr, hex(0xffffff, 0.9), 3);
    });
    addImage(jobs, "add_more_pop.png", 200, 96,
             [](cairo_t* cr, int w, int h) { speechBubble(cr, w, h, hex(0xfff4a8), "MORE!"); });
    addImage(jobs, "trade_pop.png", 200, 96,
             [](cairo_t* cr, int w, int h) { speechBubble(cr, w, h, hex(0xc8f7c5), "DEAL!"); });
}

void addToyPanel(JobList& jobs) {
    for (bool selected : {false, true}) {
        addImage(jobs, selected ? "panel_up_obj_select_btn.png" : "panel_up_obj_btn.png", 180, 64,
                 [selected](cairo_t* cr, int w, int h) {
                     Rgba body = selected ? hex(0xffc94a) : hex(0x8a78d6);
                     roundedRect(cr, 3, 3, w - 6, h + 30, 22);
                     fillVertical(cr, 3, h, shade(body, 0.25), body, true);
                     stroke(cr, selected ? pal::kWhite : hex(0x4b3a9a), 4);
                 });
    }
    for (int f = 0; f < 4; ++f) {
        addImage(jobs, "obj_icon_" + std::to_string(f + 1) + ".png", 60, 60,
                 [f](cairo_t* cr, int w, int h) { toy(cr, -2, -2, 66, f, f); });
        // Stock badge; the game writes the count at its centre.
        addImage(jobs, "obj_no_btn_" + std::to_string(f + 1) + ".png", 52, 52, [f](cairo_t* cr, int w, int h) {
            circle(cr, w / 2.0, h / 2.0, w / 2.0 - 2);
            fillPreserve(cr, shade(familyColor(f), -0.1));
            stroke(cr, pal::kWhite, 3);
        });
    }
    addImage(jobs, "panel_box.png", kPanelBoxWidth, 136, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 3, 3, w - 6, h - 6, 22);
        fillVertical(cr, 3, h - 3, hex(0xffffff), hex(0xe4dcff), true);
        stroke(cr, hex(0xb9a6ff), 4);
    });
    addImage(jobs, "panel_box_lock.png", kPanelBoxWidth, 136, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 3, 3, w - 6, h - 6, 22);
        fill(cr, hex(0x1a1a2e, 0.55));
        iconPadlock(cr, w / 2.0, h * 0.36, 56);
    });
    addImage(jobs, "trade_obj_ad_btn.png", 124, 66,
             [](cairo_t* cr, int w, int h) { priceButton(cr, w, h, pal::kPurple, true); });
    addImage(jobs, "trade_obj_coin_btn.png", 124, 66,
             [](cairo_t* cr, int w, int h) { priceButton(cr, w, h, pal::kGreen, false); });
    addImage(jobs, "trade_obj_down_coin_btn.png", 124, 66,
             [](cairo_t* cr, int w, int h) { priceButton(cr, w, h, pal::kGrey, false); });
    for (int f = 0; f < 4; ++f)
        for (int o = 0; o < kToysPerFamily[f]; ++o) {
            std::string id = std::to_string(f + 1) + "_obj_" + std::to_string(o + 1) + ".png";
            addImage(jobs, "toy_" + std::to_string(f + 1) + "_pnl_obj_" + std::to_string(o + 1) + ".png", 104, 104,
                     [f, o](cairo_t* cr, int w, int h) { toy(cr, 2, 2, w - 4, f, o); });
            addImage(jobs, "toy_" + id, 120, 120, [f, o](cairo_t* cr, int w, int h) { toy(cr, 2, 2, w - 4, f, o); });
        }
}

void addOverlays(JobList& jobs) {
    addImage(jobs, "emoji.png", 200, 200,
             [](cairo_t* cr, int w, int h) { face(cr, w / 2.0, h / 2.0, w / 2.0 - 8, true); });
    addImage(jobs, "tr_emoji.png", 220, 220,
             [](cairo_t* cr, int w, int h) { face(cr, w / 2.0, h / 2.0, w / 2.0 - 8, false); });
    addImage(jobs, "lc_panel.png", 500, 130, [](cairo_t* cr, int w, int h) {
        // A ribbon with folded ends.
        for (int side = -1; side <= 1; side += 2) {
            double x = side < 0 ? 4 : w - 4;
            cairo_new_path(cr);
            cairo_move_to(cr, x, 30);
            cairo_line_to(cr, x - side * 70, 30);
            cairo_line_to(cr, x - side * 70, h - 10);
            cairo_line_to(cr, x, h - 10);
            cairo_line_to(cr, x - side * 26, (30 + h - 10) / 2.0);
            cairo_close_path(cr);
            fill(cr, hex(0xb0243a));
        }
        roundedRect(cr, 50, 12, w - 100, h - 36, 18);
        fillVertical(cr, 12, h - 24, hex(0xff6b6b), hex(0xd8324a));
    });
    static const char* badges[4] = {"AWESOME!", "GREAT!", "WELL DONE!", "AMAZING!"};
    static const uint32_t badgeColours[4] = {0xffd23f, 0x7ef0ff, 0xb6ff7a, 0xffa8e0};
    for (int i = 0; i < 4; ++i) {
        addImage(jobs, "tex_" + std::to_string(i + 1) + ".png", 440, 110, [i](cairo_t* cr, int w, int h) {
            word(cr, badges[i], w / 2.0, h / 2.0, 70, w - 20, hex(badgeColours[i]), hex(0x5a1020));
        });
    }
    // The game writes "Earned: +n" at (w / 2 - 27, h / 2); the coin sits at the right end.
    addImage(jobs, "earn_coin_box.png", 440, 100, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 4, 6, w - 8, h - 12, 40);
        fillPreserve(cr, hex(0x26335e, 0.9));
        stroke(cr, hex(0xffd23f), 4);
        coin(cr, w - 48, h / 2.0, 28);
    });
    addImage(jobs, "m_progress.png", 400, 50, [](cairo_t* cr, int w, int h) {
        // Bonus zones: the middle pays most, the two ends least.
        struct Zone {
            double x0, x1;
            uint32_t c;
        };
        const Zone zones[5] = {
            {0, 0.2, 0xe8484f}, {0.2, 0.4, 0xffd23f}, {0.4, 0.6, 0x3fbf4a}, {0.6, 0.8, 0xffd23f}, {0.8, 1.0, 0xe8484f}};
        roundedRect(cr, 2, 6, w - 4, h - 12, (h - 12) / 2.0);
        cairo_save(cr);
        cairo_clip(cr);
        for (const Zone& z : zones) {
            cairo_rectangle(cr, z.x0 * w, 0, (z.x1 - z.x0) * w + 1, h);
            fill(cr, hex(z.c));
        }
        cairo_restore(cr);
        roundedRect(cr, 2, 6, w - 4, h - 12, (h - 12) / 2.0);
        stroke(cr, pal::kWhite, 4);
    });
    addImage(jobs, "m_arrow.png", 40, 40, [](cairo_t* cr, int w, int h) {
        cairo_new_path(cr);
        cairo_move_to(cr, w / 2.0, 3);
        cairo_line_to(cr, w - 4, h - 4);
        cairo_line_to(cr, 4, h - 4);
        cairo_close_path(cr);
        fillPreserve(cr, pal::kWhite);
        stroke(cr, pal::kNavy, 3);
    });
    // Claim button: the game writes "Claim" at x 100 and the bonus at x 270, the coin at w - 40.
    addImage(jobs, "clam_coin_video_btn.png", 370, 110, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 40, hex(0xa8f07a), 6);
        roundedRect(cr, 12, 10, 42, 30, 8);
        fill(cr, hex(0x1d6b25));
        iconVideo(cr, 33, 25, 32, pal::kWhite);
    });
    addImage(jobs, "clam_coin.png", 50, 50, [](cairo_t* cr, int w, int h) { coin(cr, w / 2.0, h / 2.0, w / 2.0 - 2); });
    addImage(jobs, "lose_tex.png", 260, 60, [](cairo_t* cr, int w, int h) {
        word(cr, "No, thanks", w / 2.0, h / 2.0, 40, w - 16, pal::kWhite, hex(0x333333, 0.8));
    });
    // Same size as the mini-game tiles: the accepted-trade overlay swaps it for one of them.
    addImage(jobs, "lc_mini_game_icon.png", 144, 170, [](cairo_t* cr, int w, int h) {
        panel(cr, 3, 3, w - 6, h - 6, 30, pal::kTeal, 5);
        roundedRect(cr, 16, 14, w - 32, h * 0.58, 18);
        fill(cr, hex(0xffffff, 0.85));
        miniGameIcon(cr, 1, w / 2.0, 14 + h * 0.29, h * 0.48);
        word(cr, "TANGRAM", w / 2.0, h * 0.82, 22, w * 0.84, pal::kWhite, hex(0x0b5c55));
    });
    addImage(jobs, "trade_rejected_tex.png", 560, 120, [](cairo_t* cr, int w, int h) {
        word(cr, "TRADE REJECTED", w / 2.0, h / 2.0, 64, w - 20, hex(0xff6b6b), hex(0x4a0a14));
    });
    addImage(jobs, "tr_next_level_btn.png", 260, 100, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 36, pal::kGreen, 5);
        word(cr, "NEXT", w * 0.44, h * 0.45, 48, w * 0.6, pal::kWhite, hex(0x1d6b25));
        iconPlay(cr, w * 0.8, h * 0.45, 34, pal::kWhite);
    });
}

}  // namespace

void addTradeImages(JobList& jobs) {
    addTable(jobs);
    addToyPanel(jobs);
    addOverlays(jobs);
}

}  // namespace assetgen
