// The finger on the board, through the real physics: a block dragged to its
// gate leaves with its wipe, a released block snaps to its cell, one finger
// drives one joint, and no joint pointer outlives its body.

#include <algorithm>

#include "PlayFixture.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/ProgressTimer.h"
#include "shell/GameHelper.h"

using namespace wood_test;

namespace {

constexpr int Level = 6;  // block 1 leaves by gate 1 after four cells; blocks 3 and 4 stand in column 0 and 1

TEST_F(WoodPlay, ABlockDraggedToItsGateLeavesWithItsWipeBurstsAndSound) {
    ASSERT_TRUE(open(Level));
    const auto s = solution(Level);
    ASSERT_EQ(s.steps[0].block, 1);
    dragAlong(woodblock_test::geometry(Level), 1, s.steps[0].path, 6, 0, true, s.steps[0].gate);
    EXPECT_EQ(play->getChildByTag(101), nullptr);
    EXPECT_EQ(play->Body[101], nullptr);
    EXPECT_EQ(play->Removed_Blocks, 1);
    EXPECT_EQ(play->Mouse_Joint, nullptr);
    EXPECT_EQ(play->Selected_Block, 0);
    EXPECT_EQ(played("Crushing_Sound.mp3"), 1);
    // The wipe: a bar of the block's image on the board, gone after 0.25 s.
    auto wipe = [&] {
        return stage->find(
            [](eng::Node* n) { return dynamic_cast<eng::ProgressTimer*>(n) && n->getLocalZOrder() == 3; });
    };
    EXPECT_NE(wipe(), nullptr);
    stage->advance(0.3);
    EXPECT_EQ(wipe(), nullptr);
    EXPECT_TRUE(touchOn());
}

TEST_F(WoodPlay, TouchesPauseForASixthOfASecondAfterAnExit) {
    ASSERT_TRUE(open(Level));
    const auto s = solution(Level);
    // The finger stays down: the block leaves in the frame it covers the gate.
    dragAlong(woodblock_test::geometry(Level), 1, s.steps[0].path, 6, 0, false, s.steps[0].gate);
    ASSERT_GE(exitedAt, 0);
    stage->advance(exitedAt - stage->elapsed() + 0.12);
    EXPECT_FALSE(touchOn());
    stage->advance(0.03);
    EXPECT_TRUE(touchOn());
    // The finger's later moves and release move and snap nothing.
    stage->touchMove(world(cellPoint(1)));
    stage->touchUp(world(cellPoint(1)));
    stage->step();
    EXPECT_EQ(play->Removed_Blocks, 1);
    EXPECT_TRUE(touchOn());
}

TEST_F(WoodPlay, AReleasedBlockSnapsKinematicToTheCellItsFootprintMeets) {
    ASSERT_TRUE(open(Level));
    playMoves(Level, 0, 3);  // blocks 1 to 3 leave: cell 8 above block 4 is free
    waitForTouches();
    // Block 4 (one cell, at cell 14) moved up by a cell and a fifth.
    const Vec2 from = world(cellPoint(14)), to = world(cellPoint(8) + Vec2(0, 20));
    stage->touchDown(from);
    stage->step();
    EXPECT_EQ(play->Selected_Block, 4);
    ASSERT_NE(play->Mouse_Joint, nullptr);
    EXPECT_EQ(play->Body[104]->GetType(), b2_dynamicBody);
    for (int f = 1; f <= 10; ++f) {
        stage->touchMove(from + (to - from) * (f / 10.0f));
        stage->step();
    }
    stage->step(20);
    stage->touchUp(to);
    stage->step();
    EXPECT_EQ(play->Mouse_Joint, nullptr);
    EXPECT_EQ(play->Selected_Block, 0);
    ASSERT_NE(play->getChildByTag(104), nullptr);
    ASSERT_NE(play->Body[104], nullptr) << play->getChildByTag(104)->getPositionX() << ","
                                        << play->getChildByTag(104)->getPositionY();
    EXPECT_EQ(play->Body[104]->GetType(), b2_kinematicBody);
    EXPECT_EQ(play->getChildByTag(104)->getPosition(), cellPoint(8) - Point_Diff[play->Box_Shape[3] - 1]);
    EXPECT_EQ(play->Check_Grid_Position(104), 8);
    EXPECT_FALSE(touchOn());
    stage->advance(0.26);
    EXPECT_TRUE(touchOn());
}

TEST_F(WoodPlay, OnlyTheFingerThatPickedABlockDrivesIt) {
    ASSERT_TRUE(open(Level));
    stage->touchDown(world(cellPoint(14)), 0);
    stage->step();
    ASSERT_EQ(play->Selected_Block, 4);
    b2MouseJoint* joint = play->Mouse_Joint;
    // A second finger on block 3: no second drag, no new joint, no new target.
    stage->touchesDown({{1, world(cellPoint(13))}});
    stage->step();
    EXPECT_EQ(play->Selected_Block, 4);
    EXPECT_EQ(play->Mouse_Joint, joint);
    EXPECT_EQ(play->World->GetJointCount(), 1);
    const b2Vec2 target = joint->GetTarget();
    stage->touchesMove({{1, world(cellPoint(1))}});
    stage->step();
    EXPECT_EQ(play->Mouse_Joint->GetTarget().x, target.x);
    EXPECT_EQ(play->Mouse_Joint->GetTarget().y, target.y);
    stage->touchesUp({{1, world(cellPoint(1))}});
    stage->step();
    EXPECT_EQ(play->Selected_Block, 4);
    EXPECT_NE(play->Mouse_Joint, nullptr);
    stage->touchUp(world(cellPoint(14)), 0);
    stage->step();
    EXPECT_EQ(play->Selected_Block, 0);
    EXPECT_EQ(play->World->GetJointCount(), 0);
}

TEST_F(WoodPlay, TheJointMemberIsClearedWhenItsBodyGoesAnotherWay) {
    ASSERT_TRUE(open(Level));
    stage->touchDown(world(cellPoint(14)));
    stage->step();
    ASSERT_NE(play->Mouse_Joint, nullptr);
    // The hammer on the held block destroys its body with the joint.
    play->Create_Hummer_Hint(4);
    EXPECT_EQ(play->Mouse_Joint, nullptr);
    EXPECT_EQ(play->World->GetJointCount(), 0);
    stage->touchMove(world(cellPoint(8)));
    stage->step();
    stage->advance(3.0);
    stage->touchUp(world(cellPoint(8)));
    stage->step();
    EXPECT_EQ(play->Body[104], nullptr);
}

// Two blocks standing at their gates in one frame both leave in it, the higher
// tag first, while the finger holds a third: the first exit lets the held block
// go (it is rebuilt on its cell), and the frame goes on testing the rebuilt
// block and the other leaving one.
TEST_F(WoodPlay, TwoBlocksAtTheirGatesLeaveInOneFrameAndTheHeldBlockIsLetGo) {
    ASSERT_TRUE(open(Level));
    const auto s = solution(Level);
    const woodblock::LevelGeometry& g = woodblock_test::geometry(Level);
    // Block 1 is held; the two highest blocks that leave by a gate are put there.
    std::vector<const woodblock::SolveMove*> exits;
    for (const auto& m : s.steps)
        if (m.gate && m.block != 1) exits.push_back(&m);
    std::sort(exits.begin(), exits.end(), [](auto* a, auto* b) { return a->block > b->block; });
    ASSERT_GE(exits.size(), 2u);
    const woodblock::SolveMove& high = *exits[0];
    const woodblock::SolveMove& low = *exits[1];
    ASSERT_NE(low.block, high.block);
    const eng::Rect box = play->getChildByTag(101)->getBoundingBox();
    Vec2 pick;
    for (float f = 0.05f; f < 1 && play->Pick_Block(pick) != 101; f += 0.05f)
        pick = box.origin + Vec2(f * box.size.width, f * box.size.height);
    ASSERT_EQ(play->Pick_Block(pick), 101);
    stage->touchDown(world(pick));
    stage->step();
    ASSERT_EQ(play->Selected_Block, 1);

    // Both blocks put half a cell into their gates' sides, as a push leaves them.
    static const Vec2 side[5] = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const woodblock::SolveMove* m : {&low, &high}) {
        const int shape = play->Box_Shape[m->block - 1];
        const Vec2 at = gridPoint(g, m->path.back().column, m->path.back().row) - Point_Diff[shape - 1] +
                        side[play->Machine_Direction[m->gate - 1]] * (Box_Diff / 2.0f);
        play->Body[QEV_Play_Area_New::kBlockTagBase + m->block]->SetTransform(b2Vec2(at.x / 32, at.y / 32), 0);
    }
    const std::string lowImage =
        eng::format("QEV_PA_Grid_%d_%d.png", play->Box_Shape[low.block - 1], play->Box_Color[low.block - 1]);
    const std::string highImage =
        eng::format("QEV_PA_Grid_%d_%d.png", play->Box_Shape[high.block - 1], play->Box_Color[high.block - 1]);
    stage->step();

    EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + low.block), nullptr);
    EXPECT_EQ(play->getChildByTag(QEV_Play_Area_New::kBlockTagBase + high.block), nullptr);
    EXPECT_EQ(play->Removed_Blocks, 2);
    EXPECT_EQ(play->Selected_Block, 0);
    EXPECT_EQ(play->Mouse_Joint, nullptr);
    ASSERT_NE(play->getChildByTag(101), nullptr);
    ASSERT_NE(play->Body[101], nullptr);
    EXPECT_EQ(play->Body[101]->GetType(), b2_kinematicBody);
    // The wipes in the order the blocks left: the higher tag's first.
    std::vector<std::string> wipes;
    for (eng::Node* n :
         stage->findAll([](eng::Node* n) { return dynamic_cast<eng::ProgressTimer*>(n) && n->getLocalZOrder() == 3; }))
        wipes.push_back(static_cast<eng::ProgressTimer*>(n)->getSprite()->getTextureFile());
    if (lowImage != highImage) EXPECT_EQ(wipes, (std::vector<std::string>{highImage, lowImage}));
    else EXPECT_EQ(wipes.size(), 2u);
}

TEST_F(WoodPlay, CheckGridPositionFindsTheFirstCellUnderTheBlock) {
    ASSERT_TRUE(open(Level));
    EXPECT_EQ(play->Check_Grid_Position(104), 14);
    EXPECT_EQ(play->Check_Grid_Position(999), 0);
    play->getChildByTag(104)->setPosition(9500, 9500);
    EXPECT_EQ(play->Check_Grid_Position(104), 0);
}

}  // namespace

