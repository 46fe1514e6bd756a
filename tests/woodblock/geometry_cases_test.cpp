// What the point tables hold after a level is laid: the edge cases of the
// level design sheet, as one table of cases, and the hurdle lists.

#include <gtest/gtest.h>

#include "GeometryTestSupport.h"

using woodblock_test::lay;
using woodblock_test::TablesSnapshot;
using woodblock_test::zeroShapes;

namespace {

// Selects the shared table a point case reads. All but PointDiff are filled from slot 1, so a slot
// there is the number of the cell, block, gate or other piece.
enum class Table { Cell, Block, Gate, Border, Corner, Hurdle, PointDiff };

// Gives the global's own name, so that a failed case prints as the expression to look up, such as
// Square_Point[20].
const char* tableName(Table t) {
    switch (t) {
        case Table::Cell: return "Square_Point";
        case Table::Block: return "Box_Point";
        case Table::Gate: return "Machine_Point";
        case Table::Border: return "Border_Point";
        case Table::Corner: return "Corner_Point";
        case Table::Hurdle: return "Hardle_Point";
        case Table::PointDiff: return "Point_Diff";
    }
    // Reached only by a value outside the enumerators. Without a default label the compiler can
    // warn when a new table is added to the enum but not to this switch.
    return "?";
}

// Reads the tables as the last laid level left them, so the level of the case has to be laid
// first. A slot that level did not write still returns the point of an earlier one.
eng::Vec2 read(Table t, int slot) {
    switch (t) {
        case Table::Cell: return Square_Point[slot];
        // A block's point is its anchor cell minus the Point_Diff entry of its shape. On level 16,
        // blocks 4 and 5 share the cell at x = 375; shape entry 1 moves block 5 by half a pitch to
        // 325.
        case Table::Block: return Box_Point[slot];
        // A gate lies 0.77 of a pitch beyond the outer cell centre: on level 1, 970 + 77 = 1047 at
        // pitch 100 and 970 + 38.5 = 1008.5 at pitch 50.
        case Table::Gate: return Machine_Point[slot];
        case Table::Border: return Border_Point[slot];
        // Corners run 1 to 4 from the low x, high y one through high x to the low y side. The two
        // low ones lie 0.65 of a pitch below the row they frame, not 0.77: level 1 has 570 - 65 =
        // 505, while its gate 2 is at 570 - 77 = 493.
        case Table::Corner: return Corner_Point[slot];
        // A hurdle can stand between cell centres: level 22's hurdle 1 at x = 375 is midway
        // between cells 18 and 19, at 425 and 325.
        case Table::Hurdle: return Hardle_Point[slot];
        // Point_Diff is a vector counted from 0, and at() throws on a bad index. A negative slot
        // becomes a huge size_t and throws as well.
        case Table::PointDiff: return Point_Diff.at(size_t(slot));
    }
    return {};
}

/// Shape entries that differ from 0: (block index j - 1, shape number - 1).
using Shapes = std::vector<std::pair<int, int>>;

// One expected point: lay the level with this pitch and these shapes, then read one slot. Rows
// that repeat level, pitch and shapes still lay the level again, so rows can be added, removed or
// reordered freely.
struct PointCase {
    int level;
    // The distance between neighbouring cells. Cell 1 keeps its place when the pitch changes, and
    // the others move toward it: level 1's cell 2 is at x = 430 for pitch 100 and at 480 for pitch
    // 50, with cell 1 at 530 in both.
    int pitch;
    // Blocks not named here keep entry 0, which has no offset. The pair {0, 13} on level 1 gives
    // block 1 the offset (0, 150), which takes it from its cell at y = 870 down to 720.
    Shapes shapes;
    Table table;
    int slot;  // Point_Diff: the entry index
    float x;
    float y;
};

// Window 768 x 1024; every shape entry 0 unless given.
const PointCase Point_Cases[] = {
    // Level 1 at pitch 100, 50 and 7
    {1, 100, {}, Table::Cell, 1, 530, 970},
    {1, 100, {}, Table::Cell, 2, 430, 970},
    {1, 100, {}, Table::Cell, 20, 230, 570},
    {1, 100, {}, Table::Gate, 1, 430, 1047},
    {1, 100, {}, Table::Gate, 2, 330, 493},
    {1, 100, {}, Table::Corner, 1, 153, 1047},
    {1, 100, {}, Table::Corner, 2, 607, 1047},
    {1, 100, {}, Table::Corner, 3, 607, 505},
    {1, 100, {}, Table::Corner, 4, 153, 505},
    {1, 50, {}, Table::Cell, 2, 480, 970},
    {1, 50, {}, Table::Cell, 20, 380, 770},
    {1, 50, {}, Table::Gate, 1, 480, 1008.5f},
    {1, 50, {}, Table::Gate, 2, 430, 731.5f},
    {1, 50, {}, Table::Corner, 1, 341.5f, 1008.5f},
    {1, 50, {}, Table::Corner, 2, 568.5f, 1008.5f},
    {1, 50, {}, Table::Corner, 3, 568.5f, 737.5f},
    {1, 50, {}, Table::Corner, 4, 341.5f, 737.5f},
    {1, 100, {{0, 13}}, Table::Block, 1, 530, 720},
    {1, 100, {{0, 13}}, Table::Block, 2, 330, 770},
    {1, 7, {}, Table::PointDiff, 1, 3.5f, 0},
    {1, 7, {}, Table::PointDiff, 13, 0, 10.5f},
    {1, 7, {}, Table::PointDiff, 12, 7, 7},
    {1, 7, {}, Table::Gate, 1, 523, 975.39f},
    // Level 9: the short last row, corners framing row 4
    {9, 100, {}, Table::Corner, 1, 48, 1097},
    {9, 100, {}, Table::Corner, 2, 702, 1097},
    {9, 100, {}, Table::Corner, 3, 702, 555},
    {9, 100, {}, Table::Corner, 4, 48, 555},
    {9, 100, {}, Table::Cell, 25, 625, 620},
    {9, 100, {}, Table::Cell, 30, 125, 620},
    {9, 100, {}, Table::Cell, 31, 525, 520},
    {9, 100, {}, Table::Cell, 34, 225, 520},
    {9, 100, {}, Table::Gate, 4, 525, 443},
    {9, 100, {}, Table::Gate, 5, 225, 443},
    {9, 100, {}, Table::Border, 3, 375, 443},
    // Level 15: the notched board
    {15, 100, {}, Table::Cell, 11, 575, 820},
    {15, 100, {}, Table::Cell, 14, 275, 820},
    {15, 100, {}, Table::Cell, 19, 575, 620},
    {15, 100, {}, Table::Gate, 4, 652, 570},
    {15, 100, {}, Table::Hurdle, 4, 375, 420},
    {15, 100, {}, Table::Corner, 1, 98, 1097},
    {15, 100, {}, Table::Corner, 2, 652, 1097},
    {15, 100, {}, Table::Corner, 3, 652, 355},
    {15, 100, {}, Table::Corner, 4, 98, 355},
    // Shared anchor cells, each block with its own shape offset
    {16, 100, {{4, 1}}, Table::Block, 4, 375, 920},
    {16, 100, {{4, 1}}, Table::Block, 5, 325, 920},
    {62, 100, {{4, 0}, {5, 1}}, Table::Block, 5, 225, 920},
    {62, 100, {{4, 0}, {5, 1}}, Table::Block, 6, 175, 920},
    {76, 100, {}, Table::Block, 13, 475, 490},
    {76, 100, {}, Table::Block, 14, 475, 490},
    {76, 100, {{12, 1}, {13, 3}}, Table::Block, 13, 425, 490},
    {76, 100, {{12, 1}, {13, 3}}, Table::Block, 14, 475, 440},
    {103, 100, {}, Table::Block, 2, 625, 1000},
    {103, 100, {}, Table::Block, 3, 625, 1000},
    {109, 100, {}, Table::Block, 3, 225, 1100},
    {109, 100, {}, Table::Block, 4, 225, 1100},
    {117, 100, {}, Table::Block, 6, 225, 1000},
    {117, 100, {}, Table::Block, 7, 225, 1000},
    {127, 100, {{12, 0}, {13, 5}}, Table::Block, 13, 225, 600},
    {127, 100, {{12, 0}, {13, 5}}, Table::Block, 14, 175, 550},
    {164, 100, {{2, 1}}, Table::Block, 2, 575, 1050},
    {164, 100, {{2, 1}}, Table::Block, 3, 525, 1050},
    {164, 100, {{2, 1}}, Table::Block, 4, 375, 1050},
    {195, 100, {{11, 0}, {12, 5}}, Table::Block, 12, 425, 620},
    {195, 100, {{11, 0}, {12, 5}}, Table::Block, 13, 375, 570},
    {247, 100, {}, Table::Block, 10, 325, 720},
    {247, 100, {}, Table::Block, 11, 325, 720},
    // Blocks in slot order, not cell order
    {81, 100, {}, Table::Block, 11, 675, 550},
    {81, 100, {}, Table::Block, 12, 475, 650},
    {98, 100, {{0, 1}, {1, 13}, {2, 0}, {3, 8}, {4, 21}}, Table::Block, 1, 525, 1050},
    {98, 100, {{0, 1}, {1, 13}, {2, 0}, {3, 8}, {4, 21}}, Table::Block, 2, 475, 900},
    {98, 100, {{0, 1}, {1, 13}, {2, 0}, {3, 8}, {4, 21}}, Table::Block, 3, 375, 1050},
    {98, 100, {{0, 1}, {1, 13}, {2, 0}, {3, 8}, {4, 21}}, Table::Block, 4, 225, 1000},
    {98, 100, {{0, 1}, {1, 13}, {2, 0}, {3, 8}, {4, 21}}, Table::Block, 5, 75, 1000},
    // Hurdles: cells, pairs and 2 x 2 groups
    {18, 100, {}, Table::Hurdle, 1, 625, 1020},
    {18, 100, {}, Table::Hurdle, 2, 125, 1020},
    {18, 100, {}, Table::Hurdle, 3, 625, 620},
    {18, 100, {}, Table::Hurdle, 4, 125, 620},
    {22, 100, {}, Table::Hurdle, 1, 375, 570},
    {22, 100, {}, Table::Cell, 18, 425, 570},
    {22, 100, {}, Table::Cell, 19, 325, 570},
    {23, 100, {}, Table::Hurdle, 1, 475, 1100},
    {23, 100, {}, Table::Hurdle, 2, 325, 800},
    {23, 100, {}, Table::Hurdle, 3, 425, 700},
    {23, 100, {}, Table::Hurdle, 4, 275, 400},
    {41, 100, {}, Table::Hurdle, 1, 375, 1090},
    {41, 100, {}, Table::Hurdle, 2, 375, 390},
    {48, 100, {}, Table::Hurdle, 3, 575, 440},
    {49, 100, {}, Table::Hurdle, 1, 625, 1000},
    {49, 100, {}, Table::Hurdle, 2, 125, 500},
    {68, 100, {}, Table::Hurdle, 1, 475, 1100},
    {68, 100, {}, Table::Hurdle, 4, 275, 400},
    {69, 100, {}, Table::Hurdle, 1, 675, 850},
    {69, 100, {}, Table::Hurdle, 2, 75, 850},
    {69, 100, {}, Table::Hurdle, 3, 675, 750},
    {69, 100, {}, Table::Hurdle, 4, 75, 750},
    {69, 100, {}, Table::Hurdle, 5, 675, 650},
    {69, 100, {}, Table::Hurdle, 6, 75, 650},
    {69, 100, {}, Table::Hurdle, 7, 375, 700},
    {103, 100, {}, Table::Hurdle, 3, 625, 450},
    {103, 100, {}, Table::Hurdle, 4, 125, 450},
    {132, 100, {}, Table::Hurdle, 1, 375, 500},
    {132, 100, {}, Table::Hurdle, 2, 425, 1100},
    {132, 100, {}, Table::Hurdle, 3, 325, 1100},
    {132, 100, {}, Table::Hurdle, 4, 625, 800},
    {132, 100, {}, Table::Hurdle, 5, 125, 800},
    {132, 100, {}, Table::Hurdle, 6, 425, 400},
    {132, 100, {}, Table::Hurdle, 7, 325, 400},
    {144, 100, {}, Table::Hurdle, 1, 375, 750},
    {167, 100, {}, Table::Hurdle, 1, 375, 1100},
    {167, 100, {}, Table::Hurdle, 2, 575, 800},
    {167, 100, {}, Table::Hurdle, 3, 175, 800},
    {167, 100, {}, Table::Hurdle, 4, 525, 500},
    {167, 100, {}, Table::Hurdle, 5, 225, 500},
    {167, 100, {}, Table::Hurdle, 6, 375, 400},
    {186, 100, {}, Table::Hurdle, 1, 675, 550},
    {186, 100, {}, Table::Hurdle, 2, 75, 550},
    {186, 100, {}, Table::Hurdle, 3, 675, 450},
    {186, 100, {}, Table::Hurdle, 4, 75, 450},
    {186, 100, {}, Table::Hurdle, 5, 375, 750},
    {186, 100, {}, Table::Hurdle, 6, 375, 650},
    {186, 100, {}, Table::Hurdle, 7, 375, 550},
    {186, 100, {}, Table::Hurdle, 8, 375, 450},
    {189, 100, {}, Table::Hurdle, 1, 575, 820},
    {189, 100, {}, Table::Hurdle, 2, 175, 720},
    // Cells, gates, borders and corners of single levels
    {26, 100, {}, Table::Cell, 1, 575, 970},
    {26, 100, {}, Table::Cell, 30, 175, 470},
    {26, 100, {}, Table::Gate, 1, 225, 1047},
    {26, 100, {}, Table::Border, 3, 575, 393},
    {44, 100, {}, Table::Corner, 1, -2, 1227},
    {44, 100, {}, Table::Corner, 4, -2, 285},
    {64, 100, {}, Table::Cell, 1, 625, 1150},
    {64, 100, {}, Table::Cell, 54, 125, 350},
    {64, 100, {}, Table::Gate, 1, 175, 1227},
    {64, 100, {}, Table::Gate, 12, 48, 950},
    {64, 100, {}, Table::Corner, 1, 48, 1227},
    {64, 100, {}, Table::Corner, 2, 702, 1227},
    {64, 100, {}, Table::Corner, 3, 702, 285},
    {64, 100, {}, Table::Corner, 4, 48, 285},
    {76, 100, {}, Table::Cell, 32, 475, 490},
    {76, 100, {}, Table::Corner, 1, 98, 1167},
    {76, 100, {}, Table::Corner, 2, 652, 1167},
    {76, 100, {}, Table::Corner, 3, 652, 325},
    {76, 100, {}, Table::Corner, 4, 98, 325},
    {90, 100, {}, Table::Gate, 1, 225, 1177},
    {90, 100, {}, Table::Gate, 2, 525, 1177},
    {90, 100, {}, Table::Gate, 3, 702, 1050},
    {90, 100, {}, Table::Gate, 4, 702, 850},
    {90, 100, {}, Table::Gate, 5, 702, 650},
    {90, 100, {}, Table::Gate, 6, 702, 450},
    {90, 100, {}, Table::Gate, 7, 575, 323},
    {90, 100, {}, Table::Gate, 8, 175, 323},
    {90, 100, {}, Table::Gate, 9, 48, 450},
    {90, 100, {}, Table::Gate, 10, 48, 650},
    {90, 100, {}, Table::Gate, 11, 48, 850},
    {90, 100, {}, Table::Gate, 12, 48, 1050},
    {90, 100, {}, Table::Border, 1, 125, 1177},
    {90, 100, {}, Table::Border, 2, 375, 1177},
    {90, 100, {}, Table::Border, 3, 625, 1177},
    {90, 100, {}, Table::Border, 4, 375, 323},
    {98, 100, {}, Table::Cell, 1, 675, 1050},
    {98, 100, {}, Table::Cell, 49, 75, 450},
    {98, 100, {}, Table::Gate, 1, 375, 1127},
    {98, 100, {}, Table::Gate, 4, 752, 600},
    {98, 100, {}, Table::Hurdle, 1, 475, 700},
    {98, 100, {}, Table::Corner, 1, -2, 1127},
    {98, 100, {}, Table::Corner, 2, 752, 1127},
    {98, 100, {}, Table::Corner, 3, 752, 385},
    {98, 100, {}, Table::Corner, 4, -2, 385},
    {106, 100, {}, Table::Gate, 6, 575, 343},
    {106, 100, {}, Table::Corner, 3, 702, 355},
    {106, 100, {}, Table::Corner, 4, 48, 355},
    {121, 100, {}, Table::Cell, 45, 175, 350},
    {121, 100, {}, Table::Gate, 3, 652, 1000},
    {121, 100, {}, Table::Corner, 1, 98, 1227},
    {121, 100, {}, Table::Corner, 2, 652, 1227},
    {121, 100, {}, Table::Corner, 3, 652, 285},
    {121, 100, {}, Table::Corner, 4, 98, 285},
    {127, 100, {}, Table::Cell, 1, 625, 1100},
    {127, 100, {}, Table::Cell, 48, 125, 400},
    {127, 100, {}, Table::Gate, 1, 175, 1177},
    {127, 100, {}, Table::Gate, 4, 702, 500},
    {127, 100, {}, Table::Gate, 7, 48, 500},
    {127, 100, {}, Table::Corner, 1, 48, 1177},
    {127, 100, {}, Table::Corner, 2, 702, 1177},
    {127, 100, {}, Table::Corner, 3, 702, 335},
    {127, 100, {}, Table::Corner, 4, 48, 335},
    {131, 100, {}, Table::Gate, 9, 98, 350},
    {131, 100, {}, Table::Corner, 4, 98, 285},
    {170, 100, {}, Table::Gate, 4, 652, 650},
    {170, 100, {}, Table::Gate, 5, 325, 273},
    {170, 100, {}, Table::Corner, 1, 98, 1227},
    {170, 100, {}, Table::Corner, 2, 652, 1227},
    {170, 100, {}, Table::Corner, 3, 652, 285},
    {170, 100, {}, Table::Corner, 4, 98, 285},
    {175, 100, {}, Table::Cell, 56, 75, 450},
    {175, 100, {}, Table::Gate, 6, -2, 450},
    {175, 100, {}, Table::Gate, 7, -2, 550},
    {175, 100, {}, Table::Gate, 8, -2, 1100},
    {187, 100, {}, Table::Cell, 1, 625, 1020},
    {187, 100, {}, Table::Cell, 36, 125, 520},
    {187, 100, {}, Table::Gate, 1, 375, 1097},
    {187, 100, {}, Table::Gate, 7, 48, 870},
    {188, 100, {}, Table::Gate, 1, 325, 1177},
    {188, 100, {}, Table::Gate, 2, 425, 1177},
    {190, 100, {}, Table::Cell, 56, 75, 450},
    {190, 100, {}, Table::Corner, 1, -2, 1227},
    {190, 100, {}, Table::Corner, 2, 752, 1227},
    {190, 100, {}, Table::Corner, 3, 752, 385},
    {190, 100, {}, Table::Corner, 4, -2, 385},
    {192, 100, {}, Table::Corner, 1, 48, 997},
    {192, 100, {}, Table::Corner, 2, 702, 997},
    {192, 100, {}, Table::Corner, 3, 702, 455},
    {192, 100, {}, Table::Corner, 4, 48, 455},
    {219, 100, {}, Table::Gate, 4, 702, 870},
    {219, 50, {}, Table::Gate, 4, 663.5f, 945},
    {228, 100, {}, Table::Cell, 54, 125, 350},
    {228, 100, {}, Table::Corner, 1, 48, 1227},
    {228, 100, {}, Table::Corner, 2, 702, 1227},
    {228, 100, {}, Table::Corner, 3, 702, 285},
    {228, 100, {}, Table::Corner, 4, 48, 285},
    {244, 100, {}, Table::Gate, 3, 652, 870},
    {244, 100, {}, Table::Cell, 6, 575, 920},
    {244, 100, {}, Table::Cell, 11, 575, 820},
    {250, 100, {}, Table::Cell, 49, 75, 450},
    {250, 100, {}, Table::Gate, 1, 125, 1127},
};

// The hurdle lists and the count a level must leave behind. The count is stated apart from the
// lists because the two can differ: level 41 ends with three list entries and a count of 1.
struct HurdleListCase {
    int level;
    std::vector<int> images;
    // Runs parallel to images but need not equal it: the fourth hurdle of level 15 has image 2 and
    // body 1.
    std::vector<int> bodies;
    int count;
};

// Levels with empty lists are included on purpose, since they show that a level without hurdles
// clears what the one before it left.
const HurdleListCase Hurdle_List_Cases[] = {
    {15, {1, 1, 1, 2}, {1, 1, 1, 1}, 4},
    {18, {1, 1, 1, 1}, {1, 1, 1, 1}, 4},
    {23, {1, 2, 2, 3}, {1, 2, 2, 1}, 4},
    // Level 41 appends a two-hurdle list, then its own one-hurdle list.
    {41, {1, 2, 1}, {1, 2, 1}, 1},
    {48, {1, 1, 2, 2}, {1, 1, 1, 1}, 4},
    {64, {}, {}, 0},
    {68, {1, 2, 2, 3}, {1, 2, 2, 1}, 4},
    {69, {1, 1, 1, 1, 1, 1, 2}, {1, 1, 1, 1, 1, 1, 2}, 7},
    {132, {1, 2, 2, 2, 2, 2, 2}, {1, 2, 2, 2, 2, 2, 2}, 7},
    {144, {1}, {1}, 1},
    {167, {1, 1, 1, 2, 2, 1}, {1, 1, 1, 2, 2, 1}, 6},
    {187, {}, {}, 0},
    {189, {1, 1}, {1, 1}, 2},
    {190, std::vector<int>(15, 1), std::vector<int>(15, 1), 15},
    {230, {}, {}, 0},
    {234, {}, {}, 0},
    {247, {}, {}, 0},
};

// Starts from an entry of 0 for each block and sets the given ones. An index beyond the level's
// blocks throws from at(), so a mistyped case stops the test instead of writing past the list; a
// repeated index keeps the last value.
std::vector<int> shapesFor(int level, const Shapes& given) {
    std::vector<int> shapes = zeroShapes(level);
    for (const auto& [index, value] : given) shapes.at(size_t(index)) = value;
    return shapes;
}

}  // namespace

