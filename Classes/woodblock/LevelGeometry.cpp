/*
 * Turns a row of the level table into cells, side references, hurdles and block anchors, refusing
 * the row at its first bad entry. parseLevelGeometry lays the cells first, from the row's size or
 * from an outline kept here for the irregular boards, because RowReader then checks the cell
 * numbers in the row's lists against them. findLevelGeometry parses the whole table on its first
 * call and afterwards hands out pointers into that one result. List text is cut at commas by
 * splitList, and readNumber moves a shared position through each entry.
 */
#include "woodblock/LevelGeometry.h"

#include <cctype>
#include <memory>
#include "engine/core/Log.h"

namespace woodblock {

namespace {

/// The two boards that are not rectangles, given row by row as the span of
/// columns each row holds.
struct IrregularBoard {
    int level;
    int columns;
    int rows;
    // Both ends are inclusive and indexed by row. Only the first "rows" entries are read, so level
    // 15 with seven rows leaves the eighth unread.
    int firstColumn[8];
    int lastColumn[8];
    int cornerBottomRow;
};

// Level 9 comes to 5 * 6 + 4 = 34 cells: row 5 starts at column 1, so cell 31 sits there and
// column 0 has none. Level 15 comes to 35 - 2 = 33.
constexpr IrregularBoard Irregular_Boards[] = {
    // Six rows of six, the last row holding only columns 1 to 4; the bottom
    // corners frame row 4, the last full row.
    {9, 6, 6, {0, 0, 0, 0, 0, 1}, {5, 5, 5, 5, 5, 4}, 4},
    // Five wide and seven high with a notch on the left of rows 2 and 3.
    {15, 5, 7, {0, 0, 0, 0, 0, 0, 0}, {4, 4, 3, 3, 4, 4, 4}, 6},
};

/// Data level 41 lays a two-hurdle list before its own one-hurdle list: both
/// lists' numbers are appended and both points are written, but only the
/// row's hurdle is counted.
struct UncountedHurdles {
    int level;
    const char* hurdles;
};

constexpr UncountedHurdles Uncounted_Hurdles[] = {
    {41, "3 (1/1), 38 (2/2)"},
};

/// Splits a list at its commas, trimming spaces; an empty list gives none.
std::vector<std::string> splitList(const char* text) {
    std::vector<std::string> items;
    std::string item;
    // Empty items between commas are kept, so "5,,11" or a trailing comma reaches the reader as an
    // entry it refuses instead of vanishing.
    auto flush = [&]() {
        size_t b = item.find_first_not_of(' ');
        size_t e = item.find_last_not_of(' ');
        items.push_back(b == std::string::npos ? std::string() : item.substr(b, e - b + 1));
        item.clear();
    };
    bool any = false;
    for (const char* p = text; *p; ++p) {
        any = true;
        if (*p == ',') flush();
        else item += *p;
    }
    if (any) flush();
    if (items.size() == 1 && items[0].empty()) items.clear();
    return items;
}

/// Reads a decimal number at pos; false when there is none.
bool readNumber(const std::string& s, size_t& pos, int& value) {
    if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) return false;
    long v = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        v = v * 10 + (s[pos] - '0');
        // Stops a long run of digits before v can overflow. value is left alone on this failure,
        // though pos has already moved.
        if (v > 100000) return false;
        ++pos;
    }
    value = static_cast<int>(v);
    return true;
}

// Reads the lists of one row into g_. It holds references, so the geometry and the error string
// must outlive it, and g_.level and g_.cells must be filled before a list is read. Entries read
// before a bad one stay in place.
class RowReader {
public:
    RowReader(LevelGeometry& g, std::string& error) : g_(g), error_(error) {}

    bool fail(const std::string& what) {
        error_ = "level " + std::to_string(g_.level) + ": " + what;
        return false;
    }

    bool cellExists(int n) const { return n >= 1 && n <= g_.cellCount(); }