namespace {

TEST_F(WoodPlay, TheTutorialPicksOnlyTheBlockOfItsStepAndOnlyUnderTheFinger) {
    ASSERT_TRUE(open(1));
    ASSERT_EQ(play->Tutorial_Marker->getOpacity(), QEV_Play_Area_New::Tutorial_Step_1);
    const auto s = solution(1);
    const auto& g = woodblock_test::geometry(1);
    auto fingerOn = [&](int step) {
        const auto p = s.steps[step].path.front();
        const auto d = drawnCell(play->Box_Shape[s.steps[step].block - 1]);
        return world(gridPoint(g, p.column + d.column, p.row + d.row));
    };
    // Block 2 is not this step's block: nothing is picked or rebuilt.
    stage->touchDown(fingerOn(1));
    stage->step();
    EXPECT_EQ(play->Selected_Block, 0);
    EXPECT_EQ(play->Body[102]->GetType(), b2_kinematicBody);
    EXPECT_EQ(play->Body[101]->GetType(), b2_kinematicBody);
    stage->touchUp(fingerOn(1));
    stage->step();
    // Block 1 under the finger is.
    stage->touchDown(fingerOn(0));
    stage->step();
    EXPECT_EQ(play->Selected_Block, 1);
    EXPECT_EQ(play->Body[101]->GetType(), b2_dynamicBody);
    stage->touchUp(fingerOn(0));
    stage->step();
}

}  // namespace

