/*
 * Builds the result screen in one pass, with its panels, labels and buttons at scale 0, stores the
 * counters at once and reveals the nodes through delayed actions. The gift counter decides the
 * branch: normally the next button stamps in, but on the eighth count the gift popup opens and
 * that button waits until the popup has closed. In the popup, button opacities, running actions
 * and the video request together keep it to a single grant. Every grant ends in
 * closeGiftAfterGrant, which plays the closing and then has closeGiftPopup give touches and the
 * back key back to the overlay.
 */
#include "tangram/LCBblTangram.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "tangram/BubbleProgress.h"

using namespace eng;

namespace {

const char* const kFont = "Jellee-Roman.ttf";
const char* const kGiftKey = "gBblTanPro";
/// Cleared levels per hint gift.
constexpr int kGiftEvery = 8;

// Meant for a node already at scale 0: nothing hides it during the delay, so at another scale it
// would be visible from the start.
FiniteTimeAction* growIn(float delay) {
    return Sequence::create(DelayTime::create(delay), ScaleTo::create(0.1f, 1.0f));
}

/// The gift buttons' press: the press pulse, then 0.1 s of waiting.
FiniteTimeAction* giftPress() { return Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(0.1f)); }

}  // namespace

// Parents are created before their children, because the children are placed from the parent's
// content size. The level and gift counts are stored during this call and do not wait for the
// animations.
bool LCBblTangram::init() {
    if (!Layer::init()) return false;
    // The gift progress and the level cleared are one save.
    const eng::SettingsStore::FlushBatch oneSave;
    isPushScene = true;
    holdInput(1.0f);

    // Laid out in design units: the design factors stay 1.
    shadeFull = addBackdrop();
    shadeLight = addBackdrop();
    shadeLight->setOpacity(Dimmed);

    resultPanel = Sprite::create("lc_panel.png");
    resultPanel->setScale(0);
    addChild(resultPanel, 0);
    // The low two bits give 0 to 3, so one of tex_1.png to tex_4.png is picked.
    resultCard = Sprite::create(format("tex_%d.png", static_cast<int>(random32() & 3u) + 1));
    resultCard->setScale(0);
    addChild(resultCard, 0);
    const Size card = resultCard->getContentSize();
    resultLevelLabel = Label::createWithTTF(format("LEVEL %d", whichSubLevel + 1), kFont, 42);
    resultLevelLabel->setPosition(card.width / 2, card.height - 220);
    resultLevelLabel->setScale(0);
    resultCard->addChild(resultLevelLabel);
    keepPlayingLabel = Label::createWithTTF("KEEP PLAYING!", kFont, 42);
    keepPlayingLabel->setPosition(card.width / 2, resultLevelLabel->getPositionY() - 100);
    keepPlayingLabel->setScale(0);
    resultCard->addChild(keepPlayingLabel);

    progressFrame = Sprite::create("l_progress_bar.png");
    progressFrame->setScale(0);
    addChild(progressFrame, 0);
    const Size frame = progressFrame->getContentSize();
    progressFill = ProgressTimer::create(Sprite::create("l_progress.png"));
    progressFill->setType(ProgressTimer::Type::Bar);
    // With the midpoint at x 0 and a change rate of (1, 0), the bar grows from its left edge along
    // x only and keeps its full height.
    progressFill->setMidpoint(Vec2(0, 0));
    progressFill->setBarChangeRate(Vec2(1, 0));
    progressFill->setPosition(frame.width / 2, frame.height / 2);
    progressFill->setPercentage(0);
    progressFrame->addChild(progressFill);
    giftIcon = Sprite::create("gift_box.png");
    giftIcon->setScale(0);
    giftIcon->setPosition(frame.width + 50, frame.height / 2);
    progressFrame->addChild(giftIcon);

    int toward = Balance::get(kGiftKey);
    // The counter stays at 8 after a gift and goes back to 0 only here, on the next cleared level,
    // which then counts as the first of a new eight. The >= also catches a stored value above 8.
    if (toward >= kGiftEvery) toward = Balance::set(kGiftKey, 0);
    // One level is 100 / 8 = 12.5 percent, so the 12.5 here, in the label and in the fill action
    // must change together with kGiftEvery. With 3 stored, the bar runs from 37.5 to 50 and the
    // label reads 50 %; with 7 stored, it runs from 87.5 to 100 and the gift is due.
    const float fromPercent = toward * 12.5f;
    progressFill->setPercentage(fromPercent);
    const int now = Balance::set(kGiftKey, toward + 1);
    percentLabel = Label::createWithTTF(format("%.0f %%", now * 12.5f), kFont, 28);
    const Size fill = progressFill->getContentSize();
    percentLabel->setPosition(fill.width / 2, fill.height / 2);
    percentLabel->setScale(0);
    progressFill->addChild(percentLabel);

    nextButton = Sprite::create("tr_next_level_btn.png");
    nextButton->setScale(0);
    addChild(nextButton, 0);
    popItButton = Sprite::create("play_game_1.png");
    popItButton->setScale(0);
    popItButton->setAnchorPoint(Vec2(1, 0.5f));
    addChild(popItButton, 0);

    popItButton->setPosition(768, 620);
    resultPanel->setPosition(384, 900);
    resultCard->setPosition(384, resultPanel->getPositionY());
    progressFrame->setPosition(334, 450);
    nextButton->setPosition(384, 250);

    const bool giftDue = now == kGiftEvery;
    resultPanel->runAction(stampIn(0.3f, 1.3f, 1.0f));
    resultCard->runAction(stampIn(0.3f));
    resultLevelLabel->runAction(growIn(0.4f));
    keepPlayingLabel->runAction(growIn(0.5f));
    progressFrame->runAction(stampIn(0.6f));
    // Shares the frame's 0.6 s delay, so the fill does not run while its parent is still at scale
    // 0.
    progressFill->runAction(
        Sequence::create(DelayTime::create(0.6f), ProgressFromTo::create(0.3f, fromPercent, fromPercent + 12.5f)));
    giftIcon->runAction(growIn(0.9f));
    percentLabel->runAction(growIn(1.0f));
    popItButton->runAction(stampIn(1.1f));
    // With a gift due the button stays at scale 0 until closeGiftPopup stamps it in; otherwise the
    // player could move on from under the popup.
    if (!giftDue) nextButton->runAction(stampIn(1.3f));

    ScreenKit::playEffect("level_complete.mp3");
    markBubbleLevelDone(whichBblLevel, whichSubLevel);
    // Uses the 1.3 s the next button would have waited, so the popup takes that button's place in
    // the row of entrances.
    if (giftDue) runAction(Sequence::create(DelayTime::create(1.3f), CallFunc::create([this] { funHintPopup(); })));

    celebration = addConfetti(Vec2(384, 512), 1000);
    listenForTouches();
    return true;
}