// Each case is judged by expectations alone, so one run reports every wrong point in the table.
TEST(WoodBlockGeometry, EdgeCasesOfTheDesignSheet) {
    for (const PointCase& c : Point_Cases) {
        lay(c.level, c.pitch, shapesFor(c.level, c.shapes));
        const eng::Vec2 p = read(c.table, c.slot);
        // The comparison is exact, without a tolerance. A value such as 975.39f has no exact
        // binary form, so the layout's float arithmetic has to round to the same float as the
        // literal; reordering that arithmetic can fail a case even though the point looks the
        // same.
        EXPECT_EQ(p.x, c.x) << "level " << c.level << " D " << c.pitch << " " << tableName(c.table) << "[" << c.slot
                            << "]";
        EXPECT_EQ(p.y, c.y) << "level " << c.level << " D " << c.pitch << " " << tableName(c.table) << "[" << c.slot
                            << "]";
    }
}

// Checks that the lists are rebuilt for each level and do not grow from one to the next.
TEST(WoodBlockGeometry, HurdleListsAndCount) {
    for (const HurdleListCase& c : Hurdle_List_Cases) {
        // Level 15 leaves the images 1, 1, 1, 2 and a count of 4. If the next level only appended,
        // level 144 would show five images instead of one, and level 64 would show four instead of
        // none.
        lay(15);  // leave hurdles behind first
        lay(c.level);
        EXPECT_EQ(Hardle_Image, c.images) << "level " << c.level;
        EXPECT_EQ(Hardle_Image_Body, c.bodies) << "level " << c.level;
        EXPECT_EQ(Count_Hardle, c.count) << "level " << c.level;
    }
}

