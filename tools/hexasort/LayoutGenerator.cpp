// Writes the authored hexa-sort layouts: the video locks, progress locks and
// pre-placed stacks of every layout the design leaves open, as
// Classes/hexasort/HexaSortAuthoredLayouts.cpp.
//
// Usage: hexasort_layoutgen <out.cpp>        write the table
//        hexasort_layoutgen --check <file>   exit 1 unless <file> is current
//
// The output depends only on the design values compiled in from
// HexaSortGivenData.cpp and the fixed seed below, so every run writes the same
// file. How the table is shaped:
//  - Layouts that share a board share lock-and-stack combinations: each board
//    gets a few combinations of its own and its layouts draw from them, so a
//    combination recurs with other targets. The given layouts' combinations
//    take part on their boards; the whole board of layout 10 replays layout
//    10's, and 127 and 177 copy 47 outright.
//  - 2, 96, 132 and 202 are the only layouts without locks or stacks.
//  - How many layouts have 0..4 video locks, progress locks and stacks is
//    steered to the figures below, counted over all 350 layouts.
//  - Every rule of a layout record holds by construction (and is checked
//    again by the level-table tests): ids of visible cells only, locks and
//    stacks on distinct cells, thresholds from 9 to 300 below every target
//    the combination is played with, 0..4 video locks, 0..8 progress locks
//    (never 7), 0..6 stacks of 3, 5, 6, 8, 9 or 12 tiles in colours 0..5.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hexasort/HexaSortLevelData.h"

namespace {

// What the finished table should look like, over all 350 layouts.
constexpr int kWantedCombinations = 126;  // distinct lock-and-stack combinations, the empty one included
constexpr int kWantedVideoLockLayouts[5] = {79, 156, 62, 45, 8};  // layouts with 0..4 video locks
constexpr int kWantedProgressLockLayouts = 220;
constexpr int kWantedPresetStackLayouts = 243;
const std::vector<int> kEmptyLayouts = {2, 96, 132, 202};
constexpr int kReplayedLayout = 10;  // its whole board plays its combination
constexpr int kCopiedLayout = 47;
const std::vector<int> kCopiesOfCopiedLayout = {127, 177};

// Cells left free for play on any board.
constexpr int kMinFreeCells = 10;

constexpr uint64_t kSeed = 0x48455841534f5254ull;  // "HEXASORT"

/// splitmix64: small, fast and the same on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    /// Uniform in 0..n-1.
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    /// Index drawn with the given weights.
    int weighted(const std::vector<int>& weights) {
        int total = std::accumulate(weights.begin(), weights.end(), 0);
        int r = below(total);
        for (int k = 0; k < static_cast<int>(weights.size()); ++k) {
            if (r < weights[k]) return k;
            r -= weights[k];
        }
        return static_cast<int>(weights.size()) - 1;
    }
    template <class T>
    void shuffle(std::vector<T>& v) {
        for (int k = static_cast<int>(v.size()) - 1; k > 0; --k) std::swap(v[k], v[below(k + 1)]);
    }

private:
    uint64_t state_;
};

struct Stack {
    int cell;
    std::string tiles;
};

/// The lists of one layout.
struct Combination {
    std::vector<int> video;
    std::vector<std::pair<int, int>> progress;  // cell, threshold
    std::vector<Stack> stacks;

    std::string signature() const {
        std::ostringstream s;
        for (int c : video) s << 'v' << c;
        for (auto& p : progress) s << 'p' << p.first << ':' << p.second;
        for (auto& st : stacks) s << 's' << st.cell << ':' << st.tiles;
        return s.str();
    }
    bool empty() const { return video.empty() && progress.empty() && stacks.empty(); }
};

/// A set of layouts on one board that play one combination.
struct Group {
    int board = 0;
    std::vector<int> layouts;
    bool given = false;  // the combination is the design's
    Combination combo;
    // Features to author (fresh groups)
    int videoCount = 0;
    bool hasProgress = false;
    bool hasStacks = false;