// Every path returns true, also when no button is hit, so the touch counts as taken by the
// overlay.
bool LCBblTangram::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (!getEventDispatcher()->isEnabled()) return true;
    // The gift popup takes its touches through its menus, one finger at a
    // time: a second finger must not leave for pop-it from under it.
    if (giftPanel) return true;
    // A running action is this button's busy mark: taps are refused while the stamp-in plays, and
    // the 3 s delay after the dip keeps them refused while the next screen opens.
    if (nextButton->getBoundingBox().containsPoint(location) && nextButton->getNumberOfRunningActions() == 0) {
        ScreenKit::playEffect("button_common.mp3");
        nextButton->runAction(Sequence::create(pressDip(), DelayTime::create(3.0f)));
        ScreenKit::setInputEnabled(this, false);
        Navigation::open(nextBubbleLevelScreen(), 1.0f);
        return true;
    }
    if (popItButton->getBoundingBox().containsPoint(location) && popItButton->getOpacity() == Ready) {
        ScreenKit::playEffect("button_common.mp3");
        popItButton->runAction(Sequence::create(FadeTo::create(0, Pressed), pressDip(), DelayTime::create(1.0f)));
        ScreenKit::setInputEnabled(this, false);
        // Set before the screen change is requested. By now init has already used whichSubLevel
        // for the card's label and the level mark, so overwriting it loses nothing.
        whichLevel = 1;
        whichSubLevel = 0;
        Navigation::open(Screen::PopIt, 1.0f);
    }
    return true;
}

void LCBblTangram::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back) return;
    // Switched off first, so a second release of the key cannot ask for the hub again.
    setKeypadEnabled(false);
    Navigation::open(Screen::Hub, 1.0f);
}

// --- Hint gift -----------------------------------------------------------------------