// Laying a level without hurdles resets the count and both lists but leaves the points alone.
// Hardle_Point may therefore hold another level's positions, and only slots 1 to Count_Hardle
// belong to the current one.
TEST(WoodBlockGeometry, NoHurdleLevelsLeaveEarlierHurdlePointsInPlace) {
    for (int level : {64, 130, 136, 147, 148, 152, 154, 155, 158, 160, 162, 163, 168, 178, 182, 187, 230, 234, 247}) {
        lay(25);
        // The points are copied before the second lay, because the table is shared and would
        // otherwise be compared with itself. All 100 slots are taken, slot 0 included.
        const std::vector<eng::Vec2> before(Hardle_Point, Hardle_Point + 100);
        lay(level);
        EXPECT_EQ(Count_Hardle, 0) << level;
        EXPECT_TRUE(Hardle_Image.empty()) << level;
        EXPECT_TRUE(Hardle_Image_Body.empty()) << level;
        EXPECT_EQ(std::vector<eng::Vec2>(Hardle_Point, Hardle_Point + 100), before) << level;
    }
}

// Pins the remaining points to literal values. The test above compares only before with after, so
// it would also pass if level 25 had written wrong points or none.
TEST(WoodBlockGeometry, Level1AfterLevel25KeepsLevel25sHurdlePoints) {
    lay(25);
    ASSERT_EQ(Count_Hardle, 6);
    // Two columns at x = 675 and 75 over three rows. The array counts from 0, so hurdle k is
    // compared with entry k - 1.
    const eng::Vec2 expected[] = {{675, 850}, {75, 850}, {675, 750}, {75, 750}, {675, 650}, {75, 650}};
    lay(1);
    EXPECT_EQ(Count_Hardle, 0);
    EXPECT_TRUE(Hardle_Image.empty());
    EXPECT_TRUE(Hardle_Image_Body.empty());
    for (int k = 1; k <= 6; ++k) EXPECT_EQ(Hardle_Point[k], expected[k - 1]) << "hurdle " << k;
}