    int minTarget() const {
        int t = 1 << 30;
        for (int id : layouts) t = std::min(t, kHexaLayoutTargets[id - 1]);
        return t;
    }
    int maxThreshold() const {
        int m = 0;
        for (auto& p : combo.progress) m = std::max(m, p.second);
        return m;
    }
};

struct Board {
    std::string name;
    std::vector<int> visible;
};

std::vector<Board> boards;
std::vector<int> boardOfLayout(kHexaLayoutCount + 1, -1);

void collectBoards() {
    for (int g = 0; g < kHexaHiddenCellGroupCount; ++g) {
        const HexaHiddenCellGroup& group = kHexaHiddenCellGroups[g];
        Board b;
        b.name = "fixed grid, group " + std::to_string(g);
        std::set<int> hidden(group.hiddenCells, group.hiddenCells + group.hiddenCount);
        for (int c = 0; c < kHexaBaseGridCellCount; ++c) {
            if (!hidden.count(c)) b.visible.push_back(c);
        }
        boards.push_back(b);
        for (int k = 0; k < group.layoutCount; ++k) boardOfLayout[group.layoutIds[k]] = g;
    }
    for (int s = 0; s < kHexaShapeCount; ++s) {
        Board b;
        b.name = "hexa shape " + std::to_string(s);
        for (int c = 0; c < kHexaShapes[s].cellCount; ++c) b.visible.push_back(c);
        boards.push_back(b);
    }
    std::set<int> fixedIds(kHexaFixedLayoutIds, kHexaFixedLayoutIds + kHexaFixedLayoutCount);
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        if (!fixedIds.count(id)) boardOfLayout[id] = kHexaHiddenCellGroupCount + id % 10;
    }
}

Combination fromRecord(const HexaLayoutRecord& r) {
    Combination c;
    c.video.assign(r.videoLockedCells, r.videoLockedCells + r.videoLockCount);
    for (int k = 0; k < r.progressLockCount; ++k)
        c.progress.emplace_back(r.progressLocks[k].cell, r.progressLocks[k].threshold);
    for (int k = 0; k < r.presetStackCount; ++k) c.stacks.push_back({r.presetStacks[k].cell, r.presetStacks[k].tiles});
    return c;
}

// ---- Combination authoring ---------------------------------------------

/// A stack's tiles: runs of one colour from the bottom up, neighbouring runs
/// in different colours.
std::string drawStack(Rng& rng, int colours) {
    static const int heights[] = {3, 5, 6, 8, 9, 12};
    static const std::vector<int> heightWeights = {3, 2, 4, 3, 3, 1};
    int height = heights[rng.weighted(heightWeights)];
    std::vector<int> runs;
    switch (height) {
        case 6: runs = rng.below(3) ? std::vector<int>{3, 3} : std::vector<int>{6}; break;
        case 8: runs = rng.below(4) ? std::vector<int>{4, 4} : std::vector<int>{8}; break;
        case 9: runs = rng.below(2) ? std::vector<int>{3, 3, 3} : std::vector<int>{6, 3}; break;
        case 12: runs = rng.below(2) ? std::vector<int>{4, 4, 4} : std::vector<int>{6, 6}; break;
        default: runs = {height}; break;
    }
    std::string tiles;
    int previous = -1;
    for (int run : runs) {
        int colour;
        do colour = rng.below(colours);
        while (colour == previous);
        tiles.append(run, static_cast<char>('0' + colour));
        previous = colour;
    }
    return tiles;
}

/// Thresholds step by 25 on longer levels and by 5 on short ones, from about
/// a tenth of the smallest target to at most 300 and four fifths of it.
std::vector<int> thresholdChoices(int minTarget) {
    int high = std::min(300, minTarget * 4 / 5);
    int step = high >= 100 ? 25 : 5;
    std::vector<int> choices;
    for (int t = std::max(step, 10); t <= high && t < minTarget; t += step) {
        if (t >= minTarget / 10) choices.push_back(t);
    }
    return choices;
}

