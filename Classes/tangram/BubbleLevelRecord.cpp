/*
 * Turns the table entries of the current pack and level into tray positions and image names for
 * the pieces. The shape entry gives unscaled distances between a piece's bubbles, and the anchor
 * entry gives the place of bubble 0, scaled to the window. Final positions combine the two, so the
 * distances must be taken before bubblePos is overwritten at the end.
 */
#include "tangram/BubbleLevelRecord.h"

#include "shell/Globals.h"
#include "tangram/BubbleLevelTable.h"
#include "tangram/BubbleWinSize.h"

namespace {

// Axis factors: window extent over 768 on the short side or 1024 on the long
// side, computed in floats exactly as every screen of the game does.
float xDivisor(const eng::Size& win) { return win.width < win.height ? 768.0f : 1024.0f; }
// A square window fails both strict comparisons, so both axes then divide by 1024.
float yDivisor(const eng::Size& win) { return win.width > win.height ? 768.0f : 1024.0f; }

float scaledX(float x) {
    const eng::Size win = bubbleWinSize();
    return (win.width / xDivisor(win)) * x;
}

float scaledY(float y) {
    const eng::Size win = bubbleWinSize();
    return (win.height / yDivisor(win)) * y;
}

}  // namespace

void BubbleLevelRecord::lvl(const int (&colourOrder)[8]) {
    gridStep[0] = 90;
    gridStep[1] = 104;
    matchCount = 0;

    // Shape entry: each bubble relative to the piece's current anchor.
    int pieces = 0;
    if (const BubbleShapeEntry* shape = bubbleShapeEntry(whichBblLevel, whichSubLevel)) {
        pieces = shape->pieceCount;
        for (int i = 0; i < pieces; ++i) {
            const BubbleShapePiece& piece = shape->piece[i];
            bubbleCount[i] = piece.bubbleCount;
            // The anchor may still hold a value from before this call; it cancels out when
            // bubbleOffset is formed as a difference.
            bubblePos[i][0] = trayAnchor[i];
            for (int j = 1; j < piece.bubbleCount; ++j) {
                const float across = static_cast<float>(gridStep[0] * piece.offset[j][0]);
                // The half row is 104 / 2 = 52, so offset (1, 1) lies 90 across and 52 up.
                const float up = static_cast<float>(gridStep[1] / 2 * piece.offset[j][1]);
                bubblePos[i][j] = bubblePos[i][0] + eng::Vec2(across, up);
            }
        }
    }
    pieceCount = pieces;

    // Anchor entry, looked up with the same bounds; shapes stay unscaled.
    if (const BubbleAnchorEntry* anchors = bubbleAnchorEntry(whichBblLevel, whichSubLevel)) {
        for (int i = 0; i < pieceCount; ++i)
            trayAnchor[i] = eng::Vec2(scaledX(anchors->anchor[i][0]), scaledY(anchors->anchor[i][1]));
    }

    if (isiPhoneX) {
        for (int i = 0; i < pieceCount; ++i) {
            const eng::Size win = bubbleWinSize();
            // Lowers the tray by 50 design units: a portrait window 2048 high gives 50 * 2048 /
            // 1024 = 100.
            trayAnchor[i].y = trayAnchor[i].y + (win.height * -50.0f) / yDivisor(win);
        }
    }

    // With no pieces the per-piece arrays keep their old contents, so readers must go by
    // pieceCount.
    if (pieceCount < 1) {
        totalBubbles = 0;
        cellCount = 48;
        return;
    }

    for (int i = 0; i < pieceCount; ++i)
        for (int j = 0; j < bubbleCount[i]; ++j) bubbleOffset[i][j] = bubblePos[i][0] - bubblePos[i][j];

    for (int i = 0; i < pieceCount; ++i) pieceHome[i] = trayAnchor[i];

    totalBubbles = 0;
    cellCount = 48;
    for (int i = 0; i < pieceCount; ++i) {
        totalBubbles += bubbleCount[i];
        pieceImage[i] = "b_big_" + std::to_string(colourOrder[i] + 1);
        // Subtracting restores the direction: offset (1, 1) was stored as (-90, -52), which puts
        // the bubble at home + (90, 52).
        for (int j = 0; j < bubbleCount[i]; ++j) bubblePos[i][j] = pieceHome[i] - bubbleOffset[i][j];
    }
}
