/*
 * Converts a level record to the nested key-value form of the level file and back, so both
 * directions must agree on every key name and prefix. Writing copies the record's fields into one
 * map, turning vectors into dictionaries with keys numbered from 1 and deriving counts and feature
 * flags from the vectors. Reading pulls the same keys through a RecordReader that gathers errors,
 * then cross-checks the counts and the block and cell numbers before it reports success. The level
 * number is not stored; the caller passes it in when reading.
 */
#include "LevelRecord.h"

#include <cstdio>

#include "woodblock/LevelRecordReader.h"

namespace woodblock {

namespace {

// Numbers the entries from 1, so the vector's index 0 becomes key 1: "Shape" with {4, 7} gives
// Shape_1 = 4 and Shape_2 = 7. An empty vector gives an empty dictionary, so the key that holds it
// is still written.
eng::Value list(const char* prefix, const std::vector<int>& values) {
    eng::ValueMap m;
    for (size_t i = 0; i < values.size(); ++i) m[numberedKey(prefix, i + 1)] = eng::Value(values[i]);
    return eng::Value(std::move(m));
}

// Same numbering as list(), for entries that are dictionaries themselves.
eng::Value records(const char* prefix, const std::vector<eng::ValueMap>& values) {
    eng::ValueMap m;
    for (size_t i = 0; i < values.size(); ++i) m[numberedKey(prefix, i + 1)] = eng::Value(values[i]);
    return eng::Value(std::move(m));
}

eng::Value pair(const char* a, int va, const char* b, int vb) {
    eng::ValueMap m;
    m[a] = eng::Value(va);
    m[b] = eng::Value(vb);
    return eng::Value(std::move(m));
}

}  // namespace

// Expects coverAcross and coverAlong to hold at least one entry per shape, and gateColors to run
// parallel to gates; nothing here checks it.
eng::Value recordToValue(const LevelRecord& r) {
    eng::ValueMap m;
    m["Total_Square"] = eng::Value(r.totalSquare);
    m["Total_Time"] = eng::Value(r.totalTime);
    m["Total_Box"] = eng::Value(r.blockCount());
    m["Total_Machine"] = eng::Value(static_cast<int>(r.gates.size()));
    m["Square_Scale"] = eng::Value(static_cast<double>(r.squareScale));
    m["Box_Diff"] = eng::Value(r.boxDiff);
    // The flags come from the vectors and are not stored in the record. This one follows the
    // chains alone, and on reading it decides whether both keys and chains are kept.
    m["Is_Lock_View"] = eng::Value(!r.chains.empty());
    m["Is_Up_Down"] = eng::Value(!r.axisLocks.empty());
    m["Is_Frozen"] = eng::Value(!r.ice.empty());
    m["IS_This_Scale"] = eng::Value(r.thisScale);
    m["IS_Bomb"] = eng::Value(!r.bombs.empty());
    m["Box_Shape"] = list("Shape", r.shapes);
    m["Box_Color"] = list("Color", r.colors);
    // Written empty, because recordFromValue asks for this dictionary although it uses nothing
    // from it.
    m["Point_Diff_Box_Data"] = eng::Value(eng::ValueMap());

    std::vector<int> directions, lengths, borderDirections, borderLengths;
    std::vector<eng::ValueMap> gateCells;
    // One gate is spread over parallel lists and put together again by index: gate 2 is
    // Direction_2, Color_2, Grid_2 and the cells in Machine_2. Pushing to all three vectors in one
    // pass keeps them aligned.
    for (const SideRun& g : r.gates) {
        directions.push_back(g.direction);
        lengths.push_back(g.length);
        eng::ValueMap machine;
        machine["Machine_Data"] = list("Data", g.cells);
        gateCells.push_back(std::move(machine));
    }
    // Only side and length are written for a border piece; its cells are dropped, so they are
    // empty after reading.
    for (const SideRun& b : r.borders) {
        borderDirections.push_back(b.direction);
        borderLengths.push_back(b.length);
    }
    m["Machine_Direction"] = list("Direction", directions);
    m["Machine_Color"] = list("Color", r.gateColors);
    m["Machine_Grid"] = list("Grid", lengths);
    m["Border_Direction"] = list("Direction", borderDirections);
    m["Border_Grid"] = list("Grid", borderLengths);
    m["Box_Key_Grid"] = list("Key_Grid", r.keys);
    m["Box_Chain_Grid"] = list("Chain_Grid", r.chains);

    std::vector<eng::ValueMap> cover;
    for (int n = 0; n < r.blockCount(); ++n)
        cover.push_back(pair("Data_1", r.coverAcross[n], "Data_2", r.coverAlong[n]).asValueMap());
    m["Box_Connected_Data"] = records("Box", cover);
    m["Machine_Connected_Data"] = records("Machine", gateCells);

    // The three optional sections are left out when empty, and their flags are then false, which
    // tells the reader not to look for them.
    if (!r.axisLocks.empty()) {
        std::vector<eng::ValueMap> v;
        for (const AxisLock& a : r.axisLocks) v.push_back(pair("Image", a.block, "Up_Down_Data", a.kind).asValueMap());
        m["Box_Up_Down"] = records("Up_Down", v);
    }
    if (!r.ice.empty()) {
        std::vector<eng::ValueMap> v;
        for (const IceCover& i : r.ice) v.push_back(pair("Image", i.block, "Count_Data", i.count).asValueMap());
        m["Box_Ice_Grid"] = records("Grid", v);
    }
    if (!r.bombs.empty()) {
        std::vector<eng::ValueMap> v;
        for (const Bomb& b : r.bombs) v.push_back(pair("Image", b.block, "Seconds", b.seconds).asValueMap());
        m["Box_Bomb_Grid"] = records("Grid", v);
    }
    return eng::Value(std::move(m));
}

bool recordFromValue(int level, const eng::ValueMap& m, LevelRecord& r, std::string& error) {
    RecordReader rd(level, error);
    // Clears whatever the caller's record held, since the vectors below are mostly filled by
    // appending. It also sets the defaults that stay when a lookup yields no value.
    r = LevelRecord();
    r.level = level;
    r.totalSquare = rd.integer(m, "Total_Square");
    r.totalTime = rd.integer(m, "Total_Time");
    const int totalBox = rd.integer(m, "Total_Box");
    const int totalMachine = rd.integer(m, "Total_Machine");
    if (const eng::Value* v = rd.key(m, "Square_Scale", "")) r.squareScale = v->asFloat();
    r.boxDiff = rd.integer(m, "Box_Diff");
    bool lockView = false, upDown = false, frozen = false, bomb = false;
    if (const eng::Value* v = rd.key(m, "Is_Lock_View", "")) lockView = v->asBool();
    if (const eng::Value* v = rd.key(m, "Is_Up_Down", "")) upDown = v->asBool();
    if (const eng::Value* v = rd.key(m, "Is_Frozen", "")) frozen = v->asBool();
    if (const eng::Value* v = rd.key(m, "IS_This_Scale", "")) r.thisScale = v->asBool();
    if (const eng::Value* v = rd.key(m, "IS_Bomb", "")) bomb = v->asBool();

    r.shapes = rd.intList(m, "Box_Shape", "Shape");
    r.colors = rd.intList(m, "Box_Color", "Color");
    // Called for its check only; the result is not used.
    rd.dict(m, "Point_Diff_Box_Data");
    const std::vector<int> directions = rd.intList(m, "Machine_Direction", "Direction");
    r.gateColors = rd.intList(m, "Machine_Color", "Color");
    const std::vector<int> lengths = rd.intList(m, "Machine_Grid", "Grid");
    const std::vector<int> borderDirections = rd.intList(m, "Border_Direction", "Direction");
    const std::vector<int> borderLengths = rd.intList(m, "Border_Grid", "Grid");
    const std::vector<int> keys = rd.intList(m, "Box_Key_Grid", "Key_Grid");
    const std::vector<int> chains = rd.intList(m, "Box_Chain_Grid", "Chain_Grid");
    // Both lists are parsed whatever the flag says, so their form is checked, but they enter the
    // record only when the flag is set.
    if (lockView) {
        r.keys = keys;
        r.chains = chains;
    }

    for (const eng::ValueMap* box : rd.recordList(m, "Box_Connected_Data", "Box")) {
        if (!rd.numberedKeys(*box, "Data", "Box_Connected_Data")) break;
        r.coverAcross.push_back(rd.integer(*box, "Data_1", "Box_Connected_Data"));
        r.coverAlong.push_back(rd.integer(*box, "Data_2", "Box_Connected_Data"));
    }
    const auto machines = rd.recordList(m, "Machine_Connected_Data", "Machine");
    for (size_t j = 0; j < machines.size() && rd.ok(); ++j) {
        const eng::ValueMap& cells = rd.dict(*machines[j], "Machine_Data", "Machine_Connected_Data");
        // Must come before the loop below, which looks up keys 1 to cells.size() and relies on
        // there being no gaps.
        if (!rd.numberedKeys(cells, "Data", "Machine_Data")) break;
        SideRun g;
        for (size_t k = 1; k <= cells.size(); ++k) g.cells.push_back(cells.at(numberedKey("Data", k)).asInt());
        // A list that is too short leaves 0 here instead of being read past its end; the
        // "Total_Machine" check further down then rejects the record.
        if (j < directions.size()) g.direction = directions[j];
        if (j < lengths.size()) g.length = lengths[j];
        r.gates.push_back(std::move(g));
    }
    // With five directions and four lengths, the fifth piece gets length 0 for now, and the length
    // comparison below fails the record.
    for (size_t k = 0; k < borderDirections.size(); ++k)
        r.borders.push_back({borderDirections[k], k < borderLengths.size() ? borderLengths[k] : 0, {}});

    // Reads a section of two-number records in file order. It is called only under the section's
    // flag, so a missing section is no error while the flag is false.
    auto pairs = [&](const char* key, const char* prefix, const char* a, const char* b) {
        std::vector<std::pair<int, int>> out;
        for (const eng::ValueMap* e : rd.recordList(m, key, prefix))
            out.emplace_back(rd.integer(*e, a, key), rd.integer(*e, b, key));
        return out;
    };
    if (upDown)
        for (const auto& [blk, kind] : pairs("Box_Up_Down", "Up_Down", "Image", "Up_Down_Data"))
            r.axisLocks.push_back({blk, kind});
    if (frozen)
        for (const auto& [blk, count] : pairs("Box_Ice_Grid", "Grid", "Image", "Count_Data"))
            r.ice.push_back({blk, count});
    if (bomb)
        for (const auto& [blk, seconds] : pairs("Box_Bomb_Grid", "Grid", "Image", "Seconds"))
            r.bombs.push_back({blk, seconds});
    // Stops before the cross-checks, which would otherwise compare lists that may be half read. On
    // failure the record can be partly filled, so callers must not use it.
    if (!rd.ok()) return false;

    // Consistency the users rely on: they index the lists by the counts.
    const int blocks = static_cast<int>(r.shapes.size());
    // Six boxes with five colours fail here. coverAlong needs no test of its own, as it grows
    // together with coverAcross.
    if (totalBox != blocks || static_cast<int>(r.colors.size()) != blocks ||
        static_cast<int>(r.coverAcross.size()) != blocks)
        rd.fail("\"Total_Box\" differs from the entries of \"Box_Shape\", \"Box_Color\" or \"Box_Connected_Data\"");
    if (totalMachine != static_cast<int>(directions.size()) || totalMachine != static_cast<int>(r.gateColors.size()) ||
        totalMachine != static_cast<int>(lengths.size()) || totalMachine != static_cast<int>(r.gates.size()))
        rd.fail("\"Total_Machine\" differs from the gate lists");
    if (borderDirections.size() != borderLengths.size())
        rd.fail("\"Border_Grid\" and \"Border_Direction\" differ in length");
    // Block numbers start at 1 while the vectors start at 0: with 8 blocks, 1 to 8 pass and 0 and
    // 9 fail. This keeps n - 1 a valid index into the block lists.
    auto isBlock = [&](int n) { return n >= 1 && n <= blocks; };
    for (int k : r.keys)
        if (!isBlock(k)) rd.fail("a key names no block");
    for (int c : r.chains)
        if (!isBlock(c)) rd.fail("a chain names no block");
    for (const AxisLock& a : r.axisLocks)
        if (!isBlock(a.block)) rd.fail("an axis lock names no block");
    for (const IceCover& i : r.ice)
        if (!isBlock(i.block)) rd.fail("an ice cover names no block");
    for (const Bomb& b : r.bombs)
        if (!isBlock(b.block)) rd.fail("a bomb names no block");
    // Cells are also numbered from 1, so totalSquare itself is the last valid cell.
    for (const SideRun& g : r.gates)
        for (int c : g.cells)
            if (c < 1 || c > r.totalSquare) rd.fail("a gate names a cell off the board");
    return rd.ok();
}

}  // namespace woodblock
