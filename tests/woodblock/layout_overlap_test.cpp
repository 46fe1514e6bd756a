// The play scene's art does not overlap where nothing is stacked on purpose:
// on both device classes, for every data level, the top bar and the hint bar
// keep clear of the board (cells, gates, border pieces, blocks, hurdles).
// Where boxes must overlap (pictures with clear margins), the pictures' own
// pixels decide, sampled from the images the way the renderer draws them.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "WoodSceneFixture.h"
#include "engine/core/Log.h"
#include "engine/render/NodePixels.h"
#include "shell/Globals.h"
#include "support/ScreenPixels.h"

using namespace screen_pixels;

namespace {

/// A coin counter: the pill it stands on, made to show (its popup opened),
/// and its balance label.
struct CoinCounter {
    const char* name;
    std::function<eng::Sprite*(QEV_Play_Area_New*)> open;
    std::function<eng::Label*(QEV_Play_Area_New*)> label;
};

/// The popups that show a coin counter of their own.
const std::vector<CoinCounter>& popupCounters() {
    static const std::vector<CoinCounter> counters = {
        {"level complete",
         [](QEV_Play_Area_New* p) {
             p->Level_Complated_Popup();
             return p->Level_Complete_Coin;
         },
         [](QEV_Play_Area_New* p) { return p->Level_Complete_Coin_Label; }},
        {"free coins",
         [](QEV_Play_Area_New* p) {
             p->Create_Free_Coin();
             return p->Free_Coin_Coin;
         },
         [](QEV_Play_Area_New* p) { return p->Free_Coin_Coin_Label; }},
        {"out of time",
         [](QEV_Play_Area_New* p) {
             p->Create_Out_Of_Time();
             return p->Out_Of_Time_Coin;
         },
         [](QEV_Play_Area_New* p) { return p->Out_Of_Time_Coin_Label; }},
    };
    return counters;
}

}  // namespace

class LayoutOverlap : public WoodSceneFixture {
protected:
    /// The alpha a node (with its children) draws at a world point.
    int alpha(eng::Node* node, eng::Vec2 world) {
        uint8_t rgba[4];
        pixels.readPoint(node, world, rgba);
        return rgba[3];
    }
    /// Points of the box, outside the screen, where the node draws.
    int drawnOffScreen(eng::Node* node, const eng::Rect& box) {
        int n = 0;
        eachPoint(box, [&](eng::Vec2 p) { n += !kScreen.containsPoint(p) && alpha(node, p) > 0; });
        return n;
    }
    /// Points where both nodes draw, within their boxes' common part.
    int drawnByBoth(eng::Node* a, eng::Node* b) {
        int n = 0;
        eachPoint(meet(worldBox(a), worldBox(b)), [&](eng::Vec2 p) { n += alpha(a, p) > 0 && alpha(b, p) > 0; });
        return n;
    }
    /// The frame of the board: gates, border pieces, corners and notch fillers.
    std::vector<eng::Sprite*> framePieces() const {
        std::vector<eng::Sprite*> out(play->Gate_Sprite.begin(), play->Gate_Sprite.end());
        out.insert(out.end(), play->Border_Sprite.begin(), play->Border_Sprite.end());
        for (int i = 0; i < 4; ++i)
            for (eng::Sprite* s : {play->Corner_Sprite[i], play->Frame_Small[i], play->Frame_Large[i]})
                // The fillers a board does not use wait far off screen.
                if (s && overlaps(worldBox(s), kScreen)) out.push_back(s);
        return out;
    }
    /// Every point just inside the screen's four edges.
    static std::vector<eng::Vec2> screenEdge() {
        std::vector<eng::Vec2> out;
        for (float x = 0.5f; x < 768; x += 4) out.insert(out.end(), {eng::Vec2(x, 0.5f), eng::Vec2(x, 1023.5f)});
        for (float y = 0.5f; y < 1024; y += 4) out.insert(out.end(), {eng::Vec2(0.5f, y), eng::Vec2(767.5f, y)});
        return out;
    }

    /// Opens every data level on both device classes, with the host's
    /// target-version answer given, and runs check on each until one fails.
    void eachDataLevel(bool targetAbove, const std::function<void()>& check) {
        eng::setLogToStderr(false);
        for (bool tall : {false, true}) {
            for (int level = 1; level <= 250 && !HasFailure(); ++level) {
                SCOPED_TRACE((tall ? "tall, level " : "level ") + std::to_string(level));
                newStage();
                isiPhoneX = tall;
                Is_Target_Above = targetAbove;
                ASSERT_NE(openDataLevel(level), nullptr);
                check();
            }
        }
        isiPhoneX = false;
        Is_Target_Above = false;
    }

    eng::NodePixelReader pixels;
};

