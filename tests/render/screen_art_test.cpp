// The hub's and the trading table's pictures on both device classes, drawn
// through the real renderer: what one element covers is the difference
// between the screen drawn with it and drawn without it.
#include "ScreenArt.h"
#include "shell/MainScreen.h"
#include "trade/Trade.h"

TEST_F(ScreenArt, TheHubsTilesAndPopItEntryLeaveTheToyRowAndTheBoardFree) {
    for (const DeviceClass& d : kDevices) {
        SCOPED_TRACE(d.name);
        useDevice(d);
        MainScreen* hub = open<MainScreen>(MainScreen::createScene(), 2.5);
        ASSERT_NE(hub, nullptr);
        eng::Sprite* front[] = {hub->tangramTile, hub->hexaTile, hub->woodTile, hub->popItEntry};
        // The entry at its largest pulse.
        hub->popItEntry->stopAllActions();
        hub->popItEntry->setScale(1.05f, 1.05f * Scale_XY);
        const std::vector<uint8_t> with = draw();
        for (eng::Sprite* s : front) s->setVisible(false);
        const std::vector<uint8_t> without = draw();
        const float boardW = hub->hubBoard->getContentSize().width;
        // The toy row of the board's picture (its rows 84..190).
        const Box toyRow = pictureBox(hub->hubBoard, 40, 84, boardW - 40, 190);
        EXPECT_EQ(changed(with, without, toyRow), 0);
        // Nothing of the tiles and the entry lies on the board's rim or beyond.
        const Box board = pictureBox(hub->hubBoard, 4 + 10, 6, boardW - 4 - 10, 594);
        int outside = 0;
        for (eng::Sprite* s : front) {
            const Box b = nodeBox(s);
            outside += changed(with, without, {b.x0, b.y0, board.x0, b.y1}) +
                       changed(with, without, {board.x1, b.y0, b.x1, b.y1});
        }
        EXPECT_EQ(outside, 0);
        // The pop-it entry and the wood-block tile do not meet.
        const Box entry = nodeBox(hub->popItEntry);
        hub->popItEntry->setVisible(true);
        const std::vector<uint8_t> entryOnly = draw();
        const Box wood = nodeBox(hub->woodTile);
        const Box between = {std::max(entry.x0, wood.x0), std::max(entry.y0, wood.y0), std::min(entry.x1, wood.x1),
                             std::min(entry.y1, wood.y1)};
        hub->popItEntry->setVisible(false);
        hub->woodTile->setVisible(true);
        const std::vector<uint8_t> woodOnly = draw();
        int both = 0;
        for (int y = std::max(0, between.y0); y < std::min(kH, between.y1); ++y)
            for (int x = std::max(0, between.x0); x < std::min(kW, between.x1); ++x)
                both += changed(entryOnly, without, {x, y, x + 1, y + 1}) &&
                        changed(woodOnly, without, {x, y, x + 1, y + 1});
        EXPECT_EQ(both, 0);
    }
}

TEST_F(ScreenArt, TheTradingTableKeepsItsCaptionBandItsEdgeAndTheScreenEdgeClear) {
    for (const DeviceClass& d : kDevices) {
        SCOPED_TRACE(d.name);
        useDevice(d);
        eng::SettingsStore::getInstance().setBoolForKey("isDemo", true);
        Trade* t = open<Trade>(Trade::createScene(), 1.5);
        ASSERT_NE(t, nullptr);
        // The caption band: with the captions and buttons away, the table
        // shows no letters of its own there (no near-white pixels).
        for (int i = 0; i < 3; ++i) {
            t->youButtonCaptions[i]->setVisible(false);
            t->youButtons[i]->setVisible(false);
        }
        const std::vector<uint8_t> bare = draw();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const Box band = nodeBox(t->youButtonCaptions[i]);
            int light = 0;
            for (int y = std::max(0, band.y0); y < std::min(kH, band.y1); ++y)
                for (int x = std::max(0, band.x0); x < std::min(kW, band.x1); ++x) {
                    const uint8_t* p = &bare[(size_t(y) * kW + x) * 4];
                    light += p[0] > 200 && p[1] > 200 && p[2] > 200;
                }
            EXPECT_EQ(light, 0);
        }
        // The captions lie below the table, not on its frame.
        t->board->setVisible(false);
        const std::vector<uint8_t> noTable = draw();
        t->board->setVisible(true);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(changed(bare, noTable, nodeBox(t->youButtonCaptions[i])), 0) << i;
        // The table's side names keep out of the bands where the toys come to rest
        // (centres x 160..620, y 820..930 for the trader's and x 175..595,
        // y 555..660 for the player's, each reaching 52 beyond).
        const eng::Vec2 lo = t->convertToWorldSpace(eng::Vec2(160 - 52, 820 - 52));
        const eng::Vec2 hi = t->convertToWorldSpace(eng::Vec2(620 + 52, 930 + 52));
        const eng::Vec2 plo = t->convertToWorldSpace(eng::Vec2(175 - 52, 555 - 52));
        const eng::Vec2 phi = t->convertToWorldSpace(eng::Vec2(595 + 52, 660 + 52));
        for (Box toys :
             {Box{int(lo.x), int(lo.y), int(hi.x), int(hi.y)}, Box{int(plo.x), int(plo.y), int(phi.x), int(phi.y)}}) {
            int letters = 0;
            for (int y = std::max(0, toys.y0); y < std::min(kH, toys.y1); ++y)
                for (int x = std::max(0, toys.x0); x < std::min(kW, toys.x1); ++x) {
                    const uint8_t* p = &bare[(size_t(y) * kW + x) * 4];
                    letters += p[0] > 200 && p[1] > 200 && p[2] > 200 && changed(bare, noTable, {x, y, x + 1, y + 1});
                }
            EXPECT_EQ(letters, 0);
        }
        // The pop-it entry leaves the table (the picture's left 538 columns) alone.
        t->popItButton->setVisible(false);
        const std::vector<uint8_t> noEntry = draw();
        const Box table = pictureBox(t->board, 0, 0, 538, 600);
        EXPECT_EQ(changed(bare, noEntry, table), 0);
        // The player's two hands wait out of sight below the screen.
        t->popItButton->setVisible(true);
        for (eng::Sprite* h : t->youHands) h->setVisible(false);
        const std::vector<uint8_t> noHands = draw();
        EXPECT_EQ(changed(bare, noHands, {0, 0, kW, 120}), 0);
    }
}
