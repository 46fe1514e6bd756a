// Pictures of the pop-it game: background, boards, bubbles, shop thumbnails,
// the pop blast and the bonus coins.
#include "tools/assetgen/Art.h"
#include "tools/assetgen/Job.h"
#include "tools/assetgen/PopitBoards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

namespace assetgen {
namespace {

// Board pictures are centred on the board's place on the table, (384, 550) in
// table units; the bubbles of every board lie within +-340 of it.
constexpr int kBoardSize = 768;
constexpr double kBoardCentreX = 384, kBoardCentreY = 550;
constexpr int kBubbleSize = 72;  // bubbles stand about 93 apart, at least 77

struct Point {
    double x, y;
};

// Authored bubble positions by level (table frame), when a positions file is given.
using Positions = std::map<int, std::vector<Point>>;

// The layouts the board table fixes itself: level 0's 6 x 6 grid and the
// boards given in full.
void addFixedPositions(Positions& positions) {
    // A board with neither gets no entry; a missing entry is how later code knows that the layout
    // is still unknown.
    for (const PopitBoard& board : kPopitBoards) {
        for (int i = 0; i < board.bubbleCount; ++i) {
            if (board.level == 0) {
                const eng::Vec2 p = popItGridPoint(i);
                positions[0].push_back({p.x, p.y});
            } else if (board.points) {
                positions[board.level].push_back({board.points[i].x, board.points[i].y});
            }
        }
    }
}

// Takes the table's own layouts first, then those of the file for levels still missing. An empty
// path or an unreadable file is no error and gives the fixed layouts alone. The result is const
// because drawing jobs keep pointers into it.
std::shared_ptr<const Positions> readPositions(const std::string& path) {
    auto positions = std::make_shared<Positions>();
    addFixedPositions(*positions);
    if (path.empty()) return positions;
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "assetgen: no pop-it positions at %s; those boards are drawn plain\n", path.c_str());
        return positions;
    }
    Positions authored;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int level, index;
        double x, y;
        // The range check keeps kPopitBoards[level] below inside the table. Points are appended as
        // read, so the file must list a level's bubbles in the order of the board's keys, which
        // drawThumbnail pairs by position.
        if (fields >> level >> index >> x >> y && level >= 0 && level < kPopitBoardCount)
            authored[level].push_back({x, y});
    }
    // The layouts the table fixes stay; the file fills in the others.
    for (auto& [level, bubbles] : authored) {
        if (positions->count(level)) continue;
        // The lookup needs the table's rows in level order from 0. A wrong count only warns:
        // drawBoard still draws the points given, while drawThumbnail falls back to its plain
        // grid.
        if (static_cast<int>(bubbles.size()) != kPopitBoards[level].bubbleCount)
            std::fprintf(stderr, "assetgen: %s gives level %d %zu bubbles, the table %d\n", path.c_str(), level,
                         bubbles.size(), kPopitBoards[level].bubbleCount);
        (*positions)[level] = std::move(bubbles);
    }
    return positions;
}

Rgba boardColour(int level) {
    static const uint32_t colours[10] = {0x9b6cf0, 0x4fc3f7, 0xff8a65, 0x81c784, 0xf06292,
                                         0xffb74d, 0x4db6ac, 0x7986cb, 0xba68c8, 0xaed581};
    return hex(colours[level % 10]);
}

// The key must hold an underscore. In "3_2" it is found at index 1, so parsing starts at index 2
// and gives 2.
int keySet(const std::string& key) { return std::atoi(key.c_str() + key.find('_') + 1); }
// The colour number picks the colour; each set turns the palette by its own
// amount, so boards whose bubbles all share colour number 1 still differ.
int keyColour(const std::string& key) {
    int number = std::atoi(key.c_str()), set = keySet(key);
    // Counting from 0 inside the remainder keeps the result in 1 to 7: "1_2" gives 1 + (0 + 2) % 7
    // = 3, and "6_3" wraps to 1 + (5 + 3) % 7 = 2.
    return 1 + (number - 1 + (set == 1 ? 0 : set)) % 7;
}

// Each bubble set has its own outline; the colour number gives the colour.
enum class BubbleShape { Round, Heart, Square, Hexagon, Star, Flower };