Combination drawCombination(Rng& rng, const Group& g, const Board& board) {
    static const std::vector<int> progressCounts = {1, 2, 3, 4, 5, 6, 8};  // never 7
    static const std::vector<int> progressWeights = {2, 5, 3, 4, 2, 3, 2};
    static const std::vector<int> stackWeights = {2, 4, 4, 4, 2, 2};       // 1..6 stacks
    static const std::vector<int> paletteWeights = {0, 0, 1, 6, 3, 2, 1};  // 0..6 colours in use

    int budget = static_cast<int>(board.visible.size()) - kMinFreeCells;
    int videos = g.videoCount;
    int progress = g.hasProgress ? progressCounts[rng.weighted(progressWeights)] : 0;
    int stacks = g.hasStacks ? 1 + rng.weighted(stackWeights) : 0;
    while (videos + progress + stacks > budget) {
        if (progress > 1 && (progress >= stacks || stacks <= 1)) {
            progress = progress == 8 ? 6 : progress - 1;
        } else if (stacks > 1) {
            --stacks;
        } else {
            break;
        }
    }

    std::vector<int> cells = board.visible;
    rng.shuffle(cells);
    size_t next = 0;
    Combination c;
    for (int k = 0; k < videos; ++k) c.video.push_back(cells[next++]);

    std::vector<int> thresholds = thresholdChoices(g.minTarget());
    for (int k = 0; k < progress; ++k) {
        c.progress.emplace_back(cells[next++], thresholds[rng.below(static_cast<int>(thresholds.size()))]);
    }

    int colours = rng.weighted(paletteWeights);
    for (int k = 0; k < stacks; ++k) c.stacks.push_back({cells[next++], drawStack(rng, colours)});

    // Listed by cell, as a designer would write them down; thresholds keep
    // their own order with their cells.
    std::sort(c.video.begin(), c.video.end());
    std::sort(c.progress.begin(), c.progress.end());
    std::sort(c.stacks.begin(), c.stacks.end(), [](const Stack& a, const Stack& b) { return a.cell < b.cell; });
    return c;
}

// ---- Table ---------------------------------------------------------------

struct Table {
    std::vector<Group> groups;
    std::vector<int> groupOfLayout = std::vector<int>(kHexaLayoutCount + 1, -1);
    std::string summary;
};

/// Picks a value for a group of `size` layouts: with chances by what each
/// value still lacks, among those that can still take the whole group.
int drawByQuota(Rng& rng, std::vector<int>& lacking, int size) {
    std::vector<int> weights(lacking.size());
    bool any = false;
    for (size_t k = 0; k < lacking.size(); ++k) {
        weights[k] = lacking[k] >= size ? lacking[k] : 0;
        any = any || weights[k] > 0;
    }
    int choice;
    if (any) {
        choice = rng.weighted(weights);
    } else {
        choice = static_cast<int>(std::max_element(lacking.begin(), lacking.end()) - lacking.begin());
    }
    lacking[choice] -= size;
    return choice;
}

