// What the games' screens keep inside the frame on both device classes, drawn
// through the real renderer: the dimming sheets of the hexa-sort popups and
// tools reach every edge, the no-connection popup hides the popup it opens
// over, the pack list shows whole buttons only, and the largest balance
// stays on its coin panel.
#include <limits>

#include "ScreenArt.h"
#include "engine/core/Label.h"
#include "hexasort/HexaSort_PlayArea.h"
#include "popit/PAPopIt.h"
#include "shell/Setting.h"
#include "tangram/LvlBblTangram.h"
#include "trade/Trade.h"

namespace {

class ScreenFit : public ScreenArt {
protected:
    void TearDown() override {
        Is_Target_Above = true;
        ScreenArt::TearDown();
    }
    /// Pixels changed around the box (up to margin beyond it) but outside it.
    static int changedAround(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, Box box, int margin) {
        return changed(a, b, {box.x0 - margin, box.y0 - margin, box.x1 + margin, box.y1 + margin}) - changed(a, b, box);
    }
    /// Screen bands the dimming sheets must reach: the top and bottom rows
    /// and the two side columns.
    static constexpr Box kEdges[] = {{0, kH - 60, kW, kH}, {0, 0, kW, 40}, {0, 0, 30, kH}, {kW - 30, 0, kW, kH}};
};

}  // namespace

TEST_F(ScreenFit, TheHexaDimmingSheetsReachEveryEdgeOfTheScreen) {
    for (bool targetAbove : {true, false})
        for (const DeviceClass& d : kDevices) {
            SCOPED_TRACE(d.name);
            SCOPED_TRACE(targetAbove ? "target above" : "target below");
            useDevice(d);
            Is_Target_Above = targetAbove;
            eng::SettingsStore::getInstance().setIntegerForKey("HexaSort_Level_No", 8);
            HexaSort_PlayArea* game = open<HexaSort_PlayArea>(HexaSort_PlayArea::createScene(), 1.0);
            ASSERT_NE(game, nullptr);
            const std::vector<uint8_t> bare = draw();
            // Under a popup, and over the board while a tool is armed.
            for (eng::Sprite* sheet : {game->popupBackdrop, game->boardBackdrop}) {
                sheet->setOpacity(255);
                const std::vector<uint8_t> dimmed = draw();
                sheet->setOpacity(0);
                for (const Box& edge : kEdges) EXPECT_EQ(changed(dimmed, bare, edge), area(edge));
            }
        }
}

TEST_F(ScreenFit, TheLargestBalanceStaysOnTheTradingTablesAndThePopItBoardsCoinPanel) {
    const int largest = std::numeric_limits<int>::max();
    for (const DeviceClass& d : kDevices) {
        SCOPED_TRACE(d.name);
        useDevice(d);
        eng::SettingsStore::getInstance().setBoolForKey("isDemo", true);
        eng::SettingsStore::getInstance().setIntegerForKey("gCoin", largest);
        struct Case {
            const char* name;
            eng::Scene* (*create)();
        };
        const Case cases[] = {{"trade", &Trade::createScene}, {"popit", &PAPopIt::createScene}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            eng::Scene* scene = c.create();
            stage_->runScene(scene);
            stage_->advance(1.5);
            eng::Label* label = nullptr;
            if (Trade* t = layerOf<Trade>(scene)) label = t->coinLabel;
            if (PAPopIt* p = layerOf<PAPopIt>(scene)) label = p->coinLabel;
            ASSERT_NE(label, nullptr);
            ASSERT_EQ(label->getString(), std::to_string(largest));
            const std::vector<uint8_t> with = draw();
            label->setVisible(false);
            const std::vector<uint8_t> without = draw();
            // The number keeps to the panel's dark pill, left of the coin.
            const eng::Sprite* panel = static_cast<eng::Sprite*>(label->getParent());
            const Box pill = pictureBox(panel, 0, 0, 106, panel->getContentSize().height);
            EXPECT_EQ(changedAround(with, without, pill, 150), 0);
        }
    }
}

TEST_F(ScreenFit, TheHexaNoConnectionPopupHidesThePopupItOpensOver) {
    for (const DeviceClass& d : kDevices) {
        SCOPED_TRACE(d.name);
        useDevice(d);
        eng::SettingsStore::getInstance().setIntegerForKey("HexaSort_Level_No", 8);
        // Once the tray is dealt and the tool's unlock burst is over.
        HexaSort_PlayArea* game = open<HexaSort_PlayArea>(HexaSort_PlayArea::createScene(), 4.0);
        ASSERT_NE(game, nullptr);
        game->noNetworkPopup->setVisible(true);
        game->noNetworkPopup->setScale(1);
        // The video offers that can find no connection: a cell, a tool, a continue.
        for (eng::Sprite* under : {game->unlockPopup, game->boostPopup, game->failedPopup}) {
            under->setVisible(true);
            under->setScale(1);
            const std::vector<uint8_t> both = draw();
            under->setVisible(false);
            const std::vector<uint8_t> alone = draw();
            EXPECT_EQ(changed(both, alone, {0, 0, kW, kH}), 0) << under->getTextureFile();
        }
    }
}

TEST_F(ScreenFit, ThePackListShowsNoSliverOfAButton) {
    for (const DeviceClass& d : kDevices) {
        SCOPED_TRACE(d.name);
        useDevice(d);
        // Past the opening scroll to the top.
        LvlBblTangram* list = open<LvlBblTangram>(LvlBblTangram::createScene(), 2.0);
        ASSERT_NE(list, nullptr);
        eng::Sprite* last = list->packFaces[5];
        const std::vector<uint8_t> with = draw();
        last->setVisible(false);
        const std::vector<uint8_t> without = draw();
        if (!d.tall) {
            // Below the list's window until the player scrolls.
            EXPECT_EQ(changed(with, without, {0, 0, kW, kH}), 0);
        } else {
            // Wholly inside it: every pixel of the face's body is drawn.
            const eng::Size size = last->getContentSize();
            const Box body = pictureBox(last, 60, 40, size.width - 60, size.height - 40);
            EXPECT_EQ(changed(with, without, body), area(body));
        }
    }
}

TEST_F(ScreenFit, TheSettingsOverlaysButtonsLieOnItsPanelsCard) {
    for (const DeviceClass& d : kDevices) {
        SCOPED_TRACE(d.name);
        useDevice(d);
        eng::SettingsStore::getInstance().setBoolForKey("isDemo", true);
        Trade* t = open<Trade>(Trade::createScene(), 1.5);
        ASSERT_NE(t, nullptr);
        Setting* s = Setting::create();
        t->addChild(s, 100);
        stage_->advance(1.5);
        const std::vector<uint8_t> with = draw();
        for (eng::Sprite* b : {s->vibrateBtn, s->rateBtn, s->homeBtn}) b->setVisible(false);
        const std::vector<uint8_t> without = draw();
        // The light card of "s_setting_pop.png": 34 in from its sides, from
        // row 100 to 60 above its bottom.
        const eng::Size size = s->panel->getContentSize();
        const Box card = pictureBox(s->panel, 34, 100, size.width - 34, size.height - 60);
        EXPECT_GT(changed(with, without, card), 0);
        EXPECT_EQ(changedAround(with, without, card, 20), 0);
    }
}
