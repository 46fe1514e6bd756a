#pragma once
// The reader of the wood-block level file "Grid_Level_Data.plist": one record
// "Main_Level_%d" per data level, read by strict rules (every required key
// present, numbered keys 1..n with no gap and no stranger, the counts
// consistent) and checked against the game's fixed tables, so a record that
// the scene could not hold is refused whole with the first problem named.

#include <string>
#include <vector>

#include "engine/core/io/Value.h"

namespace woodblock {

/// Capacities the play scene's tables give a record.
struct RecordLimits {
    int cells = 100;     ///< cell sprites
    int blocks = 49;     ///< block numbers of the overlay tables (1..49)
    int blockData = 10;  ///< "Data_%d" values per block
    int gates = 29;      ///< gate rows
    int gateCells = 30;  ///< cells per gate row
};

/// One record as the play scene keeps it.
struct LevelFileRecord {
    int totalSquare = 0, totalTime = 0, totalBox = 0, totalMachine = 0, boxDiff = 0;
    float squareScale = 0;
    bool isLockView = false, isUpDown = false, isFrozen = false, isThisScale = false, isBomb = false;
    std::vector<int> boxShape, boxColor;
    std::vector<int> machineDirection, machineColor, machineGrid;
    std::vector<int> borderDirection, borderGrid;
    std::vector<int> keyBlocks, chainBlocks;
    std::vector<std::vector<int>> boxConnected;  ///< block n at n - 1: its "Data_%d" values
    std::vector<std::vector<int>> machineCells;  ///< gate j at j - 1: the cells in front of it
    std::vector<int> upDownBlocks, upDownKinds;
    std::vector<int> iceBlocks, iceCounts;
    std::vector<int> bombBlocks;
    int bombSeconds = 0;  ///< of the last bomb entry
};

/// "prefix_n".
std::string numberedKey(const char* prefix, size_t n);

/// Reads by the level file's rules; the first failure is kept in error.
class RecordReader {
public:
    RecordReader(int level, std::string& error) : level_(level), error_(error) {}

    bool ok() const { return ok_; }
    void fail(const std::string& what);

    const eng::Value* key(const eng::ValueMap& m, const std::string& k, const std::string& where = "");
    int integer(const eng::ValueMap& m, const std::string& k, const std::string& where = "");
    bool boolean(const eng::ValueMap& m, const std::string& k);
    float real(const eng::ValueMap& m, const std::string& k);
    const eng::ValueMap& dict(const eng::ValueMap& m, const std::string& k, const std::string& where = "");
    /// A dictionary whose keys are exactly prefix_1 .. prefix_n.
    bool numberedKeys(const eng::ValueMap& m, const char* prefix, const std::string& where);
    std::vector<int> intList(const eng::ValueMap& record, const char* key, const char* prefix);
    /// The values of a numbered list already looked up.
    std::vector<int> numberedList(const eng::ValueMap& m, const char* prefix, const std::string& where);
    std::vector<const eng::ValueMap*> recordList(const eng::ValueMap& record, const char* key, const char* prefix);

private:
    int level_;
    std::string& error_;
    bool ok_ = true;
};

/// The parsed level file of an asset name, or null (with the reason in error:
/// the file is missing or does not read). The tree of the last good read is
/// kept for the rest of the process and served again while the name resolves
/// to the same file with the same stamp (eng::FileStamp), one that had
/// settled when it was read; otherwise the file is read again. Main thread
/// only; the pointer holds until the next call.
const eng::ValueMap* levelFileRoot(const std::string& file, std::string& error);
/// Begins reading and parsing the level file on a worker thread, so that
/// the next levelFileRoot finds it read (when the file is still the same and
/// parsed well; otherwise that call reads it as ever). Nothing when the kept
/// tree already holds it. Main thread only.
void readLevelFileAhead(const std::string& file);
/// True once a read begun ahead has finished and waits to be taken.
bool levelFileAheadDone();
/// Drops the kept tree and records (the next call reads the file).
void forgetLevelFile();
/// How many times levelFileRoot has parsed a file in this process.
int levelFileReads();

/// Reads record level of the already parsed file root. Empty result on
/// success; otherwise the first problem ("Main_Level_7: ...") and out is
/// left in an unspecified state.
std::string readLevelRecord(const eng::ValueMap& root, int level, LevelFileRecord& out,
                            const RecordLimits& limits = RecordLimits());
/// Reads record level from the level file of an asset name (levelFileRoot);
/// a record of the kept tree is read once and copied out on later calls.
std::string readLevelRecord(const std::string& file, int level, LevelFileRecord& out,
                            const RecordLimits& limits = RecordLimits());

}  // namespace woodblock