// Lays a large level and then a small one, and expects every slot past the small level's own
// counts to keep the large level's value. A layout that cleared the tables first would fail here.
TEST(WoodBlockGeometry, ALevelWritesOnlyItsOwnSlots) {
    lay(190);  // 7 x 8: 56 cells, 15 hurdles
    const TablesSnapshot before = TablesSnapshot::take();
    lay(1);  // 20 cells, 2 blocks, 2 gates, 4 borders
    const TablesSnapshot after = TablesSnapshot::take();
    // Level 1 writes cells 1 to 20, so slots 21 to 56 must still hold level 190's cells, and the
    // slots after those whatever they held before.
    for (int n = 21; n < 500; ++n) EXPECT_EQ(after.square[n], before.square[n]) << n;
    for (int n = 3; n < 500; ++n) EXPECT_EQ(after.box[n], before.box[n]) << n;
    for (int n = 3; n < 500; ++n) EXPECT_EQ(after.machine[n], before.machine[n]) << n;
    for (int n = 5; n < 100; ++n) EXPECT_EQ(after.border[n], before.border[n]) << n;
    // The corners are always four, so the first slot that must not change is 5.
    for (int n = 5; n < 100; ++n) EXPECT_EQ(after.corner[n], before.corner[n]) << n;
    // Level 1 has no hurdles, so the whole table has to match, level 190's fifteen points
    // included.
    EXPECT_EQ(after.hardle, before.hardle);
    // Slot 0 belongs to no cell or block, because numbering starts at 1; an index that is off by
    // one on the low side would show up here.
    EXPECT_EQ(after.square[0], before.square[0]);
    EXPECT_EQ(after.box[0], before.box[0]);
}

