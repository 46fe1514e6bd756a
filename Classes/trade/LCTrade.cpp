/*
 * Shows the coins won and pays them on whichever way out the player takes: declining, claiming a
 * bonus by video, another game or the back key. init builds and places the nodes, then starts the
 * arrow's sweep and, as actions on atMeter, the steps that keep changing claimBonus. All payments
 * go through pay, which works once per screen. paid_ records that, leaving_ marks a chosen way
 * out, and a button's opacity shows whether it still takes taps. Only a watched video adds the
 * bonus; an uncompleted one restarts the meter and leaves the choice open.
 */
#include "trade/LCTrade.h"

#include <vector>

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Log.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Balance.h"
#include "shell/CoinScatter.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"

using namespace eng;

namespace {

const char* const kFont = "Jellee-Roman.ttf";

SettingsStore& store() { return SettingsStore::getInstance(); }

// Scales 32 random bits by 2^-32: 0 gives 0.0 and the largest value stays just below 1.0.
double unit() { return random32() * (1.0 / 4294967296.0); }

/// Bonus values: lead-in and cycle of each range.
const int kLeadIn[2][3] = {{300, 200, 100}, {500, 400, 300}};
// bonusRange picks the row. A cycle climbs from the low end to the peak and back, for one crossing
// of the arrow; the lead-in is the second half of that, peak to low end, for the arrow's first way
// from the middle to the right.
const int kCycle[2][5] = {{100, 200, 300, 200, 100}, {300, 400, 500, 400, 300}};

}  // namespace

void LCTrade::popIn(Node* node, float delay) { node->runAction(stampIn(delay)); }

// The order matters: layOut needs all the nodes, and the scatter of the flight coins and the
// arrow's relative sweep both start from positions it sets. pickBonusRange writes into the label
// made by addClaimMeter.
bool LCTrade::init() {
    if (!initWithFanfare()) return false;
    // The mini game offered next and the bonus range are one save.
    const eng::SettingsStore::FlushBatch oneSave;
    atBackdrop = addBackdrop();
    addCoinCounter();
    addRewardPanel();
    addClaimMeter();
    addOfferButtons();
    pickMiniGame();
    layOut();
    runEntrances();
    atConfetti = addConfetti(Vec2(384 * sx_, 512 * sy_), 0);
    parkFlightCoins();
    runArrowSweep();
    pickBonusRange();
    listenForTouches();
    holdInput(1.8f);
    return true;
}

void LCTrade::addCoinCounter() {
    atCoinBtn = Sprite::create("coin_btn.png");
    atCoinBtn->setScale(0);
    addChild(atCoinBtn, 0);
    // Still the balance without this round's coins; refreshCoinLabel updates it when the flying
    // coins have arrived.
    atCoinLabel = Label::createWithTTF(format("%d", Balance::get("gCoin")), kFont, 32);
    atCoinLabel->setPosition(57, 30);
    atCoinBtn->addChild(atCoinLabel);
}

void LCTrade::addRewardPanel() {
    atPanel = Sprite::create("lc_panel.png");
    atPanel->setScale(0);
    addChild(atPanel, 0);
    atBadge = Sprite::create(format("tex_%d.png", static_cast<int>(random32() & 3) + 1));
    atBadge->setScale(0);
    addChild(atBadge, 0);
    atEmoji = Sprite::create("emoji.png");
    atEmoji->setScale(0);
    addChild(atEmoji, 0);
    atCoinBox = Sprite::create("earn_coin_box.png");
    atCoinBox->setScale(0);
    addChild(atCoinBox, 0);

    // Read once and kept, so the amount on the label is also the amount pay adds.
    earnedCoins = Balance::get("gCoinWon");
    atEarnedLabel = Label::createWithTTF(format("Earned:   +%d", earnedCoins), kFont, 37);
    const Size box = atCoinBox->getContentSize();
    atEarnedLabel->setPosition(box.width / 2 - 27, box.height / 2);
    atEarnedLabel->setTextColor(Color4B(0, 218, 30, 255));
    atCoinBox->addChild(atEarnedLabel);
}