namespace {

// The exit wipe by the gate's side: where the bar starts, which edge stays,
// where it moves in 0.25 s, and one burst per gate cell along the gate.
TEST_F(WoodPlay, TheExitWipeEmptiesTowardTheGatesSideWithABurstPerGateCell) {
    ASSERT_TRUE(open(Level));
    const Vec2 p(400, 600);
    const Vec2 off = Point_Diff[Point_Diff_Grid_Data[0]];
    const float D = static_cast<float>(Box_Diff);
    struct Case {
        int direction;
        Vec2 start, midpoint, rate, shift;
        float rotation;
    } cases[] = {
        {1, {p.x, p.y - off.y}, {0, 1}, {0, 1}, {0, D / 2}, 0},
        {2, {p.x - off.x, p.y}, {1, 0}, {1, 0}, {D / 2, 0}, 90},
        {3, {p.x, p.y - off.y}, {0.5f, 0}, {0, 1}, {0, -D / 2}, 180},
        {4, {p.x - off.x, p.y}, {0, 0}, {1, 0}, {-D / 2, 0}, 270},
    };
    play->Total_Box = 1000;  // no level end among the cases
    GameHelper* layers[3] = {play->Effect_Helper_2, play->Effect_Helper_3, play->Effect_Helper_4};
    for (const Case& c : cases) {
        for (int length = 1; length <= 3; ++length) {
            SCOPED_TRACE(testing::Message() << "direction " << c.direction << " length " << length);
            play->Machine_Grid[0] = length;
            for (GameHelper* h : layers) h->colourBurst = nullptr;
            play->Create_Progress_Image(101, p, 1, c.direction);
            eng::ProgressTimer* wipe = nullptr;
            for (eng::Node* n : play->getChildren())
                if (auto* w = dynamic_cast<eng::ProgressTimer*>(n); w && w->getLocalZOrder() == 3) wipe = w;
            ASSERT_NE(wipe, nullptr);
            EXPECT_EQ(wipe->getPosition(), c.start);
            EXPECT_EQ(wipe->getMidpoint(), c.midpoint);
            EXPECT_EQ(wipe->getBarChangeRate(), c.rate);
            EXPECT_FLOAT_EQ(wipe->getScaleX(), play->Square_Scale);
            // One burst per gate cell, along x for top and bottom gates, along y otherwise.
            const Vec2 g = play->Gate_Sprite[0]->getPosition();
            const Vec2 axis = c.direction == 1 || c.direction == 3 ? Vec2(1, 0) : Vec2(0, 1);
            std::vector<float> along = length == 2   ? std::vector<float>{-D / 2, D / 2}
                                       : length == 3 ? std::vector<float>{-D, 0, D}
                                                     : std::vector<float>{0};
            for (int k = 0; k < 3; ++k) {
                if (k >= static_cast<int>(along.size())) {
                    EXPECT_EQ(layers[k]->colourBurst, nullptr) << k;
                    continue;
                }
                ASSERT_NE(layers[k]->colourBurst, nullptr) << k;
                EXPECT_EQ(layers[k]->colourBurst->getPosition(), g + axis * along[k]) << k;
                EXPECT_FLOAT_EQ(layers[k]->colourBurst->getRotation(), c.rotation) << k;
                EXPECT_FLOAT_EQ(layers[k]->colourBurst->getScaleX(), 0.3f) << k;
                EXPECT_FLOAT_EQ(layers[k]->colourBurst->getScaleY(), 0.35f) << k;
            }
            // 0.2 s of the 0.25 s run: four fifths of the way and of the bar gone.
            stage->advance(0.2);
            EXPECT_LT(wipe->getPosition().distance(c.start + c.shift * 0.8f), D / 15);
            EXPECT_NEAR(wipe->getPercentage(), 20.0f, 7.0f);
            stage->advance(0.1);
            for (eng::Node* n : play->getChildren()) EXPECT_NE(n, wipe);
        }
    }
}

}  // namespace
