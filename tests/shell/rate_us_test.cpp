// The rate-us popup: opening, its count, later, rate, stars, the back key and
// the closing timeline.
#include <gtest/gtest.h>

#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "shell/RateUsPopup.h"
#include "shell/ShellFixture.h"

using eng::Vec2;

// Drives the popup with simulated taps, back presses and time, and checks what it leaves behind in
// the flag, the store, the host calls and the opened pages. openPopup shows it alone on an empty
// layer, and idlePopup also waits until its buttons accept taps. Closing has two moments:
// isRateUsPopup falls first, and the popup leaves its parent about 0.66 s later. Tests therefore
// step the clock to just before and just after each of these moments.
class RateUsTest : public ShellFixture {
protected:
    RateUsPopup* openPopup() {
        eng::Scene* scene = eng::Scene::create();
        screen = eng::Layer::create();
        scene->addChild(screen);
        stage->runScene(scene);
        stage->step();
        // Input is off before the popup is created, so finding it on afterwards shows that the
        // popup did it.
        director()->getEventDispatcher()->setEnabled(false);
        RateUsPopup* p = RateUsPopup::create();
        screen->addChild(p, 2000);
        return p;
    }
    RateUsPopup* idlePopup() {
        RateUsPopup* p = openPopup();
        // The buttons settle about 0.45 s after opening, and earlier taps are refused, so 0.5 s is
        // enough.
        stage->advance(0.5);
        // Sounds are counted from here, so a later count of one means one accepted tap.
        audio().clear();
        return p;
    }
    // Asks the parent and not the popup, which may already be destroyed. This holds as long as the
    // popup is the layer's sole child.
    bool popupGone() const { return screen->getChildrenCount() == 0; }
    eng::Layer* screen = nullptr;
};

TEST_F(RateUsTest, LayoutAndOpening) {
    RateUsPopup* p = openPopup();
    EXPECT_TRUE(isRateUsPopup);
    EXPECT_TRUE(inputOn()) << "the popup switches input on";
    EXPECT_TRUE(p->isKeypadEnabled());
    EXPECT_TRUE(audio().effectsPlayed().empty()) << "it opens without a sound";
    EXPECT_EQ(store().getIntegerForKey("gRateusCnt"), 1);

    // The backdrop and panel, five pairs of stars and two buttons: 2 + 10 + 2 = 14. Pair i sits at
    // 2 + 2i and 3 + 2i, so the last pair takes 10 and 11 and the buttons follow at 12 and 13.
    ASSERT_EQ(p->getChildrenCount(), 14u);
    const auto& kids = p->getChildren();
    EXPECT_EQ(kids[0], p->backdrop);
    EXPECT_EQ(kids[1], p->panel);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kids[2 + 2 * i], p->baseStars[i]);
        EXPECT_EQ(kids[3 + 2 * i], p->selectedStars[i]);
        EXPECT_EQ(p->baseStars[i]->getTextureFile(), "star_2.png");
        EXPECT_EQ(p->selectedStars[i]->getTextureFile(), "star_1.png");
        // The stars stand 110 apart, at x = 160, 270, 380, 490 and 600.
        EXPECT_EQ(p->baseStars[i]->getPosition(), Vec2(160 + 110 * i, 513));
        EXPECT_EQ(p->selectedStars[i]->getPosition(), p->baseStars[i]->getPosition());
        EXPECT_EQ(p->selectedStars[i]->getLocalZOrder(), 1);
        // A selected star lies over its base star at scale 0, unseen until a choice fills it in.
        EXPECT_FLOAT_EQ(p->selectedStars[i]->getScaleX(), 0.0f);
        EXPECT_FLOAT_EQ(p->baseStars[i]->getScaleX(), 3.0f);
    }
    EXPECT_EQ(kids[12], p->rateBtn);
    EXPECT_EQ(kids[13], p->laterBtn);
    EXPECT_EQ(p->backdrop->getTextureFile(), "bg_blank.png");
    EXPECT_EQ(p->backdrop->getPosition(), Vec2(384, 512));
    EXPECT_FLOAT_EQ(p->backdrop->getScaleX(), 2.0f);
    EXPECT_EQ(p->panel->getTextureFile(), "rateus_pop.png");
    EXPECT_EQ(p->panel->getPosition(), Vec2(384, 562));
    EXPECT_FLOAT_EQ(p->panel->getScaleX(), 3.0f);
    EXPECT_EQ(p->rateBtn->getTextureFile(), "rate_btn.png");
    EXPECT_EQ(p->rateBtn->getPosition(), Vec2(260, 400));
    EXPECT_EQ(p->laterBtn->getTextureFile(), "later_btn.png");
    EXPECT_EQ(p->laterBtn->getPosition(), Vec2(508, 400));

    stage->advance(0.15);
    EXPECT_NEAR(p->panel->getScaleX(), 1.0f, 1e-4);
    stage->advance(0.2);  // 0.35 s: the buttons are stamped in
    // A scale above 1 means the buttons are visible but still shrinking to their final size, which
    // they reach by 0.45 s.
    EXPECT_GT(p->rateBtn->getScaleX(), 1.0f);
    EXPECT_GT(p->laterBtn->getScaleX(), 1.0f);
    stage->advance(0.1);
    EXPECT_NEAR(p->rateBtn->getScaleX(), 1.0f, 1e-4);
}