void LCTrade::addClaimMeter() {
    atMeter = Sprite::create("m_progress.png");
    atMeter->setScale(0);
    addChild(atMeter, 0);
    atArrow = Sprite::create("m_arrow.png");
    atArrow->setScale(0);
    addChild(atArrow, 0);
    atClaimBtn = Sprite::create("clam_coin_video_btn.png");
    atClaimBtn->setScale(0);
    addChild(atClaimBtn, 0);
    const Size claim = atClaimBtn->getContentSize();
    const Color4B green(15, 98, 1, 255);
    atClaimLabel = Label::createWithTTF("Claim", kFont, 45);
    atClaimLabel->setPosition(100, claim.height / 2 - 15);
    atClaimLabel->setTextColor(green);
    atClaimBtn->addChild(atClaimLabel);
    // Stands only until pickBonusRange writes the first real value, still within init.
    atBonusLabel = Label::createWithTTF("100", kFont, 45);
    atBonusLabel->setPosition(270, claim.height / 2 - 15);
    atBonusLabel->setTextColor(green);
    atClaimBtn->addChild(atBonusLabel);
    atClaimCoin = Sprite::create("clam_coin.png");
    atClaimCoin->setPosition(claim.width - 40, atBonusLabel->getPositionY());
    atClaimBtn->addChild(atClaimCoin);
}

void LCTrade::addOfferButtons() {
    atNoThanksBtn = Sprite::create("lose_tex.png");
    atNoThanksBtn->setScale(0);
    addChild(atNoThanksBtn, 0);
    atPopItBtn = Sprite::create("play_game_1.png");
    atPopItBtn->setScale(0);
    // Anchored at the middle of its right edge, so x 768 in layOut puts it flush with the right
    // side of the design width.
    atPopItBtn->setAnchorPoint(Vec2(1, 0.5f));
    addChild(atPopItBtn, 0);
    atMiniGameBtn = Sprite::create("lc_mini_game_icon.png");
    atMiniGameBtn->setScale(0);
    addChild(atMiniGameBtn, 0);
}

void LCTrade::pickMiniGame() {
    miniGameChoice = 1;
    const int stored = NativeBridge::GetUserDefaultInt("Mini_Game_Data");
    // Each visit offers the next game: a stored 1 shows MS_Minigame2.png, sets choice 2 and stores
    // 2, and a stored 2 sets choice 3 and wraps to 0. Any other value keeps choice 1 and the
    // button's first picture.
    if (stored >= 0 && stored <= 2) {
        atMiniGameBtn->setTexture(format("MS_Minigame%d.png", stored + 1));
        miniGameChoice = stored + 1;
        NativeBridge::SetUserDefaultInt("Mini_Game_Data", (stored + 1) % 3);
    } else {
        eng::logWarning("Mini_Game_Data holds %d, outside 0..2: the bubble-tangram game is offered", stored);
    }
}

// Positions are chained, so each node must be placed before the ones that read it. With sy_ at 1,
// the badge at 970 puts the emoji at 740, the coin box at 510, the meter at 390, the arrow at 356,
// the claim button at 210 and the no-thanks button at 60. Moving the badge moves all of these.
void LCTrade::layOut() {
    atPanel->setPosition(384 * sx_, 970 * sy_);
    atBadge->setPosition(384 * sx_, 970 * sy_);
    atEmoji->setPosition(384 * sx_, atBadge->getPositionY() - 230 * sy_);
    atPopItBtn->setPosition(768 * sx_, atEmoji->getPositionY() - 50 * sy_);
    atMiniGameBtn->setPosition(85 * sx_, atPopItBtn->getPositionY() - 10 * sy_);
    atCoinBtn->setPosition(680 * sx_, atBadge->getPositionY() + (isiPhoneX ? 200 : 150) * sy_);
    atCoinBox->setPosition(384 * sx_, atEmoji->getPositionY() - 230 * sy_);
    atMeter->setPosition(384 * sx_, atCoinBox->getPositionY() - 120 * sy_);
    atArrow->setPosition(384 * sx_, atMeter->getPositionY() - 34 * sy_);
    atClaimBtn->setPosition(384 * sx_, atMeter->getPositionY() - 180 * sy_);
    atNoThanksBtn->setPosition(384 * sx_, atClaimBtn->getPositionY() - 150 * sy_);
}