BubbleShape shapeOfSet(int set) {
    static const BubbleShape shapes[6] = {BubbleShape::Round,   BubbleShape::Heart, BubbleShape::Square,
                                          BubbleShape::Hexagon, BubbleShape::Star,  BubbleShape::Flower};
    // By the remainder alone set 1 would be a heart. The other sets wrap after six: 2 is a square,
    // 5 a flower, 6 round and 7 a heart.
    if (set == 1) return BubbleShape::Round;
    return shapes[set % 6];
}

void bubblePath(cairo_t* cr, BubbleShape shape, double cx, double cy, double r) {
    switch (shape) {
        case BubbleShape::Round: circle(cr, cx, cy, r); break;
        case BubbleShape::Heart: heart(cr, cx, cy + r * 0.08, r * 2.25); break;
        case BubbleShape::Square: roundedRect(cr, cx - r * 0.92, cy - r * 0.92, r * 1.84, r * 1.84, r * 0.45); break;
        case BubbleShape::Hexagon: polygon(cr, cx, cy, r * 1.02, 6, M_PI / 6); break;
        case BubbleShape::Star: star(cr, cx, cy + r * 0.06, r * 1.05, r * 0.62, 5); break;
        case BubbleShape::Flower:
            cairo_new_path(cr);
            // Six petals of radius r / 2, centred r / 2 from the middle, reach exactly r, and the
            // disc of 0.6 r closes the middle. Each arc opens its own sub-path, or Cairo would
            // join it to the previous one with a line.
            for (int i = 0; i < 6; ++i) {
                double a = i * M_PI / 3;
                cairo_new_sub_path(cr);
                cairo_arc(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5, r * 0.5, 0, 2 * M_PI);
            }
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r * 0.6, 0, 2 * M_PI);
            // The circles overlap and run the same way round, so the winding rule fills their
            // union; even-odd would leave holes.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            break;
    }
}

// A raised bubble is a glossy dome; a popped one is a dark dent with a rim.
void drawBubble(cairo_t* cr, const std::string& key, bool popped, double cx, double cy, double r) {
    Rgba c = bubbleColor(keyColour(key));
    BubbleShape shape = shapeOfSet(keySet(key));
    bubblePath(cr, shape, cx, cy + r * 0.06, r);
    fill(cr, shade(c, -0.45));
    if (!popped) {
        bubblePath(cr, shape, cx, cy - r * 0.02, r * 0.94);
        fillRadial(cr, cx - r * 0.3, cy - r * 0.35, r * 1.4, shade(c, 0.5), shade(c, -0.05));
        // The highlight is a circle squashed to half axes of 0.3 r and 0.165 r. Cairo's saved
        // state does not include the path, so the ellipse outlives the restore and is filled
        // afterwards.
        cairo_save(cr);
        cairo_translate(cr, cx - r * 0.28, cy - r * 0.42);
        cairo_rotate(cr, -0.5);
        cairo_scale(cr, 1.0, 0.55);
        circle(cr, 0, 0, r * 0.3);
        cairo_restore(cr);
        fill(cr, hex(0xffffff, 0.6));
    } else {
        bubblePath(cr, shape, cx, cy, r * 0.9);
        fillRadial(cr, cx + r * 0.2, cy + r * 0.25, r * 1.3, shade(c, 0.15), shade(c, -0.55));
        bubblePath(cr, shape, cx, cy + r * 0.04, r * 0.62);
        fillRadial(cr, cx, cy + r * 0.2, r * 0.8, shade(c, -0.1), shade(c, -0.6));
        cairo_save(cr);
        cairo_translate(cr, cx + r * 0.15, cy + r * 0.45);
        cairo_scale(cr, 1.0, 0.4);
        circle(cr, 0, 0, r * 0.35);
        cairo_restore(cr);
        fill(cr, hex(0xffffff, 0.25));
    }
}

