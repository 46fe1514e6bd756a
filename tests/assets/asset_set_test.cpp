// The generated asset folder holds every file the hub, the trading game and
// the pop-it game open, each a valid file of its kind, at sizes that suit the
// places the screens put them.
#include "assets/AssetFiles.h"
#include "assets/AssetManifest.h"

#include "tools/assetgen/PopitBoards.h"
#include "woodblock/BlockShapes.h"
#include "woodblock/LevelGeometry.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include <pugixml.hpp>

#include <random>
#include <set>

using namespace assettest;

namespace {

// Returns the part after the last dot in lower case, so LILITAONE-REGQEV.TTF counts as ttf. A name
// without a dot gives an empty string, which matches none of the kinds below. The cast to unsigned
// char matters because std::tolower is undefined for most negative values.
std::string extension(const std::string& name) {
    size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Takes a bare asset name, not a path. A picture that cannot be opened comes back as 0 x 0 with ok
// false, so a size check with a lower bound fails on it too.
PngInfo png(const std::string& name) { return readPng(assetPath(name)); }

}  // namespace

// Pins the totals of the manifest and the board table, so a changed table or loop range shows up
// here as a wrong count. The expected numbers must be updated together with the data.
TEST(AssetSet, ManifestCoversEveryBoardToyAndShopItem) {
    auto assets = expectedAssets();
    auto count = [&](const std::string& prefix) {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the bool adds 1 or 0.
        for (const auto& a : assets) n += a.name.rfind(prefix, 0) == 0;
        return n;
    };
    int bubbles = 0;
    std::set<int> boardNumbers;
    for (const auto& board : assetgen::kPopitBoards) {
        int sum = 0;
        for (const auto& run : board.runs) sum += run.count;
        // The table states each board's bubbles twice, as a total and as runs, and the two must
        // agree.
        EXPECT_EQ(sum, board.bubbleCount) << "level " << board.level;
        bubbles += board.bubbleCount;
        boardNumbers.insert(board.boardNumber);
        EXPECT_GE(board.boardNumber, 1);
        EXPECT_LE(board.boardNumber, 170);
    }
    EXPECT_EQ(bubbles, 1404);
    // The set drops repeats, so this asks for 50 different board numbers, which keeps the obj_
    // picture names apart.
    EXPECT_EQ(boardNumbers.size(), 50u);
    EXPECT_EQ(bubbleKeys().size(), 138u);
    // The underscore matters: tap wood level.mp3 starts with tap as well but is not counted.
    EXPECT_EQ(count("tap_"), 138);
    EXPECT_EQ(count("toy_"), 148);  // 74 panel pictures and 74 table pictures
    EXPECT_EQ(count("pnlPopit_"), 50);
    // Board pictures share the obj_ prefix with 4 icons and 4 buttons, so 58 - 4 - 4 = 50 are left
    // for the boards.
    EXPECT_EQ(count("obj_") - count("obj_icon_") - count("obj_no_btn_"), 50);
    std::set<std::string> unique;
    for (const auto& a : assets) EXPECT_TRUE(unique.insert(a.name).second) << a.name << " listed twice";
}

// Picks the check by extension and collects the failures, so one run names each bad file with its
// screen instead of stopping at the first.
TEST(AssetSet, EveryAssetExistsAndIsValid) {
    std::vector<std::string> bad;
    for (const auto& a : expectedAssets()) {
        std::string path = assetPath(a.name), ext = extension(a.name);
        // Stays false for an extension with no branch below, so a new kind of file is reported
        // until a check is added for it.
        bool ok = false;
        if (ext == "png") {
            PngInfo info = readPng(path);
            // An alpha channel is required of every picture in the manifest, full backgrounds
            // included.
            ok = info.ok && info.hasAlpha;
        } else if (ext == "mp3") {
            ok = readMp3(path).ok;
        } else if (ext == "plist") {
            ok = isPropertyList(path);
        } else if (ext == "ttf") {
            ok = isFont(path);
        } else if (ext == "vsh" || ext == "fsh") {
            std::string text;
            // Looks for the text only and compiles nothing, so the spelling and spacing of void
            // main() must match exactly.
            ok = readBytes(path, text) && text.find("void main()") != std::string::npos;
        }
        if (!ok) bad.push_back(a.name + " (" + a.screen + ")");
    }
    std::string list;
    for (const auto& b : bad) list += "\n  " + b;
    EXPECT_TRUE(bad.empty()) << bad.size() << " missing or broken:" << list;
}

// Each row: a picture and the pixel bounds the screens need of it.
struct SizeRule {
    const char* name;
    // Both ends are allowed values. A minimum of 1 sets no real lower limit.
    int minW, maxW, minH, maxH;
    const char* why;
};

TEST(AssetSet, PicturesFitTheirPlacesOnScreen) {
    // Serves as the maximum where the layout sets no upper limit.
    const int any = 100000;
    // Several bounds follow from the reason beside them. An arrow sweeping 195.5 either side needs
    // 2 x 195.5 = 391 for m_progress.png, one moving within 180 needs 360 for progress.png, and
    // obj_no_btn_1.png may be 73 wide because 2 x 73 = 146 stays under the box pitch of 148.
    const SizeRule rules[] = {
        {"panel_box.png", 1, 147, 1, 140, "boxes stand 148 apart in a 140-high strip"},
        {"coin_partical.png", 1, 40, 1, 40, "ten trader markers must fit apart in a 460 x 100 band"},
        {"clam_coin_video_btn.png", 320, any, 1, any, "labels at x 100 and 270, the coin at w - 40"},
        {"m_progress.png", 391, 430, 1, any, "the arrow sweeps 195.5 either side of the middle"},
        {"progress.png", 1, 60, 360, 372, "the arrow moves within 180 of the middle"},
        {"obj_no_btn_1.png", 1, 73, 1, 90, "the buy area, twice as wide, stays within one box pitch"},
        {"trade_obj_coin_btn.png", 88, 147, 60, 100, "the price label sits at (43.5, 51.5) inside it"},
        {"trade_obj_ad_btn.png", 88, 147, 60, 100, "same place as the coin button"},
        {"bg_1.png", 768, any, 1335, any, "covers the trading screen squeezed to 0.76 x 1.01"},
        {"pop_it_bg.png", 768, any, 1233, any, "covers the pop-it screen squeezed to 0.63 x 1.32"},
        {"LaunchScreenBackground.png", 768, any, 1233, any, "covers the splash squeezed to 0.63 x 1.32"},
        {"bg_blank.png", 384, any, 813, any, "shown at scale 2 over a screen squeezed to 0.63"},
        {"ms_sound_on_button.png", 1, 128, 1, any, "the hub's bottom buttons stand 128 apart"},
        {"ms_more_game_button.png", 1, 128, 1, any, "the hub's bottom buttons stand 128 apart"},
        {"MS_Minigame1.png", 1, 200, 1, any, "the hub's tiles stand 200 apart"},
        {"up_btn_0.png", 1, 170, 1, any, "the trader's buttons stand 170 apart"},
        {"down_btn_0.png", 1, 210, 1, any, "the player's buttons stand 210 apart"},
        {"star_2.png", 1, 110, 1, any, "the rate-us stars stand 110 apart"},
        {"PA_Setting_MiniGame1.png", 1, 179, 1, 200, "three icons at 0.18, 0.5 and 0.82 of the shelf"},
        {"b_big_1.png", 1, 104, 1, 104, "tangram lattice neighbours stand 104 apart"},
        {"bg_pa.png", 768, any, 1322, any, "covers the pack list squeezed to 0.63 x 1.23"},
        {"mode_btn_1.png", 640, 768, 120, 200, "packs stand 200 apart, the count label at x 577"},
        {"l_progress.png", 1, 459, 1, 53, "the fill sits inside its frame"},
        {"HexaSort_Block0.png", 100, 130, 1, 110, "hexa columns stand 91 apart, cells 96 to 99 within a column"},
        {"HexaSort_BG1.png", 640, any, 1272, any, "covers the hexa frame squeezed to 0.7 x 1.15"},
        {"HexaSort_TopBarProF1.png", 1, 269, 1, 39, "the bar fills inside its frame"},
    };
    for (const SizeRule& r : rules) {
        PngInfo info = png(r.name);
        // An unreadable picture ends the test at once, while a wrong size is only recorded and the
        // remaining rows still run.
        ASSERT_TRUE(info.ok) << r.name;
        EXPECT_TRUE(info.width >= r.minW && info.width <= r.maxW && info.height >= r.minH && info.height <= r.maxH)
            << r.name << " is " << info.width << " x " << info.height << ": " << r.why;
    }
}

// Bubbles get an upper limit so that neighbours do not overlap, and boards a lower one so that
// they reach about as far as the bubbles do.
TEST(AssetSet, BubblesAndBoardsFitThePopItLayout) {
    for (const std::string& key : bubbleKeys())
        for (const std::string& name : {key + ".png", "tap_" + key + ".png"}) {
            PngInfo info = png(name);
            // Strictly less: at 76 pixels, two bubbles 77 apart keep a gap of 1.
            EXPECT_LT(info.width, 77) << name << ": bubbles stand at least 77 apart";
            EXPECT_LT(info.height, 77) << name;
        }
    // Bubbles lie within x 46.08..719.64 and y 216.24..891.29 around the board's centre.
    for (const auto& board : assetgen::kPopitBoards) {
        std::string name = "obj_" + std::to_string(board.boardNumber) + ".png";
        PngInfo info = png(name);
        // The bubbles span 719.64 - 46.08 = 673.56 across, rounded up to 674. The upper limit is
        // the design width of 768.
        EXPECT_GE(info.width, 674) << name;
        EXPECT_LE(info.width, 768) << name;
        EXPECT_GE(info.height, 675) << name;
    }
    // The hub's pop-it entry (right edge at 768) reaches over the third tile (centre 500).
    EXPECT_LT(768 - png("play_game_1.png").width, 500 + png("MS_Minigame3.png").width / 2);
}

TEST(AssetSet, SwappedPicturesShareTheirSize) {
    // A sprite whose picture changes in place keeps its hit area only when both pictures match.
    const std::vector<std::vector<std::string>> groups = {
        {"ms_sound_on_button.png", "ms_sound_off_button.png", "ms_music_on_button.png", "ms_music_off_button.png"},
        {"s_on_btn.png", "s_off_btn.png"},
        {"s_vibrate_on_btn.png", "s_vibrate_off_btn.png"},
        {"s_rateus_btn.png", "levels_btn.png"},
        {"star_1.png", "star_2.png"},
        {"panel_up_obj_btn.png", "panel_up_obj_select_btn.png"},
        {"trade_obj_ad_btn.png", "trade_obj_coin_btn.png", "trade_obj_down_coin_btn.png"},
        {"lc_mini_game_icon.png", "MS_Minigame1.png", "MS_Minigame2.png", "MS_Minigame3.png"},
        {"partical_blast_1.png", "partical_blast_2.png", "partical_blast_3.png"},
        {"tex_1.png", "tex_2.png", "tex_3.png", "tex_4.png"},
        {"panel_box.png", "panel_box_lock.png", "panel_box_select.png"},
        {"hint_1_icon.png", "hint_1_collect.png"},
        {"HexaSort_SetSndOn.png", "HexaSort_SetSndOff.png", "HexaSort_SetMscOn.png", "HexaSort_SetMscOff.png",
         "HexaSort_SetHepOn.png", "HexaSort_SetHepOff.png"},
        {"HexaSort_BlockB.png", "HexaSort_BlockF.png", "HexaSort_BlockCls.png", "HexaSort_BlockVid.png",
         "HexaSort_BlockLock.png"},
        {"HexaSort_BoostPop0.png", "HexaSort_BoostPop1.png", "HexaSort_BoostPop2.png"},
        {"HexaSort_BoostPopOb0.png", "HexaSort_BoostPopOb1.png", "HexaSort_BoostPopOb2.png"},
        {"HexaSort_HintInfo0.png", "HexaSort_HintInfo1.png"},
        {"h_box_close.png", "h_box_open.png", "box_ani_6.png"},
        {"m_hint_+1_icon.png", "m_hint_+2_icon.png"},
        {"balloon_blast_1.png", "balloon_blast_2.png", "balloon_blast_3.png"},
    };
    // Sizes are compared with the first name of the group, so one odd picture is reported by name.
    // When the first is the odd one, the others are reported instead.
    for (const auto& group : groups) {
        PngInfo first = png(group[0]);
        for (const std::string& name : group) {
            PngInfo info = png(name);
            EXPECT_EQ(info.width, first.width) << name << " vs " << group[0];
            EXPECT_EQ(info.height, first.height) << name << " vs " << group[0];
        }
    }
    // Bubbles and tangram blocks are compared by width only, the pack buttons further down by
    // width and height.
    for (const std::string& key : bubbleKeys()) {
        EXPECT_EQ(png(key + ".png").width, png("tap_" + key + ".png").width) << key;
    }
    for (int n = 1; n <= 8; ++n) {
        std::string name = "b_big_" + std::to_string(n) + ".png";
        EXPECT_EQ(png(name).width, png("s_" + name).width) << name;
    }
    for (int p = 1; p <= 6; ++p) {
        // Kept without its extension so that _lock can go before .png.
        std::string name = "mode_btn_" + std::to_string(p);
        EXPECT_EQ(png(name + ".png").width, png(name + "_lock.png").width) << name;
        EXPECT_EQ(png(name + ".png").height, png(name + "_lock.png").height) << name;
    }
}

// The trader spreads ten markers of the coin picture over its half: a point is
// drawn again while the marker's box meets the 25 x 25 square at an earlier
// marker. With the generated coin the search always ends quickly.
TEST(AssetSet, TraderMarkersAlwaysFindFreeSpots) {
    // The picture's real size drives the simulation, so a larger coin means more clashes and more
    // redraws.
    PngInfo coin = png("coin_partical.png");
    ASSERT_TRUE(coin.ok);
    // The fixed seed makes each run of the same build draw the same points, so the result does not
    // vary from run to run.
    std::mt19937 gen(12345);
    // x spans 460 and y spans 100, the band named in the size rule for this coin.
    std::uniform_real_distribution<double> ux(160, 620), uy(830, 930);
    // The new marker's box is centred on its point, while the square starts at the earlier point
    // and extends 25 towards larger x and y. Touching edges count as meeting: a coin 40 wide at x
    // = 200 ends at 220 and meets a square starting at jx = 220, provided they also overlap in y.
    auto meets = [&](double x, double y, double jx, double jy) {
        double x0 = x - coin.width / 2.0, x1 = x + coin.width / 2.0;
        double y0 = y - coin.height / 2.0, y1 = y + coin.height / 2.0;
        return !(x1 < jx || jx + 25 < x0 || y1 < jy || jy + 25 < y0);
    };
    int worst = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<std::pair<double, double>> placed;
        // Counts the redraws of all ten markers in a trial together; the first draw of each marker
        // is not counted.
        int draws = 0;
        for (int i = 0; i < 10; ++i) {
            double x = ux(gen), y = uy(gen);
            bool clash = true;
            // Passes repeat until one finds no clash. The cap on draws ends the search when the
            // band is too full, and the count is then far above the 2000 allowed at the end.
            while (clash && draws < 100000) {
                clash = false;
                // After a redraw the pass goes on with the remaining markers, but the new point
                // has not been tested against those already passed. Setting clash forces another
                // full pass, so below the cap a point is accepted only once it clears them all.
                for (const auto& p : placed)
                    if (meets(x, y, p.first, p.second)) {
                        x = ux(gen);
                        y = uy(gen);
                        ++draws;
                        clash = true;
                    }
            }
            placed.push_back({x, y});
        }
        worst = std::max(worst, draws);
    }
    // The worst of the 300 trials decides, not the average.
    EXPECT_LT(worst, 2000);
}

