/*
 * Brings the stored unlock flags up to date, then builds the list from flags and counts copied
 * into packOpen and packLevels, which later taps read instead of the store. The list starts at its
 * bottom and scrolls to the top within the first second, while isPushScene holds off the pack
 * buttons, the back button and the back key. A tap on an open pack puts the pack and level into
 * the shared globals before it opens the level screen; a tap on a locked one only makes its face
 * pulse.
 */
#include "tangram/LvlBblTangram.h"

#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Globals.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "tangram/BubbleProgress.h"

using namespace eng;

namespace {

SettingsStore& store() { return SettingsStore::getInstance(); }

std::string unlockKey(int pack) { return format("gIsBblTan_%d", pack); }

}  // namespace

Scene* LvlBblTangram::createScene() {
    Scene* scene = Scene::create();
    auto* layer = new LvlBblTangram();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

bool LvlBblTangram::init() {
    if (!Layer::init()) return false;
    isPushScene = true;

    listBackground = Sprite::create("bg_pa.png");
    listBackground->setPosition(384, 512);
    addChild(listBackground, 0);
    headerPanel = Sprite::create("b_ui_panel.png");
    headerPanel->setScale(1.43f, 1.0f);
    addChild(headerPanel, 0);
    backButton = Sprite::create("back_btn.png");
    addChild(backButton, 0);
    headerTag = Sprite::create("mode_tag.png");
    addChild(headerTag, 0);

    // A pack opens on the count of the pack before it, in increasing order;
    // the packs opened at once are one save.
    const eng::SettingsStore::FlushBatch oneSave;
    // Looks at the count of the pack before, not at its flag, so one pass can open several: with
    // packs 2 and 3 both at their maxLvl, packs 3 and 4 open together. A flag once set is not
    // taken back. This has to run before the next loop reads the flags.
    for (int p = 3; p <= 5; ++p) {
        if (!store().getBoolForKey(unlockKey(p)) &&
            store().getIntegerForKey(bubblePackProgressKey(p - 1)) >= maxLvl[p - 1]) {
            store().setBoolForKey(unlockKey(p), true);
            store().flush();
        }
    }

    packScroll = ScrollView::create();
    packScroll->setDirection(ScrollView::Direction::Vertical);
    packScroll->setScrollBarOpacity(30);
    packScroll->setAnchorPoint(Vec2(0.5f, 0.5f));
    // Dragging stays off until openingDone, so that the player cannot disturb the opening scroll.
    packScroll->setTouchEnabled(false);
    addChild(packScroll);

    for (int p = 0; p < 6; ++p) {
        packLevels[p] = store().getIntegerForKey(bubblePackProgressKey(p));
        packOpen[p] = store().getBoolForKey(unlockKey(p));
        log("isLvlOpen[%d]=%d  crntLvl[%d]=%d", p, packOpen[p], p, packLevels[p]);

        packButtons[p] = Button::create(format("mode_btn_%d.png", p + 1));
        packButtons[p]->setEnabled(true);
        packButtons[p]->addTouchEventListener(
            [this](Node* sender, Button::TouchEventType type) { onButtonClick(sender, type); });
        // The pack number goes along as the tag, which onButtonClick uses as its array index.
        packScroll->addChild(packButtons[p], 0, p);
        // Rows lie 200 apart from the top down: pack 0 at 1110, pack 5 at 110.
        packButtons[p]->setPosition(384, 1110.0f - 200.0f * p);
        // The button itself is invisible and only receives the taps; the face sprite inside it
        // shows the open or locked picture and plays the press.
        packButtons[p]->setOpacity(0);

        // The stored flag does not matter for packs 0 to 2. onButtonClick makes the same test, and
        // the two must stay in step, or a pack could show a lock and still open.
        const bool open = p < 3 || packOpen[p];
        packFaces[p] = Sprite::create(open ? format("mode_btn_%d.png", p + 1) : format("mode_btn_%d_lock.png", p + 1));
        const Size button = packButtons[p]->getContentSize();
        packFaces[p]->setPosition(button.width / 2, button.height / 2);
        packButtons[p]->addChild(packFaces[p]);

        packCountLabels[p] = Label::createWithTTF(format("%d/%d", packLevels[p], maxLvl[p]), "Jellee-Roman.ttf", 33);
        packCountLabels[p]->setPosition(577, 98);
        packFaces[p]->addChild(packCountLabels[p]);
    }

    headerTag->setPosition(384, isiPhoneX ? 1210 : 1120);
    backButton->setPosition(isiPhoneX ? 70 : 55, headerTag->getPositionY());
    headerPanel->setPosition(384, headerTag->getPositionY() + 25);
    packScroll->setContentSize(isiPhoneX ? Size(768, 1220) : Size(768, 1070));
    packScroll->setPosition(384, isiPhoneX ? 510 : 520);

    // The inner height follows the height of the button art, while the row spacing above is a
    // fixed 200, so art of another height means checking both.
    packScroll->setInnerContainerSize(Size(768, packButtons[0]->getContentSize().height * 6.8f));
    packScroll->jumpToBottom();

    // Waits 0.5 s at the bottom, scrolls for 0.5 s and calls openingDone at 1.0 s, when the list
    // has come to rest.
    runAction(Sequence::create(DelayTime::create(0.5f),
                               CallFunc::create([this] { packScroll->scrollToTop(0.5f, false); }),
                               DelayTime::create(0.5f), CallFunc::create([this] { openingDone(); })));

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);

    isPushScene = true;
    ScreenKit::setInputEnabled(this, false);
    // Lets input in after the same 1.0 s as the sequence above; dragging the list is left to
    // openingDone alone.
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([this] {
                                   isPushScene = false;
                                   ScreenKit::setInputEnabled(this, true);
                               })));

    // Squeezes the whole layer vertically and stretches the background to make up for part of it.
    // If both flags are set, the iPhone X values win because they are assigned last.
    if (isIphone) {
        setScale(1.0f, 0.76f);
        listBackground->setScale(1.0f, 1.02f);
    }
    if (isiPhoneX) {
        setScale(1.0f, 0.63f);
        listBackground->setScale(1.0f, 1.23f);
    }
    return true;
}