void LCBblTangram::funHintPopup() {
    // Once giftPanel is set below, onTouchBegan ignores the overlay's own buttons, and the back
    // key goes off at the end, so the double and collect buttons are the only ways on.
    ScreenKit::playEffect("pop open 2.mp3");
    giftBlocker = MenuItemImage::create("bg_blank.png", "bg_blank.png");
    giftBlocker->setPosition(384, 512);
    giftBlocker->setScale(2);
    // The blocker has no callback. It sits in a menu of its own, added before the panel and the
    // button menu at the same z-order 150, to take taps that miss the two buttons.
    giftBlockerMenu = Menu::create(giftBlocker, nullptr);
    giftBlockerMenu->setPosition(0, 0);
    addChild(giftBlockerMenu, 150);

    giftShade = Sprite::create("bg_blank.png");
    giftShade->setPosition(384, 512);
    giftShade->setScale(2);
    addChild(giftShade, 150);

    giftPanel = Sprite::create("bg_glow.png");
    giftPanel->setScale(1);
    giftPanel->setPosition(384, isiPhoneX ? 660 : 760);
    addChild(giftPanel, 150);
    const Size panel = giftPanel->getContentSize();
    giftRays = Sprite::create("round_ani.png");
    giftRays->setPosition(panel.width / 2, panel.height / 2 - 50);
    giftRays->runAction(RepeatForever::create(RotateBy::create(5.0f, 360.0f)));
    giftPanel->addChild(giftRays);
    giftBox = Sprite::create("h_box_close.png");
    giftBox->setPosition(panel.width / 2, panel.height / 2);
    giftPanel->addChild(giftBox);
    giftTitle = Label::createWithTTF("GET REWARD", kFont, 40);
    giftTitle->setPosition(panel.width / 2, panel.height - 150);
    giftPanel->addChild(giftTitle);
    giftText = Label::createWithTTF("GET 1 HINT", kFont, 32);
    giftText->setTextColor(Color4B(255, 255, 0, 255));
    giftText->setPosition(panel.width / 2, panel.height / 2 - 230);
    giftPanel->addChild(giftText);
    giftHintIcon = Sprite::create("m_hint_+1_icon.png");
    const Size box = giftBox->getContentSize();
    giftHintIcon->setPosition(box.width / 2, box.height / 2);
    giftHintIcon->setScale(0);
    // The icon hangs on the box and the box on the panel, so both shrink along when
    // closeGiftAfterGrant scales the panel.
    giftBox->addChild(giftHintIcon);

    doubleButton = MenuItemImage::create("double_btn.png", "double_btn.png", [this](Node*) { ResumeBtnClicked1(); });
    doubleButton->setPosition(384, giftPanel->getPositionY() - 400);
    doubleButton->setScale(0);
    collectButton = MenuItemImage::create("collect_btn.png", "collect_btn.png", [this](Node*) { cancleBtnClicked1(); });
    collectButton->setPosition(384, doubleButton->getPositionY() - 190);
    collectButton->setScale(0);
    giftButtonsMenu = Menu::create(doubleButton, collectButton, nullptr);
    giftButtonsMenu->setPosition(0, 0);
    addChild(giftButtonsMenu, 150);

    // Each call builds a new sequence, so every node runs an action of its own. The buttons start
    // at scale 0 and appear after 0.3 s, while the panel is already at 1 and only swells. During
    // these 0.6 s the action running on collectButton makes both button handlers refuse taps.
    const auto settle = [] {
        return Sequence::create(DelayTime::create(0.3f), ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.2f, 1.0f));
    };
    giftPanel->runAction(settle());
    collectButton->runAction(settle());
    doubleButton->runAction(Sequence::create(settle(), breathe(1.1f)));
    setKeypadEnabled(false);
}

// Marks the button, waits 0.5 s and only then looks whether a video is available. Without one the
// press ends as a collect, with one hint.
void LCBblTangram::ResumeBtnClicked1() {
    if (doubleButton->getOpacity() == VideoPending || collectButton->getNumberOfRunningActions() > 0) return;
    ScreenKit::playEffect("button_common.mp3");
    // Pending from the press on: the collect button waits for the answer.
    doubleButton->setOpacity(VideoPending);
    runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] {
                                   if (Rewards_Ads_Valable) {
                                       doubleButton->runAction(giftPress());
                                       giftVideo.start();
                                       schedule(&LCBblTangram::getReward1, 0);
                                   } else {
                                       // Has to come first: cancleBtnClicked1 returns without
                                       // granting while the button is still at VideoPending.
                                       doubleButton->setOpacity(Ready);
                                       cancleBtnClicked1();
                                   }
                               })));
}

void LCBblTangram::cancleBtnClicked1() {
    // A video that never answers must not hold the gift: collecting gives the
    // request up (a late answer then grants nothing) and takes the one hint.
    if (giftVideo.pending()) {
        giftVideo.cancel();
        unschedule(&LCBblTangram::getReward1);
        // Without this reset the check below would still see VideoPending, and the collect tap
        // would cancel the video but grant nothing.
        doubleButton->setOpacity(Ready);
    }
    // Refuses during the 0.5 s after a double press, when no request is pending yet, while
    // collectButton is still settling or closing, and after a video's grant. The press action
    // started below on collectButton is what keeps a second tap from adding another hint.
    if (doubleButton->getOpacity() == VideoPending || collectButton->getNumberOfRunningActions() > 0 ||
        collectButton->getOpacity() == Granting)
        return;
    giftBox->setTexture("h_box_open.png");
    // Must precede closeGiftAfterGrant, which puts the closing action on this same button;
    // stopping later would cancel that too.
    doubleButton->stopAllActions();
    collectButton->runAction(giftPress());
    Balance::add("gBTHint", 1);
    ScreenKit::playEffect("button_common.mp3");
    closeGiftAfterGrant(1.9f, false);
}

