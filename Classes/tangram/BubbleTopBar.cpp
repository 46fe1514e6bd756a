// The bubble-tangram play scene's top bar, tray panel and level heading.
#include "tangram/BubbleTopBar.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "shell/Balance.h"
#include "shell/Globals.h"
#include "tangram/BubbleJigsaw_Detail.h"

using namespace eng;
using BubbleJigsawDetail::kFont;

// Creates the frame's sprites, which later steps rely on: buildHintBadge() needs the hint button,
// and placeTopBar() sets the positions that are left open here. The sprites share order 0, so the
// order of adding decides what draws on top, and the background must come first.
void BubbleTopBar::buildTopBar(Node* layer) {
    const Size win = Director::getInstance()->getWinSize();
    background_ = Sprite::create("bg_pa.png");
    background_->setPosition(win.width / 2, win.height / 2);
    layer->addChild(background_, 0);
    topBar_ = Sprite::create("b_ui_panel.png");
    topBar_->setScale(1.43f, 1.0f);
    layer->addChild(topBar_, 0);
    trayPanel_ = Sprite::create("b_panel.png");
    trayPanel_->setScale(1.43f, 1.0f);
    layer->addChild(trayPanel_, 0);
    settingsButton_ = Sprite::create("bbl_setting_btn.png");
    layer->addChild(settingsButton_, 0);
    hintButton_ = Sprite::create("b_hint_icon.png");
    layer->addChild(hintButton_, 0);
    replayButton_ = Sprite::create("replay_btn.png");
    // Replay starts dimmed because no piece lies on the board yet.
    replayButton_->setOpacity(ButtonDimmed);
    layer->addChild(replayButton_, 0);
    skipButton_ = Sprite::create("skip_lvl_btn.png");
    layer->addChild(skipButton_, 0);
    phaseNode_ = Sprite::create("b_coin_btn.png");
    // Zero width hides the node without touching its opacity, which placing() reads as the phase.
    // The coin label is its child and is hidden with it.
    phaseNode_->setScaleX(0);
    layer->addChild(phaseNode_, 0);

    coinLabel_ = Label::createWithTTF(format("%d", Balance::get("gCoin")), kFont, 35);
    coinLabel_->setPosition(110, 28);
    phaseNode_->addChild(coinLabel_);
}

void BubbleTopBar::buildHintBadge() {
    hintBadge_ = Sprite::create("b_hint_round.png");
    // The position is relative to the hint button, so the badge follows when placeTopBar() moves
    // the button.
    hintBadge_->setPosition(hintButton_->getContentSize().width + 20, 18);
    hintButton_->addChild(hintBadge_);
    const Size badge = hintBadge_->getContentSize();
    const int hints = Balance::get("gBTHint");
    hintCountLabel_ = Label::createWithTTF(format("%d", hints), kFont, 30);
    hintCountLabel_->setPosition(badge.width / 2, badge.height / 2);
    hintBadge_->addChild(hintCountLabel_);
    hintPlusLabel_ = Label::createWithTTF("+", kFont, 50);
    hintPlusLabel_->setPosition(badge.width / 2, badge.height / 2 + 2);
    hintBadge_->addChild(hintPlusLabel_);
    // Count and plus sign share the centre of the badge, so one of them is scaled to 0;
    // showHintCount() keeps to the same rule.
    if (hints > 0) hintPlusLabel_->setScale(0);
    else hintCountLabel_->setScale(0);
}

void BubbleTopBar::buildLevelLabels(Node* layer) {
    levelLabel_ = Label::createWithTTF(format("LEVEL %d", whichSubLevel + 1), kFont, 33);
    layer->addChild(levelLabel_);
    static const char* const kPackNames[6] = {"BEGINNER", "ADVANCE", "MASTER", "EXPERT", "GENIUS", "CHALLENGE"};
    for (int p = 0; p < 6; ++p) packNames_[p] = kPackNames[p];
    std::string packName;
    // A pack outside 0 to 5 leaves the name empty and logs a warning instead of reading past the
    // array.
    if (whichBblLevel >= 0 && whichBblLevel < 6) {
        packName = packNames_[whichBblLevel];
    } else {
        eng::logWarning("Bubble tangram: pack %d has no name", whichBblLevel);
    }
    packLabel_ = Label::createWithTTF(format("%s", packName.c_str()), kFont, 30);
    layer->addChild(packLabel_);
}

// Needs the sprites of buildTopBar() and the labels of buildLevelLabels(), since it positions
// both.
void BubbleTopBar::placeTopBar() {
    // Top bar and tray by device class.
    hintButton_->setPosition(668, isiPhoneX ? 1210 : 1130);
    trayPanel_->setPosition(384, isiPhoneX ? 115 : 165);
    // The rest of the bar hangs off the hint button's position. At height 1130 the skip button
    // lands at (568, 1130), the bar at 1155, the phase node at 1125, the level label at 1105 and
    // the pack label at 1150.
    const float barY = hintButton_->getPositionY();
    skipButton_->setPosition(hintButton_->getPositionX() - 100, barY);
    topBar_->setPosition(384, barY + 25);
    settingsButton_->setPosition(70, barY);
    replayButton_->setPosition(settingsButton_->getPositionX() + 110, barY);
    phaseNode_->setPosition(484, settingsButton_->getPositionY() - 5);
    levelLabel_->setPosition(384, phaseNode_->getPositionY() - 20);
    packLabel_->setPosition(384, levelLabel_->getPositionY() + 45);
}

// Changes the badge alone and does not store the count; a count of 0 or less shows the plus sign.
void BubbleTopBar::showHintCount(int hints) {
    hintCountLabel_->setString(format("%d", hints));
    hintPlusLabel_->setScale(hints > 0 ? 0 : 1);
    hintCountLabel_->setScale(hints > 0 ? 1 : 0);
}