void LCTrade::runEntrances() {
    popIn(atCoinBtn, 0.1f);
    atPanel->runAction(stampIn(0.3f, 1.3f, 1.0f));
    atBadge->runAction(breathe(1.05f));
    popIn(atEmoji, 0.3f);
    popIn(atCoinBox, 0.6f);
    popIn(atMeter, 0.9f);
    atClaimBtn->runAction(Sequence::create(stampIn(1.3f), breathe(0.95f)));
    popIn(atNoThanksBtn, 1.6f);
    popIn(atPopItBtn, 1.9f);
    popIn(atMiniGameBtn, 1.9f);
}

void LCTrade::parkFlightCoins() {
    for (int i = 0; i < kFlightCoins; ++i) {
        atFlightCoins[i] = Sprite::create("coin_partical.png");
        atFlightCoins[i]->setScale(0, 0);
        addChild(atFlightCoins[i], 1);
        // The coin stays at scale 0 and so unseen. posCheck moves it from the parking point to its
        // scatter spot, which is kept in atCoinSpots because coinFlight first places the coin at
        // the claim button and then needs the spot as its target.
        atFlightCoins[i]->setPosition(ScreenKit::parkPoint());
        posCheck(i);
        atCoinSpots[i] = atFlightCoins[i]->getPosition();
    }
}

void LCTrade::pickBonusRange() {
    // The flag flips on each visit, so the two ranges take turns. claimBonus starts at the range's
    // peak, which is also the first lead-in value, so the label and the amount agree before the
    // first step runs.
    if (store().getBoolForKey("gRCoin")) {
        store().setBoolForKey("gRCoin", false);
        store().flush();
        claimBonus = 300;
        bonusRange = false;
    } else {
        store().setBoolForKey("gRCoin", true);
        store().flush();
        claimBonus = 500;
        bonusRange = true;
    }
    atBonusLabel->setString(format("%d", claimBonus));
    runBonusSteps(0.1875f, false);
}

// The moves are relative, so the arrow must stand at x 384 * sx_ when this is called. With sx_ at
// 1 it first goes to 579.5 and then swings between 188.5 and 579.5.
void LCTrade::runArrowSweep() {
    // It stamps in, sweeps to the right end, then endlessly across the whole
    // meter and back.
    atArrow->runAction(Sequence::create(stampIn(1.0f), MoveBy::create(0.375f, Vec2(195.5f * sx_, 0)),
                                        Repeat::create(Sequence::create(MoveBy::create(0.75f, Vec2(-391 * sx_, 0)),
                                                                        MoveBy::create(0.75f, Vec2(391 * sx_, 0))),
                                                       kRepeatForever)));
}

// Runs as actions on atMeter, so stopping that node's actions freezes the bonus. On the first run
// the two lead gaps take 2 * 0.1875 = 0.375 s, like the arrow's first half sweep, and the five
// cycle steps take 5 * 0.15 = 0.75 s, like one crossing. Changing a duration here means changing
// runArrowSweep too.
void LCTrade::runBonusSteps(float leadGap, bool gapBeforeCycleStep) {
    const int range = bonusRange ? 1 : 0;
    const auto step = [this](int value) { return CallFunc::create([this, value] { bonusStep(value); }); };
    std::vector<FiniteTimeAction*> cycle;
    for (int v : kCycle[range]) {
        // The gap goes either before or after each step; the cycle's length is the same, but with
        // the gap first the last lead-in value is held 0.15 s longer.
        if (gapBeforeCycleStep) cycle.push_back(DelayTime::create(0.15f));
        cycle.push_back(step(v));
        if (!gapBeforeCycleStep) cycle.push_back(DelayTime::create(0.15f));
    }
    atMeter->runAction(Sequence::create(DelayTime::create(1.1f), step(kLeadIn[range][0]), DelayTime::create(leadGap),
                                        step(kLeadIn[range][1]), DelayTime::create(leadGap), step(kLeadIn[range][2]),
                                        Repeat::create(Sequence::createWithVector(cycle), kRepeatForever)));
}

