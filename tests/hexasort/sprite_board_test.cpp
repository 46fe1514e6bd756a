// The board model backed by real sprites on a board layer, the way the play
// layer backs it: the node tree the level table leaves behind.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/Sprite.h"
#include "hexasort/HexaSortBoardModel.h"

namespace {

// Turns the board model's callbacks into sprites on a layer, so the tests can read the node tree
// after getLevelData. The model decides positions, order and hiding; the overrides only carry it
// out. A cell's id is its index in cells, which follows the order of the add calls, so moving or
// hiding a cell works only after it was added.
class SpriteBoard : public HexaSortBoardModel {
public:
    // The extra reference keeps the layer alive until the destructor gives it back, even if the
    // autorelease pool is drained before that.
    SpriteBoard() : boardLayer(eng::Layer::create()) { boardLayer->retain(); }
    ~SpriteBoard() override {
        boardLayer->release();
        eng::drainAutoreleasePool();
    }

    // Held by the reference taken in the constructor.
    eng::Layer* boardLayer;
    // Borrowed pointers: the sprites are children of boardLayer and last only as long as it keeps
    // them.
    std::vector<eng::Sprite*> cells;

protected:
    void addCellSprite(eng::Vec2 position, int zOrder) override {
        eng::Sprite* cell = eng::Sprite::create("HexaSort_BlockB.png");
        boardLayer->addChild(cell);
        cells.push_back(cell);
        cell->setTag(0);
        cell->setPosition(position);
        cell->setLocalZOrder(zOrder);
    }
    // The offset is added to the present position, so a second call moves the sprite again.
    void moveCellSprite(int cellId, eng::Vec2 offset) override {
        cells[cellId]->setPosition(cells[cellId]->getPosition() + offset);
    }
    // The sprite stays in the list, so later ids do not shift.
    void hideCellSprite(int cellId) override { cells[cellId]->setVisible(false); }
    void addClosedCellMarker(eng::Vec2 position, int zOrder) override {
        eng::Sprite* marker = eng::Sprite::create("HexaSort_BlockCls.png");
        marker->setAnchorPoint({0.5f, 0.6f});
        marker->setPosition(position);
        // The marker is not put in cells and so takes no cell id.
        boardLayer->addChild(marker, zOrder);
    }
};

}  // namespace

TEST(HexaSpriteBoard, HexaShapeWithItsCentreHole) {
    SpriteBoard board;
    board.getLevelData(13);  // hexa shape 3
    const auto& children = board.boardLayer->getChildren();
    ASSERT_EQ(children.size(), 21u);  // the marker, then 20 cells
    auto* marker = static_cast<eng::Sprite*>(children[0]);
    EXPECT_EQ(marker->getTextureFile(), "HexaSort_BlockCls.png");
    EXPECT_EQ(marker->getLocalZOrder(), 6);
    EXPECT_EQ(marker->getAnchorPoint(), eng::Vec2(0.5f, 0.6f));
    EXPECT_EQ(marker->getPosition(), eng::Vec2(320, 712));
    ASSERT_EQ(board.cells.size(), 20u);
    for (size_t k = 0; k < board.cells.size(); ++k) {
        // The marker is child 0, so cell k is child k + 1.
        EXPECT_EQ(children[k + 1], board.cells[k]);
        EXPECT_EQ(board.cells[k]->getTextureFile(), "HexaSort_BlockB.png");
        EXPECT_EQ(board.cells[k]->getTag(), 0);
        EXPECT_TRUE(board.cells[k]->isVisible());
        EXPECT_EQ(board.cells[k]->getPosition(), board.cellPositions[k]);  // shape 3 has no sprite offset
    }
    EXPECT_EQ(board.targetCount, 210);
    EXPECT_EQ(board.videoLockedCells, std::vector<int>{8});
}

TEST(HexaSpriteBoard, FixedShapeHidesItsCells) {
    SpriteBoard board;
    board.getLevelData(12);  // hides 0, 4, 6, 16 and 24
    ASSERT_EQ(board.cells.size(), 25u);
    std::vector<int> hidden;
    for (int k = 0; k < 25; ++k) {
        if (!board.cells[k]->isVisible()) hidden.push_back(k);
        // Hidden cells are checked too: the shape's offset of -20 moves all 25 sprites, while
        // cellPositions keeps the unshifted places.
        EXPECT_EQ(board.cells[k]->getPosition(), board.cellPositions[k] + eng::Vec2(0, -20));
    }
    EXPECT_EQ(hidden, (std::vector<int>{0, 4, 6, 16, 24}));
    EXPECT_EQ(board.cells[6]->getLocalZOrder(), 1);
    EXPECT_EQ(board.cells[14]->getLocalZOrder(), 10);
    EXPECT_EQ(board.targetCount, 190);
}
