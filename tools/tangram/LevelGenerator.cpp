// Authors the bubble-tangram levels that the level facts leave open and writes
// the game's complete level table as C++ source.
//
// For each open level: the pieces are grown on the board from the solved cell
// of their bubble 0 (a random search under the pack's shape rules, with the
// fixed piece features laid down first and twins copied), then the tray
// anchors are laid out left to right in the level's tray order, inside the
// pack's bands, at the pack's minimum tray distance. Every candidate goes
// through the same rules the level-table test applies; the search is seeded
// per level, so the output is the same on every run.
//
// Usage: tangram_levelgen <output.cpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LevelRules.h"
#include "tangram/BubbleSolutionTable.h"

using namespace tangram;

namespace {

/// splitmix64: small, fast and the same everywhere.
class Rng {
public:
    // main makes a new generator for each level it searches, so the number of draws spent on one
    // level does not shift the draws of the next.
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// Uniform in [lo, hi].
    int uniform(int lo, int hi) {
        // A range of one value, or an empty one, returns lo without taking a draw, so a collapsed
        // range changes which numbers later calls see. uniform(-6, 6), for example, maps next() %
        // 13 onto -6 to 6.
        return hi <= lo ? lo : lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    double real() { return (next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t state_;
};

// A cell is a column a and a height b counted in half rows, so a straight neighbour differs by 2
// in b and a slanted one by 1 in both. Each step changes a + b by an even amount, which keeps
// growth on the lattice. In tray units of 36 and 20.8 the steps are 41.6 and about 41.58 long.
constexpr int kSteps[6][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}, {0, 2}, {0, -2}};

struct Cell {
    int a;
    int b;
};

// Gives the frontier set and the sorted bubble lists one fixed order, so equal random draws pick
// equal cells.
bool operator<(const Cell& x, const Cell& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

/// One piece being grown: its cells relative to bubble 0.
struct Growth {
    std::vector<Cell> cells;  // offsets, cells[0] = (0, 0)
    int target = 0;
    // Fixed features narrow these in buildShapes(). allowed() applies them on top of the pack's
    // own range, so the wide defaults leave that range in charge.
    int aLo = -9, aHi = 9, bLo = -12, bHi = 12;  // region the offsets must stay in
    int maxColumns = 9, maxHeight = 12;
};

// Searches one level. buildShapes() must succeed first, since placeAnchors() reads the pieces it
// wrote; placeAnchors() can then be called again on the same shapes for another random tray. The
// generator is held by reference and must outlive the builder.
class LevelBuilder {
public:
    LevelBuilder(int pack, int level, Rng& rng)
        : pack_(pack), level_(level), prof_(profileOf(pack, level)), rules_(packRules(pack)), rng_(rng) {
        // Each solved cell becomes a lattice point, so the board cell of a later offset comes from
        // plain addition. The solution is dereferenced at once, so the pack and level must have
        // one.
        const BubbleSolution* sol = bubbleSolution(pack, level);
        for (int i = 0; i < prof_.pieces; ++i) seed_[i] = boardCellLattice(sol->cell[i]);
    }

    bool buildShapes(Level& out);
    bool placeAnchors(Level& level);

private:
    int pack_, level_;
    const LevelProfile& prof_;
    const PackRules& rules_;
    Rng& rng_;
    LatticeOffset seed_[kMaxPieces];
    // Maps a board cell to the piece holding it, -1 while free. It is shared by all pieces of an
    // attempt, which is what keeps them from overlapping.
    int owner_[48];
    Growth grow_[kMaxPieces];

    int cellOf(int piece, Cell c) const { return boardCellAt(seed_[piece].a + c.a, seed_[piece].b + c.b); }
    bool allowed(int piece, Cell c) const;
    bool fitsExtent(int piece, Cell c) const;
    bool take(int piece, Cell c);
    bool walk(int piece, int da, int targetA);
    bool walkHeight(int piece, int targetB);
    bool grow(const std::vector<int>& pieces);
    void orderBubbles(int piece, Piece& out) const;
};

// Tests an offset against the pack's range, the piece's narrowed region and the pack's rule for
// cells under bubble 0; it knows nothing of the board or of other pieces. checkPieceShape() tests
// the same pack limits, so the two have to change together.
bool LevelBuilder::allowed(int i, Cell c) const {
    const Growth& g = grow_[i];
    if (c.a < rules_.aMin || c.a > rules_.aMax || c.b < rules_.bMin || c.b > rules_.bMax) return false;
    if (c.a < g.aLo || c.a > g.aHi || c.b < g.bLo || c.b > g.bHi) return false;
    // Below bubble 0 in its own column, pack 0 takes nothing, pack 1 takes (0, -2) for a piece
    // with the BubbleBelow feature, and pack 2 takes (0, -2) for any piece. The other packs have
    // no such limit.
    if (c.a == 0 && c.b < 0) {
        if (pack_ == 0) return false;
        if (pack_ == 1) return c.b == -2 && featureOf(pack_, level_, i, PieceFeature::BubbleBelow);
        if (pack_ == 2) return c.b == -2;
    }
    return true;
}

// Measures the box around the piece as if c were already in it. Columns are counted inclusively,
// while height is the plain difference in half rows: cells at b 0 and b 6 give 6, which still fits
// a maxHeight of 6.
bool LevelBuilder::fitsExtent(int i, Cell c) const {
    const Growth& g = grow_[i];
    int aMin = c.a, aMax = c.a, bMin = c.b, bMax = c.b;
    for (const Cell& d : g.cells) {
        aMin = std::min(aMin, d.a);
        aMax = std::max(aMax, d.a);
        bMin = std::min(bMin, d.b);
        bMax = std::max(bMax, d.b);
    }
    return aMax - aMin + 1 <= g.maxColumns && bMax - bMin <= g.maxHeight;
}

// Once bubble 0 is set, a piece gains cells only through here, which marks the board and extends
// the piece together so that owner_ and cells stay in step. A refusal changes nothing. Extent
// limits are not tested here: grow() does that with fitsExtent(), and the walks rely on the region
// set beforehand and on the later shape check.
bool LevelBuilder::take(int i, Cell c) {
    const int k = cellOf(i, c);
    if (k < 0 || owner_[k] != -1 || !allowed(i, c)) return false;
    for (const Cell& d : grow_[i].cells)
        if (d.a == c.a && d.b == c.b) return false;
    owner_[k] = i;
    grow_[i].cells.push_back(c);
    return true;
}

// Walk from the piece's cells across columns until column targetA is reached.
bool LevelBuilder::walk(int i, int da, int targetA) {
    // Starts at the piece's farthest cell in direction da, or at bubble 0 if none lies further
    // that way. If that cell is already in column targetA, the loop does not run and nothing is
    // added.
    Cell at{0, 0};
    for (const Cell& c : grow_[i].cells)
        if ((da < 0 && c.a < at.a) || (da > 0 && c.a > at.a)) at = c;
    while (at.a != targetA) {
        // One column sideways always means half a row up or down; the coin flip decides which
        // slope is tried first.
        Cell options[2] = {{at.a + da, at.b + 1}, {at.a + da, at.b - 1}};
        if (rng_.uniform(0, 1)) std::swap(options[0], options[1]);
        bool moved = false;
        for (const Cell& n : options) {
            const int k = cellOf(i, n);
            // A cell the piece already holds is stepped on without being added, so a walk can
            // follow earlier parts of the piece at no cost in bubbles.
            if (k >= 0 && owner_[k] == i) {
                at = n;
                moved = true;
                break;
            }
            if (take(i, n)) {
                at = n;
                moved = true;
                break;
            }
        }
        // A failed walk leaves its cells marked; that does no harm because buildShapes() gives up
        // the attempt and clears the board on the next one.
        if (!moved || static_cast<int>(grow_[i].cells.size()) > grow_[i].target) return false;
    }
    return true;
}

// Walk down to height targetB (if below 0) or up (if above 0) from bubble 0.
bool LevelBuilder::walkHeight(int i, int targetB) {
    // Every step moves towards targetB, so the loop takes at most as many steps as there are half
    // rows to cover, and a target of 0 adds nothing. Unlike walk(), it cannot step onto cells the
    // piece already has, as take() refuses them.
    Cell at{0, 0};
    const int dir = targetB < 0 ? -1 : 1;
    while (at.b != targetB) {
        const int left = std::abs(targetB - at.b);
        std::vector<Cell> options;
        // The straight step covers two half rows and would overshoot with one left. From 0 to -3,
        // one straight and one slanted step are enough, or three slanted ones.
        if (left >= 2) options.push_back({at.a, at.b + 2 * dir});
        options.push_back({at.a + 1, at.b + dir});
        options.push_back({at.a - 1, at.b + dir});
        // A Fisher-Yates shuffle, so that the first option that can be taken is a random one.
        for (size_t k = options.size(); k > 1; --k)
            std::swap(options[k - 1], options[rng_.uniform(0, static_cast<int>(k) - 1)]);
        bool moved = false;
        for (const Cell& n : options)
            if (take(i, n)) {
                at = n;
                moved = true;
                break;
            }
        if (!moved || static_cast<int>(grow_[i].cells.size()) > grow_[i].target) return false;
    }
    return true;
}

// Grow the given pieces together, the one with the fewest free neighbours first.
bool LevelBuilder::grow(const std::vector<int>& pieces) {
    // Each round adds one bubble to one piece and then works out the frontiers again, because a
    // cell taken by one piece is lost to the others. The loop succeeds when no piece is short of
    // its target, at once for an empty list, and fails as soon as an unfinished piece has no cell
    // left to take.
    for (;;) {
        int best = -1;
        std::vector<Cell> bestFrontier;
        for (int i : pieces) {
            Growth& g = grow_[i];
            if (static_cast<int>(g.cells.size()) >= g.target) continue;
            // A set drops cells reached from two sides and keeps the rest in a fixed order, which
            // the repeatable random pick further down needs.
            std::set<Cell> frontier;
            for (const Cell& c : g.cells)
                for (const auto& s : kSteps) {
                    const Cell n{c.a + s[0], c.b + s[1]};
                    const int k = cellOf(i, n);
                    if (k >= 0 && owner_[k] == -1 && allowed(i, n) && fitsExtent(i, n)) frontier.insert(n);
                }
            if (frontier.empty()) return false;
            const size_t need = g.target - g.cells.size();
            // Tightness is free cells per missing bubble, scaled by 4 to keep some precision in
            // whole numbers: 6 cells for 2 bubbles give 12, 5 cells for 1 bubble give 20, so the
            // first piece goes next. One time in four a piece that is not tighter takes the turn
            // anyway, which varies the shapes.
            if (best < 0 ||
                frontier.size() * 4 / need <
                    bestFrontier.size() * 4 / (grow_[best].target - grow_[best].cells.size()) ||
                rng_.uniform(0, 3) == 0) {
                best = i;
                bestFrontier.assign(frontier.begin(), frontier.end());
            }
        }
        if (best < 0) return true;
        // The frontier was filtered with the tests take() makes and the board has not changed
        // since, so the result needs no look.
        take(best, bestFrontier[rng_.uniform(0, static_cast<int>(bestFrontier.size()) - 1)]);
    }
}

// Bubble 0 comes first, then its own column upwards, then downwards, then the other columns from
// left to right. The pack 0 check depends on this: it wants bubble 0's column listed first, as (0,
// 0), (0, 2), (0, 4).
void LevelBuilder::orderBubbles(int i, Piece& out) const {
    std::vector<Cell> cells = grow_[i].cells;
    std::vector<Cell> up, down, rest;
    for (const Cell& c : cells) {
        if (c.a == 0 && c.b == 0) continue;
        if (c.a == 0 && c.b > 0) up.push_back(c);
        else if (c.a == 0) down.push_back(c);
        else rest.push_back(c);
    }
    std::sort(up.begin(), up.end(), [](const Cell& x, const Cell& y) { return x.b < y.b; });
    std::sort(down.begin(), down.end(), [](const Cell& x, const Cell& y) { return x.b > y.b; });
    std::sort(rest.begin(), rest.end());
    std::vector<Cell> order{{0, 0}};
    order.insert(order.end(), up.begin(), up.end());
    order.insert(order.end(), down.begin(), down.end());
    order.insert(order.end(), rest.begin(), rest.end());
    // buildShapes() has walked such a piece to column -2, so there is a cell besides bubble 0 to
    // find. If that column holds several, the first in the order is moved.
    if (featureOf(pack_, level_, i, PieceFeature::LastBubbleX)) {
        // The bubble that must come last is the one farthest left.
        auto far =
            std::min_element(order.begin() + 1, order.end(), [](const Cell& x, const Cell& y) { return x.a < y.a; });
        // Copied before the erase, which invalidates the iterator.
        const Cell keep = *far;
        order.erase(far);
        order.push_back(keep);
    }
    out.bubbles = static_cast<int>(order.size());
    for (int j = 0; j < out.bubbles; ++j) out.offsets[j] = {order[j].a, order[j].b};
}

// Makes one random attempt at all shapes and gives up at the first dead end without backtracking;
// main simply calls again. out is written only after every piece has been grown.
bool LevelBuilder::buildShapes(Level& out) {
    std::fill(owner_, owner_ + 48, -1);
    const int n = prof_.pieces;
    for (int i = 0; i < n; ++i) {
        Growth& g = grow_[i];
        g = Growth();
        g.target = prof_.bubbles[i];
        g.maxColumns = rules_.maxColumns;
        g.maxHeight = rules_.maxHeight;
        // All seeds are claimed before growth starts, so no piece can grow over another's solved
        // cell. Two pieces with the same solved cell fail here.
        const int k = boardCellAt(seed_[i].a, seed_[i].b);
        if (k < 0 || owner_[k] != -1) return false;
        owner_[k] = i;
        g.cells.push_back({0, 0});
    }

    std::vector<bool> done(n, false);
    // Pieces with a fixed feature are laid down first.
    for (int i = 0; i < n; ++i) {
        Growth& g = grow_[i];
        bool special = false;
        if (featureOf(pack_, level_, i, PieceFeature::Zigzag)) {
            static const Cell w[5] = {{0, 0}, {1, -1}, {2, 0}, {3, -1}, {4, 0}};
            // One of the three upper bubbles becomes bubble 0, since checkPieceShape() allows none
            // above it. With top = 2 the other offsets are (-2, 0), (-1, -1), (1, -1) and (2, 0).
            const int top = 2 * rng_.uniform(0, 2);
            for (const Cell& c : w)
                if (!(c.a == w[top].a && c.b == w[top].b) && !take(i, {c.a - w[top].a, c.b - w[top].b})) return false;
            g.maxColumns = 5;
            special = true;
        }
        if (const PieceFeature* f = featureOf(pack_, level_, i, PieceFeature::ColumnSpan)) {
            // The span must contain column 0, where bubble 0 stands, so its left end is drawn from
            // -(value - 1) to 0: a span of 5 with a draw of 1 covers columns -1 to 3. Walking to
            // both ends secures the full width, and the narrowed region keeps later growth from
            // exceeding it.
            const int lo = -rng_.uniform(0, f->value[0] - 1);
            g.aLo = lo;
            g.aHi = lo + f->value[0] - 1;
            g.maxColumns = f->value[0];
            if (!walk(i, -1, g.aLo) || !walk(i, 1, g.aHi)) return false;
            special = true;
        }
        if (const PieceFeature* f = featureOf(pack_, level_, i, PieceFeature::ARange)) {
            g.aLo = f->value[0];
            g.aHi = f->value[1];
            g.maxColumns = g.aHi - g.aLo + 1;
            // Narrowing the region alone would allow a smaller piece; the walks make sure both end
            // columns are occupied, because the check compares the exact range.
            if (!walk(i, -1, g.aLo) || !walk(i, 1, g.aHi)) return false;
            special = true;
        }
        if (const PieceFeature* f = featureOf(pack_, level_, i, PieceFeature::BRange)) {
            g.bLo = f->value[0];
            g.bHi = f->value[1];
            // No + 1 here, unlike the columns: height is a difference in half rows, as
            // fitsExtent() measures it.
            g.maxHeight = g.bHi - g.bLo;
            if (!walkHeight(i, g.bLo) || !walkHeight(i, g.bHi)) return false;
            special = true;
        }
        if (featureOf(pack_, level_, i, PieceFeature::BubbleBelow)) {
            // Taken outright, because allowed() merely permits this cell and free growth might
            // leave it out, while the check insists on it.
            if (!take(i, {0, -2})) return false;
            special = true;
        }
        if (featureOf(pack_, level_, i, PieceFeature::LastBubbleX)) {
            // Column -2 becomes the leftmost one and is certain to be occupied, so orderBubbles()
            // finds the last bubble there and placeAnchors() can derive the anchor from it.
            g.aLo = -2;
            if (!walk(i, -1, -2)) return false;
            special = true;
        }
        // Finished alone, before freely growing pieces compete for the board; done keeps it out of
        // the last stage.
        if (special) {
            if (!grow({i})) return false;
            done[i] = true;
        }
    }
    // Twins: grow the first, copy it onto the others' solved cells.
    for (int i = 0; i < n; ++i) {
        // Group 0 means that the piece has no twin.
        if (prof_.twinGroup[i] == 0 || done[i]) continue;
        if (!grow({i})) return false;
        done[i] = true;
        for (int k = i + 1; k < n; ++k) {
            if (prof_.twinGroup[k] != prof_.twinGroup[i]) continue;
            // Starts at 1 because the twin's bubble 0 is already on the board. A cell that is off
            // the board or taken fails the whole attempt.
            for (size_t j = 1; j < grow_[i].cells.size(); ++j)
                if (!take(k, grow_[i].cells[j])) return false;
            done[k] = true;
        }
    }
    std::vector<int> rest;
    for (int i = 0; i < n; ++i)
        if (!done[i]) rest.push_back(i);
    if (!grow(rest)) return false;

    out = Level();
    out.pack = pack_;
    out.level = level_;
    out.pieces = n;
    for (int i = 0; i < n; ++i) {
        orderBubbles(i, out.piece[i]);
        out.solution[i] = bubbleSolution(pack_, level_)->cell[i];
    }
    // Twins share their first piece's bubble order.
    for (int i = 0; i < n; ++i)
        for (int k = i + 1; k < n; ++k)
            if (prof_.twinGroup[i] != 0 && prof_.twinGroup[i] == prof_.twinGroup[k]) out.piece[k] = out.piece[i];
    return true;
}

// A closed range of whole anchor positions. lo above hi means that nothing is left, which
// placeAnchors() treats as a failed try.
struct Span {
    int lo;
    int hi;
};

// Picks the left-to-right order, reduces each anchor to a y range and an x range by intersecting
// the limits the checks use, then places the pieces one by one. A tray bubble stands at the anchor
// plus 36 per column and 20.8 per half row, with y growing upwards.
bool LevelBuilder::placeAnchors(Level& l) {
    const int n = l.pieces;
    struct Ext {
        int aMin = 0, aMax = 0, bMin = 0, bMax = 0;
    } ext[kMaxPieces];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < l.piece[i].bubbles; ++j) {
            ext[i].aMin = std::min(ext[i].aMin, l.piece[i].offsets[j].a);
            ext[i].aMax = std::max(ext[i].aMax, l.piece[i].offsets[j].a);
            ext[i].bMin = std::min(ext[i].bMin, l.piece[i].offsets[j].b);
            ext[i].bMax = std::max(ext[i].bMax, l.piece[i].offsets[j].b);
        }

    // Tray order, left to right.
    std::vector<int> order;
    // A negative first entry means that the profile sets no shared column; trayOrder works the
    // same way.
    const bool paired = prof_.columnPair[0] >= 0;
    if (prof_.trayOrder[0] >= 0) {
        order.assign(prof_.trayOrder, prof_.trayOrder + n);
    } else {
        for (int i = 0; i < n; ++i)
            if (!paired || (i != prof_.columnPair[0] && i != prof_.columnPair[1])) order.push_back(i);
        for (size_t k = order.size(); k > 1; --k)
            std::swap(order[k - 1], order[rng_.uniform(0, static_cast<int>(k) - 1)]);
        if (paired) {
            const int at = rng_.uniform(0, static_cast<int>(order.size()));
            const int first = rng_.uniform(0, 1);
            // Both inserts use the same index, so the pair ends up side by side with
            // columnPair[first] on the left. checkPair() demands that they are neighbours.
            order.insert(order.begin() + at, prof_.columnPair[1 - first]);
            order.insert(order.begin() + at, prof_.columnPair[first]);
        }
    }

    // Which pieces stand above or below the row.
    int upper = -1, lower = -1;
    if (paired) {
        upper = prof_.columnPair[0];
        lower = prof_.columnPair[1];
        if (!prof_.pairOrdered && rng_.uniform(0, 1)) std::swap(upper, lower);
    }
    std::vector<int> above, below;
    if (pack_ == 3) {
        // Pieces of up to three bubbles may leave the row in pack 3. After the shuffle the first
        // piecesAboveRow of them go up and the next piecesBelowRow go down, so no piece lands in
        // both lists.
        std::vector<int> small;
        for (int i = 0; i < n; ++i)
            if (l.piece[i].bubbles <= 3) small.push_back(i);
        for (size_t k = small.size(); k > 1; --k)
            std::swap(small[k - 1], small[rng_.uniform(0, static_cast<int>(k) - 1)]);
        if (static_cast<int>(small.size()) < prof_.piecesAboveRow + prof_.piecesBelowRow) return false;
        above.assign(small.begin(), small.begin() + prof_.piecesAboveRow);
        below.assign(small.begin() + prof_.piecesAboveRow, small.begin() + prof_.piecesAboveRow + prof_.piecesBelowRow);
    }
    auto has = [](const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); };

    Span ys[kMaxPieces];
    for (int i = 0; i < n; ++i) {
        Span y{std::max(rules_.anchorYMin, 82), std::min(rules_.anchorYMax, 242)};
        // Solves the tray bounds for the anchor, using the lowest and the highest bubble. In pack
        // 0, with a lower tray edge of 102 and bMin -1, the anchor must be at least 122.8, hence
        // 123.
        y.lo = std::max(y.lo, static_cast<int>(std::ceil(rules_.trayYMin - 20.8 * ext[i].bMin)));
        y.hi = std::min(y.hi, static_cast<int>(std::floor(rules_.trayYMax - 20.8 * ext[i].bMax)));
        // Narrows the range and rounds inwards, so a whole number inside it also meets fractional
        // limits.
        auto clip = [&](double lo, double hi) {
            y.lo = std::max(y.lo, static_cast<int>(std::ceil(lo)));
            y.hi = std::min(y.hi, static_cast<int>(std::floor(hi)));
        };
        // These bands stand in checkPackLayout() as well and have to agree with it, or the final
        // check rejects what is placed here.
        switch (pack_) {
            case 0:
                for (const BandRow& b : kBeginnerBands)
                    if (b.pieces == n) clip(b.yMin, b.yMax);
                if (!featureOf(pack_, level_, i, PieceFeature::Zigzag)) clip(0, 160);
                break;
            case 1:
                if (i == upper) clip(184, 216);
                else if (i == lower) clip(82, 123);
                else if (paired) clip(109, 166);
                else if (n == 4) clip(110, 190);
                else clip(119, 183);
                break;
            case 2: {
                // Pack 2 bands the middle of the piece, not its anchor, so the band is shifted by
                // the distance between the two. For b from -2 to 4, mid is 20.8 and the lower
                // limit 132 becomes 111.2, hence 112.
                const double mid = 10.4 * (ext[i].bMin + ext[i].bMax);
                if (i == upper || i == lower) clip(110.4 - mid, 229.4 - mid);
                else clip(132.0 - mid, 206.8 - mid);
                break;
            }
            case 3:
                if (has(above, i)) clip(200, 242);
                else if (has(below, i)) clip(90, 100);
                else clip(120, 199);
                break;
            case 4:
                if (i == prof_.raisedPiece) clip(198, 242);
                else clip(109, 192);
                break;
            case 5:
                if (l.piece[i].bubbles >= 2) clip(116, 182);
                else if (prof_.oneBubbleRaised) clip(186, 230);
                else clip(138, 185);
                break;
        }
        // A fixed anchor replaces the range instead of narrowing it, so the bands above have no
        // effect on it.
        for (const FixedAnchor& f : kFixedAnchors)
            if (f.pack == pack_ && f.level == level_ && f.piece == i) y = {f.y, f.y};
        if (y.lo > y.hi) return false;
        ys[i] = y;
    }
    // Shared columns: the upper piece high, the lower piece low.
    if (paired) {
        // Keeps the pair apart vertically, which leaves room for both in one column: 184 to 216
        // shrinks to 206 to 216, and 82 to 123 shrinks to 82 to 95.
        const int third = std::max(1, (ys[upper].hi - ys[upper].lo) / 3);
        ys[upper].lo = std::max(ys[upper].lo, ys[upper].hi - third);
        const int thirdLow = std::max(1, (ys[lower].hi - ys[lower].lo) / 3);
        ys[lower].hi = std::min(ys[lower].hi, ys[lower].lo + thirdLow);
    }

    // Indexed by place in the tray order, whereas ys is indexed by piece number.
    Span xs[kMaxPieces];
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        Span x{std::max(rules_.anchorXMin, 17), std::min(rules_.anchorXMax, 734)};
        x.lo = std::max(x.lo, static_cast<int>(std::ceil(rules_.trayXMin - 36.0 * ext[i].aMin)));
        x.hi = std::min(x.hi, static_cast<int>(std::floor(rules_.trayXMax - 36.0 * ext[i].aMax)));
        auto clip = [&](double lo, double hi) {
            x.lo = std::max(x.lo, static_cast<int>(std::ceil(lo)));
            x.hi = std::min(x.hi, static_cast<int>(std::floor(hi)));
        };
        if (pack_ == 0) {
            for (const BandRow& b : kBeginnerBands)
                if (b.pieces == n) clip(b.xMin[k], b.xMax[k]);
        } else if (pack_ == 1 && !paired) {
            static const int row4[4][2] = {{98, 133}, {260, 342}, {473, 565}, {605, 691}};
            static const int row5[5][2] = {{45, 111}, {169, 286}, {346, 444}, {511, 590}, {651, 716}};
            const int(*bands)[2] = n == 4 ? row4 : row5;
            clip(bands[k][0], bands[k][1]);
        } else if (pack_ == 2 && !paired) {
            static const double col4[4][2] = {{105, 142}, {287, 349}, {449, 512}, {628, 668}};
            static const double col5[5][2] = {{50, 134}, {152, 325}, {317, 488}, {502, 622}, {646, 722}};
            const double(*bands)[2] = n == 4 ? col4 : col5;
            const double mid = 18.0 * (ext[i].aMin + ext[i].aMax);
            clip(bands[k][0] - mid, bands[k][1] - mid);
        }
        // A maximum of 0 in the rules switches the end band off.
        if (rules_.leftmostMax > 0 && k == 0) clip(rules_.leftmostMin, rules_.leftmostMax);
        if (rules_.rightmostMax > 0 && k == n - 1) clip(rules_.rightmostMin, rules_.rightmostMax);
        // A negative fixed x leaves x free and fixes y alone.
        for (const FixedAnchor& f : kFixedAnchors)
            if (f.pack == pack_ && f.level == level_ && f.piece == i && f.x >= 0) x = {f.x, f.x};
        if (const PieceFeature* f = featureOf(pack_, level_, i, PieceFeature::LastBubbleX)) {
            // Inverts the test in checkTray(): with the last bubble in column -2 and a value of
            // 100, the anchor must be 280. If that lies outside the range, lo ends up above hi and
            // the try fails.
            const int fixed = f->value[0] - 90 * l.piece[i].offsets[l.piece[i].bubbles - 1].a;
            x = {std::max(x.lo, fixed), std::min(x.hi, fixed)};
        }
        if (x.lo > x.hi) return false;
        xs[k] = x;
    }

