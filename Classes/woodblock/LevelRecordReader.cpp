/*
 * Reads a level's record from the level file, checks it against the caller's limits and returns an
 * empty string or the reason for refusal. The parsed tree is kept while the file's look stays the
 * same, and the records read from it are cached per level, so both are dropped together.
 * readLevelFileAhead can parse the file on a worker thread beforehand; levelFileRoot takes that
 * result if it still matches, or else reads the file itself. RecordReader walks the tree and
 * remembers its first failure. The kept state has no lock, and the worker does not touch it.
 */
#include "woodblock/LevelRecordReader.h"

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <optional>

#include "engine/core/io/FileUtils.h"
#include "engine/core/io/KeptFile.h"
#include "engine/core/io/PropertyList.h"
#include "woodblock/LevelGeometry.h"

namespace woodblock {

namespace {

// Tells whether a cached verdict still applies, since a record accepted under large limits may
// break smaller ones. A limit used in the checks but not compared here would let an outdated
// verdict through.
bool sameLimits(const RecordLimits& a, const RecordLimits& b) {
    return a.cells == b.cells && a.blocks == b.blocks && a.blockData == b.blockData && a.gates == b.gates &&
           a.gateCells == b.gateCells;
}

/// A record as the reader left it: the record, or why it was refused.
struct ReadRecord {
    RecordLimits limits;
    std::string error;
    LevelFileRecord record;
};

/// The last good read of the level file, and the records read from it.
struct KeptLevelFile {
    eng::KeptFile file;
    eng::ValueMap root;
    // Refusals are cached as well, so a bad record is not read again until the file or the limits
    // change.
    std::map<int, ReadRecord> records;
};

KeptLevelFile& kept() {
    static KeptLevelFile file;
    return file;
}

// Counts failed reads on the calling thread too. A read begun ahead counts only when its tree is
// taken into use.
int reads = 0;

/// A read of the level file begun ahead on a worker thread: the file's bytes
/// parsed quietly, for the look (path and stamp) it was begun on.
struct AheadRead {
    eng::KeptFile::Look look;
    std::future<eng::Value> root;
};

std::optional<AheadRead>& ahead() {
    static std::optional<AheadRead> read;
    return read;
}

// Runs on the worker thread and uses only its argument and local values. A failure gives an empty
// value, and levelFileRoot then reads the file again and does the reporting.
eng::Value parseQuietly(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    eng::PlistStatus status;
    eng::Value root = eng::readPropertyList(bytes.data(), bytes.size(), path, &status, true);
    if (!status.ok || root.getKind() != eng::Value::Kind::Map) return {};
    return root;
}

}  // namespace

bool levelFileAheadDone() {
    const std::optional<AheadRead>& a = ahead();
    // A zero wait polls without blocking. Once levelFileRoot has taken the read, the answer is
    // false again.
    return a && a->root.valid() && a->root.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void readLevelFileAhead(const std::string& file) {
    const eng::KeptFile::Look now = eng::KeptFile::look(file);
    if (!now.found() || kept().file.holds(now)) return;
    std::optional<AheadRead>& a = ahead();
    if (a && a->look.path == now.path && a->look.stamp == now.stamp) return;  // on its way
    // A future from std::async waits in its destructor, so dropping a read of an older look blocks
    // until that worker ends.
    a.reset();
    // Without launch::async the library may put the parse off until get(), and levelFileAheadDone
    // would then never find it ready.
    a = AheadRead{now, std::async(std::launch::async, parseQuietly, now.path)};
}

// Gives the tree of the file as it is now, or null with a reason in error. The pointer is to the
// kept map itself, whose contents change when a later call finds the file changed or
// forgetLevelFile runs.
const eng::ValueMap* levelFileRoot(const std::string& file, std::string& error) {
    const eng::KeptFile::Look now = eng::KeptFile::look(file);
    if (!now.found()) {
        error = "the level file \"" + file + "\" is missing";
        return nullptr;
    }
    KeptLevelFile& k = kept();
    if (k.file.holds(now)) return &k.root;

    // A read begun ahead of the same file as it is now is taken when it
    // parsed; anything else is read here, so a broken file logs as it always did.
    std::optional<AheadRead> early = std::move(ahead());
    // Moving from an optional leaves it engaged, so it is cleared by hand. The read begun ahead is
    // used up here whether or not it matches.
    ahead().reset();
    if (early && early->look.path == now.path && early->look.stamp == now.stamp) {
        // Waits for the worker if it is still parsing, rather than parsing the same file a second
        // time.
        eng::Value root = early->root.get();
        if (root.getKind() == eng::Value::Kind::Map && !root.asValueMap().empty()) {
            // Drops the records of the old tree before the new one goes in, or a level could be
            // answered from the previous file.
            forgetLevelFile();
            ++reads;
            k.root = std::move(root.asValueMap());
            k.file.keep(now);
            return &k.root;
        }
    }
    // Forgetting first means a failed read leaves nothing kept, so the next call tries again
    // instead of serving the old tree.
    forgetLevelFile();
    ++reads;
    k.root = eng::FileUtils::getInstance().getValueMapFromFile(file);  // by name: its log lines name the asset
    if (k.root.empty()) {
        error = "the level file \"" + file + "\" does not read";
        return nullptr;
    }
    // Marked as kept only after a good read, and under the look taken before it, not one that
    // might already describe newer contents.
    k.file.keep(now);
    return &k.root;
}

int levelFileReads() { return reads; }

void forgetLevelFile() {
    KeptLevelFile& k = kept();
    k.file.forget();
    k.root = eng::ValueMap();
    k.records.clear();
}

std::string numberedKey(const char* prefix, size_t n) { return std::string(prefix) + "_" + std::to_string(n); }

void RecordReader::fail(const std::string& what) {
    // The first failure wins, since later ones may only follow from it.
    if (!ok_) return;
    ok_ = false;
    error_ = "Main_Level_" + std::to_string(level_) + ": " + what;
}

const eng::Value* RecordReader::key(const eng::ValueMap& m, const std::string& k, const std::string& where) {
    // After a failure each lookup gives null and the getters return defaults, so a caller can read
    // straight through and test ok() once at the end.
    if (!ok_) return nullptr;
    const auto it = m.find(k);
    if (it == m.end()) {
        fail("missing \"" + k + "\"" + (where.empty() ? "" : " in " + where));
        return nullptr;
    }
    return &it->second;
}

int RecordReader::integer(const eng::ValueMap& m, const std::string& k, const std::string& where) {
    const eng::Value* v = key(m, k, where);
    return v ? v->asInt() : 0;
}

bool RecordReader::boolean(const eng::ValueMap& m, const std::string& k) {
    const eng::Value* v = key(m, k);
    return v && v->asBool();
}

float RecordReader::real(const eng::ValueMap& m, const std::string& k) {
    const eng::Value* v = key(m, k);
    return v ? v->asFloat() : 0.0f;
}

const eng::ValueMap& RecordReader::dict(const eng::ValueMap& m, const std::string& k, const std::string& where) {
    // Static because a reference is returned: callers go on using it for the rest of the read,
    // even after a failure.
    static const eng::ValueMap empty;
    const eng::Value* v = key(m, k, where);
    if (!v) return empty;
    if (v->getKind() != eng::Value::Kind::Map) {
        fail("\"" + k + "\" is not a dictionary");
        return empty;
    }
    return v->asValueMap();
}

// Shows that the keys are exactly 1 to n: if n entries hold all n expected names, there is no room
// for another. Shape_1, Shape_2 and Shape_4 are three entries, so Shape_3 is looked for and
// missed. An empty map passes.
bool RecordReader::numberedKeys(const eng::ValueMap& m, const char* prefix, const std::string& where) {
    if (!ok_) return false;
    for (size_t i = 1; i <= m.size(); ++i) {
        if (m.find(numberedKey(prefix, i)) == m.end()) {
            fail(where + " lacks \"" + numberedKey(prefix, i) + "\" (a gap or a stranger key)");
            return false;
        }
    }
    return true;
}

std::vector<int> RecordReader::numberedList(const eng::ValueMap& m, const char* prefix, const std::string& where) {
    std::vector<int> out;
    if (!numberedKeys(m, prefix, where)) return out;
    // Goes by number, because in text order Shape_10 would come before Shape_2. at() finds every
    // key after the check above.
    for (size_t i = 1; i <= m.size(); ++i) out.push_back(m.at(numberedKey(prefix, i)).asInt());
    return out;
}

std::vector<int> RecordReader::intList(const eng::ValueMap& record, const char* k, const char* prefix) {
    return numberedList(dict(record, k), prefix, k);
}

// The pointers lead into the caller's tree, so they must not be used after that tree is replaced.
std::vector<const eng::ValueMap*> RecordReader::recordList(const eng::ValueMap& record, const char* k,
                                                           const char* prefix) {
    const eng::ValueMap& m = dict(record, k);
    std::vector<const eng::ValueMap*> out;
    if (!numberedKeys(m, prefix, k)) return out;
    for (size_t i = 1; i <= m.size(); ++i) {
        const eng::Value& v = m.at(numberedKey(prefix, i));
        if (v.getKind() != eng::Value::Kind::Map) {
            fail(std::string(k) + "/" + numberedKey(prefix, i) + " is not a dictionary");
            break;
        }
        out.push_back(&v.asValueMap());
    }
    return out;
}

std::string readLevelRecord(const eng::ValueMap& root, int level, LevelFileRecord& r, const RecordLimits& limits) {
    std::string error;
    RecordReader rd(level, error);
    const auto found = root.find("Main_Level_" + std::to_string(level));
    if (found == root.end() || found->second.getKind() != eng::Value::Kind::Map)
        return "the level file has no record \"Main_Level_" + std::to_string(level) + "\"";
    const eng::ValueMap& m = found->second.asValueMap();
    r = LevelFileRecord();

    r.totalSquare = rd.integer(m, "Total_Square");
    r.totalTime = rd.integer(m, "Total_Time");
    r.totalBox = rd.integer(m, "Total_Box");
    r.totalMachine = rd.integer(m, "Total_Machine");
    r.squareScale = rd.real(m, "Square_Scale");
    r.boxDiff = rd.integer(m, "Box_Diff");
    r.isLockView = rd.boolean(m, "Is_Lock_View");
    r.isUpDown = rd.boolean(m, "Is_Up_Down");
    r.isFrozen = rd.boolean(m, "Is_Frozen");
    r.isThisScale = rd.boolean(m, "IS_This_Scale");
    r.isBomb = rd.boolean(m, "IS_Bomb");

    const eng::ValueMap& shapes = rd.dict(m, "Box_Shape");
    const eng::ValueMap& colors = rd.dict(m, "Box_Color");
    // The result is not used: the call makes the record fail when this dictionary is missing or of
    // another kind.
    rd.dict(m, "Point_Diff_Box_Data");
    const eng::ValueMap& directions = rd.dict(m, "Machine_Direction");
    const eng::ValueMap& gateColors = rd.dict(m, "Machine_Color");
    const eng::ValueMap& lengths = rd.dict(m, "Machine_Grid");
    const eng::ValueMap& borderDirections = rd.dict(m, "Border_Direction");
    const eng::ValueMap& borderLengths = rd.dict(m, "Border_Grid");
    // The key and chain dictionaries must exist even when Is_Lock_View is off, though their
    // entries are read only when it is on.
    const eng::ValueMap& keys = rd.dict(m, "Box_Key_Grid");
    const eng::ValueMap& chains = rd.dict(m, "Box_Chain_Grid");

    r.boxShape = rd.numberedList(shapes, "Shape", "Box_Shape");
    r.boxColor = rd.numberedList(colors, "Color", "Box_Color");
    r.machineDirection = rd.numberedList(directions, "Direction", "Machine_Direction");
    r.machineColor = rd.numberedList(gateColors, "Color", "Machine_Color");
    r.machineGrid = rd.numberedList(lengths, "Grid", "Machine_Grid");
    r.borderDirection = rd.numberedList(borderDirections, "Direction", "Border_Direction");
    r.borderGrid = rd.numberedList(borderLengths, "Grid", "Border_Grid");

    for (const eng::ValueMap* box : rd.recordList(m, "Box_Connected_Data", "Box"))
        r.boxConnected.push_back(rd.numberedList(*box, "Data", "Box_Connected_Data"));
    // One step deeper than the boxes: Machine_2, then Machine_Data, then Data_1 becomes
    // machineCells[1][0].
    for (const eng::ValueMap* machine : rd.recordList(m, "Machine_Connected_Data", "Machine"))
        r.machineCells.push_back(
            rd.numberedList(rd.dict(*machine, "Machine_Data", "Machine_Connected_Data"), "Data", "Machine_Data"));

    if (r.isLockView) {
        r.keyBlocks = rd.numberedList(keys, "Key_Grid", "Box_Key_Grid");
        r.chainBlocks = rd.numberedList(chains, "Chain_Grid", "Box_Chain_Grid");
    }
    // Unlike the key and chain dictionaries, this one may be absent while its flag is off. The two
    // lists stay parallel, since entry i of both comes from the same dictionary.
    if (r.isUpDown)
        for (const eng::ValueMap* e : rd.recordList(m, "Box_Up_Down", "Up_Down")) {
            r.upDownBlocks.push_back(rd.integer(*e, "Image", "Box_Up_Down"));
            r.upDownKinds.push_back(rd.integer(*e, "Up_Down_Data", "Box_Up_Down"));
        }
    if (r.isFrozen)
        for (const eng::ValueMap* e : rd.recordList(m, "Box_Ice_Grid", "Grid")) {
            r.iceBlocks.push_back(rd.integer(*e, "Image", "Box_Ice_Grid"));
            r.iceCounts.push_back(rd.integer(*e, "Count_Data", "Box_Ice_Grid"));
        }
    if (r.isBomb)
        for (const eng::ValueMap* e : rd.recordList(m, "Box_Bomb_Grid", "Grid")) {
            r.bombBlocks.push_back(rd.integer(*e, "Image", "Box_Bomb_Grid"));
            r.bombSeconds = rd.integer(*e, "Seconds", "Box_Bomb_Grid");
        }
    // Stops before the checks, which would otherwise judge the defaults left by a failed read.
    if (!rd.ok()) return error;

    // What the scene indexes by the counts, and what its tables hold.
    auto check = [&](bool good, const std::string& what) {
        // A failed check does not end the run, but fail() keeps the first message, so the order of
        // the checks decides which reason is reported.
        if (!good) rd.fail(what);
    };
    const int blocks = r.totalBox;
    check(r.totalSquare >= 1 && r.totalSquare <= limits.cells,
          "\"Total_Square\" " + std::to_string(r.totalSquare) + " is not 1.." + std::to_string(limits.cells));
    check(blocks >= 1 && blocks <= limits.blocks,
          "\"Total_Box\" " + std::to_string(blocks) + " is not 1.." + std::to_string(limits.blocks));
    check(r.totalMachine >= 0 && r.totalMachine <= limits.gates,
          "\"Total_Machine\" " + std::to_string(r.totalMachine) + " is not 0.." + std::to_string(limits.gates));
    check(r.totalTime > 0, "\"Total_Time\" is not a positive number of seconds");
    check(r.boxDiff > 0 && r.boxDiff <= Max_Cell_Pitch,
          "\"Box_Diff\" " + std::to_string(r.boxDiff) + " is not a cell pitch of 1.." + std::to_string(Max_Cell_Pitch));
    check(r.squareScale > 0, "\"Square_Scale\" is not positive");
    check(int(r.boxShape.size()) == blocks && int(r.boxColor.size()) == blocks && int(r.boxConnected.size()) == blocks,
          "\"Total_Box\" differs from the entries of \"Box_Shape\", \"Box_Color\" or \"Box_Connected_Data\"");
    check(int(r.machineDirection.size()) == r.totalMachine && int(r.machineColor.size()) == r.totalMachine &&
              int(r.machineGrid.size()) == r.totalMachine && int(r.machineCells.size()) == r.totalMachine,
          "\"Total_Machine\" differs from the gate lists");
    // No border total is read from the record, so the two lists are only held against each other.
    check(r.borderDirection.size() == r.borderGrid.size(), "\"Border_Grid\" and \"Border_Direction\" differ in length");
    for (int s : r.boxShape) check(s >= 1 && s <= 22, "a block shape is not 1..22");
    for (int c : r.boxColor) check(c >= 1 && c <= 10, "a block colour is not 1..10");
    // Only the upper bound is tested, so a shorter or empty row passes.
    for (const auto& row : r.boxConnected)
        check(int(row.size()) <= limits.blockData,
              "a block of \"Box_Connected_Data\" holds more than " + std::to_string(limits.blockData) + " values");
    for (const auto& cells : r.machineCells) {
        check(int(cells.size()) <= limits.gateCells,
              "a gate of \"Machine_Connected_Data\" holds more than " + std::to_string(limits.gateCells) + " cells");
        // With a Total_Square of 34, cells 0 and 35 are both refused.
        for (int c : cells) check(c >= 1 && c <= r.totalSquare, "a gate names a cell off the board");
    }
    auto isBlock = [&](int n) { return n >= 1 && n <= blocks; };
    // Lists whose flag is off are empty, so these loops pass them by.
    for (int k : r.keyBlocks) check(isBlock(k), "a key names no block");
    for (int c : r.chainBlocks) check(isBlock(c), "a chain names no block");
    for (int u : r.upDownBlocks) check(isBlock(u), "an up/down entry names no block");
    for (int i : r.iceBlocks) check(isBlock(i), "an ice entry names no block");
    for (int c : r.iceCounts) check(c >= 0, "an ice counter is negative");
    for (int b : r.bombBlocks) check(isBlock(b), "a bomb names no block");
    if (r.isBomb) {
        check(!r.bombBlocks.empty(), "\"IS_Bomb\" is set but \"Box_Bomb_Grid\" lists no bomb");
        check(r.bombSeconds > 0, "the bomb's \"Seconds\" is not positive");
    }
    return rd.ok() ? std::string() : error;
}

std::string readLevelRecord(const std::string& file, int level, LevelFileRecord& out, const RecordLimits& limits) {
    std::string error;
    // Must come before the cache lookup: when the file has changed, this call clears the records
    // read from the old tree.
    const eng::ValueMap* root = levelFileRoot(file, error);
    if (!root) return error;
    // A record is read from the kept tree once; later builds take a copy.
    auto& records = kept().records;
    auto it = records.find(level);
    // A caller with other limits gets a fresh read, which replaces the cached entry for that
    // level.
    if (it == records.end() || !sameLimits(it->second.limits, limits)) {
        ReadRecord r;
        r.limits = limits;
        r.error = readLevelRecord(*root, level, r.record, limits);
        it = records.insert_or_assign(level, std::move(r)).first;
    }
    // out is overwritten even when the record was refused, and may then be only partly filled. An
    // empty return string is the sign that it can be used.
    out = it->second.record;
    return it->second.error;
}

}  // namespace woodblock