TEST_F(LayoutOverlap, BarsKeepClearOfTheBoardOnBothDevices) {
    eachDataLevel(false, [&] {
        std::vector<eng::Node*> board;
        for (eng::Node* c : play->getChildren()) {
            const int tag = c->getTag();
            if ((tag > QEV_Play_Area_New::kBlockTagBase && tag <= play->Block_Tag) ||
                (tag > QEV_Play_Area_New::kHardleTagBase && tag <= play->Hardle_Tag))
                board.push_back(c);
        }
        for (eng::Sprite* s : play->Gate_Sprite) board.push_back(s);
        for (eng::Sprite* s : play->Border_Sprite) board.push_back(s);
        for (int i = 0; i < play->Total_Square; ++i) board.push_back(play->Cell_Sprite[i]);
        const eng::Node* bars[] = {play->Setting_Button, play->Coin_Panel, play->Timer_Panel, play->Hint_Panel};
        for (const eng::Node* bar : bars) {
            const eng::Rect a = worldBox(bar);
            for (const eng::Node* piece : board) {
                const eng::Rect b = worldBox(piece);
                EXPECT_FALSE(overlaps(a, b)) << "bar at y " << a.getMinY() << ".." << a.getMaxY()
                                             << " meets board piece at y " << b.getMinY() << ".." << b.getMaxY();
                if (HasFailure()) return;
            }
        }
    });
}

// The frame of a seven-column board reaches to within 36 units of the screen's
// sides; the host's target version drops the top bar by the layout's lift onto
// the reduced layout's frame. Neither may hide the other or leave the screen,
// and the timer panel does not sit flush on the frame.
TEST_F(LayoutOverlap, TheBoardsFrameStaysOnScreenAndOffTheTopBarAndTheClock) {
    eachDataLevel(true, [&] {
        const std::vector<eng::Sprite*> frame = framePieces();
        for (eng::Sprite* piece : frame) {
            EXPECT_EQ(drawnOffScreen(piece, worldBox(piece)), 0) << piece->getTextureFile() << " leaves the screen";
            for (eng::Node* bar :
                 {static_cast<eng::Node*>(play->Setting_Button), static_cast<eng::Node*>(play->Coin_Panel),
                  static_cast<eng::Node*>(play->Timer_Panel)})
                EXPECT_EQ(drawnByBoth(bar, piece), 0) << piece->getTextureFile() << " meets the top bar";
            // The timer panel keeps some air above the frame: lowered by 6
            // units it still does not meet it.
            const float timerY = play->Timer_Panel->getPositionY();
            play->Timer_Panel->setPositionY(timerY - 6);
            EXPECT_EQ(drawnByBoth(play->Timer_Panel, piece), 0) << piece->getTextureFile() << " nearly meets the timer";
            play->Timer_Panel->setPositionY(timerY);
            int onDigits = 0;
            eachPoint(meet(worldBox(play->Time_Label), worldBox(piece)),
                      [&](eng::Vec2 p) { onDigits += alpha(piece, p) > 0; });
            EXPECT_EQ(onDigits, 0) << piece->getTextureFile() << " covers the time";
        }
    });
}

// The background and, during a freeze, its frosty sheet reach every edge of the
// screen on all four layouts (a reduced-layout level and a plain one, on both
// device classes); the frozen panel over the timer leaves the time readable.
TEST_F(LayoutOverlap, TheBackgroundAndTheFrostCoverTheScreenAndTheTimeStaysReadable) {
    eng::setLogToStderr(false);
    for (bool tall : {false, true}) {
        for (int level : {2, 14}) {
            SCOPED_TRACE((tall ? "tall, level " : "level ") + std::to_string(level));
            newStage();
            isiPhoneX = tall;
            ASSERT_NE(openDataLevel(level), nullptr);
            ASSERT_EQ(play->IS_This_Scale, level == 14);
            play->Frozen_Bg->setOpacity(255);
            play->Frozen_Panel->setOpacity(255);
            int bare = 0, unfrosted = 0;
            for (eng::Vec2 p : screenEdge()) {
                bare += alpha(play->Bg_Sprite, p) < 255;
                unfrosted += alpha(play->Frozen_Bg, p) == 0;
            }
            EXPECT_EQ(bare, 0) << "edge points without background";
            EXPECT_EQ(unfrosted, 0) << "edge points without frost";
            // The middle of the time's box: the digits themselves.
            const eng::Rect t = worldBox(play->Time_Label);
            const eng::Rect digits(t.getMidX() - t.size.width / 4, t.getMidY() - t.size.height / 4, t.size.width / 2,
                                   t.size.height / 2);
            int frosted = 0;
            eachPoint(digits, [&](eng::Vec2 p) { frosted += alpha(play->Frozen_Panel, p) > 0; });
            EXPECT_EQ(frosted, 0) << "points of the time under the frozen panel";
        }
    }
    isiPhoneX = false;
}

