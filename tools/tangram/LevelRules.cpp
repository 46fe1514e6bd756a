/*
 * Judges bubble-tangram levels against fixed numeric rules and appends a text to a fault list
 * where one is broken. checkLevel() first runs checkLevelShapes(), which looks at the pieces and
 * their fit on the board, and then tests the tray: bounds, distances and the pack's own layout.
 * checkAcross() compares levels with one another through keys that ignore position and order.
 * Pieces are offsets on a lattice of columns and half rows; the board is 8 columns by 6 rows of
 * it, and the tray scales it by 36 and 20.8.
 */
#include "LevelRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace tangram {

namespace {

// Slack for limits quoted to one or two decimals.
constexpr double kSlack = 0.01;

// Indexed by pack number, so the order of the rows matters. A leftmost or rightmost pair of 0, 0
// means that the pack has no such band. The second pair of column and height limits applies to
// pieces with a fixed width or height feature: pack 4 allows 4 columns and a height of 6 as a
// rule, 5 and 7 with the feature.
const PackRules kRules[kPackCount] = {
    // anchors x, y      tray x, y                  distance  leftmost  rightmost  a, b ranges    cols h  featured
    // mirrors
    {68, 724, 102, 176, 41, 739, 102, 241.8, 57.8, 0, 0, 0, 0, -9, 9, -12, 12, 4, 6, 5, 6, false},
    {45, 716, 82, 216, 23, 743, 82, 258.4, 61.8, 0, 0, 0, 0, -9, 9, -12, 12, 4, 8, 5, 8, true},
    {50, 725, 100, 227, 23, 746, 93.6, 253.8, 49.65, 0, 0, 0, 0, -9, 9, -12, 12, 6, 11, 6, 11, true},
    {54, 725, 90, 242, 30, 742, 90, 245.2, 41.5, 54, 160, 590, 725, -3, 3, -3, 5, 6, 8, 6, 8, false},
    {17, 733, 109, 242, 17, 742, 83.6, 252.2, 52.0, 17, 143, 657, 733, -3, 3, -3, 5, 4, 6, 5, 7, false},
    {40, 734, 116, 230, 25, 736, 82.4, 251.8, 54.3, 40, 143, 629, 734, -3, 3, -3, 6, 4, 7, 5, 8, true},
};

// Whole-table anchor limits.
constexpr int kTableXMin = 17, kTableXMax = 734, kTableYMin = 82, kTableYMax = 242;

std::string where(const Level& l) { return "pack " + std::to_string(l.pack) + " level " + std::to_string(l.level); }
std::string where(const Level& l, int i) { return where(l) + " piece " + std::to_string(i); }

// The box around a piece in lattice units. Columns are counted inclusively and height is a
// difference in half rows, so a single bubble has 1 column and height 0.
struct Extent {
    int aMin, aMax, bMin, bMax;
    int columns() const { return aMax - aMin + 1; }
    int height() const { return bMax - bMin; }
};

Extent extentOf(const Piece& p) {
    // Starting from zero puts bubble 0's place at (0, 0) inside the box, so aMin and bMin are
    // never positive and aMax and bMax never negative.
    Extent e{0, 0, 0, 0};
    for (int j = 0; j < p.bubbles; ++j) {
        e.aMin = std::min(e.aMin, p.offsets[j].a);
        e.aMax = std::max(e.aMax, p.offsets[j].a);
        e.bMin = std::min(e.bMin, p.offsets[j].b);
        e.bMax = std::max(e.bMax, p.offsets[j].b);
    }
    return e;
}

// Widens both ends by the slack, since sums of 36, 20.8 and 10.4 multiples are compared with
// rounded limits.
bool inRange(double v, double lo, double hi) { return v >= lo - kSlack && v <= hi + kSlack; }

// Built as a key so that the comparison does not depend on which bubble is bubble 0 or on the
// order in which the bubbles are listed.
ShapeKey zigzagKey() {
    Piece z;
    z.bubbles = 5;
    const LatticeOffset o[5] = {{0, 0}, {1, -1}, {2, 0}, {3, -1}, {4, 0}};
    std::copy(o, o + 5, z.offsets);
    return shapeKey(z);
}

// Says whether the piece gets the wider column limit; the exact width is tested feature by feature
// in checkPieceShape().
bool widthFeature(const Level& l, int i) {
    return featureOf(l.pack, l.level, i, PieceFeature::Zigzag) ||
           featureOf(l.pack, l.level, i, PieceFeature::ColumnSpan) ||
           featureOf(l.pack, l.level, i, PieceFeature::ARange);
}

bool heightFeature(const Level& l, int i) { return featureOf(l.pack, l.level, i, PieceFeature::BRange) != nullptr; }

// Declared ahead because checkLevel() calls them, while their bodies stand in the second unnamed
// namespace further down.
void checkTray(const Level& l, std::vector<std::string>& faults);
void checkPackLayout(const Level& l, std::vector<std::string>& faults);

}  // namespace

