// What the popups show, read from their pixels: the cream card of each popup
// stays inside its frame, and the level-complete panel hides what lies under
// it. On both device frames.

#include "HexaFixture.h"
#include "support/ScreenPixels.h"

using namespace hexa_test;
using namespace screen_pixels;

namespace {

class HexaLayoutTest : public HexaTest {
protected:
    /// Shows a popup as it stands once open (scale 1, fully opaque).
    static void showOpen(eng::Sprite* popup) {
        popup->stopAllActions();
        popup->setVisible(true);
        popup->setScale(1);
        popup->setOpacity(255);
    }
    static bool cream(const Pixel& p) { return p.a == 255 && p.r > 240 && p.g > 225 && p.b > 200; }

    eng::NodePixelReader pixels;
};

const eng::Size kFrames[] = {eng::Size(1080, 1920), eng::Size(1125, 2436)};

}  // namespace

// Up the middle of each popup from its lower edge, the frame's own colour
// comes before the card: the card never runs past the frame's bottom rim.
TEST_F(HexaLayoutTest, EachPopupsCardStaysInsideItsFrame) {
    for (const eng::Size& frame : kFrames) {
        SCOPED_TRACE(frame.height);
        HexaSort_PlayArea* a = openReady(8, frame);
        ASSERT_NE(a, nullptr);
        for (eng::Sprite* popup :
             {a->settingsPopup, a->failedPopup, a->unlockPopup, a->boostPopup, a->noNetworkPopup}) {
            for (int tool = 0; tool < (popup == a->boostPopup ? 3 : 1); ++tool) {
                if (popup == a->boostPopup) popup->setTexture(eng::format("HexaSort_BoostPop%i.png", tool));
                SCOPED_TRACE(popup->getTextureFile());
                showOpen(popup);
                const eng::Rect box = worldBox(popup);
                // Rows of opaque frame between the last transparent or
                // shadowed row and the first row of the card.
                int rim = 0;
                bool reachedCard = false;
                for (float y = box.getMinY() + 0.5f; y < box.getMidY() && !reachedCard; y += 1) {
                    const Pixel p = pixelAt(pixels, popup, eng::Vec2(box.getMidX(), y));
                    if (cream(p)) reachedCard = true;
                    else if (p.a == 255) ++rim;
                }
                EXPECT_TRUE(reachedCard);
                EXPECT_GE(rim, 6) << "rows of frame under the card";
                popup->setVisible(false);
            }
        }
    }
}

// The level-complete panel is opaque wherever it draws its body: the top
// bar's progress, balance and level under its top do not show through.
TEST_F(HexaLayoutTest, TheLevelCompletePanelIsOpaque) {
    for (const eng::Size& frame : kFrames) {
        SCOPED_TRACE(frame.height);
        HexaSort_PlayArea* a = openReady(8, frame);
        ASSERT_NE(a, nullptr);
        showOpen(a->winBack);
        // The body inside its rounded corners (radius 50 of 560 x 660).
        const eng::Rect box = worldBox(a->winBack);
        const float inset = 50.0f * box.size.width / 560;
        const eng::Rect body(box.getMinX() + inset, box.getMinY() + inset, box.size.width - 2 * inset,
                             box.size.height - 2 * inset);
        int seeThrough = 0, points = 0;
        for (float y = body.getMinY() + 0.5f; y < body.getMaxY(); y += 4)
            for (float x = body.getMinX() + 0.5f; x < body.getMaxX(); x += 4) {
                ++points;
                seeThrough += pixelAt(pixels, a->winBack, eng::Vec2(x, y)).a < 255;
            }
        EXPECT_GT(points, 0);
        EXPECT_EQ(seeThrough, 0) << "points of the panel that let the top bar show through";
        // Its top reaches over the top bar's level label, which it hides.
        EXPECT_TRUE(overlaps(worldBox(a->winBack), worldBox(a->levelLabel)));
    }
}