void LCTrade::bonusStep(int value) {
    // This is the amount a claim will pay, so it changes in the same step as the label the player
    // sees.
    claimBonus = value;
    atBonusLabel->setString(format("%d", value));
}

// Gives coin i a random spot in a 400 x 300 field centred on the coin box, scaled by sx_ and sy_.
// With both at 1 and the box at y 510, x runs from 184 to 584 and y from 360 to 660.
void LCTrade::posCheck(int i) {
    Sprite* coin = atFlightCoins[i];
    const auto draw = [&] {
        const double u = unit(), v = unit();
        coin->setPosition(184 * sx_ + 400 * sx_ * static_cast<float>(u),
                          atCoinBox->getPositionY() - 150 * sy_ + 300 * sy_ * static_cast<float>(v));
    };
    const Size clear(25 * sx_, 25 * sy_);
    // The coin is at scale 0, so its bounding box is just a point, and the 25 x 25 rectangle at
    // the other coin supplies the spacing. Coins after i do not exist yet while parkFlightCoins
    // runs, so j must be lower than i.
    const auto clashes = [&](int j) {
        return coin->getBoundingBox().intersectsRect(Rect(atFlightCoins[j]->getPosition(), clear));
    };
    // Repeats the field that draw uses; the two must be changed together.
    const CoinScatter::Area area{Rect(184 * sx_, atCoinBox->getPositionY() - 150 * sy_, 400 * sx_, 300 * sy_),
                                 kFlightCoins, "flight coin"};
    CoinScatter::place(area, i, draw, clashes, [coin](Vec2 at) { coin->setPosition(at); });
}

void LCTrade::clickedSound() { ScreenKit::tapSound(); }

// --- Touches and the back key ------------------------------------------------------------

bool LCTrade::onTouchBegan(Touch* touch, Event*) {
    // A press is one save: the coins paid on the way out and what the next
    // screen stores as it opens.
    const eng::SettingsStore::FlushBatch oneSave;
    location = convertToNodeSpace(touch->getLocation());
    if (isRateUsPopup) return true;
    // Nothing starts while a claim video is pending or the scene is on its way out.
    if (video_.pending() || leaving_) return true;
    // Opacity doubles as the enabled flag: a button set to Pressed no longer counts as hit.
    const auto hit = [this](Sprite* button) {
        return button->getBoundingBox().containsPoint(location) && button->getOpacity() == Ready;
    };

    if (hit(atNoThanksBtn)) {
        clickedSound();
        // The way out is taken: no other button or the back key may start a
        // second one while the press plays (the payment would switch input
        // off under the next scene).
        leaving_ = true;
        atClaimBtn->setOpacity(Pressed);
        atNoThanksBtn->runAction(
            Sequence::create(FadeTo::create(0, Pressed), pressDip(), CallFunc::create([this] { payEarnedCoins(); }),
                             DelayTime::create(2.0f), CallFunc::create([this] { startNextTrade(); })));
        // Set directly as well, so the button is closed from this moment and not only when the
        // sequence's first step runs.
        atNoThanksBtn->setOpacity(Pressed);
        return true;
    }
    if (hit(atClaimBtn) && atClaimBtn->getTag() != kBonusPaidTag) {
        clickedSound();
        // Stopped at the tap, so claimBonus keeps the value the player saw and getReward pays
        // exactly that.
        atArrow->stopAllActions();
        atMeter->stopAllActions();
        // The button stays pressed until the video's answer: a second tap
        // cannot ask (and pay) twice.
        atClaimBtn->setOpacity(Pressed);
        atClaimBtn->runAction(
            Sequence::create(pressDip(), CallFunc::create([this] { claimByVideo(); }), DelayTime::create(1.0f)));
        return true;
    }
    // After a watched video paid_ is set about 2 s before leaving_ is, and this check closes the
    // exit during that time.
    if (hit(atPopItBtn) && !paid_) {
        clickedSound();
        leaving_ = true;
        atPopItBtn->runAction(Sequence::create(FadeTo::create(0, Pressed), pressDip(), DelayTime::create(1.0f)));
        atPopItBtn->setOpacity(Pressed);
        ScreenKit::setInputEnabled(this, false);
        // Paid before the next screen is requested, so its coins are already in the balance when
        // that screen opens.
        payBeforeLeaving();
        whichLevel = 1;
        whichSubLevel = 0;
        Navigation::open(Screen::PopIt, 1.0f);
        return true;
    }
    if (hit(atMiniGameBtn) && !paid_) {
        leaving_ = true;
        // The back key alone: input dispatching stays on for the game that opens.
        setKeypadEnabled(false);
        clickedSound();
        atMiniGameBtn->runAction(Sequence::create(FadeTo::create(0, Pressed), pressDip()));
        atMiniGameBtn->setOpacity(Pressed);
        payBeforeLeaving();
        Screen next = Screen::TangramPacks;
        // Choice 3 opens the wood-block game and 2 the hexa-sort game; 1 keeps the tangram packs
        // and is the one case that also sets whichLevel.
        if (miniGameChoice == 3) {
            next = Screen::WoodBlock;
        } else if (miniGameChoice == 2) {
            next = Screen::HexaSort;
        } else {
            whichLevel = 2;
        }
        Navigation::open(next, 1.0f);
        return true;
    }
    return true;
}

