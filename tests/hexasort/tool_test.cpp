// The tool bar: locks, counts and prices, buying, the boost popup, and the
// Hammer, the Swap and the Refresh used through the touch handlers.

#include "HexaFixture.h"

using namespace hexa_test;

namespace {

// Plays the three tools through taps and drags, with the counts and coins prepared in the settings
// store before the scene opens. A tap on a tool either shows its unlock note, buys it, offers it
// or uses it; the Hammer and the Swap are first armed and then need a touch on the board, while
// the Refresh acts at once. activeTool, the backdrop's opacity and the tray's visibility together
// show how far a tool has got, and they do not all change at the same moment. Sounds are recorded
// across scenes, so tests compare with an earlier count or clear them.
class ToolTest : public HexaTest {
protected:
    // Call it before the scene opens. A stored level of 0 would make the start set every count to
    // 1, so a valid level is written along with the counts.
    void setCounts(int hammer, int swap, int refresh) {
        store().setIntegerForKey("HexaSort_Level_No", 1);  // not a first run
        store().setIntegerForKey("total_hint0", hammer);
        store().setIntegerForKey("total_hint1", swap);
        store().setIntegerForKey("total_hint2", refresh);
        store().flush();
    }
    /// Level 8 has every tool unlocked and pre-placed stacks on cells 3, 7 and 15.
    HexaSort_PlayArea* level8(int hammer = 1, int swap = 1, int refresh = 1) {
        setCounts(hammer, swap, refresh);
        return openReady(8);
    }
    // Buttons sit in layer coordinates and the stage taps in world coordinates, hence the
    // conversion.
    void tapTool(HexaSort_PlayArea* a, int tool) { stage->tap(worldOfLayer(a, a->toolButtons[tool]->getPosition())); }
    /// Taps the top tile of a cell's stack.
    void tapStack(HexaSort_PlayArea* a, int cell) {
        const eng::Sprite* c = a->cells[cell];
        // The tag is the stack's height and tiles lie 7 apart, so a stack of 5 is tapped 28 above
        // its cell. The cell must hold at least one tile.
        stage->tap(worldOfBoard(a, c->getPosition() + eng::Vec2(0, 7.0f * (c->getTag() - 1))));
    }
    // The opacity is used as a state, so this is true only at exactly the armed value, not during
    // a fade.
    bool armed(HexaSort_PlayArea* a) { return a->boardBackdrop->getOpacity() == HexaSort_PlayArea::BackdropArmed; }
    bool trayHidden(HexaSort_PlayArea* a) {
        for (const auto& s : a->trayStacks)
            for (const eng::Sprite* t : s)
                if (t->isVisible()) return false;
        // An empty tray counts as not hidden, so a tray that was never dealt cannot pass the
        // check.
        return !a->trayStacks.empty();
    }
    int unlockNotes() {
        return static_cast<int>(stage
                                    ->findAll([](eng::Node* n) {
                                        auto* l = dynamic_cast<eng::Label*>(n);
                                        // Searching backwards from position 0 can match only at
                                        // the start, which makes this a prefix test. Nodes that
                                        // are not labels give null and are skipped.
                                        return l && l->getString().rfind("Unlock at\nLevel ", 0) == 0;
                                    })
                                    .size());
    }
};

}  // namespace

TEST_F(ToolTest, LockedToolsShowTheirLevelAndNothingElse) {
    HexaSort_PlayArea* a = openReady(2);
    // The unlock levels of tools 0, 1 and 2; level 2 is below all of them.
    const int levels[] = {3, 5, 8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(a->toolLocks[i]->isVisible());
        EXPECT_EQ(a->toolButtons[i]->getOpacity(), 0);
        EXPECT_FALSE(a->toolCountBadges[i]->isVisible());
        EXPECT_FALSE(a->toolPriceTags[i]->isVisible());
        auto* caption = a->toolLocks[i]->getChildren().front();
        // The text is the first child of the lock's first child. The cast relies on that order, so
        // a node added in front of either would break it.
        EXPECT_EQ(static_cast<eng::Label*>(caption->getChildren().front())->getString(),
                  eng::format("Level %i", levels[i]));
    }
}