// The popups' own coin counter stands near a top corner of their layer, which
// the popup scale enlarges: it stays on the screen and off the timer panel.
TEST_F(LayoutOverlap, ThePopupsCoinCounterStaysOnScreenAndOffTheTimerPanel) {
    eng::setLogToStderr(false);
    for (bool tall : {false, true})
        for (bool above : {false, true})
            for (int level : {2, 14})
                for (const CoinCounter& popup : popupCounters()) {
                    SCOPED_TRACE(std::string(popup.name) + (tall ? ", tall" : "") + (above ? ", target above" : "") +
                                 ", level " + std::to_string(level));
                    newStage();
                    isiPhoneX = tall;
                    Is_Target_Above = above;
                    ASSERT_NE(openDataLevel(level), nullptr);
                    eng::Sprite* coin = popup.open(play);
                    ASSERT_NE(coin, nullptr);
                    stage->advance(1.5);  // past the scale-ins
                    EXPECT_EQ(drawnOffScreen(coin, worldBox(coin)), 0);
                    EXPECT_EQ(drawnByBoth(coin, play->Timer_Panel), 0);
                }
    isiPhoneX = false;
    Is_Target_Above = false;
}

// The largest balance the store keeps fits its pill, right of the coin, in
// the top bar and in each popup's own counter, on both device classes; the
// pill stays on the screen.
TEST_F(LayoutOverlap, TheLargestBalanceFitsItsPillRightOfTheCoin) {
    eng::setLogToStderr(false);
    std::vector<CoinCounter> counters = {{"top bar", [](QEV_Play_Area_New* p) { return p->Coin_Panel; },
                                          [](QEV_Play_Area_New* p) { return p->Coin_Label; }}};
    for (const CoinCounter& c : popupCounters()) counters.push_back(c);
    for (bool tall : {false, true})
        for (const CoinCounter& counter : counters) {
            SCOPED_TRACE(std::string(counter.name) + (tall ? ", tall" : ""));
            newStage();
            isiPhoneX = tall;
            store().setIntegerForKey("Coin_Count", 2147483647);
            ASSERT_NE(openDataLevel(2), nullptr);
            eng::Sprite* pill = counter.open(play);
            stage->advance(1.5);  // past the scale-ins
            eng::Label* label = counter.label(play);
            ASSERT_NE(label, nullptr);
            // The pill of "QEV_PA_Upper_Coin.png" (160 x 70): x 26..156, its coin's right edge at 57.
            const eng::Size s = pill->getContentSize();
            const eng::Vec2 lo = pill->convertToWorldSpace(eng::Vec2(57.0f / 160 * s.width, 0));
            const eng::Vec2 hi = pill->convertToWorldSpace(eng::Vec2(156.0f / 160 * s.width, s.height));
            const eng::Rect room(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
            const eng::Rect text = worldBox(label);
            EXPECT_GE(text.getMinX(), room.getMinX()) << "the balance runs over the coin";
            EXPECT_LE(text.getMaxX(), room.getMaxX()) << "the balance runs out of its pill";
            EXPECT_TRUE(inside(worldBox(pill), kScreen)) << "the pill leaves the screen";
            EXPECT_EQ(label->getString(), "2147483647");
        }
    isiPhoneX = false;
}

// The out-of-time offer's buttons (the price and the video's FREE) stand on
// the panel's cream card: every point a button draws has the card under it,
// on both device classes and both layouts.
TEST_F(LayoutOverlap, TheOutOfTimeButtonsStandOnTheirCard) {
    eng::setLogToStderr(false);
    for (bool tall : {false, true})
        for (int level : {2, 14}) {
            SCOPED_TRACE((tall ? "tall, level " : "level ") + std::to_string(level));
            newStage();
            isiPhoneX = tall;
            ASSERT_NE(openDataLevel(level), nullptr);
            play->Create_Out_Of_Time();
            stage->advance(1.5);  // past the scale-ins
            for (eng::Sprite* button : {play->Out_Of_Time_Buy, play->Out_Of_Time_Video}) {
                int drawn = 0, offCard = 0;
                eachPoint(worldBox(button), [&](eng::Vec2 p) {
                    if (alpha(button, p) == 0) return;
                    ++drawn;
                    const Pixel under = pixelAt(pixels, play->Out_Of_Time_Panel, p);
                    // The card is cream (255, 244, 220); the frame around it orange.
                    offCard += !(under.a == 255 && under.r > 240 && under.g > 225 && under.b > 200);
                });
                EXPECT_GT(drawn, 0);
                EXPECT_EQ(offCard, 0) << button->getTextureFile() << ": points off the card";
            }
        }
    isiPhoneX = false;
}