    // Even spacing targets: the extents spread over the tray, a shared column as one slot.
    const double left = rules_.trayXMin + 12, right = rules_.trayXMax - 12;
    double widths = 0;
    int slots = 0;
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        const bool second =
            paired && k > 0 && (i == upper || i == lower) && (order[k - 1] == upper || order[k - 1] == lower);
        if (second) continue;
        double w = 36.0 * (ext[i].aMax - ext[i].aMin);
        if (paired && (i == upper || i == lower)) {
            const int other = i == upper ? lower : upper;
            w = std::max(w, 36.0 * (ext[other].aMax - ext[other].aMin));
        }
        widths += w;
        ++slots;
    }
    // The room left after all widths, shared among the gaps. In pack 3, between 42 and 730, five
    // slots with a total width of 360 leave (688 - 360) / 4 = 82. Wide pieces can make it
    // negative; it only moves starting points, and clear() still enforces the distance.
    const double gap = slots > 1 ? (right - left - widths) / (slots - 1) : 0;

    // Slightly more than checkTray() asks for, so rounding cannot turn an accepted position into a
    // fault.
    const double minDistance = rules_.minTrayDistance + 0.3;
    // Looks only at pieces already placed in this pass, so anchors left over from an earlier try
    // are not read.
    auto clear = [&](int i, int x, int y, int placedCount) {
        for (int m = 0; m < placedCount; ++m) {
            const Piece& q = l.piece[order[m]];
            for (int j = 0; j < l.piece[i].bubbles; ++j)
                for (int r = 0; r < q.bubbles; ++r) {
                    const double dx = x + 36.0 * l.piece[i].offsets[j].a - (q.anchorX + 36.0 * q.offsets[r].a);
                    const double dy = y + 20.8 * l.piece[i].offsets[j].b - (q.anchorY + 20.8 * q.offsets[r].b);
                    if (dx * dx + dy * dy < minDistance * minDistance) return false;
                }
        }
        return true;
    };