// Asks each font for a glyph for each character of the strings listed with it, then looks for the
// font's licence text.
TEST(AssetSet, FontsHaveTheGlyphsOfTheGameTexts) {
    const std::string ascii = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!+-:%.,";
    struct FontRule {
        const char* name;
        std::vector<std::string> texts;
    };
    const FontRule rules[] = {
        {"Jellee-Roman.ttf",
         {"Not Enough Coins!!!", "Earned:   +", "KEEP PLAYING!!!", "GET", "Claim", "YOU:", "AI:", ascii}},
        {"PoetsenOne-Regular.ttf",
         {"Level : ", "Your Reward", "No more valid Moves", "Watch a video ad", "and earn one hint.", "+100", ascii}},
        {"LILITAONE-REGQEV.TTF", {ascii}},
    };
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const FontRule& rule : rules) {
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, assetPath(rule.name).c_str(), 0, &face), 0) << rule.name;
        for (const std::string& text : rule.texts)
            for (char c : text) {
                // A space draws nothing, so a font may do without a glyph for it.
                if (c == ' ') continue;
                // FreeType returns index 0 for a character the font does not map. The cast keeps
                // the character code from turning negative.
                EXPECT_NE(FT_Get_Char_Index(face, static_cast<unsigned char>(c)), 0u)
                    << rule.name << " lacks '" << c << "'";
            }
        // Each face is released before the next one is opened, and the library goes last because
        // the faces belong to it.
        FT_Done_Face(face);
        std::string licence;
        std::string base = std::string(rule.name).substr(0, std::string(rule.name).rfind('.'));
        EXPECT_TRUE(readBytes(assetPath(base + "-COPYRIGHT.txt"), licence) &&
                    licence.find("License") != std::string::npos)
            << "licence of " << rule.name;
    }
    FT_Done_FreeType(library);
}

