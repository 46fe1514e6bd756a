// Pictures of the bubble-tangram game: pieces' bubbles, the play screen's
// bars and buttons, the hint and skip popups, the pack list and the
// level-complete overlay with its hint gift.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Job.h"

#include <cmath>

namespace assetgen {
namespace {

// Eight piece colours; a level's pieces each take a different one.
Rgba pieceColour(int n) {
    static const uint32_t colours[8] = {0xef4646, 0x3b9cf0, 0x4cc74a, 0xffc83a, 0x9b5de5, 0xff8a2a, 0x22c1c3, 0xf469b5};
    return hex(colours[(n - 1) & 7]);
}

// Lattice neighbours stand 104 apart, so a bubble is 100 across.
constexpr int kBubble = 100;

void bigBubble(cairo_t* cr, int w, int h, const Rgba& c, bool popped) {
    double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 3;
    circle(cr, cx, cy + 2, r);
    fill(cr, shade(c, -0.45));
    if (!popped) {
        circle(cr, cx, cy - 1, r - 3);
        fillRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 1.4, shade(c, 0.5), shade(c, -0.05));
        cairo_save(cr);
        cairo_translate(cr, cx - r * 0.3, cy - r * 0.42);
        cairo_rotate(cr, -0.5);
        cairo_scale(cr, 1.0, 0.55);
        circle(cr, 0, 0, r * 0.3);
        cairo_restore(cr);
        fill(cr, hex(0xffffff, 0.6));
    } else {
        circle(cr, cx, cy, r - 4);
        fillRadial(cr, cx + r * 0.2, cy + r * 0.25, r * 1.3, shade(c, 0.2), shade(c, -0.5));
        circle(cr, cx, cy + 2, r * 0.6);
        fillRadial(cr, cx, cy + r * 0.2, r * 0.8, shade(c, -0.1), shade(c, -0.6));
    }
}

void roundIconButton(cairo_t* cr, int w, int h, const Rgba& body) {
    disc(cr, w / 2.0, h / 2.0 + 2, std::min(w, h) / 2.0 - 2, body, 3);
}

void popupPanel(cairo_t* cr, int w, int h, const Rgba& body, const std::string& title) {
    panel(cr, 6, 6, w - 12, h - 12, 50, body, 10);
    roundedRect(cr, 30, 110, w - 60, h - 140, 34);
    fill(cr, hex(0xffffff, 0.9));
    if (!title.empty()) word(cr, title, w / 2.0, 58, 50, w * 0.7, pal::kWhite, shade(body, -0.6));
}

void addPlayScreen(JobList& jobs) {
    addImage(jobs, "bg_pa.png", 768, 1344, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, hex(0x7fd6ff), hex(0xc8b6ff));
        Rng rng("bg_pa");
        for (int i = 0; i < 60; ++i) {
            circle(cr, rng.range(0, w), rng.range(0, h), rng.range(10, 40));
            fill(cr, hex(0xffffff, 0.12));
        }
    });
    for (int n = 1; n <= 8; ++n) {
        std::string name = "b_big_" + std::to_string(n) + ".png";
        addImage(jobs, name, kBubble, kBubble,
                 [n](cairo_t* cr, int w, int h) { bigBubble(cr, w, h, pieceColour(n), false); });
        addImage(jobs, "s_" + name, kBubble, kBubble,
                 [n](cairo_t* cr, int w, int h) { bigBubble(cr, w, h, pieceColour(n), true); });
    }
    // The top bar is shown 1.43 times wider than drawn. It stands 25 above the
    // buttons' line and holds the level label 25 below that line.
    addImage(jobs, "b_ui_panel.png", 540, 180, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 0, w - 4, h - 4, 30);
        fillVertical(cr, 0, h, hex(0x5d7ee8), hex(0x3b55b8), true);
        stroke(cr, hex(0xb8c8ff), 4);
    });
    addImage(jobs, "b_panel.png", 540, 300, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 40, hex(0x8fa6f5), 8);
        // The light well reaches close to the rim at the sides (the tray is
        // shown 1.43 times wider): the outer pieces rest well inside it.
        roundedRect(cr, 13, 22, w - 26, h - 60, 22);
        fill(cr, hex(0xffffff, 0.35));
    });
    addImage(jobs, "bbl_setting_btn.png", 90, 90, [](cairo_t* cr, int w, int h) {
        roundIconButton(cr, w, h, pal::kBlue);
        iconGear(cr, w / 2.0, h / 2.0, 54, pal::kWhite);
    });
    addImage(jobs, "b_hint_icon.png", 90, 90, [](cairo_t* cr, int w, int h) {
        roundIconButton(cr, w, h, pal::kOrange);
        iconBulb(cr, w / 2.0, h / 2.0, 60, false);
    });
    addImage(jobs, "b_hint_round.png", 44, 44, [](cairo_t* cr, int w, int h) {
        circle(cr, w / 2.0, h / 2.0, w / 2.0 - 2);
        fillPreserve(cr, pal::kRed);
        stroke(cr, pal::kWhite, 3);
    });
    addImage(jobs, "replay_btn.png", 90, 90, [](cairo_t* cr, int w, int h) {
        roundIconButton(cr, w, h, pal::kGreen);
        iconReplay(cr, w / 2.0, h / 2.0, 60, pal::kWhite);
    });
    addImage(jobs, "skip_lvl_btn.png", 90, 90, [](cairo_t* cr, int w, int h) {
        roundIconButton(cr, w, h, pal::kPurple);
        iconSkip(cr, w / 2.0, h * 0.42, 40, pal::kWhite);
        word(cr, "SKIP", w / 2.0, h * 0.74, 18, w * 0.6, pal::kWhite, hex(0x3f1a73));
    });
    // Never seen (drawn at zero width); it carries the coin label at (110, 28).
    addImage(jobs, "b_coin_btn.png", 160, 60, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 4, w - 4, h - 8, (h - 8) / 2.0);
        fill(cr, hex(0x26335e, 0.85));
        coin(cr, 30, h / 2.0, 24);
    });
    for (int frame = 1; frame <= 3; ++frame) {
        addImage(jobs, "balloon_blast_" + std::to_string(frame) + ".png", 140, 140, [frame](cairo_t* cr, int w, int h) {
            double cx = w / 2.0, cy = h / 2.0, spread = 20 + frame * 16, alpha = 1.0 - (frame - 1) * 0.3;
            for (int i = 0; i < 12; ++i) {
                double a = i * M_PI / 6 + frame * 0.15;
                double x = cx + std::cos(a) * spread, y = cy + std::sin(a) * spread;
                circle(cr, x, y, 8 - frame * 1.6);
                fill(cr, hex(i % 3 == 0 ? 0xfff3a0 : i % 3 == 1 ? 0xffb3d9 : 0xffffff, alpha));
            }
            if (frame == 1) {
                star(cr, cx, cy, 28, 10, 8);
                fill(cr, hex(0xffffff, 0.95));
            }
        });
    }
    // The banner of the pop phase; the game writes "Pop it all the bubbles!"
    // (size 42) across its middle. It rises from 180 above the tray into the
    // lattice's lowest row, so the ribbon is kept little taller than the text.
    addImage(jobs, "lc_patti.png", 620, 64, [](cairo_t* cr, int w, int h) {
        for (int side = -1; side <= 1; side += 2) {
            double x = side < 0 ? 2 : w - 2;
            cairo_new_path(cr);
            cairo_move_to(cr, x, 12);
            cairo_line_to(cr, x - side * 60, 12);
            cairo_line_to(cr, x - side * 60, h - 2);
            cairo_line_to(cr, x, h - 2);
            cairo_line_to(cr, x - side * 18, (12 + h - 2) / 2.0);
            cairo_close_path(cr);
            fill(cr, hex(0x6a2bb0));
        }
        roundedRect(cr, 40, 2, w - 80, h - 10, 14);
        fillVertical(cr, 2, h - 8, hex(0xb77cf0), hex(0x8a4fd6));
    });
    addImage(jobs, "hint_1_icon.png", 120, 120, [](cairo_t* cr, int w, int h) {
        iconBulb(cr, w / 2.0, h / 2.0, 110, false);
        word(cr, "+1", w * 0.76, h * 0.8, 34, 60, pal::kWhite, hex(0x8a4a05));
    });
    addImage(jobs, "hint_1_collect.png", 120, 120, [](cairo_t* cr, int w, int h) {
        iconBulb(cr, w / 2.0, h / 2.0, 110, true);
        word(cr, "+1", w * 0.76, h * 0.8, 34, 60, pal::kWhite, hex(0x1d6b25));
    });
}