void LvlBblTangram::openingDone() {
    isPushScene = false;
    ScreenKit::setInputEnabled(this, true);
    packScroll->setTouchEnabled(true);
}

void LvlBblTangram::onButtonClick(Node* sender, Button::TouchEventType type) {
    // A button reports several phases of one touch; acting on Ended alone makes it one press.
    if (isPushScene || type != Button::TouchEventType::Ended) return;
    const int p = sender->getTag();
    if (p < 0 || p >= 6) return;
    if (p < 3 || packOpen[p]) {
        packFaces[p]->runAction(Sequence::create(FadeTo::create(0, FacePressed), ScreenKit::pressPulse(0.9f, 0.2f),
                                                 DelayTime::create(2.0f)));
        ScreenKit::tapSound();
        ScreenKit::setInputEnabled(this, false);
        int level = 0;
        // Unless this flag is stored, every open pack leads to pack 0 at level 0, whichever one
        // was tapped.
        if (store().getBoolForKey("isBblTanDemo")) {
            whichBblLevel = p;
            level = packLevels[p];
        } else {
            whichBblLevel = 0;
        }
        // The count of levels done doubles as the index of the next one: 5 done starts index 5,
        // the sixth level. A finished pack, say 20 of 20, has no index 20 and starts again at 0,
        // as a negative count does.
        whichSubLevel = level >= 0 && level < maxLvl[whichBblLevel] ? level : 0;
        Navigation::open(Screen::TangramLevel, 1.0f);
        return;
    }
    // Taps during the pulse and the second after it are dropped, so pulses cannot pile up on the
    // face.
    if (packFaces[p]->getNumberOfRunningActions() == 0) {
        ScreenKit::tapSound();
        packFaces[p]->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), DelayTime::create(1.0f)));
    }
}

bool LvlBblTangram::onTouchBegan(Touch* touch, Event*) {
    location = convertToNodeSpace(touch->getLocation());
    if (!isPushScene && backButton->getBoundingBox().containsPoint(location) &&
        backButton->getNumberOfRunningActions() == 0) {
        ScreenKit::tapSound();
        // Input stays on until the pulse has ended, so it is this running sequence that refuses a
        // second tap. The closing delay keeps refusing it while the hub opens.
        backButton->runAction(Sequence::create(ScreenKit::pressPulse(0.9f, 0.2f), CallFunc::create([this] {
                                                   ScreenKit::setInputEnabled(this, false);
                                                   Navigation::open(Screen::Hub, 1.0f);
                                               }),
                                               DelayTime::create(1.0f)));
    }
    return true;
}

void LvlBblTangram::onTouchMoved(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void LvlBblTangram::onTouchEnded(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void LvlBblTangram::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back || isPushScene) return;
    Navigation::open(Screen::Hub, 0);
}