Table buildTable() {
    Rng rng(kSeed);
    Table t;
    auto addLayout = [&t](int groupIndex, int id) {
        t.groups[groupIndex].layouts.push_back(id);
        t.groupOfLayout[id] = groupIndex;
    };

    // The design's combinations, each a group of its own; the empty one shared.
    int emptyGroup = -1;
    for (const HexaLayoutRecord& r : kHexaGivenLayouts) {
        Combination c = fromRecord(r);
        if (c.empty() && emptyGroup >= 0) {
            addLayout(emptyGroup, r.layoutId);
            continue;
        }
        Group g;
        g.board = boardOfLayout[r.layoutId];
        g.given = true;
        g.combo = c;
        t.groups.push_back(g);
        addLayout(static_cast<int>(t.groups.size()) - 1, r.layoutId);
        if (c.empty()) emptyGroup = static_cast<int>(t.groups.size()) - 1;
    }
    for (int id : kEmptyLayouts) {
        if (t.groupOfLayout[id] < 0) addLayout(emptyGroup, id);
    }
    for (int id : kCopiesOfCopiedLayout) addLayout(t.groupOfLayout[kCopiedLayout], id);
    const int replayGroup = t.groupOfLayout[kReplayedLayout];
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        if (t.groupOfLayout[id] < 0 && boardOfLayout[id] == t.groups[replayGroup].board) addLayout(replayGroup, id);
    }

    // The rest, by board.
    std::vector<std::vector<int>> freeByBoard(boards.size());
    int freeTotal = 0;
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        if (t.groupOfLayout[id] < 0) {
            freeByBoard[boardOfLayout[id]].push_back(id);
            ++freeTotal;
        }
    }
    const int givenGroups = static_cast<int>(t.groups.size());
    const int fresh = kWantedCombinations - givenGroups;

    // New combinations per board, in proportion to its open layouts (largest
    // remainders), at least one where the board has none of the design's.
    std::vector<int> freshOnBoard(boards.size(), 0);
    std::vector<std::pair<double, int>> remainders;
    int handedOut = 0;
    for (size_t b = 0; b < boards.size(); ++b) {
        double share = static_cast<double>(freeByBoard[b].size()) * fresh / freeTotal;
        freshOnBoard[b] = static_cast<int>(share);
        bool hasGiven = false;
        for (int g = 0; g < givenGroups; ++g)
            hasGiven = hasGiven || (t.groups[g].board == static_cast<int>(b) && g != emptyGroup);
        if (!freeByBoard[b].empty() && !hasGiven && freshOnBoard[b] == 0) freshOnBoard[b] = 1;
        freshOnBoard[b] = std::min<int>(freshOnBoard[b], static_cast<int>(freeByBoard[b].size()));
        handedOut += freshOnBoard[b];
        remainders.emplace_back(share - static_cast<int>(share), static_cast<int>(b));
    }
    std::sort(remainders.begin(), remainders.end(),
              [](auto& a, auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    for (size_t k = 0; handedOut < fresh && k < remainders.size(); k = (k + 1) % remainders.size()) {
        int b = remainders[k].second;
        if (freshOnBoard[b] < static_cast<int>(freeByBoard[b].size())) {
            ++freshOnBoard[b];
            ++handedOut;
        }
    }

    // Each board's open layouts: the first few, in a shuffled order, found
    // the new combinations; the others replay one that the board already has
    // and whose thresholds stay below their target.
    for (size_t b = 0; b < boards.size(); ++b) {
        std::vector<int> open = freeByBoard[b];
        rng.shuffle(open);
        std::vector<int> candidates;
        for (int g = 0; g < givenGroups; ++g) {
            if (t.groups[g].board == static_cast<int>(b) && g != emptyGroup && g != t.groupOfLayout[kCopiedLayout])
                candidates.push_back(g);
        }
        for (int k = 0; k < freshOnBoard[b]; ++k) {
            Group g;
            g.board = static_cast<int>(b);
            t.groups.push_back(g);
            candidates.push_back(static_cast<int>(t.groups.size()) - 1);
            addLayout(candidates.back(), open[k]);
        }
        for (size_t k = freshOnBoard[b]; k < open.size(); ++k) {
            int id = open[k];
            std::vector<int> fits;
            for (int g : candidates) {
                if (t.groups[g].maxThreshold() < kHexaLayoutTargets[id - 1]) fits.push_back(g);
            }
            addLayout(fits[rng.below(static_cast<int>(fits.size()))], id);
        }
    }

    // Features of the new combinations, steered to the wanted counts.
    std::vector<int> lackingVideo(std::begin(kWantedVideoLockLayouts), std::end(kWantedVideoLockLayouts));
    std::vector<int> lackingProgress = {kHexaLayoutCount - kWantedProgressLockLayouts, kWantedProgressLockLayouts};
    std::vector<int> lackingStacks = {kHexaLayoutCount - kWantedPresetStackLayouts, kWantedPresetStackLayouts};
    for (int g = 0; g < givenGroups; ++g) {
        const Group& group = t.groups[g];
        int n = static_cast<int>(group.layouts.size());
        lackingVideo[group.combo.video.size()] -= n;
        lackingProgress[group.combo.progress.empty() ? 0 : 1] -= n;
        lackingStacks[group.combo.stacks.empty() ? 0 : 1] -= n;
    }
    std::vector<int> order;
    for (int g = givenGroups; g < static_cast<int>(t.groups.size()); ++g) order.push_back(g);
    std::stable_sort(order.begin(), order.end(),
                     [&t](int a, int b) { return t.groups[a].layouts.size() > t.groups[b].layouts.size(); });
    for (int g : order) {
        Group& group = t.groups[g];
        int n = static_cast<int>(group.layouts.size());
        group.videoCount = drawByQuota(rng, lackingVideo, n);
        group.hasProgress = drawByQuota(rng, lackingProgress, n) == 1;
        if (group.videoCount == 0 && !group.hasProgress) {
            group.hasStacks = true;  // only the design's empty layouts go without
            lackingStacks[1] -= n;
        } else {
            group.hasStacks = drawByQuota(rng, lackingStacks, n) == 1;
        }
    }

    // Author them, each different from every combination of its board.
    std::set<std::string> seen;
    for (const Group& g : t.groups) seen.insert(std::to_string(g.board) + "/" + g.combo.signature());
    for (int g = givenGroups; g < static_cast<int>(t.groups.size()); ++g) {
        Group& group = t.groups[g];
        std::string key;
        do {
            group.combo = drawCombination(rng, group, boards[group.board]);
            key = std::to_string(group.board) + "/" + group.combo.signature();
        } while (seen.count(key));
        seen.insert(key);
    }

    // What came out, for the generator's log.
    int video[5] = {0, 0, 0, 0, 0}, progress = 0, stacks = 0, none = 0;
    std::set<std::string> combos;
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        const Combination& c = t.groups[t.groupOfLayout[id]].combo;
        ++video[c.video.size()];
        progress += !c.progress.empty();
        stacks += !c.stacks.empty();
        none += c.empty();
        combos.insert(c.signature());
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "video locks 0..4: %d %d %d %d %d; progress locks: %d; stacks: %d; none: %d; combinations: %zu\n",
                  video[0], video[1], video[2], video[3], video[4], progress, stacks, none, combos.size());
    t.summary = line;
    return t;
}