    // The first pass aims for spread-out positions. The second starts each piece at its lowest
    // permitted x, which packs the row to the left and can succeed where the spread ran out of
    // room.
    for (int pass = 0; pass < 2; ++pass) {
        bool ok = true;
        double cursor = left;
        for (int k = 0; k < n && ok; ++k) {
            const int i = order[k];
            Piece& p = l.piece[i];
            p.anchorY = rng_.uniform(ys[i].lo, ys[i].hi);
            const bool second =
                paired && k > 0 && (i == upper || i == lower) && (order[k - 1] == upper || order[k - 1] == lower);
            int lo = xs[k].lo;
            // Anchors must increase strictly for the tray order to hold, and pack 0 wants at least
            // 101 between neighbours.
            if (k > 0) lo = std::max(lo, l.piece[order[k - 1]].anchorX + (pack_ == 0 ? 101 : 1));
            int hi = xs[k].hi;
            // checkPair() allows at most 60 between the two anchors of a shared column.
            if (second) hi = std::min(hi, l.piece[order[k - 1]].anchorX + 60);
            int start = lo;
            if (pass == 0 && !second) {
                // Aim for the middle of the place's band where the pack has bands,
                // else for the evenly spaced slot; a little jittered either way.
                const bool banded = pack_ == 0 || ((pack_ == 1 || pack_ == 2) && !paired);
                // A quarter of the band either side of its middle: for 98 to 133 that is 8 around
                // 115.5.
                const int reach = std::max(1, (xs[k].hi - xs[k].lo) / 4);
                const double target = banded ? (xs[k].lo + xs[k].hi) / 2.0 + rng_.uniform(-reach, reach)
                                             : cursor - 36.0 * ext[i].aMin + rng_.uniform(-6, 6);
                // For the unbanded target, subtracting 36 * aMin put the leftmost bubble, not the
                // anchor, at the cursor. A start beyond hi makes this pass fail.
                start = std::max(lo, static_cast<int>(std::lround(target)));
            }
            if (!second) {
                double w = 36.0 * (ext[i].aMax - ext[i].aMin);
                if (paired && (i == upper || i == lower)) {
                    const int other = i == upper ? lower : upper;
                    w = std::max(w, 36.0 * (ext[other].aMax - ext[other].aMin));
                }
                cursor += w + gap;
            }
            // Slides right one unit at a time until the distances hold. Earlier pieces are not
            // moved, so running past hi ends the pass.
            int x = start;
            while (x <= hi && !clear(i, x, p.anchorY, k)) ++x;
            if (x > hi) {
                ok = false;
                break;
            }
            p.anchorX = x;
        }
        if (!ok) continue;
        std::vector<std::string> faults;
        checkLevel(l, faults);
        if (faults.empty()) return true;
    }
    return false;
}