TEST_F(ToolTest, BadgeWithACountPriceTagWithout) {
    // Hammer 0, Swap 2, Refresh 1: one tool without a count beside one that has some.
    HexaSort_PlayArea* a = level8(0, 2, 1);
    EXPECT_FALSE(a->toolCountBadges[0]->isVisible());
    EXPECT_TRUE(a->toolPriceTags[0]->isVisible());
    EXPECT_FALSE(a->toolPriceLabels[0]->isVisible()) << "the price tag carries no number";
    EXPECT_TRUE(a->toolCountBadges[1]->isVisible());
    EXPECT_EQ(a->toolCountLabels[1]->getString(), "2");
    EXPECT_FALSE(a->toolPriceTags[1]->isVisible());
}

TEST_F(ToolTest, TheUnlockBurstPlaysOnceOnTheUnlockLevel) {
    // The order of the rows matters: level 3 sets the key that level 4 then finds set, so level 4
    // shows no burst.
    struct Case {
        int level;
        const char* key;
        bool burst;
    } cases[] = {{3, "Hexa_Is_Hint_Open_1", true},
                 {4, "Hexa_Is_Hint_Open_1", false},
                 {5, "Hexa_Is_Hint_Open_2", true},
                 {8, "Hexa_Is_Hint_Open_3", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Earlier passes have already recorded bursts, so only the difference counts.
        const int before = effectCount("tool_particle.mp3");
        open(c.level);
        EXPECT_EQ(store().getBoolForKey(c.key), c.level != 4 || store().getBoolForKey(c.key));
        // Together with the next wait this brackets the burst: it must start between 0.45 and 0.55
        // s after opening.
        stage->advance(0.45);
        EXPECT_EQ(effectCount("tool_particle.mp3"), before);
        stage->advance(0.1);
        EXPECT_EQ(effectCount("tool_particle.mp3"), before + (c.burst ? 1 : 0));
    }
    // A replay of level 3 shows no burst.
    const int before = effectCount("tool_particle.mp3");
    openReady(3);
    EXPECT_EQ(effectCount("tool_particle.mp3"), before);
}

TEST_F(ToolTest, AToolWithoutCountIsBoughtForAHundredCoinsOrOffered) {
    // Both sides of the price: 100 coins buy the tool and leave 0, while 99 buy nothing and stay
    // 99.
    struct Case {
        int coins;
        bool bought;
    } cases[] = {{100, true}, {99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        store().setIntegerForKey("Coin_Count", c.coins);
        HexaSort_PlayArea* a = level8(0, 0, 0);
        tapTool(a, 2);
        stage->step(1);
        EXPECT_EQ(store().getIntegerForKey("Coin_Count"), c.bought ? 0 : c.coins);
        EXPECT_EQ(store().getIntegerForKey("total_hint2"), c.bought ? 1 : 0);
        EXPECT_EQ(a->toolCountBadges[2]->isVisible(), c.bought);
        EXPECT_EQ(a->boostPopup->isVisible(), !c.bought);
        EXPECT_FALSE(armed(a));
        EXPECT_EQ(effectCount("button_common.mp3"), 1);
        stage->advance(0.4);
        if (c.bought) {
            EXPECT_EQ(a->coinLabel->getString(), "0");
            // A Refresh that was used would have emptied the tray at once, so three stacks show
            // that the tap only bought it.
            EXPECT_EQ(a->trayStacks.size(), 3u) << "bought, not used";
        } else {
            // The popup's tag carries the tool's index, the same number that ends both texture
            // names.
            EXPECT_EQ(a->boostPopup->getTag(), 2);
            EXPECT_EQ(a->boostPopup->getOpacity(), HexaSort_PlayArea::Ready);
            EXPECT_EQ(a->boostPopup->getTextureFile(), "HexaSort_BoostPop2.png");
            EXPECT_EQ(a->boostArt->getTextureFile(), "HexaSort_BoostPopOb2.png");
            EXPECT_TRUE(a->popupCoinPanel->isVisible());
        }
        // Lets the next pass expect exactly one button sound again.
        audio().clear();
    }
}

TEST_F(ToolTest, CoinManageStoresAtOnceAndCountsTheLabel) {
    store().setIntegerForKey("Coin_Count", 250);
    HexaSort_PlayArea* a = level8();
    a->CoinManage(0, 100, 0.25f);
    EXPECT_EQ(store().getIntegerForKey("Coin_Count"), 150);
    // One step into the 0.25 s count the label must lie strictly between 250 and 150, while the
    // store already holds the final 150.
    stage->step(1);
    const int shown = std::atoi(a->coinLabel->getString().c_str());
    EXPECT_LT(shown, 250);
    EXPECT_GT(shown, 150);
    stage->advance(0.3);
    EXPECT_EQ(a->coinLabel->getString(), "150");
    EXPECT_EQ(a->popupCoinLabel->getString(), "150");
}

// No tool is ever armed while a merge runs, so the Hammer and the Swap never
// meet a busy cell.
TEST_F(ToolTest, ToolTapsWaitWhileAnyCellIsBusy) {
    HexaSort_PlayArea* a = level8();
    // Two stacks of one colour, so that CheckStack has a merge to run.
    put(a, {{12, "kk"}, {11, "k"}});
    a->CheckStack(12);
    stage->step(1);
    // Without a busy cell the loop below would prove nothing.
    ASSERT_TRUE(anyBusy(a));
    for (int tool = 0; tool < 3; ++tool) {
        tapTool(a, tool);
        stage->step(1);
        EXPECT_FALSE(armed(a));
        EXPECT_EQ(a->activeTool, HexaSort_PlayArea::kNoTool);
    }
    // The taps are dropped before the button sound, so no click is heard either.
    EXPECT_EQ(effectCount("button_common.mp3"), 0);
    // The Refresh spends its count on the tap itself, so an unchanged 1 shows that it did not run.
    EXPECT_EQ(store().getIntegerForKey("total_hint2"), 1);
    settle(a);
    tapTool(a, 0);
    stage->advance(0.5);
    EXPECT_TRUE(armed(a));
}

TEST_F(ToolTest, TwoTapsOnALockedToolWithinASecondShowOneNote) {
    HexaSort_PlayArea* a = openReady(4);  // the Swap and the Refresh are locked
    tapTool(a, 1);
    stage->advance(0.5);
    tapTool(a, 1);
    stage->step(1);
    EXPECT_EQ(unlockNotes(), 1);
    // The third tap comes 1.1 s after the first, so it is accepted. The first note lasts 1.2 s in
    // all and is still there, which makes two.
    stage->advance(0.6);  // the lock takes taps again after 1 s
    tapTool(a, 1);
    stage->step(1);
    EXPECT_EQ(unlockNotes(), 2);
    stage->advance(1.3);  // each note rises for 1 s and fades in 0.2 s
    EXPECT_EQ(unlockNotes(), 0);
}

TEST_F(ToolTest, TheHammerClearsTheTouchedStack) {
    HexaSort_PlayArea* a = level8(2, 1, 1);
    put(a, {{12, "kkkkk"}});
    // Taken after the five tiles were put down, so the Hammer must bring it down by exactly 5.
    const size_t tiles = a->boardTiles.size();
    tapTool(a, 0);
    stage->advance(0.5);
    ASSERT_TRUE(armed(a));
    EXPECT_EQ(a->activeTool, 0);
    EXPECT_TRUE(trayHidden(a));
    EXPECT_EQ(a->toolInfoPopup->getTextureFile(), "HexaSort_HintInfo0.png");
    EXPECT_EQ(a->toolInfoText->getString(), "You can clear whole\nstack by just tap on it");
    // Taps on the tray and the tool bar do nothing while armed.
    stage->tap(worldOfBoard(a, a->traySlotPositions[0]));
    tapTool(a, 2);
    stage->step(1);
    EXPECT_EQ(a->heldTraySlot, -1);
    EXPECT_EQ(store().getIntegerForKey("total_hint2"), 1);

    tapStack(a, 12);
    // The board's data changes on the touch itself; only the animation and the return of the tray
    // take time.
    EXPECT_EQ(a->cells[12]->getTag(), 0);
    EXPECT_EQ(a->boardTiles.size(), tiles - 5);
    EXPECT_EQ(store().getIntegerForKey("total_hint0"), 1);
    EXPECT_EQ(a->toolCountLabels[0]->getString(), "1");
    EXPECT_EQ(a->activeTool, HexaSort_PlayArea::kNoTool);
    // Tiles removed by the Hammer do not count towards the target.
    EXPECT_EQ(a->clearedCount, 0);
    // For 2 s every touch is ignored, then the board comes back.
    stage->advance(1.9);
    // activeTool is already back to none, but the backdrop stays armed until the 2 s are over.
    // Code that asks whether a tool is in use gets a different answer from each.
    EXPECT_TRUE(armed(a));
    EXPECT_EQ(effectCount("HexaSort_HammerTap.mp3"), 3);
    EXPECT_EQ(effectCount("HexaSort_vanish.mp3"), 1);
    stage->advance(0.7);
    EXPECT_EQ(a->boardBackdrop->getOpacity(), HexaSort_PlayArea::BackdropClear);
    EXPECT_FALSE(trayHidden(a));
}

TEST_F(ToolTest, TheCloseButtonDisarmsWithoutUsingTheTool) {
    HexaSort_PlayArea* a = level8();
    tapTool(a, 0);
    stage->advance(0.7);
    tapOn(a->toolInfoClose);
    // Disarming clears the tool at once; the backdrop, the popup and the tray follow within the
    // next half second.
    EXPECT_EQ(a->activeTool, HexaSort_PlayArea::kNoTool);
    stage->advance(0.5);
    EXPECT_EQ(a->boardBackdrop->getOpacity(), HexaSort_PlayArea::BackdropClear);
    EXPECT_EQ(a->toolInfoPopup->getScale(), 0.0f);
    EXPECT_FALSE(trayHidden(a));
    EXPECT_EQ(store().getIntegerForKey("total_hint0"), 1);
}

TEST_F(ToolTest, TheSwapExchangesTwoStacksAndChecksTheTarget) {
    HexaSort_PlayArea* a = level8(1, 1, 1);
    // Different heights and colours, so that both the tags and the letters show which stack ended
    // up where.
    put(a, {{12, "kkk"}, {23, "jjjjj"}});
    tapTool(a, 1);
    stage->advance(0.7);
    ASSERT_EQ(a->activeTool, 1);
    // Let go over no other cell: the stack snaps back and the Swap stays armed.
    const eng::Vec2 top12 = worldOfBoard(a, a->cells[12]->getPosition() + eng::Vec2(0, 14));
    // The touch lands on the top tile of three, 2 x 7 = 14 above the cell.
    stage->touchDown(top12);
    stage->step(1);
    ASSERT_EQ(a->swapTilesA.size(), 3u);
    const eng::Vec2 overSource = worldOfBoard(a, a->cells[12]->getPosition() - eng::Vec2(0, 60));
    stage->touchMove(overSource);
    stage->step(1);
    // The stack's own cell is no drop target, so hovering over it leaves -1.
    EXPECT_EQ(a->dropCell, -1);
    stage->touchUp(overSource);
    stage->step(1);
    EXPECT_EQ(stackOn(a, 12), "kkk");
    EXPECT_EQ(a->activeTool, 1);
    // A drag that swaps nothing costs nothing.
    EXPECT_EQ(store().getIntegerForKey("total_hint1"), 1);

    // Drag it onto cell 23: the two stacks change places.
    const eng::Vec2 over23 = worldOfBoard(a, a->cells[23]->getPosition() - eng::Vec2(0, 60));
    stage->touchDown(top12);
    stage->step(1);
    // Moves in fifths with a step after each, and ends exactly on over23 when i is 5.
    for (int i = 1; i <= 5; ++i) {
        stage->touchMove(top12 + (over23 - top12) * (i / 5.0f));
        stage->step(1);
    }
    EXPECT_EQ(a->swapMarkers.size(), 5u) << "the preview of the stack under it";
    stage->touchUp(over23);
    stage->step(1);
    EXPECT_EQ(effectCount("HexaSort_SwapSnd.mp3"), 1);
    // The tags are exchanged within one step of letting go, 3 and 5 becoming 5 and 3.
    EXPECT_EQ(a->cells[12]->getTag(), 5);
    EXPECT_EQ(a->cells[23]->getTag(), 3);
    EXPECT_EQ(stackOn(a, 12), "jjjjj");
    EXPECT_EQ(stackOn(a, 23), "kkk");
    EXPECT_EQ(store().getIntegerForKey("total_hint1"), 0);
    EXPECT_TRUE(a->toolPriceTags[1]->isVisible());
    // Now names the cell the dragged stack went to, and falls back to -1 once the swap has ended.
    EXPECT_EQ(a->swapCellA, 23);
    stage->advance(0.25);
    EXPECT_EQ(a->swapCellA, -1);
    EXPECT_FALSE(trayHidden(a));
    EXPECT_FALSE(a->trayStackHeld);
}

TEST_F(ToolTest, ASwapOntoAnEmptyCellMovesTheStack) {
    HexaSort_PlayArea* a = level8();
    put(a, {{12, "kk"}});
    tapTool(a, 1);
    stage->advance(0.7);
    // Two tiles, so the top one is 7 above the cell.
    const eng::Vec2 top12 = worldOfBoard(a, a->cells[12]->getPosition() + eng::Vec2(0, 7));
    const eng::Vec2 over23 = worldOfBoard(a, a->cells[23]->getPosition() - eng::Vec2(0, 60));
    stage->drag(top12, over23, 5);
    stage->advance(0.3);
    // With nothing to send back, the source cell is left empty.
    EXPECT_EQ(a->cells[12]->getTag(), 0);
    EXPECT_EQ(stackOn(a, 23), "kk");
}

TEST_F(ToolTest, TheRefreshDealsANewTray) {
    HexaSort_PlayArea* a = level8(1, 1, 1);
    // A copy, not a reference: the tray is emptied and dealt again, and the old tiles are still
    // needed at the end.
    const auto old = a->trayStacks;
    tapTool(a, 2);
    // Checked without a step, because the Refresh has no armed state and takes the old stacks away
    // on the tap.
    EXPECT_TRUE(a->trayStacks.empty());
    EXPECT_EQ(store().getIntegerForKey("total_hint2"), 0);
    EXPECT_TRUE(a->toolPriceTags[2]->isVisible());
    EXPECT_FALSE(a->toolCountBadges[2]->isVisible());
    EXPECT_EQ(effectCount("HexaSort_SwapSnd.mp3"), 1);
    // Still empty at 0.2 s and full at 0.3 s, so the new deal falls between the two.
    stage->advance(0.2);
    EXPECT_TRUE(a->trayStacks.empty());
    stage->advance(0.1);
    ASSERT_EQ(a->trayStacks.size(), 3u);
    for (const auto& s : old)
        for (const eng::Sprite* t : s) EXPECT_FALSE(t->isVisible());
}