    // On a board six columns wide, "R13/19" names column 0 of rows 2 and 3, a valid vertical pair.
    // "T13/19" is refused, because a top or bottom pair must share a row.
    bool sideList(const char* text, std::vector<SideRef>& out, const char* what) {
        for (const std::string& item : splitList(text)) {
            SideRef ref;
            if (item.empty()) return fail(std::string("empty ") + what + " entry");
            switch (item[0]) {
                case 'T': ref.side = Side::Top; break;
                case 'B': ref.side = Side::Bottom; break;
                case 'R': ref.side = Side::Right; break;
                case 'L': ref.side = Side::Left; break;
                default: return fail(std::string("bad ") + what + " \"" + item + "\"");
            }
            size_t pos = 1;
            if (!readNumber(item, pos, ref.first)) return fail(std::string("bad ") + what + " \"" + item + "\"");
            if (pos < item.size()) {
                if (item[pos] != '/') return fail(std::string("bad ") + what + " \"" + item + "\"");
                ++pos;
                if (!readNumber(item, pos, ref.second) || pos != item.size())
                    return fail(std::string("bad ") + what + " \"" + item + "\"");
            }
            // Must come before the pair test, which indexes cells by these numbers. second is
            // still 0 when the entry had no slash.
            if (!cellExists(ref.first) || (ref.second != 0 && !cellExists(ref.second)))
                return fail(std::string(what) + " \"" + item + "\" names a cell off the board");
            if (ref.second != 0) {
                const GridCell a = g_.cells[ref.first - 1];
                const GridCell b = g_.cells[ref.second - 1];
                const bool across = ref.side == Side::Top || ref.side == Side::Bottom;
                // The order of the pair counts: column + 1 is one step left, so "T1/2" passes
                // where "T2/1" fails.
                const bool neighbours = across ? (b.row == a.row && b.column == a.column + 1)
                                               : (b.column == a.column && b.row == a.row + 1);
                if (!neighbours) return fail(std::string(what) + " \"" + item + "\" is not a pair of neighbours");
            }
            out.push_back(ref);
        }
        return true;
    }

    bool hurdleList(const char* text, std::vector<HurdleRef>& out) {
        for (const std::string& item : splitList(text)) {
            HurdleRef h;
            size_t pos = 0;
            int n = 0;
            if (!readNumber(item, pos, n)) return fail("bad hurdle \"" + item + "\"");
            h.cells.push_back(n);
            while (pos < item.size() && item[pos] == '+') {
                ++pos;
                if (!readNumber(item, pos, n)) return fail("bad hurdle \"" + item + "\"");
                h.cells.push_back(n);
            }
            // pos is at most item.size() here, and at the end compare reports a mismatch instead
            // of throwing.
            if (item.compare(pos, 2, " (") != 0) return fail("bad hurdle \"" + item + "\"");
            pos += 2;
            // In "18+19 (1/1)" the image starts at position 7, the slash is at 8, the body at 9
            // and the bracket at 10, which must be the last of the 11 characters.
            if (!readNumber(item, pos, h.image) || pos >= item.size() || item[pos] != '/')
                return fail("bad hurdle \"" + item + "\"");
            ++pos;
            if (!readNumber(item, pos, h.body) || pos + 1 != item.size() || item[pos] != ')')
                return fail("bad hurdle \"" + item + "\"");
            // groupIsCompact indexes cells without a range check, so the numbers are tested first.
            for (int c : h.cells)
                if (!cellExists(c)) return fail("hurdle \"" + item + "\" names a cell off the board");
            if (!groupIsCompact(h.cells)) return fail("hurdle \"" + item + "\" is not a pair or a 2 x 2 group");
            out.push_back(h);
        }
        return true;
    }

