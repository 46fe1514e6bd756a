#pragma once
// The level-geometry layer of the wood-block game: created once per play-scene
// build, its initialisation lays the current data level's cells, gates, border
// pieces, corners, hurdles and block start positions into the shared point
// tables (Classes/shell/Globals.h). It draws nothing and keeps no children.
//
// The build is all or nothing: the level record is read and checked against
// the level's row, and the block shape list is checked, before any table is
// touched. On any failure init returns false, getError() says why, and every
// table keeps what it held, so the scene is never built on a partial or stale
// geometry.

#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Types.h"

/// Why a level's geometry was not laid.
enum class LevelGeometryError {
    None,
    LevelOutOfRange,     ///< the data level is not 1..250
    LevelFileMissing,    ///< "Grid_Level_Data.plist" is not among the assets or does not read
    RecordMissing,       ///< the file has no "Main_Level_%d" dictionary for the level
    KeyMissing,          ///< the record lacks a key the geometry reads
    BadPitch,            ///< "Box_Diff" is not a cell pitch of 1..Max_Cell_Pitch
    CountMismatch,       ///< the record's cell, block, gate or border count differs from the level's row
    ShapeListMismatch,   ///< the shape list does not hold one entry per block of the row
    ShapeOutOfRange,     ///< a shape list entry is not 0..21
    TableRowUnreadable,  ///< the level's row of the built-in table does not read (a build defect)
};

const char* levelGeometryErrorName(LevelGeometryError error);

/// What the geometry takes from a level record: the pitch, and the counts it
/// checks against the level's row.
struct LevelRecordCounts {
    int boxDiff = 0;       ///< "Box_Diff"
    int totalSquare = 0;   ///< "Total_Square"
    int totalBox = 0;      ///< "Total_Box"
    int totalMachine = 0;  ///< "Total_Machine"
    int totalBorder = 0;   ///< entries of "Border_Direction"
};

class FPLevelsQEV : public eng::Layer {
public:
    FPLevelsQEV() = default;
    ~FPLevelsQEV() override;

    /// Lays the geometry of QEV_Which_Level for the shape list in
    /// Point_Diff_Grid_Data; false (and nothing written) on any failure. The
    /// layer's own initialisation is not run: this layer has nothing to show.
    bool init() override;

    LevelGeometryError getError() const { return error_; }

    /// Reads the record "Main_Level_%d" of "Grid_Level_Data.plist" (the tree
    /// the play scene's reader keeps while the file stays the same).
    static LevelGeometryError Read_Level_Record(int level, LevelRecordCounts& out);

    /// Checks the record and the shape list against the level's row, then
    /// writes Box_Diff, Point_Diff, the hurdle lists and the level's slots of
    /// the point tables. window gives the axis factors (768 x 1024 in portrait).
    static LevelGeometryError Lay_Level(int level, const LevelRecordCounts& record, const std::vector<int>& shapes,
                                        eng::Size window);

private:
    LevelGeometryError error_ = LevelGeometryError::None;
};