void addPopups(JobList& jobs) {
    // Free hint: tag at (w / 2, h - 56), text at (w / 2, h - 190), box at (w / 2, h / 2 - 15) from the bottom.
    addImage(jobs, "free_hint_pop.png", 600, 620,
             [](cairo_t* cr, int w, int h) { popupPanel(cr, w, h, pal::kOrange, ""); });
    addImage(jobs, "free_hints_tag.png", 380, 84, [](cairo_t* cr, int w, int h) {
        word(cr, "FREE HINT", w / 2.0, h / 2.0, 56, w - 20, pal::kWhite, hex(0x8a4a05));
    });
    addImage(jobs, "watch_a_video_tex-.png", 440, 60, [](cairo_t* cr, int w, int h) {
        word(cr, "Watch a video to get a hint", w / 2.0, h / 2.0, 30, w - 10, hex(0x8a4a05), hex(0, 0));
    });
    addImage(jobs, "hint_box.png", 220, 200, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 4, 4, w - 8, h - 8, 30);
        fillPreserve(cr, hex(0xfff1c9));
        stroke(cr, hex(0xf2b51e), 5);
    });
    addImage(jobs, "watch_now_btn.png", 280, 90, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 30, pal::kGreen, 5);
        iconVideo(cr, 44, h * 0.45, 44, pal::kWhite);
        word(cr, "WATCH", w * 0.6, h * 0.45, 38, w * 0.6, pal::kWhite, hex(0x1d6b25));
    });
    addImage(jobs, "close_button.png", 80, 80, [](cairo_t* cr, int w, int h) {
        roundIconButton(cr, w, h, pal::kRed);
        iconCross(cr, w / 2.0, h / 2.0, 46, pal::kWhite);
    });
    addImage(jobs, "skip_lvl_pop.png", 600, 440, [](cairo_t* cr, int w, int h) {
        popupPanel(cr, w, h, pal::kPurple, "SKIP LEVEL");
        word(cr, "Watch a video", w / 2.0, 170, 36, w * 0.8, hex(0x5a2a9a), hex(0, 0));
        word(cr, "to skip this level", w / 2.0, 215, 36, w * 0.8, hex(0x5a2a9a), hex(0, 0));
    });
    addImage(jobs, "skip_lvl_btn1.png", 280, 90, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 30, pal::kGreen, 5);
        iconVideo(cr, 44, h * 0.45, 44, pal::kWhite);
        word(cr, "SKIP", w * 0.6, h * 0.45, 40, w * 0.6, pal::kWhite, hex(0x1d6b25));
    });
}