TEST_F(RateUsTest, TheCountGrowsWithEachShowing) {
    openPopup();
    // The restart between the showings proves that the count is carried over by the saved settings
    // and not by memory.
    restartApp();
    openPopup();
    EXPECT_EQ(storeOnDisk().getIntegerForKey("gRateusCnt"), 2);
}

TEST_F(RateUsTest, TapsWhileTheButtonsOpenAreRefused) {
    RateUsPopup* p = openPopup();
    // At 0.3 s the buttons are still opening.
    stage->advance(0.3);
    tapOn(p->laterBtn);
    tapOn(p->baseStars[2]);
    // The silence is the telling check: an accepted tap plays its sound at once, while the flag
    // would stay up for a while even after one.
    EXPECT_TRUE(audio().effectsPlayed().empty());
    EXPECT_TRUE(isRateUsPopup);
}

TEST_F(RateUsTest, LaterClosesWithoutRating) {
    hostMethod("startReviewFlow", "()V");
    RateUsPopup* p = idlePopup();
    tapOn(p->laterBtn);
    EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
    // The flag falls about 0.8 s after the tap, so it is checked at 0.75 s and again at 0.85 s.
    stage->advance(0.75);
    EXPECT_TRUE(isRateUsPopup);
    stage->advance(0.1);
    EXPECT_FALSE(isRateUsPopup);
    EXPECT_FALSE(store().getBoolForKey("FirstTimeRateUs"));
    EXPECT_EQ(hostCalls("startReviewFlow"), 0);
    stage->advance(0.55);  // 1.42 s after the tap
    EXPECT_FALSE(popupGone());
    stage->advance(0.1);
    EXPECT_TRUE(popupGone()) << "gone 1.46 s after the tap";
    // The single sound is the one from the tap itself.
    EXPECT_TRUE(audio().effectsPlayed().size() == 1) << "closes without a sound";
}

