// Authors the bubble positions of the pop-it boards that have no positions of
// their own in the board table, and writes them as "popit_positions.txt":
// one line per bubble, "level bubble x y", two decimals, in the table frame
// (board picture centred at (384, 550)).
//
// Each board picks an outline (round, diamond, oval, square, heart) by its
// board number. Bubbles sit on a hexagonal lattice of pitch 93 around the
// centre; the N lattice points that lie deepest inside the outline are taken,
// numbered row by row from the top, and shaken by a couple of units so the
// rows look hand-placed. The output is the same on every run.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "popit/PopItBoardTable.h"

namespace {

constexpr float kPitch = 93.0f;
constexpr float kRowStep = 80.54f;  // 93 * sqrt(3) / 2
constexpr float kCentreX = 384.0f;
constexpr float kCentreY = 550.0f;
constexpr float kMinX = 46.08f, kMaxX = 719.64f;
constexpr float kMinY = 216.24f, kMaxY = 891.29f;

struct Point {
    float x, y;
};

enum class Outline { Round, Diamond, Oval, Square, Heart };

// How far a point lies from the centre in the outline's own measure; the
// points with the smallest values are inside first.
float outlineDepth(Outline outline, float dx, float dy) {
    switch (outline) {
        case Outline::Round: return std::sqrt(dx * dx + dy * dy);
        case Outline::Diamond: return std::fabs(dx) + std::fabs(dy) * 1.15f;
        case Outline::Oval: return std::sqrt(dx * dx / 1.44f + dy * dy);
        case Outline::Square: return std::max(std::fabs(dx), std::fabs(dy));
        case Outline::Heart: {
            // Two lobes above, a point below.
            const float lobe = std::min(std::hypot(dx - 95.0f, dy - 60.0f), std::hypot(dx + 95.0f, dy - 60.0f));
            const float tip = (std::fabs(dx) + std::max(0.0f, -dy + 40.0f)) * 0.8f;
            return std::min(lobe * 1.1f + 40.0f, tip + 60.0f);
        }
    }
    return 0.0f;
}

uint32_t mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// A shake in [-2.5, 2.5], fixed by the board, the bubble and the axis.
float shake(int board, int bubble, int axis) {
    const uint32_t h = mix(static_cast<uint32_t>(board * 7919 + bubble * 131 + axis * 17 + 1));
    return (static_cast<float>(h % 1001) / 1000.0f - 0.5f) * 5.0f;
}

std::vector<Point> lattice() {
    std::vector<Point> points;
    for (int row = -4; row <= 4; ++row) {
        const float y = kCentreY + static_cast<float>(row) * kRowStep;
        const float offset = (row % 2 != 0) ? kPitch * 0.5f : 0.0f;
        for (int col = -5; col <= 5; ++col) {
            const float x = kCentreX + offset + static_cast<float>(col) * kPitch;
            if (x - 3.0f >= kMinX && x + 3.0f <= kMaxX && y - 3.0f >= kMinY && y + 3.0f <= kMaxY)
                points.push_back({x, y});
        }
    }
    return points;
}

std::vector<Point> layBoard(const PopItBoardRecord& board) {
    static const Outline kOutlines[] = {Outline::Round, Outline::Diamond, Outline::Oval, Outline::Square,
                                        Outline::Heart};
    const Outline outline = kOutlines[board.boardNumber % 5];
    std::vector<Point> points = lattice();
    std::stable_sort(points.begin(), points.end(), [&](const Point& a, const Point& b) {
        return outlineDepth(outline, a.x - kCentreX, a.y - kCentreY) <
               outlineDepth(outline, b.x - kCentreX, b.y - kCentreY);
    });
    points.resize(static_cast<size_t>(board.bubbleCount));
    // Number the bubbles in rows from the top, left to right.
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        if (std::fabs(a.y - b.y) > 1.0f) return a.y > b.y;
        return a.x < b.x;
    });
    for (size_t i = 0; i < points.size(); ++i) {
        points[i].x += shake(board.boardNumber, static_cast<int>(i), 0);
        points[i].y += shake(board.boardNumber, static_cast<int>(i), 1);
    }
    return points;
}

// Board 158 (level 43) has its first bubble at a fixed place: move the whole
// layout there.
void pinFirstBubble(std::vector<Point>& points, Point target) {
    const float dx = target.x - points[0].x;
    const float dy = target.y - points[0].y;
    for (Point& p : points) {
        p.x += dx;
        p.y += dy;
    }
}

// The boards together span the whole frame: the outermost bubble on each
// side is moved out to the frame's edge. Moving a board's outermost bubble
// further out along one axis only takes it further from the rest of its board.
void reachFrameEdges(std::vector<std::vector<Point>>& boards) {
    struct Edge {
        bool horizontal;
        bool low;
        float target;
    };
    const Edge edges[] = {{true, true, kMinX}, {true, false, kMaxX}, {false, true, kMinY}, {false, false, kMaxY}};
    for (const Edge& edge : edges) {
        Point* best = nullptr;
        for (size_t level = 0; level < boards.size(); ++level) {
            for (size_t i = 0; i < boards[level].size(); ++i) {
                if (level == 43 && i == 0) continue;  // placed where it must be
                Point& p = boards[level][i];
                const float v = edge.horizontal ? p.x : p.y;
                const float b = best ? (edge.horizontal ? best->x : best->y) : 0.0f;
                if (!best || (edge.low ? v < b : v > b)) best = &p;
            }
        }
        if (!best) continue;
        (edge.horizontal ? best->x : best->y) = edge.target;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: popit_positions <output file>\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<std::vector<Point>> boards(kPopItLevelCount);
    for (const PopItBoardRecord& board : kPopItBoards) {
        if (!popItUsesPositionsAsset(board.level)) continue;
        boards[board.level] = layBoard(board);
        if (board.level == 43) pinFirstBubble(boards[board.level], {148.48f, 710.68f});
    }
    reachFrameEdges(boards);
    // One line per bubble and nothing else: level, bubble, x, y (table frame).
    for (const PopItBoardRecord& board : kPopItBoards) {
        const std::vector<Point>& points = boards[board.level];
        for (size_t i = 0; i < points.size(); ++i)
            std::fprintf(out, "%d %zu %.2f %.2f\n", board.level, i, points[i].x, points[i].y);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