// Turns a lattice point into a cell number from 0 to 47, row by row from the top, or -1 when it is
// off the board. Odd columns sit half a row lower, which the (a & 1) term takes out. For (3, -5),
// t is 5 - 1 = 4, so the row is 2 and the cell 2 * 8 + 3 = 19.
int boardCellAt(int a, int b) {
    if (a < 0 || a > 7) return -1;
    const int t = -b - (a & 1);
    // A negative t lies above the top row, and an odd one is a point between cells, which no
    // lattice shape can occupy.
    if (t < 0 || (t & 1)) return -1;
    const int row = t / 2;
    if (row > 5) return -1;
    return row * 8 + a;
}

// The inverse of boardCellAt() for cells 0 to 47: cell 19 is column 3, row 2, and gives (3, -5)
// again. b falls as the rows go down, so up is positive, as in the piece offsets.
LatticeOffset boardCellLattice(int cell) {
    const int column = cell % 8, row = cell / 8;
    return {column, -2 * row - (column & 1)};
}

// Reduces a piece to its bare shape: transform, shift so that the smallest a and b are 0, then
// sort. Transform 1 mirrors left to right, 2 top to bottom, 3 does both, and other values leave
// the piece as it is. The offsets (0, 0) and (1, -1) become (0, 1) and (1, 0), whichever is listed
// first.
ShapeKey shapeKey(const Piece& piece, int transform) {
    ShapeKey key;
    for (int j = 0; j < piece.bubbles; ++j) {
        int a = piece.offsets[j].a, b = piece.offsets[j].b;
        if (transform == 1 || transform == 3) a = -a;
        if (transform == 2 || transform == 3) b = -b;
        key.emplace_back(a, b);
    }
    // The minimum search below reads the first entry, so a piece without bubbles has to leave
    // here.
    if (key.empty()) return key;
    int aMin = key[0].first, bMin = key[0].second;
    for (auto& p : key) {
        aMin = std::min(aMin, p.first);
        bMin = std::min(bMin, p.second);
    }
    // Any two translates of one lattice shape land on the same key.
    for (auto& p : key) {
        p.first -= aMin;
        p.second -= bMin;
    }
    // Sorted after the shift, so that the order in which the bubbles are listed drops out of the
    // key.
    std::sort(key.begin(), key.end());
    return key;
}