void LCTrade::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back || isRateUsPopup) return;
    // Not once the next trade is on its way.
    if (leaving_ || paid_) return;
    // A claim video the host never answers must not hold the player: the key
    // gives it up (a late answer reaches nothing) and leaves with the coins won.
    if (video_.pending()) {
        video_.cancel();
        unschedule(&LCTrade::getReward);
        log("the claim video is given up");
    }
    leaving_ = true;
    setKeypadEnabled(false);
    const eng::SettingsStore::FlushBatch oneSave;  // the coins paid and the hub's own
    payBeforeLeaving();
    Navigation::open(Screen::Hub, 0);
}

// --- Paying ---------------------------------------------------------------------------------

bool LCTrade::pay(int bonus) {
    // The single gate against paying twice: several buttons, the back key and the video's answer
    // can all lead here, and only the first call gets true.
    if (paid_) return false;
    paid_ = true;
    // Widened before adding, so the sum cannot overflow int: 50 coins won with a bonus of 300 add
    // 350. The unpaid amount is zeroed in the same step as the payment.
    Balance::add("gCoin", static_cast<long long>(earnedCoins) + bonus, Balance::Flush::Later);
    Balance::set("gCoinWonUnpaid", 0);
    return true;
}

void LCTrade::payBeforeLeaving() {
    if (pay(0)) log("the %d coins won are paid before leaving", earnedCoins);
}

void LCTrade::payEarnedCoins() {
    ScreenKit::setInputEnabled(this, false);
    // If the coins were already paid, no coins fly, since the counter would have nothing new to
    // show.
    if (!pay(0)) return;
    coinFlight();
}

