// Pictures of the splash, the hub, the settings overlay and the rate-us popup.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Job.h"

#include <cmath>

namespace assetgen {
namespace {

/// The hub board's toy shelf: top row of the toys and their size (drawn 1/0.76 taller).
constexpr double kHubToyRowTop = 84;
constexpr double kHubToySize = 78;
/// Height of the settings overlay's wide buttons (vibrate, rate or levels,
/// home), which stand 145 apart on its panel.
constexpr int kWideButtonH = 84;
/// Clear rows above the rate-us panel in its picture.
constexpr int kRateUsClearTop = 30;
/// Width of the splash picture's middle that stays on screen on every phone.
constexpr double kSplashKeep = 540;

// A soft sky gradient sprinkled with translucent bubbles and stars.
void playfulBackground(cairo_t* cr, int w, int h, const Rgba& top, const Rgba& bottom, const std::string& seed) {
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, 0, h, top, bottom);
    Rng rng(seed);
    for (int i = 0; i < 46; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(8, 38);
        if (i % 3 == 0) {
            star(cr, x, y, r, r * 0.45, 5, rng.range(0, 1));
            fill(cr, hex(0xffffff, 0.12));
        } else {
            circle(cr, x, y, r);
            fill(cr, hex(0xffffff, 0.10));
        }
    }
}

void roundButton(cairo_t* cr, int w, int h, const Rgba& body) {
    disc(cr, w / 2.0, h / 2.0 + 2, std::min(w, h) / 2.0 - 2, body, 4);
}

void addSplashAndHub(JobList& jobs) {
    // The splash layer is scaled about the screen's centre, by up to 1.32 on
    // tall phones: only the middle 768 / 1.32 = 582 columns stay on screen,
    // so the words and the toys keep inside the middle kSplashKeep.
    addImage(jobs, "LaunchScreenBackground.png", 768, 1240, [](cairo_t* cr, int w, int h) {
        playfulBackground(cr, w, h, hex(0x6ad0ff), hex(0xb57cff), "splash");
        word(cr, "OMBREL", w / 2.0, h * 0.40, 130, kSplashKeep, pal::kWhite, hex(0x4b2a8a));
        word(cr, "trade  -  pop  -  play", w / 2.0, h * 0.49, 40, kSplashKeep * 0.9, hex(0xfff4a8), hex(0x4b2a8a));
        const double toySize = 106, step = (kSplashKeep - toySize) / 3;
        for (int i = 0; i < 4; ++i) toy(cr, (w - kSplashKeep) / 2.0 + i * step, h * 0.56, toySize, i, i * 3);
        word(cr, "loading...", w / 2.0, h * 0.70, 34, w * 0.5, pal::kWhite, hex(0x4b2a8a, 0.7));
    });
    addImage(jobs, "bg_1.png", 768, 1344,
             [](cairo_t* cr, int w, int h) { playfulBackground(cr, w, h, hex(0x58c6ff), hex(0x8fe3a6), "hub"); });
    // The board spans the screen but for 10 units a side, so that its rim
    // lies outside the game tiles (the tangram tile reaches x 28) and the
    // pop-it entry's card (x 622..724). The toys stand on a shelf.
    addImage(jobs, "m_board.png", 756, 600, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 6, w - 8, h - 12, 60, hex(0xffe7b8), 10);
        roundedRect(cr, 70, kHubToyRowTop + kHubToySize / 0.76 - 8, w - 140, 12, 6);
        fill(cr, hex(0xe0b36a, 0.8));
        // A shelf of toys in the band between the title and the game tiles.
        // The hub shows the board at 0.76 of its height (0.63 on tall phones,
        // where it also stands 50 lower): the band that stays clear of both on
        // both is 82..190 from the top, so they are drawn taller and small.
        for (int i = 0; i < 5; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 100 + i * 120, kHubToyRowTop);
            cairo_scale(cr, 1.0, 1.0 / 0.76);
            toy(cr, 0, 0, kHubToySize, i % 4, (i * 5 + 2) % 20);
            cairo_restore(cr);
        }
    });
    addImage(jobs, "title.png", 620, 200, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 20, 30, w - 40, h - 60, 50);
        fillVertical(cr, 30, h - 30, hex(0xff6fa8), hex(0xd13f86));
        roundedRect(cr, 20, 30, w - 40, h - 60, 50);
        stroke(cr, pal::kWhite, 6);
        word(cr, "OMBREL", w / 2.0, h / 2.0, 84, w * 0.85, pal::kWhite, hex(0x7a1a4a));
        for (int side = -1; side <= 1; side += 2) iconStar(cr, w / 2.0 + side * (w / 2.0 - 30), 40, 56, pal::kYellow);
    });
    addImage(jobs, "m_play_btn.png", 320, 140, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 46, pal::kGreen, 6);
        word(cr, "PLAY", w / 2.0, h * 0.40, 64, w * 0.7, pal::kWhite, hex(0x1d6b25));
        word(cr, "TOY TRADE", w / 2.0, h * 0.74, 24, w * 0.6, hex(0xfff6a0), hex(0x1d6b25));
    });
    // The pop-it entry stands with its right edge on the screen's (hub, trading
    // table, accepted trade): the card is drawn short of it and narrow, so it
    // stays on the hub's board, right of the wood-block tile, and right of the
    // trading table. The picture reaches further left, clear, so that its hit
    // area still meets the wood-block tile's, where the entry is tested first.
    addImage(jobs, "play_game_1.png", 200, 150, [](cairo_t* cr, int w, int h) {
        const double left = 54, right = w - 44, cw = right - left, cx = (left + right) / 2.0;
        panel(cr, left, 4, cw, h - 8, 30, pal::kPurple, 5);
        miniPopIt(cr, cx, h * 0.40, cw * 0.76, h * 0.46);
        word(cr, "POP IT", cx, h * 0.80, 30, cw * 0.86, pal::kWhite, hex(0x3f1a73));
    });
    struct Toggle {
        const char* name;
        bool sound;
        bool on;
    };
    for (Toggle t : {Toggle{"ms_sound_on_button.png", true, true}, Toggle{"ms_sound_off_button.png", true, false},
                     Toggle{"ms_music_on_button.png", false, true}, Toggle{"ms_music_off_button.png", false, false}}) {
        addImage(jobs, t.name, 112, 112, [t](cairo_t* cr, int w, int h) {
            roundButton(cr, w, h, t.on ? pal::kOrange : pal::kGrey);
            if (t.sound) iconSpeaker(cr, w / 2.0, h / 2.0, 62, t.on);
            else iconNote(cr, w / 2.0, h / 2.0, 62, t.on);
        });
    }
    addImage(jobs, "ms_more_game_button.png", 112, 112, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, pal::kBlue);
        iconGrid(cr, w / 2.0, h * 0.42, 40, pal::kWhite);
        word(cr, "MORE", w / 2.0, h * 0.76, 20, w * 0.6, pal::kWhite, hex(0x1f4f8a));
    });
    addImage(jobs, "ms_rateus_button.png", 112, 112, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, pal::kPink);
        iconStar(cr, w / 2.0, h * 0.42, 46, pal::kYellow);
        word(cr, "RATE", w / 2.0, h * 0.77, 20, w * 0.6, pal::kWhite, hex(0x8a1f52));
    });
    static const char* kMiniNames[3] = {"TANGRAM", "HEXA SORT", "WOOD BLOCK"};
    static const uint32_t kMiniColours[3] = {0x22b5a8, 0xf59a23, 0x8a5a2e};
    for (int g = 1; g <= 3; ++g) {
        // 144 wide: the tangram tile at x 100 stays on the board.
        addImage(jobs, "MS_Minigame" + std::to_string(g) + ".png", 144, 170, [g](cairo_t* cr, int w, int h) {
            panel(cr, 4, 4, w - 8, h - 8, 34, hex(kMiniColours[g - 1]), 5);
            roundedRect(cr, 16, 16, w - 32, h * 0.6, 20);
            fill(cr, hex(0xffffff, 0.85));
            miniGameIcon(cr, g, w / 2.0, 16 + h * 0.3, h * 0.5);
            word(cr, kMiniNames[g - 1], w / 2.0, h * 0.82, 24, w * 0.84, pal::kWhite,
                 shade(hex(kMiniColours[g - 1]), -0.6));
        });
    }
}