// The same transform is applied to all pieces, and sorting removes their numbering. Each piece is
// shifted on its own, so the key says which shapes a level has and nothing about where they lie on
// the board.
std::vector<ShapeKey> levelKey(const Level& level, int transform) {
    std::vector<ShapeKey> keys;
    for (int i = 0; i < level.pieces; ++i) keys.push_back(shapeKey(level.piece[i], transform));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Lists the board cells covered by the solved level in rising order. The result is empty if a
// solution cell is invalid, a bubble falls off the board or two bubbles share a cell, so callers
// can detect all three by comparing its size with the bubble count.
std::vector<int> silhouette(const Level& level) {
    std::vector<int> cells;
    for (int i = 0; i < level.pieces; ++i) {
        if (level.solution[i] < 0 || level.solution[i] > 47) return {};
        const LatticeOffset base = boardCellLattice(level.solution[i]);
        for (int j = 0; j < level.piece[i].bubbles; ++j) {
            const int c = boardCellAt(base.a + level.piece[i].offsets[j].a, base.b + level.piece[i].offsets[j].b);
            if (c < 0) return {};
            cells.push_back(c);
        }
    }
    std::sort(cells.begin(), cells.end());
    // After sorting, a cell used twice stands next to itself.
    if (std::adjacent_find(cells.begin(), cells.end()) != cells.end()) return {};
    return cells;
}

// One column is 36 wide and one half row 20.8 high. The tray placement in the generator repeats
// these two numbers and must be changed with them.
TrayPoint trayPoint(const Piece& piece, int bubble) {
    return {piece.anchorX + 36.0 * piece.offsets[bubble].a, piece.anchorY + 20.8 * piece.offsets[bubble].b};
}

// The index is not checked, here or in profileOf(); checkLevelShapes() tests pack and level before
// it looks anything up.
const PackRules& packRules(int pack) { return kRules[pack]; }

const LevelProfile& profileOf(int pack, int level) { return kPackProfiles[pack][level]; }

// Scans the feature table and returns the first match, or null if the piece lacks the feature. The
// pointer refers to the table entry itself, so callers can read its values directly.
const PieceFeature* featureOf(int pack, int level, int piece, PieceFeature::Kind kind) {
    for (const PieceFeature& f : kPieceFeatures)
        if (f.pack == pack && f.level == level && f.piece == piece && f.kind == kind) return &f;
    return nullptr;
}

// Checks one piece without its anchor. Apart from a bad bubble count, a fault does not end the
// checks, so one call can report several.
void checkPieceShape(const Level& l, int i, std::vector<std::string>& faults) {
    const Piece& p = l.piece[i];
    const PackRules& rules = kRules[l.pack];
    auto fault = [&](const std::string& what) { faults.push_back(where(l, i) + ": " + what); };

    // The count bounds the loops over offsets below, so nothing else is tested when it is out of
    // range.
    if (p.bubbles < 1 || p.bubbles > kMaxBubbles) {
        fault("bubble count " + std::to_string(p.bubbles) + " outside 1 to 9");
        return;
    }
    if (p.offsets[0].a != 0 || p.offsets[0].b != 0) fault("bubble 0 is not at (0, 0)");
    std::set<std::pair<int, int>> seen;
    for (int j = 0; j < p.bubbles; ++j) {
        const LatticeOffset o = p.offsets[j];
        // On the lattice a and b are both even or both odd: (1, 1) and (0, 2) are points, (0, 1)
        // is not. The neighbour steps keep this parity.
        if ((o.a + o.b) & 1)
            fault("offset (" + std::to_string(o.a) + ", " + std::to_string(o.b) + ") is not a lattice point");
        if (!seen.insert({o.a, o.b}).second) fault("offset listed twice");
        if (o.a < rules.aMin || o.a > rules.aMax || o.b < rules.bMin || o.b > rules.bMax)
            fault("offset outside the pack's range");
    }
    // Connected through the six neighbour steps.
    std::set<std::pair<int, int>> reached{{0, 0}};
    std::vector<std::pair<int, int>> todo{{0, 0}};
    while (!todo.empty()) {
        auto [a, b] = todo.back();
        todo.pop_back();
        const int steps[6][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {0, 2}, {0, -2}};
        for (auto& s : steps) {
            std::pair<int, int> n{a + s[0], b + s[1]};
            if (seen.count(n) && reached.insert(n).second) todo.push_back(n);
        }
    }
    // seen holds every distinct offset, so a smaller reached set means that some bubble has no
    // chain of neighbours back to bubble 0.
    if (reached.size() != seen.size()) fault("piece is not connected");

    const Extent e = extentOf(p);
    const int maxColumns = widthFeature(l, i) ? rules.maxColumnsFeatured : rules.maxColumns;
    const int maxHeight = heightFeature(l, i) ? rules.maxHeightFeatured : rules.maxHeight;
    if (e.columns() > maxColumns) fault("spans " + std::to_string(e.columns()) + " columns");
    if (e.height() > maxHeight) fault("spans " + std::to_string(e.height()) + " half rows");

    // Bubble 0 within its own column.
    int ownColumnMin = 0;
    bool below = false;
    for (int j = 0; j < p.bubbles; ++j)
        if (p.offsets[j].a == 0) {
            ownColumnMin = std::min(ownColumnMin, p.offsets[j].b);
            if (p.offsets[j].b == -2) below = true;
        }
    if (l.pack == 0) {
        // Bubble 0 at the bottom of its column, that column listed first, bottom up.
        int k = 0;
        // k bubbles stand in column 0, and the first k offsets must then be (0, 0), (0, 2), (0, 4)
        // and so on. That rules out gaps, bubbles under bubble 0 and a different listing order in
        // one test.
        for (int j = 0; j < p.bubbles; ++j)
            if (p.offsets[j].a == 0) ++k;
        for (int j = 0; j < k; ++j)
            if (p.offsets[j].a != 0 || p.offsets[j].b != 2 * j) {
                fault("does not begin with bubble 0's column from the bottom up");
                break;
            }
        if (p.bubbles < 4 || p.bubbles > 5) fault("beginner pieces hold four or five bubbles");
        // The limit for featured pieces is five columns in this pack, so a piece with another
        // width feature would pass the general test; this one keeps the width for the zigzag.
        if (e.columns() == 5 && !featureOf(l.pack, l.level, i, PieceFeature::Zigzag))
            fault("only the zigzag spans five columns");
    }
    if (l.pack == 1 || l.pack == 2) {
        if (ownColumnMin < -2) fault("bubble 0 more than one step above the bottom of its column");
    }
    // Works in both directions: a piece with the feature must have the bubble at (0, -2), and a
    // piece without it must not.
    if (l.pack == 1 && below != (featureOf(l.pack, l.level, i, PieceFeature::BubbleBelow) != nullptr))
        fault(below ? "bubble below bubble 0 where the pack has none" : "missing the bubble below bubble 0");

    for (const PieceFeature& f : kPieceFeatures) {
        if (f.pack != l.pack || f.level != l.level || f.piece != i) continue;
        switch (f.kind) {
            case PieceFeature::Zigzag: {
                // Built on first use and then kept, since the key is the same for every level.
                static const ShapeKey zigzag = zigzagKey();
                if (shapeKey(p) != zigzag) fault("is not the zigzag of five");
                // The key ignores which bubble is bubble 0, so this adds that it must be one of
                // the three in the upper row.
                if (e.bMax != 0) fault("zigzag has bubbles above bubble 0");
                break;
            }
            case PieceFeature::LastBubbleX: break;  // needs the anchor: checked with the tray
            case PieceFeature::ColumnSpan:
                if (e.columns() != f.value[0]) fault("must span " + std::to_string(f.value[0]) + " columns");
                break;
            case PieceFeature::BubbleBelow:
                if (!below) fault("must have a bubble right below bubble 0");
                break;
            case PieceFeature::ARange:
                // Both ends must match exactly; a piece that stays inside the range without
                // reaching an end is a fault as well.
                if (e.aMin != f.value[0] || e.aMax != f.value[1]) fault("column range differs from the fixed one");
                break;
            case PieceFeature::BRange:
                if (e.bMin != f.value[0] || e.bMax != f.value[1]) fault("height range differs from the fixed one");
                break;
        }
    }
}

// Runs every check on one level. Faults are appended to what the list already holds, so a caller
// can collect them over many levels, or pass an empty list to judge a single one.
void checkLevel(const Level& l, std::vector<std::string>& faults) {
    const size_t before = faults.size();
    checkLevelShapes(l, faults);
    // Shape faults alone do not stop the tray checks. Leaving is needed only when pack, level or
    // piece count is wrong, because the tray checks use them as indexes. The profile is compared
    // last, after the range tests have shown that it can be looked up.
    if (faults.size() > before && (l.pack < 0 || l.pack >= kPackCount || l.level < 0 ||
                                   l.level >= kPackLevelCount[l.pack] || l.pieces != profileOf(l.pack, l.level).pieces))
        return;
    checkTray(l, faults);
    checkPackLayout(l, faults);
}

// Covers everything that can be judged without anchors, so the generator can reject shapes before
// it lays out a tray.
void checkLevelShapes(const Level& l, std::vector<std::string>& faults) {
    if (l.pack < 0 || l.pack >= kPackCount || l.level < 0 || l.level >= kPackLevelCount[l.pack]) {
        faults.push_back(where(l) + ": outside the table");
        return;
    }
    const LevelProfile& prof = profileOf(l.pack, l.level);
    auto fault = [&](const std::string& what) { faults.push_back(where(l) + ": " + what); };

    // The loops below read the profile's bubble counts and twin groups piece by piece, so the
    // counts have to agree first.
    if (l.pieces != prof.pieces) {
        fault("piece count " + std::to_string(l.pieces) + " differs from its profile");
        return;
    }
    if (l.pieces < 2 || l.pieces > kMaxPieces) fault("piece count outside 2 to 6");
    int total = 0;
    for (int i = 0; i < l.pieces; ++i) {
        if (l.piece[i].bubbles != prof.bubbles[i])
            fault("bubble count of piece " + std::to_string(i) + " differs from its profile");
        total += l.piece[i].bubbles;
        checkPieceShape(l, i, faults);
    }
    if (total != prof.total) fault("total differs from its profile");
    if (total > 48) fault("more bubbles than board cells");
    // silhouette() returns an empty list for an impossible placement, so any such level with
    // bubbles fails this size comparison.
    if (silhouette(l).size() != static_cast<size_t>(total))
        fault("placed on its solution, bubbles fall off the board or share cells");

    // Twins are equal in every offset; every other pair of pieces differs in shape.
    for (int i = 0; i < l.pieces; ++i)
        for (int k = i + 1; k < l.pieces; ++k) {
            const bool twins = prof.twinGroup[i] != 0 && prof.twinGroup[i] == prof.twinGroup[k];
            // Twins must match offset by offset, listing order included, which is stricter than
            // having the same shape.
            if (twins) {
                bool equal = l.piece[i].bubbles == l.piece[k].bubbles;
                for (int j = 0; equal && j < l.piece[i].bubbles; ++j)
                    equal = l.piece[i].offsets[j].a == l.piece[k].offsets[j].a &&
                            l.piece[i].offsets[j].b == l.piece[k].offsets[j].b;
                if (!equal) fault("pieces " + std::to_string(i) + " and " + std::to_string(k) + " must be identical");
            } else if (shapeKey(l.piece[i]) == shapeKey(l.piece[k])) {
                fault("pieces " + std::to_string(i) + " and " + std::to_string(k) + " share a shape");
            }
        }
}

namespace {

void checkTray(const Level& l, std::vector<std::string>& faults) {
    const PackRules& rules = kRules[l.pack];
    const LevelProfile& prof = profileOf(l.pack, l.level);
    auto fault = [&](const std::string& what) { faults.push_back(where(l) + ": " + what); };
    for (int i = 0; i < l.pieces; ++i) {
        const Piece& p = l.piece[i];
        const std::string name = "anchor of piece " + std::to_string(i);
        if (p.anchorX < rules.anchorXMin || p.anchorX > rules.anchorXMax || p.anchorY < rules.anchorYMin ||
            p.anchorY > rules.anchorYMax)
            fault(name + " outside the pack's range");
        if (p.anchorX < kTableXMin || p.anchorX > kTableXMax || p.anchorY < kTableYMin || p.anchorY > kTableYMax)
            fault(name + " outside the table's range");
        // Coinciding anchors are named on their own, in addition to the distance fault that
        // follows from them.
        for (int k = i + 1; k < l.pieces; ++k)
            if (p.anchorX == l.piece[k].anchorX && p.anchorY == l.piece[k].anchorY) fault("two anchors coincide");
        for (int j = 0; j < p.bubbles; ++j) {
            const TrayPoint t = trayPoint(p, j);
            if (!inRange(t.x, rules.trayXMin, rules.trayXMax) || !inRange(t.y, rules.trayYMin, rules.trayYMax))
                fault("a tray bubble of piece " + std::to_string(i) + " leaves the tray bounds");
        }
        for (int k = i + 1; k < l.pieces; ++k)
            for (int j = 0; j < p.bubbles; ++j)
                for (int m = 0; m < l.piece[k].bubbles; ++m) {
                    const TrayPoint s = trayPoint(p, j), t = trayPoint(l.piece[k], m);
                    const double d = std::hypot(s.x - t.x, s.y - t.y);
                    // Distances are measured between bubble centres across two different pieces;
                    // bubbles of one piece are not compared with each other.
                    if (d < rules.minTrayDistance - kSlack) {
                        char buf[96];
                        std::snprintf(buf, sizeof buf, "pieces %d and %d stand %.2f apart in the tray", i, k, d);
                        fault(buf);
                        // Ends the loop over j as well, so a pair of pieces that is too close is
                        // reported once and not for every pair of bubbles.
                        j = p.bubbles;
                        break;
                    }
                }
        // The last listed offset counts here, so bubble order matters for this feature. With a
        // value of 100 and the last bubble in column -2, the anchor has to be at 280, since 280 -
        // 180 = 100.
        if (const PieceFeature* f = featureOf(l.pack, l.level, i, PieceFeature::LastBubbleX))
            if (p.anchorX + 90 * p.offsets[p.bubbles - 1].a != f->value[0])
                fault("last bubble of piece " + std::to_string(i) + " not at its fixed x");
    }
    // A negative x in the entry leaves x open, while y is always compared. Entries for pieces the
    // level does not have are passed over.
    for (const FixedAnchor& f : kFixedAnchors)
        if (f.pack == l.pack && f.level == l.level && f.piece < l.pieces) {
            const Piece& p = l.piece[f.piece];
            if ((f.x >= 0 && p.anchorX != f.x) || p.anchorY != f.y)
                fault("anchor of piece " + std::to_string(f.piece) + " differs from its fixed value");
        }
    if (prof.trayOrder[0] >= 0) {
        // The order must be strict, so two anchors at the same x break it too.
        for (int k = 1; k < l.pieces; ++k)
            if (l.piece[prof.trayOrder[k - 1]].anchorX >= l.piece[prof.trayOrder[k]].anchorX) {
                fault("tray order differs from its profile");
                break;
            }
    }
    // Start values outside the anchor range, so the first piece replaces both.
    int leftmost = 100000, rightmost = -1;
    for (int i = 0; i < l.pieces; ++i) {
        leftmost = std::min(leftmost, l.piece[i].anchorX);
        rightmost = std::max(rightmost, l.piece[i].anchorX);
    }
    if (rules.leftmostMax > 0 && (leftmost < rules.leftmostMin || leftmost > rules.leftmostMax))
        fault("leftmost anchor outside its band");
    if (rules.rightmostMax > 0 && (rightmost < rules.rightmostMin || rightmost > rules.rightmostMax))
        fault("rightmost anchor outside its band");
}

// Pieces by anchor x, left to right.
std::vector<int> byX(const Level& l) {
    // Equal x values are ordered by piece number, which makes the result the same on every run and
    // platform.
    std::vector<int> order(l.pieces);
    for (int i = 0; i < l.pieces; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int p, int q) {
        return l.piece[p].anchorX != l.piece[q].anchorX ? l.piece[p].anchorX < l.piece[q].anchorX : p < q;
    });
    return order;
}

// Halfway between the centres of the leftmost and the rightmost bubble, hence 18, half of 36. With
// the anchor at 100 and columns -1 to 3, the ends are at 64 and 208 and the middle at 136.
double trayMidX(const Piece& p) {
    const Extent e = extentOf(p);
    return p.anchorX + 18.0 * (e.aMin + e.aMax);
}

// The same for heights, with 10.4 as half of 20.8.
double trayMidY(const Piece& p) {
    const Extent e = extentOf(p);
    return p.anchorY + 10.4 * (e.bMin + e.bMax);
}

// The two pieces must be direct neighbours in the order by x and at most 60 apart across, with
// equal x allowed. Which one is on top matters only if the profile sets pairOrdered. It must be
// called for a level with a pair, as it uses both entries as indexes.
void checkPair(const Level& l, const LevelProfile& prof, std::vector<std::string>& faults) {
    const std::vector<int> order = byX(l);
    const int p = prof.columnPair[0], q = prof.columnPair[1];
    const auto at = [&](int piece) { return std::find(order.begin(), order.end(), piece) - order.begin(); };
    if (std::abs(at(p) - at(q)) != 1 || std::abs(l.piece[p].anchorX - l.piece[q].anchorX) > 60)
        faults.push_back(where(l) + ": pieces " + std::to_string(p) + " and " + std::to_string(q) +
                         " do not share a tray column");
    if (prof.pairOrdered && l.piece[p].anchorY <= l.piece[q].anchorY)
        faults.push_back(where(l) + ": piece " + std::to_string(p) + " must stand above piece " + std::to_string(q));
}

// Tests the rules that differ from pack to pack. The generator narrows its ranges to the same
// bands before it places anything, so a number changed here has to change there as well.
void checkPackLayout(const Level& l, std::vector<std::string>& faults) {
    const LevelProfile& prof = profileOf(l.pack, l.level);
    auto fault = [&](const std::string& what) { faults.push_back(where(l) + ": " + what); };
    const std::vector<int> order = byX(l);
    const bool paired = prof.columnPair[0] >= 0;
    if (paired) checkPair(l, prof, faults);

    switch (l.pack) {
        case 0: {
            const BandRow* band = nullptr;
            // Pack 0 has one row of bands for each piece count it supports. Without a match there
            // are no limits to compare with, so the case ends after the fault.
            for (const BandRow& b : kBeginnerBands)
                if (b.pieces == l.pieces) band = &b;
            if (!band) {
                fault("no tray bands for its piece count");
                break;
            }
            // k is the place from the left and order[k] the piece standing there; bands belong to
            // places, features to pieces.
            for (int k = 0; k < l.pieces; ++k) {
                const Piece& p = l.piece[order[k]];
                if (p.anchorX < band->xMin[k] || p.anchorX > band->xMax[k])
                    fault("anchor " + std::to_string(k) + " from the left outside its x band");
                if (p.anchorY < band->yMin || p.anchorY > band->yMax) fault("anchor y outside its band");
                if (p.anchorY > 160 && !featureOf(l.pack, l.level, order[k], PieceFeature::Zigzag))
                    fault("only the zigzag pieces stand above y 160");
                if (k > 0 && p.anchorX - l.piece[order[k - 1]].anchorX < 101)
                    fault("neighbouring anchors closer than 101 across");
            }
            break;
        }
        case 1: {
            if (paired) {
                // Upper and lower are read from the actual heights, because without pairOrdered
                // either piece may be on top. At equal heights the second one counts as upper, and
                // one of the two then misses its band, as 82 to 123 and 184 to 216 do not meet.
                const int upper = l.piece[prof.columnPair[0]].anchorY > l.piece[prof.columnPair[1]].anchorY
                                      ? prof.columnPair[0]
                                      : prof.columnPair[1];
                const int lower = upper == prof.columnPair[0] ? prof.columnPair[1] : prof.columnPair[0];
                for (int i = 0; i < l.pieces; ++i) {
                    const int y = l.piece[i].anchorY;
                    const bool ok = i == upper   ? (y >= 184 && y <= 216)
                                    : i == lower ? (y >= 82 && y <= 123)
                                                 : (y >= 109 && y <= 166);
                    if (!ok) fault("anchor y of piece " + std::to_string(i) + " outside its band");
                }
                // The x bands below hold for levels without a shared column only.
                break;
            }
            static const int row4[4][2] = {{98, 133}, {260, 342}, {473, 565}, {605, 691}};
            static const int row5[5][2] = {{45, 111}, {169, 286}, {346, 444}, {511, 590}, {651, 716}};
            const int(*bands)[2] = l.pieces == 4 ? row4 : row5;
            const int yMin = l.pieces == 4 ? 110 : 119, yMax = l.pieces == 4 ? 190 : 183;
            // Tested before the bands are indexed, since they exist for four and five places only.
            if (l.pieces != 4 && l.pieces != 5) {
                fault("no tray row for its piece count");
                break;
            }
            for (int k = 0; k < l.pieces; ++k) {
                const Piece& p = l.piece[order[k]];
                if (p.anchorX < bands[k][0] || p.anchorX > bands[k][1])
                    fault("anchor " + std::to_string(k) + " from the left outside its x band");
                if (p.anchorY < yMin || p.anchorY > yMax) fault("anchor y outside its band");
            }
            break;
        }
        case 2: {
            static const double col4[4][2] = {{105, 142}, {287, 349}, {449, 512}, {628, 668}};
            static const double col5[5][2] = {{50, 134}, {152, 325}, {317, 488}, {502, 622}, {646, 722}};
            if (!paired) {
                // Pack 2 bands the visible middle of a piece, and pieces with lopsided offsets can
                // have their middles in another order than their anchors, so they are sorted
                // again.
                std::vector<int> byMid = order;
                std::sort(byMid.begin(), byMid.end(), [&](int p, int q) {
                    const double mp = trayMidX(l.piece[p]), mq = trayMidX(l.piece[q]);
                    return mp != mq ? mp < mq : p < q;
                });
                const double(*bands)[2] = l.pieces == 4 ? col4 : col5;
                for (int k = 0; k < l.pieces; ++k)
                    if (!inRange(trayMidX(l.piece[byMid[k]]), bands[k][0], bands[k][1]))
                        fault("tray column " + std::to_string(k) + " outside its band");
            }
            for (int i = 0; i < l.pieces; ++i) {
                const bool shared = paired && (i == prof.columnPair[0] || i == prof.columnPair[1]);
                const double mid = trayMidY(l.piece[i]);
                // A piece in a shared column may have its middle from 110.4 to 229.4, because two
                // are stacked there; the others stay nearer the row, from 132.0 to 206.8.
                if (shared ? !inRange(mid, 110.4, 229.4) : !inRange(mid, 132.0, 206.8))
                    fault("vertical middle of piece " + std::to_string(i) + " outside its band");
            }
            // One of the two may be larger; the fault is raised only when both hold more than
            // three bubbles.
            if (paired && l.piece[prof.columnPair[0]].bubbles > 3 && l.piece[prof.columnPair[1]].bubbles > 3)
                fault("a shared tray column needs a piece of at most three bubbles");
            break;
        }
        case 3: {
            int above = 0, below = 0;
            for (int i = 0; i < l.pieces; ++i) {
                const int y = l.piece[i].anchorY;
                // The row runs from 120 to 199, and the band above starts right after it at 200.
                // Below there is a gap: a y of 110 is off the row and in neither band, so it is a
                // fault.
                const bool off = y < 120 || y > 199;
                if (y >= 200 && y <= 242) ++above;
                else if (y >= 90 && y <= 100) ++below;
                else if (off)
                    fault("anchor y of piece " + std::to_string(i) + " between the row and its off-row bands");
                if (off && l.piece[i].bubbles > 3) fault("only pieces of one to three bubbles leave the row");
            }
            // The counts must match exactly, so a level with too few pieces off the row fails as
            // well as one with too many.
            if (above != prof.piecesAboveRow || below != prof.piecesBelowRow)
                fault("pieces off the tray row differ from its profile");
            break;
        }
        case 4:
            for (int i = 0; i < l.pieces; ++i) {
                const int y = l.piece[i].anchorY;
                // Compared by piece number, so a profile without a valid number here puts all
                // pieces in the row.
                if (i == prof.raisedPiece) {
                    if (y < 198 || y > 242) fault("the raised piece is not above the row");
                    if (l.piece[i].bubbles > 3) fault("the raised piece holds more than three bubbles");
                } else if (y < 109 || y > 192) {
                    fault("anchor y of piece " + std::to_string(i) + " outside the row");
                }
            }
            break;
        case 5:
            for (int i = 0; i < l.pieces; ++i) {
                const int y = l.piece[i].anchorY;
                if (l.piece[i].bubbles >= 2) {
                    if (y < 116 || y > 182) fault("anchor y of piece " + std::to_string(i) + " outside the row");
                } else {
                    if (y < 138 || y > 230) fault("one-bubble anchor outside its band");
                    // 185 divides the two bands: a y of 190 is right for a level whose one-bubble
                    // piece is raised and a fault for any other.
                    if ((y > 185) != prof.oneBubbleRaised)
                        fault(prof.oneBubbleRaised ? "the one-bubble piece must stand above the row"
                                                   : "the one-bubble piece must stay in the row");
                }
            }
            break;
    }
}

}  // namespace