// Goes through the plist files of the manifest and checks that each effect stops, may show
// particles at all and names a picture that decodes.
TEST(AssetSet, ParticleFilesAreFiniteBurstsWithTheirTextures) {
    for (const auto& asset : expectedAssets()) {
        if (extension(asset.name) != "plist") continue;
        const char* name = asset.name.c_str();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(assetPath(name).c_str())) << name;
        // The starting values decide what an absent key means: without duration or maxParticles
        // the checks below fail, while an absent life counts as 0.
        double duration = -1, life = 0;
        int maxParticles = 0;
        std::string texture;
        // A plist dict holds keys and values as alternating siblings, so a value is the node right
        // after its key. By default pugixml drops whitespace between elements, which keeps that
        // node from being blank text.
        for (pugi::xml_node key = doc.child("plist").child("dict").child("key"); key; key = key.next_sibling("key")) {
            std::string k = key.text().as_string();
            pugi::xml_node value = key.next_sibling();
            if (k == "duration") duration = value.text().as_double();
            if (k == "life") life = value.text().as_double();
            if (k == "maxParticles") maxParticles = value.text().as_int();
            if (k == "texture") texture = value.text().as_string();
        }
        EXPECT_GT(duration, 0) << name << " must stop emitting by itself";
        // A particle born at the last moment still lives on, so a duration of 0.5 and a life of
        // 1.5 end after about 2 seconds.
        EXPECT_LT(duration + life, 8) << name;
        EXPECT_GT(maxParticles, 0) << name;
        EXPECT_TRUE(png(texture).ok) << name << " names " << texture;
    }
}