void addSettings(JobList& jobs) {
    // The dimmed backdrop, shown at scale 2 over the whole screen.
    addImage(jobs, "bg_blank.png", 420, 820, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fill(cr, hex(0x000000, 0.62));
    });
    // Panel of the settings overlay; the captions sit above the toggles placed
    // on it. Centred 650 up, it reaches from 250 (just above the mini-game
    // shelf's top at 255) to 1050, so that its light card holds the three
    // wide buttons down to the home button's lower edge at 313.
    addImage(jobs, "s_setting_pop.png", 620, 800, [](cairo_t* cr, int w, int h) {
        panel(cr, 6, 6, w - 12, h - 12, 54, hex(0x5aa9f0), 10);
        roundedRect(cr, 34, 100, w - 68, h - 160, 36);
        fill(cr, hex(0xeaf5ff));
        word(cr, "SETTINGS", w / 2.0, 56, 56, w * 0.7, pal::kWhite, hex(0x1f4f8a));
        word(cr, "SOUND", 185, 150, 34, 200, hex(0x2c5d9a), hex(0, 0));
        word(cr, "MUSIC", 435, 150, 34, 200, hex(0x2c5d9a), hex(0, 0));
    });
    addImage(jobs, "s_close_btn.png", 90, 90, [](cairo_t* cr, int w, int h) {
        roundButton(cr, w, h, pal::kRed);
        iconCross(cr, w / 2.0, h / 2.0, 50, pal::kWhite);
    });
    for (bool on : {true, false}) {
        addImage(jobs, on ? "s_on_btn.png" : "s_off_btn.png", 170, 84, [on](cairo_t* cr, int w, int h) {
            // A switch: the knob sits right and green when on, left and grey when off.
            roundedRect(cr, 4, 8, w - 8, h - 16, (h - 16) / 2.0);
            fillPreserve(cr, on ? pal::kGreen : hex(0xb7bcc4));
            stroke(cr, on ? hex(0x1d6b25) : hex(0x6b7078), 4);
            double knobX = on ? w - h / 2.0 : h / 2.0;
            disc(cr, knobX, h / 2.0, h / 2.0 - 6, pal::kWhite, 2);
            word(cr, on ? "ON" : "OFF", on ? w * 0.36 : w * 0.64, h / 2.0, 32, 70, pal::kWhite,
                 on ? hex(0x1d6b25) : hex(0x6b7078));
        });
    }
    for (bool on : {true, false}) {
        addImage(jobs, on ? "s_vibrate_on_btn.png" : "s_vibrate_off_btn.png", 300, kWideButtonH,
                 [on](cairo_t* cr, int w, int h) {
                     panel(cr, 4, 4, w - 8, h - 8, 30, on ? pal::kTeal : pal::kGrey, 5);
                     iconPhoneBuzz(cr, 48, h * 0.45, 46, pal::kWhite, on);
                     word(cr, on ? "VIBRATE ON" : "VIBRATE OFF", 184, h * 0.45, 30, 170, pal::kWhite,
                          on ? hex(0x0b5c55) : hex(0x55595f));
                 });
    }
    addImage(jobs, "s_rateus_btn.png", 300, kWideButtonH, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 30, pal::kPink, 5);
        iconStar(cr, 50, h * 0.45, 48, pal::kYellow);
        word(cr, "RATE US", 180, h * 0.45, 36, 170, pal::kWhite, hex(0x8a1f52));
    });
    addImage(jobs, "levels_btn.png", 300, kWideButtonH, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 30, pal::kPurple, 5);
        iconGrid(cr, 50, h * 0.45, 40, pal::kWhite);
        word(cr, "LEVELS", 180, h * 0.45, 36, 170, pal::kWhite, hex(0x3f1a73));
    });
    addImage(jobs, "s_home_btn.png", 300, kWideButtonH, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 30, pal::kOrange, 5);
        iconHouse(cr, 50, h * 0.45, 48, pal::kWhite);
        word(cr, "HOME", 180, h * 0.45, 36, 170, pal::kWhite, hex(0x8a4a05));
    });
    // The mini-game shelf: its icons stand at 0.18, 0.5 and 0.82 of its width, 0.41 of its height from the bottom.
    addImage(jobs, "PA_Setting_MiniGame.png", 560, 210, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, 40, hex(0xffc94a), 6);
        word(cr, "MINI GAMES", w / 2.0, 28, 28, w * 0.6, pal::kWhite, hex(0x8a5a05));
    });
    for (int g = 1; g <= 3; ++g) {
        addImage(jobs, "PA_Setting_MiniGame" + std::to_string(g) + ".png", 140, 140, [g](cairo_t* cr, int w, int h) {
            static const uint32_t colours[3] = {0x22b5a8, 0xf59a23, 0x8a5a2e};
            static const char* names[3] = {"TANGRAM", "HEXA SORT", "WOOD BLOCK"};
            // The tile keeps 14 clear rows under it: the shelf stands it 16
            // above its lower edge, so it clears the shelf's bottom rim.
            panel(cr, 9, 3, w - 18, h - 17, 26, hex(colours[g - 1]), 4);
            roundedRect(cr, 19, 12, w - 38, h * 0.5, 14);
            fill(cr, hex(0xffffff, 0.85));
            miniGameIcon(cr, g, w / 2.0, 12 + h * 0.25, h * 0.42);
            word(cr, names[g - 1], w / 2.0, h * 0.74, 20, w * 0.72, pal::kWhite, shade(hex(colours[g - 1]), -0.6));
        });
    }
}