// Draws the board outline: one disc per bubble joined to its near neighbours
// by round bars, so any layout becomes one soft tray with scalloped edges.
void trayShape(cairo_t* cr, const std::vector<Point>& pixels, double radius) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, radius * 2);
    cairo_new_path(cr);
    for (size_t i = 0; i < pixels.size(); ++i)
        for (size_t j = i + 1; j < pixels.size(); ++j) {
            double dx = pixels[i].x - pixels[j].x, dy = pixels[i].y - pixels[j].y;
            // At the usual spacing of 93 a diagonal neighbour is about 132 away and gets joined;
            // the next but one in a row, at 186, does not.
            if (dx * dx + dy * dy < 140.0 * 140.0) {
                cairo_move_to(cr, pixels[i].x, pixels[i].y);
                cairo_line_to(cr, pixels[j].x, pixels[j].y);
            }
        }
    cairo_stroke(cr);
    for (const Point& p : pixels) {
        circle(cr, p.x, p.y, radius);
        cairo_fill(cr);
    }
}

// Paints the tray shape in one colour (or pattern) without darker overlaps.
void paintTray(cairo_t* cr, const std::vector<Point>& pixels, double radius, double dy, cairo_pattern_t* source,
               double alpha) {
    // The tray is drawn opaque into a group that then serves as a mask, so overlapping bars and
    // discs cannot add up. Popping the group also undoes the translate: dy moves the shape but not
    // the source pattern.
    cairo_push_group(cr);
    cairo_translate(cr, 0, dy);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    trayShape(cr, pixels, radius);
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_set_source(cr, source);
    // The masked colour is collected in a second group and painted once with alpha, so a shadow at
    // 0.28 is equally strong all over.
    cairo_push_group(cr);
    cairo_mask(cr, mask);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(mask);
}

void drawBoard(cairo_t* cr, int w, int h, const PopitBoard& board, const std::vector<Point>* bubbles) {
    Rgba body = boardColour(board.level);
    if (!bubbles || bubbles->empty()) {
        // No layout known: a plain tray filling the board's square.
        double radius = w * 0.16;
        roundedRect(cr, 8, 18, w - 16, h - 26, radius);
        fill(cr, hex(0x000000, 0.25));
        roundedRect(cr, 8, 8, w - 16, h - 26, radius);
        fill(cr, shade(body, -0.3));
        roundedRect(cr, 22, 20, w - 44, h - 54, radius * 0.85);
        fillVertical(cr, 8, h - 8, shade(body, 0.3), shade(body, -0.05));
        return;
    }
    // The picture is centred on the board's place on the table.
    std::vector<Point> pixels;
    // Table y grows upwards and picture y downwards. In a 768 picture the table point (477, 643)
    // lands at x = 477 and y = 384 - (643 - 550) = 291.
    for (const Point& p : *bubbles) pixels.push_back({p.x - kBoardCentreX + w / 2.0, h / 2.0 - (p.y - kBoardCentreY)});
    auto solid = [](const Rgba& c) { return cairo_pattern_create_rgba(c.r, c.g, c.b, c.a); };
    cairo_pattern_t* shadow = solid(hex(0x000000));
    cairo_pattern_t* rim = solid(shade(body, -0.35));
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 0, 0, h);
    Rgba top = shade(body, 0.35), bottom = shade(body, -0.05);
    cairo_pattern_add_color_stop_rgba(face, 0, top.r, top.g, top.b, 1);
    cairo_pattern_add_color_stop_rgba(face, 1, bottom.r, bottom.g, bottom.b, 1);
    // Painted back to front. The face has a radius 8 smaller than the rim and sits 3 higher, which
    // leaves 8 of rim at the sides, 5 above and 11 below.
    paintTray(cr, pixels, 58, 9, shadow, 0.28);
    paintTray(cr, pixels, 58, 0, rim, 1.0);
    paintTray(cr, pixels, 50, -3, face, 1.0);
    cairo_pattern_destroy(shadow);
    cairo_pattern_destroy(rim);
    cairo_pattern_destroy(face);
    // A socket under every bubble.
    for (const Point& p : pixels) {
        // Sockets are 76 across, 4 more than a bubble picture and just under the least spacing of
        // 77. The circle is laid down twice because filling uses up the path.
        circle(cr, p.x, p.y + 1, kBubbleSize / 2.0 + 2);
        fill(cr, shade(body, -0.22));
        circle(cr, p.x, p.y + 1, kBubbleSize / 2.0 + 2);
        stroke(cr, hex(0xffffff, 0.35), 2);
    }
}

