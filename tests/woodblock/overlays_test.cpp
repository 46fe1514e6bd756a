// The overlays of special blocks and the rebuild of a block: each refresh
// takes off only its own overlay, the markers come back, no slot names a
// freed node.

#include <gtest/gtest.h>

#include <algorithm>

#include "WoodSceneFixture.h"
#include "shell/Globals.h"
#include "woodblock/WoodBlockTables.h"

class Overlays : public WoodSceneFixture {
protected:
    /// What a pick does to a block: its body goes, it is rebuilt dynamic.
    void pick(int n) {
        const int tag = QEV_Play_Area_New::kBlockTagBase + n;
        const eng::Vec2 at = block(n)->getPosition();
        play->World->DestroyBody(play->Body[tag]);
        play->Create_Seat_DynamicBody(tag, 0, true, at, 1.0f);
    }
    /// And a put-down on the cell it stands on.
    void putDown(int n) {
        const int tag = QEV_Play_Area_New::kBlockTagBase + n;
        const int cell = play->Drop_Cell_For(block(n));
        play->World->DestroyBody(play->Body[tag]);
        play->Create_Seat_DynamicBody(tag, 0, false, Square_Point[cell], 1.0f);
    }
    int childrenWithImage(int n, const std::string& image) const {
        int count = 0;
        for (eng::Node* c : block(n)->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(c); s && s->getTextureFile() == image) ++count;
        return count;
    }
};

TEST_F(Overlays, KeysAndChainsShowTheLevelWideKeysLeft) {
    ASSERT_NE(openDataLevel(15), nullptr);  // keys on blocks 15 and 5, block 7 chained
    EXPECT_EQ(play->Keys_Left, 2);
    EXPECT_EQ(block(15)->getOpacity(), QEV_Play_Area_New::Block_Carries_Key);
    EXPECT_EQ(block(5)->getOpacity(), QEV_Play_Area_New::Block_Carries_Key);
    EXPECT_EQ(block(7)->getOpacity(), QEV_Play_Area_New::Block_Chained);
    EXPECT_EQ(label(play->Chain_Label[7]), "2");
    EXPECT_EQ(play->Chain_Label[7]->getOutlineColor(), eng::Color4B(30, 30, 30, 255));
    // A key delivered: every chain label rebuilt after that reads 1.
    play->Keys_Left = 1;
    pick(1);
    EXPECT_EQ(label(play->Chain_Label[7]), "1");
    EXPECT_EQ(childrenWithImage(15, "QEV_PA_Key.png"), 1);
    EXPECT_EQ(childrenWithImage(7, "QEV_PA_Chain_" + std::to_string(play->Box_Shape[6]) + ".png"), 1);
    // All keys in: a rebuilt key block comes back plain.
    play->Keys_Left = 0;
    pick(15);
    EXPECT_EQ(block(15)->getOpacity(), QEV_Play_Area_New::Block_Plain);
    EXPECT_EQ(childrenWithImage(15, "QEV_PA_Key.png"), 0);
    EXPECT_EQ(play->Key_Sprite[15], nullptr);
}

TEST_F(Overlays, ABlockOnTwoListsKeepsBothOverlaysThroughRebuilds) {
    ASSERT_NE(openDataLevel(15), nullptr);
    // Block 15 carries a key and, from now on, ice too.
    play->Is_Frozen = true;
    play->Box_Ice_Grid = {15};
    play->Ice_Count_Data = {2};
    play->Refresh_Overlays(false);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(childrenWithImage(15, "QEV_PA_Key.png"), 1);
        EXPECT_EQ(childrenWithImage(15, "QEV_PA_Frozen_" + std::to_string(play->Box_Shape[14]) + ".png"), 1);
        EXPECT_EQ(play->Key_Sprite[15]->getParent(), block(15));
        EXPECT_EQ(play->Ice_Label[15]->getParent(), play->Ice_Sprite[15]);
        EXPECT_EQ(label(play->Ice_Label[15]), "2");
        EXPECT_EQ(block(15)->getOpacity(), QEV_Play_Area_New::Block_Frozen) << "ice is written last";
        pick(round == 0 ? 1 : 2);  // another block's rebuild reruns every refresh
    }
}

TEST_F(Overlays, UpDownArrowSurvivesRebuildsOfItsOwnBlock) {
    ASSERT_NE(openDataLevel(18), nullptr);  // block 9 moves up and down only
    EXPECT_EQ(block(9)->getOpacity(), QEV_Play_Area_New::Block_Vertical_Only);
    const std::string arrow = "QEV_PA_Up_Down_" + std::to_string(play->Box_Shape[8]) + "_1.png";
    EXPECT_EQ(childrenWithImage(9, arrow), 1);
    pick(9);
    EXPECT_EQ(block(9)->getOpacity(), QEV_Play_Area_New::Block_Vertical_Only)
        << "the drag reads the marker of the new node";
    EXPECT_EQ(childrenWithImage(9, arrow), 1);
    putDown(9);
    pick(3);
    EXPECT_EQ(childrenWithImage(9, arrow), 1);
    EXPECT_EQ(play->Up_Down_Sprite[9]->getParent(), block(9));
}

TEST_F(Overlays, IceAndBombOverlays) {
    ASSERT_NE(openDataLevel(23), nullptr);  // ice: block 9 count 3, block 2 count 1
    EXPECT_EQ(block(9)->getOpacity(), QEV_Play_Area_New::Block_Frozen);
    EXPECT_EQ(label(play->Ice_Label[9]), "3");
    EXPECT_EQ(play->Ice_Label[9]->getOutlineColor(), eng::Color4B(22, 103, 187, 255));
    // A counter that has reached 0 builds no ice again.
    play->Ice_Count_Data[1] = 0;
    pick(2);
    EXPECT_EQ(block(2)->getOpacity(), QEV_Play_Area_New::Block_Plain);
    EXPECT_EQ(play->Ice_Sprite[2], nullptr);

    newStage();
    ASSERT_NE(openDataLevel(40), nullptr);  // a bomb on block 7
    const int b = play->Box_Bomb_Grid[0];
    EXPECT_EQ(block(b)->getOpacity(), QEV_Play_Area_New::Block_Plain) << "bombs leave no marker";
    EXPECT_EQ(play->Bomb_Label[b]->getParent(), block(b));
    play->Bomb_Seconds = 17;
    pick(1);
    EXPECT_EQ(label(play->Bomb_Label[b]), "17") << "every rebuild shows the bomb's seconds";
    EXPECT_EQ(childrenWithImage(b, "QEV_PA_Bomb_1.png"), 1);
}

TEST_F(Overlays, PickingKeepsPlaceTagAndNameAndPutDownSnapsToTheCell) {
    ASSERT_NE(openDataLevel(2), nullptr);
    const eng::Vec2 before = block(3)->getPosition();
    const std::string name = block(3)->getName();
    pick(3);
    EXPECT_EQ(block(3)->getPosition(), before);
    EXPECT_EQ(block(3)->getName(), name);
    EXPECT_EQ(play->Body[103]->GetType(), b2_dynamicBody);
    EXPECT_EQ(play->World->GetBodyCount(), play->Total_Box + Count_Hardle + play->Wall_Count) << "the old body went";
    putDown(3);
    EXPECT_EQ(play->Body[103]->GetType(), b2_kinematicBody);
    EXPECT_EQ(block(3)->getPosition(), before) << "put down where it was picked";
}