// Checks each offset as a multiple of half a pitch. Entry s belongs to shape number s + 1: entry
// 13, {0, 3}, is (0, 150) at pitch 100 and (0, 10.5) at pitch 7.
TEST(WoodBlockGeometry, PointDiffHasItsTwentyTwoEntries) {
    // In half pitches: 0, D/2, D, 1.5 D.
    const int halves[22][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 2},
                               {1, 2}, {2, 2}, {0, 3}, {2, 1}, {2, 1}, {1, 2}, {1, 2}, {1, 2}, {1, 2}, {2, 1}, {2, 1}};
    // The odd pitch 7 catches integer division: half of it must be 3.5, where whole numbers would
    // give 3. Pitches 100 and 50 halve evenly and would hide that.
    for (int pitch : {100, 50, 7}) {
        lay(1, pitch);
        // The size is checked after every lay, so entries appended to the old ones instead of
        // replacing them would show as 44 on the second round. It is fatal because the loop below
        // indexes 22 entries.
        ASSERT_EQ(Point_Diff.size(), 22u);
        for (int s = 0; s < 22; ++s) {
            EXPECT_EQ(Point_Diff[s].x, halves[s][0] * pitch / 2.0f) << "D " << pitch << " entry " << s;
            EXPECT_EQ(Point_Diff[s].y, halves[s][1] * pitch / 2.0f) << "D " << pitch << " entry " << s;
        }
        // Box_Diff is the pitch of the last laid level, shared with code that measures in cells.
        EXPECT_EQ(Box_Diff, pitch);
    }
}