// The hit test's program binds these names; the renderer's sprite stream feeds them.
TEST(AssetSet, HitTestShadersUseTheNamesTheGameBinds) {
    std::string vertex, fragment;
    // Both files must be readable first; otherwise each name below would be reported as absent
    // from an empty text.
    ASSERT_TRUE(readBytes(assetPath("SolidColorShader.vsh"), vertex));
    ASSERT_TRUE(readBytes(assetPath("SolidColorShader.fsh"), fragment));
    // Attributes are searched together with their types, so a changed type fails too, while
    // u_MVPMatrix is searched by name alone. The match is on raw text, so a second space between
    // the words would also fail.
    for (const char* name :
         {"attribute vec4 a_position", "attribute vec4 a_color", "attribute vec2 a_texCoord", "u_MVPMatrix"})
        EXPECT_NE(vertex.find(name), std::string::npos) << name;
    for (const char* name : {"uniform int u_color_red", "uniform int u_color_blue", "u_texture"})
        EXPECT_NE(fragment.find(name), std::string::npos) << name;
}

// Lengths come from the frames that readMp3 counts, at 1152 samples each. At 44100 Hz a frame
// lasts about 0.026 s, so an effect needs at least 2 frames to exceed 0.05 s.
TEST(AssetSet, SoundsAreShortEffectsAndALoopOfAboutTenSeconds) {
    for (const auto& a : expectedAssets()) {
        if (extension(a.name) != "mp3") continue;
        Mp3Info info = readMp3(assetPath(a.name));
        ASSERT_TRUE(info.ok) << a.name;
        // The loop is recognised by its file name alone. Under a new name it would be held to the
        // 2 seconds allowed for effects.
        if (a.name == "bg_snd_wrd_cnt.mp3") {
            EXPECT_GT(info.seconds, 8.0);
            EXPECT_LT(info.seconds, 11.0);
        } else {
            EXPECT_GT(info.seconds, 0.05) << a.name;
            EXPECT_LT(info.seconds, 2.0) << a.name;
        }
    }
}