// True when both levels consist of the same set of shapes, wherever they lie. Mirror images count
// as equal if either pack says so. Transforming y alone is enough, because each of the four
// transforms undoes itself.
bool sameShapes(const Level& x, const Level& y) {
    const int transforms = (kRules[x.pack].mirrorsCount || kRules[y.pack].mirrorsCount) ? 4 : 1;
    const std::vector<ShapeKey> kx = levelKey(x);
    for (int t = 0; t < transforms; ++t)
        if (levelKey(y, t) == kx) return true;
    return false;
}

// Compares every pair of levels once. The pack of each level indexes the rules unchecked, so it
// has to be valid.
void checkAcross(const std::vector<Level>& levels, std::vector<std::string>& faults) {
    const size_t n = levels.size();
    // keys[t][i] is the key of level i under transform t. Computing all of them beforehand keeps
    // the loop over pairs down to comparisons.
    std::vector<std::vector<ShapeKey>> keys[4];
    std::vector<std::vector<int>> outlines(n);
    for (int t = 0; t < 4; ++t)
        for (const Level& l : levels) keys[t].push_back(levelKey(l, t));
    for (size_t i = 0; i < n; ++i) outlines[i] = silhouette(levels[i]);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = i + 1; k < n; ++k) {
            const int transforms = (kRules[levels[i].pack].mirrorsCount || kRules[levels[k].pack].mirrorsCount) ? 4 : 1;
            // The break gives one message per pair, even if several transforms match, as they do
            // for symmetric shapes.
            for (int t = 0; t < transforms; ++t)
                if (keys[0][i] == keys[t][k]) {
                    faults.push_back(where(levels[i]) + " repeats the shapes of " + where(levels[k]));
                    break;
                }
            // An equal outline is a fault only if at least one of the levels is in pack 0, even
            // when the pieces inside it differ.
            if ((levels[i].pack == 0 || levels[k].pack == 0) && outlines[i] == outlines[k])
                faults.push_back(where(levels[i]) + " covers the same board outline as " + where(levels[k]));
        }
}

}  // namespace tangram