// Doubling the window doubles the position of cell 1 from (530, 970) to (1060, 1940), but cell 2
// is still 100 to the side, at 960, not 200.
TEST(WoodBlockGeometry, TheBaseScalesWithTheWindowButThePitchDoesNot) {
    const LevelRecordCounts record = woodblock_test::agreeingRecord(1);
    ASSERT_EQ(FPLevelsQEV::Lay_Level(1, record, zeroShapes(1), {1536, 2048}), LevelGeometryError::None);
    EXPECT_EQ(Square_Point[1], eng::Vec2(1060, 1940));
    EXPECT_EQ(Square_Point[2], eng::Vec2(960, 1940));
    // The gate's distance follows the pitch and not the window: 1940 + 77 = 2017.
    EXPECT_EQ(Machine_Point[1], eng::Vec2(960, 2017));
}

// Sweeps all levels with the grid rule itself, where the case table above pins single points. The
// expected values come from the parsed geometry, so this covers the laying step but not a wrong
// entry in that geometry.
TEST(WoodBlockGeometry, EveryLevelLaysAndItsPointsFollowTheGrid) {
    for (int level = 1; level <= 250; ++level) {
        const auto& g = woodblock_test::geometry(level);
        lay(level);
        for (int n = 1; n <= g.cellCount(); ++n) {
            // Columns count toward smaller x and rows toward smaller y. Level 1's cell 20 is in
            // column 3 and row 4, counted from 0: 530 - 300 = 230 and 970 - 400 = 570.
            EXPECT_EQ(Square_Point[n].x, float(g.baseX - 100 * g.cells[n - 1].column)) << level;
            EXPECT_EQ(Square_Point[n].y, float(g.baseY - 100 * g.cells[n - 1].row)) << level;
        }
        // g.blocks holds cell numbers from 1, which index Square_Point directly. Block and cell
        // coincide only because no shape offset applies in this lay; with other shape entries the
        // block would be moved off its cell.
        for (size_t j = 0; j < g.blocks.size(); ++j) EXPECT_EQ(Box_Point[j + 1], Square_Point[g.blocks[j]]) << level;
        // Only g.hurdles enters the count. Hurdles in the separate uncounted list do not, which is
        // how level 41 has more list entries than its count.
        EXPECT_EQ(Count_Hardle, int(g.hurdles.size())) << level;
    }
}