// The game hit-tests blocks by their pixels and moves them by outlines that
// stop 3 units inside the outer faces of the shape's cells: each block picture
// is opaque at the centre of every cell of its shape, clear at the centre of
// every other cell of its box, and clear just inside every open face.
TEST(AssetSet, WoodBlocksCoverExactlyTheirShapeCells) {
    // Pixels per cell: a shape 3 cells wide needs a picture 300 wide.
    const int pitch = 100;
    for (const woodblock::BlockShape& s : woodblock::Block_Shapes) {
        for (int colour = 1; colour <= 10; ++colour) {
            std::string name = "QEV_PA_Grid_" + std::to_string(s.number) + "_" + std::to_string(colour) + ".png";
            PngInfo info;
            std::vector<unsigned char> rgba;
            ASSERT_TRUE(readPngPixels(assetPath(name), info, rgba)) << name;
            // The sizes are asserted, not just expected, because the pixel lookups below rely on
            // them to stay inside rgba.
            ASSERT_EQ(info.width, s.width * pitch) << name;
            ASSERT_EQ(info.height, s.height * pitch) << name;
            // Four bytes per pixel with alpha last: in a picture 200 wide, pixel (50, 150) has its
            // alpha at (150 * 200 + 50) * 4 + 3 = 120203.
            auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * info.width + x) * 4 + 3]; };
            // Cells outside the box count as empty, which makes the outer edges of the shape open
            // faces. The range checks must come before rows is read.
            auto covered = [&](int c, int r) {
                return c >= 0 && c < s.width && r >= 0 && r < s.height && s.rows[r][c] == '#';
            };
            for (int r = 0; r < s.height; ++r)
                for (int c = 0; c < s.width; ++c) {
                    int cx = c * pitch + pitch / 2, cy = r * pitch + pitch / 2;
                    // An alpha of 1 is enough to count as covered; the centre of an empty cell
                    // must be exactly 0.
                    EXPECT_EQ(alpha(cx, cy) > 0, covered(c, r)) << name << " cell " << c << "," << r;
                    if (!covered(c, r)) continue;
                    // Each sample lies one pixel in from the edge, at the middle of the side. Cell
                    // 0 spans pixels 0 to 99, so its left sample is at 1 and its right one at 98.
                    // Rows run from the top, so r - 1 is the cell above.
                    const struct {
                        bool open;
                        int x, y;
                        const char* face;
                    } faces[4] = {
                        {!covered(c - 1, r), c * pitch + 1, cy, "left"},
                        {!covered(c + 1, r), (c + 1) * pitch - 2, cy, "right"},
                        {!covered(c, r - 1), cx, r * pitch + 1, "top"},
                        {!covered(c, r + 1), cx, (r + 1) * pitch - 2, "bottom"},
                    };
                    for (const auto& f : faces) {
                        // A side shared with another cell of the shape may be opaque, so it is
                        // left out.
                        if (!f.open) continue;
                        EXPECT_EQ(alpha(f.x, f.y), 0) << name << " " << f.face << " face of cell " << c << "," << r;
                    }
                }
        }
    }
}