void addPackList(JobList& jobs) {
    static const char* packs[6] = {"BEGINNER", "ADVANCE", "MASTER", "EXPERT", "GENIUS", "CHALLENGE"};
    static const uint32_t colours[6] = {0x3fbf4a, 0x3a8ee6, 0xf59a23, 0xe8484f, 0x9a5cd6, 0x22b5a8};
    // Buttons stand 200 apart; the game writes "done/total" at (577, 98) from the lower-left corner.
    for (int p = 0; p < 6; ++p) {
        for (bool locked : {false, true}) {
            std::string name = "mode_btn_" + std::to_string(p + 1) + (locked ? "_lock" : "") + ".png";
            // The list shows the bottom 181 units of its content on normal
            // phones and 31 on tall ones (the content is 6.8 pictures high,
            // the buttons 200 apart): with the face drawn 24 rows inside the
            // picture's top and bottom, the sixth button stays wholly out of
            // the normal phone's list until it scrolls, and wholly in the
            // tall phone's. The count is written at (577, 98) from the bottom.
            addImage(jobs, name, 700, 184, [p, locked](cairo_t* cr, int w, int h) {
                const double top = 24, faceH = h - 2 * top, mid = h - 98;
                Rgba body = locked ? pal::kGrey : hex(colours[p]);
                panel(cr, 4, top, w - 8, faceH, 46, body, 7);
                roundedRect(cr, 490, mid - 36, 176, 72, 28);  // the count plate
                fill(cr, hex(0x000000, 0.2));
                // The title fits between the icon (up to x 110) and the plate.
                word(cr, packs[p], 300, mid, 54, 340, pal::kWhite, shade(body, -0.55));
                if (locked) iconPadlock(cr, 64, mid, 64);
                else miniGameIcon(cr, 1, 64, mid, 72);
            });
        }
    }
    addImage(jobs, "back_btn.png", 90, 90, [](cairo_t* cr, int w, int h) {
        roundIconButton(cr, w, h, pal::kOrange);
        iconBackArrow(cr, w / 2.0, h / 2.0, 56, pal::kWhite);
    });
    addImage(jobs, "mode_tag.png", 420, 100, [](cairo_t* cr, int w, int h) {
        word(cr, "SELECT PACK", w / 2.0, h / 2.0, 54, w - 20, pal::kWhite, hex(0x26335e));
    });
}