// While there is no answer the method changes nothing and is called again. Either final answer
// unschedules it along with the grant, so one request adds hints once. A video that was not
// completed still gives the one hint of a plain collect.
void LCBblTangram::getReward1(float) {
    const RewardRequest::Answer answer = giftVideo.poll();
    if (answer == RewardRequest::Answer::Watched) {
        log("Reward Complated");
        unschedule(&LCBblTangram::getReward1);
        // Keeps cancleBtnClicked1 out during the closing. The double button stays at VideoPending,
        // which keeps ResumeBtnClicked1 out as well.
        collectButton->setOpacity(Granting);
        doubleButton->stopAllActions();
        giftBox->setTexture("h_box_open.png");
        giftHintIcon->setTexture("m_hint_+2_icon.png");
        giftText->setString("GET 2 HINTS");
        Balance::add("gBTHint", 2);
        closeGiftAfterGrant(2.0f, true);
    } else if (answer == RewardRequest::Answer::NotCompleted) {
        log("Reward UnComplated");
        unschedule(&LCBblTangram::getReward1);
        Balance::add("gBTHint", 1);
        giftBox->setTexture("box_ani_6.png");
        collectButton->setOpacity(Granting);
        doubleButton->stopAllActions();
        // The opacity no longer blocks ResumeBtnClicked1 here; the closing action that starts next
        // on collectButton does.
        doubleButton->setOpacity(Ready);
        closeGiftAfterGrant(1.9f, false);
    }
}

// Closes the popup on a fixed timeline after a grant: the buttons, panel and shade wait 2.0 s,
// swell for 0.1 s and are gone at 2.3 s. Callers stop the double button's older actions first, so
// that these have its scale to themselves.
void LCBblTangram::closeGiftAfterGrant(float iconHold, bool iconJumps) {
    for (Node* n : {static_cast<Node*>(doubleButton), static_cast<Node*>(collectButton), static_cast<Node*>(giftPanel),
                    static_cast<Node*>(giftShade)})
        n->runAction(
            Sequence::create(DelayTime::create(2.0f), ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.2f, 0.0f)));
    // Both variants end at 2.2 s, just before the panel is gone: 0 + 0.1 + 2.0 + 0.1 with the
    // jump, and 0.1 + 0.1 + 1.9 + 0.1 without. A change to one duration needs its iconHold
    // adjusted.
    FiniteTimeAction* iconIn = iconJumps ? static_cast<FiniteTimeAction*>(ScaleTo::create(0, 1.1f))
                                         : static_cast<FiniteTimeAction*>(ScaleTo::create(0.1f, 1.1f));
    giftHintIcon->runAction(Sequence::create(iconIn, ScaleTo::create(0.1f, 1.0f), DelayTime::create(iconHold),
                                             ScaleTo::create(0.1f, 0.0f)));
    // Runs on the overlay, not on a popup node, because its last step removes those nodes. That
    // step comes at 1.9 + 0.5 = 2.4 s, after the shrinking has ended at 2.3 s.
    runAction(Sequence::create(DelayTime::create(1.9f), CallFunc::create([] { ScreenKit::playEffect("pop back.mp3"); }),
                               DelayTime::create(0.5f), CallFunc::create([this] { closeGiftPopup(); })));
}

void LCBblTangram::closeGiftPopup() {
    // These four are the nodes added to the overlay directly; the items, box, icon, rays and
    // labels are their children and go with them.
    for (Node* n : {static_cast<Node*>(giftBlockerMenu), static_cast<Node*>(giftButtonsMenu),
                    static_cast<Node*>(giftPanel), static_cast<Node*>(giftShade)})
        if (n) n->removeFromParent();
    // The children's pointers are cleared too, since their nodes went with the parents. A null
    // giftPanel is also what lets onTouchBegan serve the overlay's buttons again.
    giftBlockerMenu = giftButtonsMenu = nullptr;
    giftBlocker = doubleButton = collectButton = nullptr;
    giftPanel = giftShade = giftBox = giftHintIcon = giftRays = nullptr;
    giftTitle = giftText = nullptr;
    nextButton->runAction(stampIn(0.5f));
    // Undoes the switch-off at the end of funHintPopup.
    setKeypadEnabled(true);
}