void LCTrade::coinFlight() {
    const Vec2 from = atClaimBtn->getPosition();
    const Vec2 counter(atCoinBtn->getPositionX() + 50 * sx_, atCoinBtn->getPositionY());
    // Each coin runs two sequences at once. One hides it, moves it to the claim button, shows it
    // at 0.5 s and brings it to its spot by 0.6 s; the other takes it to the counter at 1.0 s and
    // shrinks it away by 1.2 s. Both carry the same lag, so a coin with lag 0.1 rests on its spot
    // from 0.7 to 1.1 s.
    for (int i = 0; i < kFlightCoins; ++i) {
        const float lag = 0.01f * static_cast<float>(i);
        atFlightCoins[i]->runAction(Sequence::create(ScaleTo::create(0, 0), Place::create(from),
                                                     DelayTime::create(0.5f + lag), ScaleTo::create(0, sx_, sy_),
                                                     MoveTo::create(0.1f, atCoinSpots[i])));
        atFlightCoins[i]->runAction(
            Sequence::create(DelayTime::create(1.0f + lag), MoveTo::create(0.1f, counter), ScaleTo::create(0.1f, 0)));
    }
    // Sounds play at 0.3 and 1.1 s, and the counter changes at 1.4 s. The balance itself was
    // raised in pay, before the flight.
    runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([this] { playCoinGoSound(); }),
                               DelayTime::create(0.8f), CallFunc::create([this] { playCoinCollectSound(); }),
                               DelayTime::create(0.3f), CallFunc::create([this] { refreshCoinLabel(); })));
}

void LCTrade::claimByVideo() {
    // The press dip ran first, and during it another exit may have been taken; then no video may
    // start.
    if (paid_ || leaving_) return;
    if (Rewards_Ads_Valable) {
        video_.start();
        schedule(&LCTrade::getReward, 0);
        return;
    }
    // With no video available the claim ends like a no-thanks press: the coins won are paid
    // without the bonus, and the next trade follows.
    leaving_ = true;
    atClaimBtn->setOpacity(Pressed);
    atNoThanksBtn->runAction(Sequence::create(FadeTo::create(0, Pressed),
                                              CallFunc::create([this] { payEarnedCoins(); }), DelayTime::create(2.0f),
                                              CallFunc::create([this] { startNextTrade(); })));
    atNoThanksBtn->setOpacity(Pressed);
}

void LCTrade::startNextTrade() {
    // The watched-video path arrives here with only paid_ set, so this is where it marks the way
    // out as taken.
    leaving_ = true;
    Navigation::open(Screen::Trade, 1.0f);
}

void LCTrade::playCoinGoSound() { ScreenKit::playEffect("coin go effect.mp3"); }

void LCTrade::playCoinCollectSound() { ScreenKit::playEffect("buy_dressup_coin.mp3"); }

void LCTrade::refreshCoinLabel() { atCoinLabel->setString(format("%d", Balance::get("gCoin"))); }

void LCTrade::getReward() {
    const RewardRequest::Answer answer = video_.poll();
    // Asked again on each scheduled call until there is an answer; the unschedule below then makes
    // sure one answer is handled once.
    if (answer == RewardRequest::Answer::None) return;
    unschedule(&LCTrade::getReward);
    if (answer == RewardRequest::Answer::Watched) {
        log("Reward Complated");
        atClaimBtn->stopAllActions();
        atClaimBtn->setOpacity(Pressed);
        // A lasting mark next to the opacity: onTouchBegan refuses this button by its tag even if
        // its opacity were Ready again.
        atClaimBtn->setTag(kBonusPaidTag);
        atBonusLabel->setString(format("%d", claimBonus));
        if (!pay(claimBonus)) return;
        log("clam=%d", earnedCoins);
        // leaving_ is still false here, so without this a no-thanks tap would start a second way
        // out during the coin flight.
        atNoThanksBtn->setOpacity(Pressed);
        coinFlight();
        // The 2.0 s leave room for the flight, whose last step updates the counter at 1.4 s.
        atNoThanksBtn->runAction(
            Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { startNextTrade(); })));
        return;
    }
    log("Reward UnComplated");
    atArrow->stopAllActions();
    atMeter->stopAllActions();
    // The sweep was stopped wherever the tap caught it. Its moves are relative, so without this
    // reset the arrow would swing off-centre.
    atArrow->setPosition(384 * sx_, atMeter->getPositionY() - 34 * sy_);
    runArrowSweep();
    runBonusSteps(1.245f, true);
    // Opens the claim button again, so the player can ask for another video; nothing has been paid
    // yet.
    atClaimBtn->setOpacity(Ready);
}