    bool blockList(const char* text) {
        for (const std::string& item : splitList(text)) {
            size_t pos = 0;
            int n = 0;
            if (!readNumber(item, pos, n) || pos != item.size()) return fail("bad block \"" + item + "\"");
            if (!cellExists(n)) return fail("block \"" + item + "\" names a cell off the board");
            g_.blocks.push_back(n);
        }
        return true;
    }

private:
    /// One cell; two neighbours (the second left of or below the first); or a
    /// 2 x 2 group in the order top-right, left of it, below it, below-left.
    bool groupIsCompact(const std::vector<int>& cells) const {
        auto at = [&](int i) { return g_.cells[cells[i] - 1]; };
        if (cells.size() == 1) return true;
        const GridCell a = at(0);
        if (cells.size() == 2) {
            const GridCell b = at(1);
            return (b.row == a.row && b.column == a.column + 1) || (b.column == a.column && b.row == a.row + 1);
        }
        if (cells.size() == 4) {
            // On a board six columns wide, "1+2+7+8" passes, with columns 0, 1, 0, 1 in rows 0, 0,
            // 1, 1. The same cells in another order fail.
            const GridCell b = at(1), c = at(2), d = at(3);
            return b.row == a.row && b.column == a.column + 1 && c.column == a.column && c.row == a.row + 1 &&
                   d.column == a.column + 1 && d.row == a.row + 1;
        }
        return false;
    }

    LevelGeometry& g_;
    std::string& error_;
};

}  // namespace

// Searches the list because a row with missing cells shifts the numbers after it. On a full 6 x 6
// board column 1 of row 2 gives 2 * 6 + 1 + 1 = 14.
int LevelGeometry::cellAt(int column, int row) const {
    for (size_t i = 0; i < cells.size(); ++i)
        if (cells[i].column == column && cells[i].row == row) return static_cast<int>(i) + 1;
    return 0;
}

bool parseLevelGeometry(const LevelGeometryRow& row, LevelGeometry& out, std::string& error) {
    // Clears what an earlier parse left. After a failure out holds whatever was read up to the bad
    // entry.
    out = LevelGeometry();
    out.level = row.level;
    out.baseX = row.baseX;
    out.baseY = row.baseY;
    RowReader reader(out, error);

    const IrregularBoard* irregular = nullptr;
    for (const IrregularBoard& b : Irregular_Boards)
        if (b.level == row.level) irregular = &b;
    if (irregular) {
        out.columns = irregular->columns;
        out.rows = irregular->rows;
        out.cornerBottomRow = irregular->cornerBottomRow;
        for (int r = 0; r < irregular->rows; ++r)
            for (int c = irregular->firstColumn[r]; c <= irregular->lastColumn[r]; ++c) out.cells.push_back({c, r});
    } else {
        if (row.columns <= 0 || row.rows <= 0) return reader.fail("board has no size");
        out.columns = row.columns;
        out.rows = row.rows;
        out.cornerBottomRow = row.rows - 1;
        for (int r = 0; r < row.rows; ++r)
            for (int c = 0; c < row.columns; ++c) out.cells.push_back({c, r});
    }

    if (!reader.sideList(row.gates, out.gates, "gate")) return false;
    if (!reader.sideList(row.borders, out.borders, "border")) return false;
    for (const UncountedHurdles& u : Uncounted_Hurdles)
        if (u.level == row.level && !reader.hurdleList(u.hurdles, out.uncountedHurdles)) return false;
    if (!reader.hurdleList(row.hurdles, out.hurdles)) return false;
    if (!reader.blockList(row.blocks)) return false;
    return true;
}

const LevelGeometry* findLevelGeometry(int level) {
    struct Parsed {
        LevelGeometry geometry[Level_Geometry_Row_Count];
        bool ok[Level_Geometry_Row_Count] = {};
    };
    // Built on the first call, whatever level is asked for, and kept until the program ends, so
    // returned pointers stay valid. The language runs this initialiser once even if threads race
    // to it.
    static const std::unique_ptr<Parsed> parsed = [] {
        auto p = std::make_unique<Parsed>();
        for (int i = 0; i < Level_Geometry_Row_Count; ++i) {
            std::string error;
            // Lookups go by index, so a row's own number must match its place, and a misplaced row
            // is not parsed at all. A bad row makes only its own level unavailable.
            p->ok[i] = Level_Geometry_Rows[i].level == i + 1 &&
                       parseLevelGeometry(Level_Geometry_Rows[i], p->geometry[i], error);
            if (!p->ok[i]) eng::logPriority(eng::kLogError, "ombrel", "wood-block level table: %s", error.c_str());
        }
        return p;
    }();
    if (level < 1 || level > Level_Geometry_Row_Count || !parsed->ok[level - 1]) return nullptr;
    return &parsed->geometry[level - 1];
}

}  // namespace woodblock