// Every hurdle picture covers exactly the cells its hurdle stands on: one
// cell, two side by side, two above each other, or a 2 x 2 group.
TEST(AssetSet, WoodHurdlesMatchTheirFootprints) {
    // Counts the pictures looked at, so that empty hurdle lists cannot let the test pass without a
    // single comparison.
    int checked = 0;
    for (int level = 1; level <= 250; ++level) {
        const woodblock::LevelGeometry* g = woodblock::findLevelGeometry(level);
        ASSERT_NE(g, nullptr) << level;
        for (const auto* list : {&g->uncountedHurdles, &g->hurdles}) {
            for (const woodblock::HurdleRef& h : *list) {
                // Starts from a footprint of one cell, which the cell counts 4 and 2 enlarge.
                int w = 1, hgt = 1;
                if (h.cells.size() == 4) w = hgt = 2;
                if (h.cells.size() == 2) {
                    // Cell numbers start at 1 while the cells array starts at 0, hence the - 1.
                    // Two cells in one row call for a picture of 200 x 100, two in different rows
                    // for 100 x 200.
                    bool sameRow = g->cells[h.cells[1] - 1].row == g->cells[h.cells[0] - 1].row;
                    (sameRow ? w : hgt) = 2;
                }
                std::string name = "QEV_PA_Hardle_" + std::to_string(level) + "_" + std::to_string(h.image) + ".png";
                PngInfo info = png(name);
                EXPECT_EQ(info.width, w * 100) << name;
                EXPECT_EQ(info.height, hgt * 100) << name;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}