void addRateUs(JobList& jobs) {
    // The game centres this picture at 562 and stands RATE and LATER from
    // 355 up: the panel reaches 30 lower than its top is high above the
    // centre, so the buttons stand on the card; the picture's top rows are clear.
    addImage(jobs, "rateus_pop.png", 620, 490 + kRateUsClearTop, [](cairo_t* cr, int w, int fullH) {
        const int h = fullH - kRateUsClearTop;
        cairo_translate(cr, 0, kRateUsClearTop);
        panel(cr, 6, 6, w - 12, h - 12, 50, hex(0xff8fb8), 10);
        roundedRect(cr, 30, 110, w - 60, h - 140, 34);
        fill(cr, hex(0xfff3f8));
        word(cr, "RATE US", w / 2.0, 58, 56, w * 0.6, pal::kWhite, hex(0x8a1f52));
        word(cr, "Do you like the game?", w / 2.0, 160, 32, w * 0.8, hex(0xb2336e), hex(0, 0));
    });
    addImage(jobs, "rate_btn.png", 210, 90,
             [](cairo_t* cr, int w, int h) { wordButton(cr, w, h, pal::kGreen, "RATE"); });
    addImage(jobs, "later_btn.png", 210, 90,
             [](cairo_t* cr, int w, int h) { wordButton(cr, w, h, pal::kGrey, "LATER"); });
    addImage(jobs, "star_1.png", 100, 100,
             [](cairo_t* cr, int w, int h) { iconStar(cr, w / 2.0, h / 2.0, 96, pal::kYellow); });
    addImage(jobs, "star_2.png", 100, 100, [](cairo_t* cr, int w, int h) {
        star(cr, w / 2.0, h / 2.0 + 2, 48, 22, 5);
        fill(cr, hex(0x8a8f98));
        star(cr, w / 2.0, h / 2.0, 44, 20, 5);
        fill(cr, hex(0xd5d9df));
    });
}

}  // namespace

void addShellImages(JobList& jobs) {
    addSplashAndHub(jobs);
    addSettings(jobs);
    addRateUs(jobs);
}

}  // namespace assetgen
