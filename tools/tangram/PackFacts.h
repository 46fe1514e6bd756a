#pragma once
// What is fixed about the bubble-tangram levels before their shapes and tray
// anchors are authored: the profile of every level, the levels written out in
// full, and a few single anchors and piece features. The level generator builds
// on these; the level-table tests check the game's table against them.

namespace tangram {

constexpr int kPackCount = 6;
constexpr int kMaxPieces = 6;
constexpr int kMaxBubbles = 9;
constexpr int kPackLevelCount[kPackCount] = {41, 41, 60, 67, 52, 59};
constexpr int kGivenLevelCount = 24;
constexpr int kFixedAnchorCount = 15;
constexpr int kPieceFeatureCount = 19;
constexpr int kBeginnerBandCount = 5;

/// A bubble's place relative to bubble 0 of its piece: a columns across,
/// b half row steps up; a + b is even.
struct LatticeOffset {
    int a;
    int b;
};

/// The profile of one level: what its shapes and anchors must match.
struct LevelProfile {
    int pieces;
    int bubbles[kMaxPieces];
    int total;
    int trayOrder[kMaxPieces];  ///< pieces from left to right in the tray; all -1 when left open
    int columnPair[2];          ///< two pieces sharing one tray column; -1 when none
    bool pairOrdered;           ///< columnPair[0] stands above columnPair[1]
    int twinGroup[kMaxPieces];  ///< pieces with the same non-zero label have equal offsets
    int raisedPiece;            ///< the small piece set above the tray row; -1 when none
    int piecesAboveRow;         ///< small pieces set above the tray row (count)
    int piecesBelowRow;         ///< small pieces set below the tray row (count)
    bool oneBubbleRaised;       ///< the one-bubble piece stands above the row
};

struct GivenPiece {
    int bubbles;
    int anchorX;
    int anchorY;
    LatticeOffset offsets[kMaxBubbles];
};

/// A level written out in full, with the solved cell of each piece's bubble 0
/// and, where written out, the solved cell of every bubble (-1 otherwise).
struct GivenLevel {
    int pack;
    int level;
    int pieces;
    GivenPiece piece[kMaxPieces];
    int solution[kMaxPieces];
    int cells[kMaxPieces][kMaxBubbles];
};

/// A tray anchor fixed in advance; x is -1 when only y is fixed.
struct FixedAnchor {
    int pack;
    int level;
    int piece;
    int x;
    int y;
};

/// A feature one particular piece must have.
struct PieceFeature {
    enum Kind {
        Zigzag,       ///< the zigzag of five: five columns, two heights
        LastBubbleX,  ///< its last bubble stands at full-size x = value[0] from the tray anchor
        ColumnSpan,   ///< spans exactly value[0] lattice columns
        BubbleBelow,  ///< has a bubble right below bubble 0, offset (0, -2)
        ARange,       ///< its offsets' a run exactly from value[0] to value[1]
        BRange,       ///< its offsets' b run exactly from value[0] to value[1]
    };
    int pack;
    int level;
    int piece;
    Kind kind;
    int value[2];
};

/// Beginner tray bands by piece count: x band of each place from the left, and y.
struct BandRow {
    int pieces;
    int xMin[kMaxPieces];
    int xMax[kMaxPieces];
    int yMin;
    int yMax;
};

extern const LevelProfile* const kPackProfiles[kPackCount];
extern const GivenLevel kGivenLevels[kGivenLevelCount];
extern const FixedAnchor kFixedAnchors[kFixedAnchorCount];
extern const PieceFeature kPieceFeatures[kPieceFeatureCount];
extern const BandRow kBeginnerBands[kBeginnerBandCount];

}  // namespace tangram