std::string render(const Table& t) {
    std::ostringstream o;
    o << "// Hexa-sort layouts authored by tools/hexasort (hexasort_layoutgen): the locks\n"
         "// and pre-placed stacks of every layout the design leaves open. Generated;\n"
         "// change the generator and run it again rather than editing this file.\n\n"
         "#include \"hexasort/HexaSortLevelData.h\"\n\n"
         "const HexaLayoutRecord kHexaAuthoredLayouts[kHexaAuthoredLayoutCount] = {\n";
    std::set<int> given;
    for (const HexaLayoutRecord& r : kHexaGivenLayouts) given.insert(r.layoutId);
    for (int id = 1; id <= kHexaLayoutCount; ++id) {
        if (given.count(id)) continue;
        const Combination& c = t.groups[t.groupOfLayout[id]].combo;
        o << "    {" << id << ", " << c.video.size() << ", {";
        for (size_t k = 0; k < c.video.size(); ++k) o << (k ? ", " : "") << c.video[k];
        o << "}, " << c.progress.size() << ", {";
        for (size_t k = 0; k < c.progress.size(); ++k)
            o << (k ? ", " : "") << "{" << c.progress[k].first << ", " << c.progress[k].second << "}";
        o << "}, " << c.stacks.size() << ", {";
        for (size_t k = 0; k < c.stacks.size(); ++k)
            o << (k ? ", " : "") << "{" << c.stacks[k].cell << ", \"" << c.stacks[k].tiles << "\"}";
        o << "}},\n";
    }
    o << "};\n";
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (!(argc == 2 || check)) {
        std::fprintf(stderr, "usage: %s <out.cpp> | --check <file>\n", argv[0]);
        return 2;
    }
    collectBoards();
    Table table = buildTable();
    std::string text = render(table);

    if (check) {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream current;
        current << in.rdbuf();
        if (!in || current.str() != text) {
            std::fprintf(stderr, "%s is not the generator's output; run hexasort_layoutgen again\n", argv[2]);
            return 1;
        }
        return 0;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fputs(table.summary.c_str(), stderr);
    return 0;
}