// The shop's picture of a board: the board itself in miniature, with its
// bubbles in their key colours; a plain grid when the layout is unknown.
void drawThumbnail(cairo_t* cr, int w, int h, const PopitBoard& board, const std::vector<Point>* bubbles) {
    Rgba body = boardColour(board.level);
    std::vector<std::string> keys;
    // Unrolls the runs into one key per bubble, so a run of 3 adds its key three times and the
    // i-th key belongs to the i-th position.
    for (const PopItKeyRun& run : board.runs)
        for (int k = 0; k < run.count; ++k) keys.push_back(run.key);
    if (bubbles && bubbles->size() == keys.size()) {
        // At a width of 112 the scale is 104 / 768, about 0.135, and a bubble of 72 shrinks to
        // roughly 10 pixels. Scaling through Cairo lets drawBoard keep its fixed radii.
        const double scale = (w - 8.0) / kBoardSize;
        cairo_save(cr);
        cairo_translate(cr, 4, 4);
        cairo_scale(cr, scale, scale);
        drawBoard(cr, kBoardSize, kBoardSize, board, bubbles);
        for (size_t i = 0; i < keys.size(); ++i) {
            const Point& p = (*bubbles)[i];
            circle(cr, p.x - kBoardCentreX + kBoardSize / 2.0, kBoardSize / 2.0 - (p.y - kBoardCentreY),
                   kBubbleSize / 2.0);
            fill(cr, bubbleColor(keyColour(keys[i])));
        }
        cairo_restore(cr);
        return;
    }
    roundedRect(cr, 6, 6, w - 12, h - 12, 18);
    fillPreserve(cr, shade(body, 0.15));
    stroke(cr, shade(body, -0.35), 4);
    int n = static_cast<int>(keys.size());
    // Needs at least one key, as cols is a divisor. Ten keys give 4 columns and (10 + 3) / 4 = 3
    // rows; in a 112 pixel picture the cell is then min(84 / 4, 84 / 3) = 21.
    int cols = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    int rows = (n + cols - 1) / cols;
    double cell = std::min((w - 28.0) / cols, (h - 28.0) / rows);
    for (int i = 0; i < n; ++i) {
        int r = i / cols, c = i % cols;
        double cx = w / 2.0 + (c - (cols - 1) / 2.0) * cell, cy = h / 2.0 + (r - (rows - 1) / 2.0) * cell;
        drawBubble(cr, keys[i], false, cx, cy, cell * 0.44);
    }
}

// The formulas suit frames 1 to 3: spread grows 27, 40, 53, alpha falls 1, 0.7, 0.4 and the ring
// thins from 4 to 2. Each frame turns the stars by another 0.2 radians.
void blastFrame(cairo_t* cr, int w, int h, int frame) {
    double cx = w / 2.0, cy = h / 2.0;
    double spread = 14 + frame * 13, alpha = 1.0 - (frame - 1) * 0.3;
    for (int i = 0; i < 10; ++i) {
        double a = i * M_PI / 5 + frame * 0.2;
        double x = cx + std::cos(a) * spread, y = cy + std::sin(a) * spread;
        star(cr, x, y, 9 - frame * 1.5, 4 - frame * 0.6, 4, a);
        fill(cr, hex(i % 2 ? 0xfff3a0 : 0xffffff, alpha));
    }
    circle(cr, cx, cy, spread * 0.8);
    stroke(cr, hex(0xffffff, alpha * 0.7), 5 - frame);
    if (frame == 1) {
        star(cr, cx, cy, 22, 8, 8);
        fill(cr, hex(0xffffff, 0.95));
    }
}

}  // namespace

