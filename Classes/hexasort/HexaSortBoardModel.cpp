#include "hexasort/HexaSortBoardModel.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/SettingsStore.h"
#include "hexasort/HexaSortLevelData.h"
#include "shell/Globals.h"

namespace {

// Levels from this one on replay an authored layout from the late range.
constexpr int kFirstRepeatLevel = kHexaLayoutCount + 1;
constexpr int kRepeatLayoutLow = 200;
constexpr int kRepeatLayoutHigh = kHexaLayoutCount;

// Board placement, in board-layer units.
constexpr float kFixedSpriteOffset = -20.0f;
constexpr float kFlowerExtraOffset = -75.0f;  // layout 1's seven-cell board sits lower
constexpr int kFlowerLayoutId = 1;
constexpr int kClosedMarkerZ = 6;

float deviceOffsetY() { return isiPhoneX ? 80.0f : 40.0f; }

// Hexa shapes 3 and 8 have a hole at the centre that holds a closed-cell
// marker; its place is fixed per device class.
bool hasCentreHole(int shape) { return shape == 3 || shape == 8; }
eng::Vec2 centreHoleMarkerPosition() { return isiPhoneX ? eng::Vec2(320, 757) : eng::Vec2(320, 712); }

}  // namespace

void HexaSortBoardModel::getLevelData(int level) {
    clearedCount = 0;

    int layoutId = level >= kFirstRepeatLevel ? chosenLayoutForLevel(level) : level;
    if (layoutId < 1 || layoutId > kHexaLayoutCount) {
        eng::logWarning("getLevelData: level %i has no layout", level);
        return;
    }

    if (hexaIsFixedLayout(layoutId)) {
        getFixShape(layoutId);
    } else {
        fillLevelRecord(layoutId);
        getHexaShape(layoutId);
    }
}

int HexaSortBoardModel::chosenLayoutForLevel(int level) {
    eng::SettingsStore& store = eng::SettingsStore::getInstance();
    const std::string key = eng::format("HexaSort_Level_%i_Rand", level);
    int stored = store.getIntegerForKey(key, 0);
    // Any stored layout is played as it is, whether or not it came from our draw.
    if (stored >= 1 && stored <= kHexaLayoutCount) return stored;

    // 0 is no choice yet. A value that names no layout cannot come from us (a
    // damaged or foreign store); treat it the same way rather than leave the
    // level without a target.
    if (stored != 0) {
        eng::logWarning("%s holds %i, outside 1..%i: choosing again", key.c_str(), stored, kHexaLayoutCount);
    }
    int chosen = eng::randomInt(kRepeatLayoutLow, kRepeatLayoutHigh);
    store.setIntegerForKey(key, chosen);  // not flushed: the next flush of the game writes it
    return chosen;
}

void HexaSortBoardModel::fillLevelRecord(int layoutId) {
    const HexaLayoutRecord* record = hexaLayoutRecord(layoutId);
    if (!record) return;
    targetCount = hexaLayoutTarget(layoutId);

    // A list the layout does not use keeps what it holds (empty in a new scene).
    if (record->videoLockCount > 0) {
        videoLockedCells.assign(record->videoLockedCells, record->videoLockedCells + record->videoLockCount);
    }
    if (record->progressLockCount > 0) {
        progressLockedCells.clear();
        progressLockThresholds.clear();
        for (int k = 0; k < record->progressLockCount; ++k) {
            progressLockedCells.push_back(record->progressLocks[k].cell);
            progressLockThresholds.push_back(record->progressLocks[k].threshold);
        }
    }
    if (record->presetStackCount > 0) {
        presetStackCells.clear();
        presetStacks.clear();
        for (int k = 0; k < record->presetStackCount; ++k) {
            const HexaPresetStack& stack = record->presetStacks[k];
            presetStackCells.push_back(stack.cell);
            std::vector<int> tiles;
            for (const char* t = stack.tiles; *t; ++t) tiles.push_back(*t - '0');
            presetStacks.push_back(std::move(tiles));
        }
    }
}

void HexaSortBoardModel::getFixShape(int layoutId) {
    eng::log("getFixShape %i", layoutId);

    const int first = static_cast<int>(cellPositions.size());
    for (const HexaCellSpec& cell : kHexaBaseGrid) cellPositions.emplace_back(cell.x, cell.y);

    for (int k = 0; k < kHexaBaseGridCellCount; ++k) {
        eng::Vec2& centre = cellPositions[first + k];
        centre.y += deviceOffsetY();
        addCellSprite(centre, kHexaBaseGrid[k].z);
        moveCellSprite(first + k, {0, kFixedSpriteOffset});
    }

    if (layoutId == kFlowerLayoutId) {
        for (int k = 0; k < kHexaBaseGridCellCount; ++k) moveCellSprite(first + k, {0, kFlowerExtraOffset});
    }

    const HexaHiddenCellGroup* hidden = hexaHiddenCellsOf(layoutId);
    if (!hidden) return;  // not a fixed layout: the whole grid stays, the record is untouched
    for (int k = 0; k < hidden->hiddenCount; ++k) hideCellSprite(first + hidden->hiddenCells[k]);

    fillLevelRecord(layoutId);
}

void HexaSortBoardModel::getHexaShape(int layoutId) {
    const int shapeNo = layoutId % 10;
    eng::log("getHexaShape %i", shapeNo + 1);
    if (shapeNo < 0) return;  // no shape for a negative id

    const HexaShapeSpec& shape = kHexaShapes[shapeNo];
    const int first = static_cast<int>(cellPositions.size());
    for (int k = 0; k < shape.cellCount; ++k) cellPositions.emplace_back(shape.cells[k].x, shape.cells[k].y);

    if (hasCentreHole(shapeNo)) addClosedCellMarker(centreHoleMarkerPosition(), kClosedMarkerZ);

    for (int k = 0; k < shape.cellCount; ++k) {
        eng::Vec2& centre = cellPositions[first + k];
        centre.y += deviceOffsetY();
        addCellSprite(centre, shape.cells[k].z);
        moveCellSprite(first + k, {0, static_cast<float>(shape.spriteOffset)});
    }
}