TEST_F(RateUsTest, RateAndStarsLeadToTheReviewOrTheStorePage) {
    struct Case {
        const char* label;
        int star;  // -1: the rate button
        bool reviewed;
        // A star takes 0.2 s longer than the rate button to reach its decision, and the popup goes
        // 0.2 s later as well.
        float decideAt;
        float goneAt;
    } cases[] = {
        {"rate, no review yet", -1, false, 0.8f, 1.46f},
        {"rate, reviewed", -1, true, 0.8f, 1.46f},
        {"first star", 0, false, 1.0f, 1.66f},
        {"fifth star, reviewed", 4, true, 1.0f, 1.66f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newStage();
        hostMethod("startReviewFlow", "()V");
        isAppOpenAdsTrue = false;
        // This setting picks the route: false starts the review flow, true opens the store page.
        store().setBoolForKey("Is_Review_Done", c.reviewed);
        store().setBoolForKey("FirstTimeRateUs", false);
        RateUsPopup* p = idlePopup();
        tapOn(c.star < 0 ? p->rateBtn : p->baseStars[c.star]);
        EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
        // The mark is on disk right after the tap, well before the delayed decision.
        EXPECT_TRUE(storeOnDisk().getBoolForKey("FirstTimeRateUs"));
        // Each moment is checked 0.05 s before and after. For a star the decision is tested at
        // 0.95 and 1.05 s, and the removal at 1.61 and 1.71 s.
        stage->advance(c.decideAt - 0.05);
        EXPECT_TRUE(isRateUsPopup);
        EXPECT_EQ(hostCalls("startReviewFlow"), 0);
        stage->advance(0.1);
        EXPECT_FALSE(isRateUsPopup);
        EXPECT_EQ(hostCalls("startReviewFlow"), c.reviewed ? 0 : 1);
        // Just the review route raises this flag; opening the store page leaves it down.
        EXPECT_EQ(isAppOpenAdsTrue, !c.reviewed);
        EXPECT_EQ(device().urlsOpened().size(), c.reviewed ? 1u : 0u);
        if (c.reviewed) {
            EXPECT_EQ(device().urlsOpened()[0], AppStorePageURL);
        }
        stage->advance(c.goneAt - c.decideAt - 0.1);
        EXPECT_FALSE(popupGone());
        stage->advance(0.1);
        EXPECT_TRUE(popupGone());
    }
}

TEST_F(RateUsTest, TheChosenStarsFillInFromTheLeft) {
    RateUsPopup* p = idlePopup();
    tapOn(p->baseStars[2]);
    EXPECT_EQ(p->chosenStar, 2);
    // Stars start one after another: at 0.05 s the first is growing and the second is not, at 0.15
    // s the second has joined, and by 0.5 s all three are full.
    stage->advance(0.05);
    EXPECT_GT(p->selectedStars[0]->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(p->selectedStars[1]->getScaleX(), 0.0f);
    stage->advance(0.1);
    EXPECT_GT(p->selectedStars[1]->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(p->selectedStars[2]->getScaleX(), 0.0f);
    stage->advance(0.35);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p->selectedStars[i]->getScaleX(), 1.0f, 1e-4);
    // The stars to the right of the chosen one stay empty.
    EXPECT_FLOAT_EQ(p->selectedStars[3]->getScaleX(), 0.0f);
    EXPECT_FLOAT_EQ(p->selectedStars[4]->getScaleX(), 0.0f);
}

TEST_F(RateUsTest, AChoiceTakesNoSecondTap) {
    hostMethod("startReviewFlow", "()V");
    RateUsPopup* p = idlePopup();
    tapOn(p->baseStars[1]);
    stage->advance(0.2);
    // This tap lands before the first choice is decided at 1.0 s, so it is the earlier choice that
    // must block it.
    tapOn(p->baseStars[3]);
    EXPECT_EQ(p->chosenStar, 1);
    stage->advance(1.0);
    // By now 1.2 s have passed since the first tap, so its decision has been made, and made once.
    EXPECT_EQ(hostCalls("startReviewFlow"), 1);
    EXPECT_EQ(effectCount("tap wood level.mp3"), 1);
}

// The tangram level-complete overlay's buttons act while the popup is up; the
// scene that replaces it must not inherit the flag, or it would ignore every
// touch and back key for good.
TEST_F(RateUsTest, ASceneReplacedUnderThePopupClearsItsFlag) {
    idlePopup();
    ASSERT_TRUE(isRateUsPopup);
    eng::Scene* next = eng::Scene::create();
    // Nothing was tapped, so no closing is under way that could lower the flag; it has to fall
    // because the popup's scene is replaced.
    director()->replaceScene(next);
    stage->advance(0.1);
    EXPECT_EQ(stage->runningScene(), next);
    EXPECT_FALSE(isRateUsPopup);
}

TEST_F(RateUsTest, BackKeyClosesWhateverTheFlagsSay) {
    RateUsPopup* p = idlePopup();
    (void)p;
    // The key has to close the popup even with this flag raised.
    isPushScene = true;
    stage->pressBack();
    stage->advance(0.2);
    stage->pressBack();  // a second closing is scheduled; the popup goes once
    // This is 0.45 s after the first press, and the flag falls by 0.55 s. Had the second press
    // restarted the delay, it would still be up then.
    stage->advance(0.25);
    EXPECT_TRUE(isRateUsPopup);
    stage->advance(0.1);
    EXPECT_FALSE(isRateUsPopup);
    EXPECT_FALSE(store().getBoolForKey("FirstTimeRateUs"));
    stage->advance(0.55);
    EXPECT_FALSE(popupGone());
    stage->advance(0.1);
    EXPECT_TRUE(popupGone()) << "gone 1.16 s after the first press";
    // Gives the second closing time to run out after the popup has already gone.
    stage->advance(1.0);
    EXPECT_TRUE(popupGone());
}

TEST_F(RateUsTest, TheBackKeyIsAChoiceTooSoLaterTapsAreRefused) {
    // A rating started after the back key would be lost: the popup is gone
    // 1.16 s after the key, before the tap's own delay runs out.
    struct Case {
        const char* label;
        int star;  // -1: the rate button, -2: the later button
        float after;
    } cases[] = {
        {"rate, 0.2 s after the key", -1, 0.2f},
        {"third star, 0.4 s after the key", 2, 0.4f},
        {"later, 0.3 s after the key", -2, 0.3f},
        {"rate while the popup scales out", -1, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        newStage();
        hostMethod("startReviewFlow", "()V");
        RateUsPopup* p = idlePopup();
        stage->pressBack();
        // The waits cover both parts of the closing: 0.2 to 0.4 s come before the flag falls at
        // about 0.5 s, and 0.6 s comes after it, while the popup is still on screen.
        stage->advance(c.after);
        tapOn(c.star == -1 ? p->rateBtn : c.star == -2 ? p->laterBtn : p->baseStars[c.star]);
        EXPECT_EQ(effectCount("tap wood level.mp3"), 0);
        EXPECT_FALSE(storeOnDisk().getBoolForKey("FirstTimeRateUs"));
        // Brings the total to 1.18 s after the key in every case, just past the removal; after a
        // wait of 0.4 s that leaves 0.78 s.
        stage->advance(1.16 - c.after + 0.02);
        EXPECT_TRUE(popupGone());
        EXPECT_FALSE(isRateUsPopup);
        // An accepted tap would have decided 1.4 s after the key at the latest, such as the star
        // at 0.4 + 1.0. Waiting until 2.18 s makes the zero count conclusive.
        stage->advance(1.0);
        EXPECT_EQ(hostCalls("startReviewFlow"), 0);
    }
}
