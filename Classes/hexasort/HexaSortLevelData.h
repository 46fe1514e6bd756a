#pragma once
// Compiled-in hexa-sort level data: the 350 layouts (target, board, locks and
// pre-placed stacks), the 25-cell base grid with each fixed layout's hidden
// cells, and the ten hexa shapes. HexaSortGivenData.cpp holds the design's
// values; HexaSortAuthoredLayouts.cpp is written by tools/hexasort.

constexpr int kHexaLayoutCount = 350;
constexpr int kHexaFixedLayoutCount = 163;
constexpr int kHexaBaseGridCellCount = 25;
constexpr int kHexaHiddenCellGroupCount = 17;
constexpr int kHexaShapeCount = 10;
constexpr int kHexaMaxShapeCells = 23;
constexpr int kHexaGivenLayoutCount = 22;
constexpr int kHexaAuthoredLayoutCount = kHexaLayoutCount - kHexaGivenLayoutCount;

/// Most entries a layout's lists may have.
constexpr int kHexaMaxVideoLocks = 4;
constexpr int kHexaMaxProgressLocks = 8;
constexpr int kHexaMaxPresetStacks = 6;

/// One authored cell of a board: centre in board-layer units (before the
/// device and sprite offsets) and its drawing order, the half-row counted
/// from 1 at the top.
struct HexaCellSpec {
    int x;
    int y;
    int z;
};

/// A cell closed until the level's cleared count reaches the threshold.
struct HexaProgressLock {
    int cell;
    int threshold;
};

/// A stack standing on a cell when the level starts. `tiles` holds one digit
/// per tile, the colour index, from the bottom tile up ("00001111").
struct HexaPresetStack {
    int cell;
    const char* tiles;
};

/// The locks and pre-placed stacks of one layout (its target and board are
/// in their own tables).
struct HexaLayoutRecord {
    int layoutId;
    int videoLockCount;
    int videoLockedCells[kHexaMaxVideoLocks];
    int progressLockCount;
    HexaProgressLock progressLocks[kHexaMaxProgressLocks];
    int presetStackCount;
    HexaPresetStack presetStacks[kHexaMaxPresetStacks];
};

/// The cells a group of fixed layouts hides, and the layouts of the group.
struct HexaHiddenCellGroup {
    int hiddenCount;
    int hiddenCells[kHexaBaseGridCellCount];
    int layoutCount;
    int layoutIds[24];
};

/// One hexa shape: its cells in cell-id order and the y offset of its sprites.
struct HexaShapeSpec {
    int cellCount;
    int spriteOffset;
    HexaCellSpec cells[kHexaMaxShapeCells];
};

// Design values (HexaSortGivenData.cpp)
extern const int kHexaLayoutTargets[kHexaLayoutCount];  // index = layout id - 1
extern const int kHexaFixedLayoutIds[kHexaFixedLayoutCount];
extern const HexaCellSpec kHexaBaseGrid[kHexaBaseGridCellCount];
extern const HexaHiddenCellGroup kHexaHiddenCellGroups[kHexaHiddenCellGroupCount];
extern const HexaShapeSpec kHexaShapes[kHexaShapeCount];
extern const HexaLayoutRecord kHexaGivenLayouts[kHexaGivenLayoutCount];

// Authored layouts (HexaSortAuthoredLayouts.cpp, generated)
extern const HexaLayoutRecord kHexaAuthoredLayouts[kHexaAuthoredLayoutCount];

/// Target of a layout, 0 for an id outside 1..350.
int hexaLayoutTarget(int layoutId);
/// Whether the layout is played on the fixed 25-cell grid (else on a hexa shape).
bool hexaIsFixedLayout(int layoutId);
/// The hidden-cell group of a fixed layout, nullptr for any other id.
const HexaHiddenCellGroup* hexaHiddenCellsOf(int layoutId);
/// The lists of a layout, nullptr for an id outside 1..350.
const HexaLayoutRecord* hexaLayoutRecord(int layoutId);