void addLevelComplete(JobList& jobs) {
    // The gift bar: frame, and the fill that grows from the left inside it.
    addImage(jobs, "l_progress_bar.png", 460, 54, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2.0);
        fillPreserve(cr, hex(0x26335e, 0.85));
        stroke(cr, pal::kWhite, 4);
    });
    addImage(jobs, "l_progress.png", 444, 38, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 0, 0, w, h, h / 2.0);
        fillVertical(cr, 0, h, hex(0xb6ff7a), hex(0x3fbf4a));
    });
    addImage(jobs, "gift_box.png", 96, 96,
             [](cairo_t* cr, int w, int h) { giftBox(cr, w / 2.0, h * 0.55, 88, false); });
    addImage(jobs, "round_ani.png", 520, 520, [](cairo_t* cr, int w, int h) {
        double cx = w / 2.0, cy = h / 2.0;
        for (int i = 0; i < 16; ++i) {
            double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, w / 2.0, a0, a1);
            cairo_close_path(cr);
            fillRadial(cr, cx, cy, w / 2.0, hex(0xfff6a0, 0.8), hex(0xfff6a0, 0));
        }
    });
    // Gift popup body: rays at (w / 2, h / 2 - 50), the box at its centre, the
    // title at (w / 2, h - 150) and the text at (w / 2, h / 2 - 230) from the bottom.
    addImage(jobs, "bg_glow.png", 600, 660, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 6, 6, w - 12, h - 12, 60);
        fillRadial(cr, w / 2.0, h / 2.0, w * 0.7, hex(0x7a4fd6), hex(0x3b1f80));
        roundedRect(cr, 6, 6, w - 12, h - 12, 60);
        stroke(cr, hex(0xffd23f), 6);
    });
    addImage(jobs, "h_box_close.png", 220, 220,
             [](cairo_t* cr, int w, int h) { giftBox(cr, w / 2.0, h * 0.55, 200, false); });
    addImage(jobs, "h_box_open.png", 220, 220,
             [](cairo_t* cr, int w, int h) { giftBox(cr, w / 2.0, h * 0.55, 200, true); });
    // The box after a video that did not finish: opened, one hint inside.
    addImage(jobs, "box_ani_6.png", 220, 220, [](cairo_t* cr, int w, int h) {
        giftBox(cr, w / 2.0, h * 0.55, 200, true);
        iconBulb(cr, w / 2.0, h * 0.3, 60, true);
    });
    for (int n = 1; n <= 2; ++n) {
        addImage(jobs, "m_hint_+" + std::to_string(n) + "_icon.png", 130, 130, [n](cairo_t* cr, int w, int h) {
            iconBulb(cr, w / 2.0, h * 0.46, 110, true);
            word(cr, "+" + std::to_string(n), w * 0.74, h * 0.8, 42, 70, pal::kWhite, hex(0x8a4a05));
        });
    }
    addImage(jobs, "double_btn.png", 320, 100, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 34, pal::kGreen, 5);
        iconVideo(cr, 48, h * 0.45, 48, pal::kWhite);
        word(cr, "GET 2", w * 0.6, h * 0.45, 44, w * 0.6, pal::kWhite, hex(0x1d6b25));
    });
    addImage(jobs, "collect_btn.png", 280, 90,
             [](cairo_t* cr, int w, int h) { wordButton(cr, w, h, pal::kOrange, "COLLECT"); });
}

}  // namespace

void addTangramImages(JobList& jobs) {
    addPlayScreen(jobs);
    addPopups(jobs);
    addPackList(jobs);
    addLevelComplete(jobs);
}

}  // namespace assetgen