Level fromGiven(const GivenLevel& g) {
    Level l;
    l.pack = g.pack;
    l.level = g.level;
    l.pieces = g.pieces;
    for (int i = 0; i < g.pieces; ++i) {
        l.piece[i].bubbles = g.piece[i].bubbles;
        l.piece[i].anchorX = g.piece[i].anchorX;
        l.piece[i].anchorY = g.piece[i].anchorY;
        for (int j = 0; j < g.piece[i].bubbles; ++j) l.piece[i].offsets[j] = g.piece[i].offsets[j];
        l.solution[i] = g.solution[i];
    }
    return l;
}

// Applies the rules of checkAcross() to one candidate while the search can still replace it.
// accepted and outlines must run in parallel, index by index.
bool repeats(const Level& cand, const std::vector<Level>& accepted, const std::vector<std::vector<int>>& outlines) {
    const std::vector<int> mine = silhouette(cand);
    for (size_t k = 0; k < accepted.size(); ++k) {
        if (sameShapes(cand, accepted[k])) return true;
        if ((cand.pack == 0 || accepted[k].pack == 0) && outlines[k] == mine) return true;
    }
    return false;
}

void writeTable(const std::vector<Level> (&packs)[kPackCount], std::ostream& out) {
    out << "// The bubble-tangram level table: shapes and tray anchors of every level.\n"
           "// Generated by tools/tangram (tangram_levelgen) from the level facts; do not\n"
           "// edit by hand, run the generator instead.\n"
           "#include \"tangram/BubbleLevelTable.h\"\n\nnamespace {\n\n";
    for (int p = 0; p < kPackCount; ++p) {
        out << "const BubbleShapeEntry kShapes" << p << "[" << packs[p].size() << "] = {\n";
        // Entries go out in vector order because the emitted lookups index the arrays by level
        // number.
        for (const Level& l : packs[p]) {
            out << "    {" << l.pieces << ", {";
            for (int i = 0; i < l.pieces; ++i) {
                out << (i ? ", " : "") << "{" << l.piece[i].bubbles << ", {";
                for (int j = 0; j < l.piece[i].bubbles; ++j)
                    out << (j ? ", " : "") << "{" << l.piece[i].offsets[j].a << ", " << l.piece[i].offsets[j].b << "}";
                out << "}}";
            }
            out << "}},  // " << l.level << "\n";
        }
        out << "};\n\nconst BubbleAnchorEntry kAnchors" << p << "[" << packs[p].size() << "] = {\n";
        for (const Level& l : packs[p]) {
            out << "    {" << l.pieces << ", {";
            for (int i = 0; i < l.pieces; ++i)
                out << (i ? ", " : "") << "{" << l.piece[i].anchorX << ", " << l.piece[i].anchorY << "}";
            out << "}},  // " << l.level << "\n";
        }
        out << "};\n\n";
    }
    // The array names are spelled out for six packs, so this text has to change along with
    // kPackCount.
    out << "const BubbleShapeEntry* const kShapes[kBubblePackCount] = {kShapes0, kShapes1, kShapes2, kShapes3, "
           "kShapes4, kShapes5};\n"
           "const BubbleAnchorEntry* const kAnchors[kBubblePackCount] = {kAnchors0, kAnchors1, kAnchors2, kAnchors3, "
           "kAnchors4, kAnchors5};\n\n"
           "}  // namespace\n\n"
           "bool bubbleLevelInTable(int pack, int level)\n{\n"
           "    if (pack < 0 || pack >= kBubblePackCount) return false;\n"
           "    // Compared unsigned: a negative level lies outside the table too.\n"
           "    return static_cast<unsigned>(level) < static_cast<unsigned>(kBubblePackEntries[pack]);\n}\n\n"
           "const BubbleShapeEntry* bubbleShapeEntry(int pack, int level)\n{\n"
           "    return bubbleLevelInTable(pack, level) ? &kShapes[pack][level] : nullptr;\n}\n\n"
           "const BubbleAnchorEntry* bubbleAnchorEntry(int pack, int level)\n{\n"
           "    return bubbleLevelInTable(pack, level) ? &kAnchors[pack][level] : nullptr;\n}\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.cpp>\n", argv[0]);
        return 2;
    }
    std::vector<Level> packs[kPackCount];
    std::vector<bool> given[kPackCount];
    for (int p = 0; p < kPackCount; ++p) {
        packs[p].resize(kPackLevelCount[p]);
        given[p].assign(kPackLevelCount[p], false);
    }
    std::vector<Level> accepted;
    std::vector<std::vector<int>> outlines;
    // Given levels are registered before any search, so open levels in earlier packs are compared
    // with them too.
    for (const GivenLevel& g : kGivenLevels) {
        packs[g.pack][g.level] = fromGiven(g);
        given[g.pack][g.level] = true;
        accepted.push_back(packs[g.pack][g.level]);
        outlines.push_back(silhouette(accepted.back()));
    }

    int failed = 0;
    for (int p = 0; p < kPackCount; ++p)
        for (int lv = 0; lv < kPackLevelCount[p]; ++lv) {
            if (given[p][lv]) continue;
            // The seed depends on pack and level alone, but the outcome also depends on the levels
            // accepted so far through repeats(), so changing an early level can alter later ones.
            Rng rng(0x7A6E6772616D0000ull ^ (static_cast<uint64_t>(p) << 32) ^
                    static_cast<uint64_t>(lv) * 0x100000001B3ull);
            LevelBuilder builder(p, lv, rng);
            bool ok = false;
            Level cand;
            int attempt = 0;
            // The shape checks need no anchors and run first; shapes that pass get up to 40 random
            // trays before new ones are grown.
            for (; attempt < 200000 && !ok; ++attempt) {
                if (!builder.buildShapes(cand)) continue;
                std::vector<std::string> faults;
                checkLevelShapes(cand, faults);
                if (!faults.empty() || repeats(cand, accepted, outlines)) continue;
                for (int t = 0; t < 40 && !ok; ++t) ok = builder.placeAnchors(cand);
            }
            // The search carries on with the other levels, so one run reports all the missing
            // ones. A single failure still prevents the table from being written.
            if (!ok) {
                std::fprintf(stderr, "pack %d level %d: no level found\n", p, lv);
                ++failed;
                continue;
            }
            packs[p][lv] = cand;
            accepted.push_back(cand);
            outlines.push_back(silhouette(cand));
        }

    // The whole table once more, exactly as the test sees it.
    std::vector<Level> all;
    for (const auto& pack : packs) all.insert(all.end(), pack.begin(), pack.end());
    std::vector<std::string> faults;
    for (const Level& l : all) checkLevel(l, faults);
    checkAcross(all, faults);
    for (const std::string& f : faults) std::fprintf(stderr, "%s\n", f.c_str());
    if (failed || !faults.empty()) {
        std::fprintf(stderr, "%d levels not found, %zu faults\n", failed, faults.size());
        return 1;
    }
    std::ostringstream text;
    writeTable(packs, text);
    // Opened only after every check has passed, so a failed search leaves an existing table
    // untouched. Binary mode keeps the line ends the same on every platform.
    std::ofstream file(argv[1], std::ios::binary);
    file << text.str();
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