// Reads the layouts at once but draws nothing: the pictures become jobs that run later, so what
// they need is captured by value.
void addPopitImages(JobList& jobs, const Inputs& inputs) {
    std::shared_ptr<const Positions> positions = readPositions(inputs.popitPositions);

    addImage(jobs, "pop_it_bg.png", 768, 1240, [](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        fillVertical(cr, 0, h, hex(0xffc1e3), hex(0xb9a6ff));
        Rng rng("pop_it_bg");
        for (int i = 0; i < 70; ++i) {
            circle(cr, rng.range(0, w), rng.range(0, h), rng.range(6, 30));
            fill(cr, hex(0xffffff, 0.16));
        }
    });
    addImage(jobs, "home_btn.png", 90, 90, [](cairo_t* cr, int w, int h) {
        disc(cr, w / 2.0, h / 2.0 + 2, w / 2.0 - 2, pal::kOrange, 3);
        iconHouse(cr, w / 2.0, h / 2.0, 52, pal::kWhite);
    });
    for (const PopitBoard& board : kPopitBoards) {
        const std::vector<Point>* bubbles = nullptr;
        auto found = positions->find(board.level);
        if (found != positions->end()) bubbles = &found->second;
        // The bubbles pointer leads into the map that positions owns. The drawing code does not
        // name positions, but the copy in the capture list keeps the map alive after this function
        // returns, so it must stay there.
        addImage(jobs, "obj_" + std::to_string(board.boardNumber) + ".png", kBoardSize, kBoardSize,
                 [board, bubbles, positions](cairo_t* cr, int w, int h) { drawBoard(cr, w, h, board, bubbles); });
        // A tab holds 25 thumbnails and both numbers count from 1: level 30 gives
        // pnlPopit_2_6.png.
        int tab = board.level / 25, item = board.level % 25;
        addImage(jobs, "pnlPopit_" + std::to_string(tab + 1) + "_" + std::to_string(item + 1) + ".png", 112, 112,
                 [board, bubbles, positions](cairo_t* cr, int w, int h) { drawThumbnail(cr, w, h, board, bubbles); });
    }
    // Boards can share keys; the set makes sure that each bubble file is queued once.
    std::set<std::string> keys;
    for (const PopitBoard& board : kPopitBoards)
        for (const PopItKeyRun& run : board.runs) keys.insert(run.key);
    for (const std::string& key : keys) {
        for (bool popped : {false, true}) {
            addImage(jobs, (popped ? "tap_" : "") + key + ".png", kBubbleSize, kBubbleSize,
                     [key, popped](cairo_t* cr, int w, int h) {
                         // The radius of 32 leaves a margin of 4, enough for the dark copy of a
                         // round bubble, which sits about 2 pixels lower.
                         drawBubble(cr, key, popped, w / 2.0, h / 2.0, w / 2.0 - 4);
                     });
        }
    }
    for (int frame = 1; frame <= 3; ++frame) {
        addImage(jobs, "partical_blast_" + std::to_string(frame) + ".png", 110, 110,
                 [frame](cairo_t* cr, int w, int h) { blastFrame(cr, w, h, frame); });
    }
    for (int k = 1; k <= 3; ++k) {
        addImage(jobs, "coin_bonus_" + std::to_string(k) + ".png", 150, 64, [k](cairo_t* cr, int w, int h) {
            coin(cr, 30, h / 2.0, 26);
            word(cr, "+" + std::to_string(25 * k), 100, h / 2.0, 44, 90, pal::kYellow, hex(0x8a4a05));
        });
    }
    addImage(jobs, "panel_box_select.png", kPanelBoxWidth, 136, [](cairo_t* cr, int w, int h) {
        roundedRect(cr, 4, 4, w - 8, h - 8, 22);
        // The same outline is stroked twice, 10 wide and translucent, then 5 wide and opaque,
        // which leaves a soft edge of 2.5 pixels on either side.
        stroke(cr, hex(0xffd23f, 0.45), 10);
        roundedRect(cr, 4, 4, w - 8, h - 8, 22);
        stroke(cr, hex(0xffb300), 5);
        disc(cr, w - 20, 20, 16, pal::kGreen, 2);
        iconCheck(cr, w - 20, 18, 22, pal::kWhite);
    });
    addImage(jobs, "p_obj_icon_2.png", 60, 60,
             [](cairo_t* cr, int w, int h) { miniPopIt(cr, w / 2.0, h / 2.0, 56, 46); });
}

}  // namespace assetgen
