/*
 * Builds the hub, animates it in and turns touches into scene changes, sound toggles or host
 * calls. init places the sprites in 768 x 1024 design units scaled by the axis factors and holds
 * input off until keyBackStart runs. A touch is tested against the sprites' bounding boxes;
 * leaving_ limits which presses still count, and a button's opacity marks it busy during its
 * pulse. Play entries go through whichLevel and newGame, tiles through a delayed action on the
 * layer, and both end in Navigation::open.
 */
#include "shell/MainScreen.h"

#include "engine/core/ActionEase.h"
#include "engine/core/ActionInstant.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "engine/core/EventListener.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "shell/Globals.h"
#include "shell/NativeAdNetwork.h"
#include "shell/NativeBridge.h"
#include "shell/Navigation.h"
#include "shell/ScreenKit.h"
#include "shell/SoundChoices.h"

using namespace eng;

namespace {

enum MiniGame { kTangram, kHexa, kWood };

}  // namespace

Scene* MainScreen::createScene() {
    Scene* scene = Scene::create();
    auto* layer = new MainScreen();
    if (layer->init()) scene->addChild(layer);
    return scene;
}

// Takes design units: in a 1536 x 2048 window both factors are 2, so (384, 512) lands at (768,
// 1024), the centre.
Sprite* MainScreen::addButton(const char* image, float x, float y, float scaleX, float scaleY) {
    Sprite* s = Sprite::create(image);
    s->setPosition(x * sx_, y * sy_);
    s->setScale(scaleX * sx_, scaleY * sy_);
    addChild(s, 0);
    return s;
}

bool MainScreen::init() {
    if (!Layer::init()) return false;
    // Both factors have to be set before the first addButton call, which multiplies by them.
    sx_ = designFactorX();
    sy_ = designFactorY();
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();

    // Input stays off while the hub animates in.
    isPushScene = false;
    ScreenKit::setInputEnabled(this, false);
    // The longest entrance is the button row's, 0.9 + 0.5 = 1.4 s, so input comes on just after
    // everything has arrived.
    scheduleOnce(&MainScreen::keyBackStart, 1.5f);

    // An extra vertical factor that loads as 0. It must be set before the hub is built, or these
    // sprites have no height.
    const float S = Scale_XY;
    hubBackground = addButton("bg_1.png", 384, 512, 1, 1);
    hubBoard = addButton("m_board.png", 384, (isIphone || !isiPhoneX) ? 600 : 550, 1, S);

    // Starts below the bottom edge; the MoveBy of 550 further down brings the row from -350 up to
    // 200.
    soundBtn = addButton(SFX ? "ms_sound_on_button.png" : "ms_sound_off_button.png", 576, -350, 1, S);
    Audio::getInstance().setEffectsVolume(SFX ? 1.0f : 0.0001f);
    musicBtn = addButton(MUSIC ? "ms_music_on_button.png" : "ms_music_off_button.png", 704, -350, 1, S);
    Audio::getInstance().setBackgroundMusicVolume(MUSIC ? 0.2f : 0.0f);

    hubTitle = addButton("title.png", 384, 1500, 1, S);
    moreGamesBtn = addButton("ms_more_game_button.png", 320, -350, 1, S);
    popItEntry = addButton("play_game_1.png", 768, 550, 0, 0);
    // Pins the right edge at x 768, the edge of a portrait window, so the sprite grows inwards
    // from there.
    popItEntry->setAnchorPoint(Vec2(1.0f, 0.5f));
    tradeEntry = addButton("m_play_btn.png", 384, 370, 0, 0);
    rateBtn = addButton("ms_rateus_button.png", 448, -350, 1, S);
    tangramTile = addButton("MS_Minigame1.png", 100, 540, 0, 0);
    hexaTile = addButton("MS_Minigame2.png", 300, 540, 0, 0);
    woodTile = addButton("MS_Minigame3.png", 500, 540, 0, 0);

    // Entrances and idle animations.
    const float restX = sx_, restY = S * sy_;
    for (Sprite* b : {soundBtn, musicBtn, moreGamesBtn, rateBtn}) {
        b->runAction(Sequence::create(DelayTime::create(0.9f), MoveBy::create(0.5f, Vec2(0, 550 * sy_))));
    }
    // The endless part comes last because nothing after it in a sequence would run. Its scales are
    // multiples of the rest scale, so the pulse keeps the window's fit.
    hubTitle->runAction(Sequence::create(
        MoveTo::create(1.0f, Vec2(384 * sx_, 828 * sy_)),
        Repeat::create(EaseBounceInOut::create(Sequence::create(DelayTime::create(2.0f),
                                                                ScaleTo::create(1.0f, 1.05f * restX, 1.05f * restY),
                                                                ScaleTo::create(1.0f, restX, restY))),
                       kRepeatForever)));
    popItEntry->runAction(Sequence::create(
        DelayTime::create(0.5f), ScaleTo::create(0.5f, restX, restY),
        Repeat::create(
            Sequence::create(ScaleTo::create(1.5f, 1.05f * restX, 1.05f * restY), ScaleTo::create(1.5f, restX, restY)),
            kRepeatForever)));
    tradeEntry->runAction(
        Sequence::create(DelayTime::create(0.5f), ScaleTo::create(0.5f, restX, restY),
                         Repeat::create(Sequence::create(ScaleTo::create(1.0f, 0.95f * restX, 0.95f * restY),
                                                         ScaleTo::create(1.0f, restX, restY), DelayTime::create(1.0f)),
                                        kRepeatForever)));
    for (Sprite* tile : {tangramTile, hexaTile, woodTile}) {
        // The turns add up to 5 - 10 + 5 = 0, so the tile doesn't drift however long it rocks.
        tile->runAction(
            Sequence::create(DelayTime::create(0.5f), EaseBackInOut::create(ScaleTo::create(0.2f, restX, restY)),
                             Repeat::create(Sequence::create(RotateBy3D::create(0.5f, 5), RotateBy3D::create(1.0f, -10),
                                                             RotateBy3D::create(0.5f, 5)),
                                            kRepeatForever)));
    }

    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

void MainScreen::keyBackStart() {
    isPushScene = false;
    ScreenKit::setInputEnabled(this, true);
}

void MainScreen::newGame() {
    Screen next;
    // The play entries here set 0 or 1. An unknown number returns before next, which has no
    // initial value, is read.
    switch (whichLevel) {
        case 0: next = Screen::Trade; break;
        case 1:
            whichSubLevel = 0;
            next = Screen::PopIt;
            break;
        case 2: next = Screen::TangramPacks; break;
        default: return;
    }
    Navigation::open(next, 1.0f);
}

void MainScreen::clickedSound() { ScreenKit::tapSound(); }

// --- Touches ------------------------------------------------------------------

bool MainScreen::onTouchBegan(Touch* touch, Event*) {
    // Stored ahead of the lock check, so the shared touch point stays current under an overlay
    // too. The touch is claimed whatever it hits, so moves and the end of it are followed as well.
    location = convertToNodeSpace(touch->getLocation());
    if (isPushScene) return true;

    auto hit = [](Sprite* b) { return b->getBoundingBox().containsPoint(location); };
    // The opacity doubles as the busy flag: a button in its pulse stands at 254, a difference too
    // small to see, and fails this test.
    auto ready = [&hit](Sprite* b) { return hit(b) && b->getOpacity() == Ready; };

    if (leaving_ == Leaving::No) {
        if (ready(tradeEntry)) {
            pressPlayEntry(tradeEntry, 0);
            return true;
        }
        if (ready(popItEntry)) {
            pressPlayEntry(popItEntry, 1);
            return true;
        }
        if (ready(soundBtn)) {
            pressEffect(soundBtn, CallFunc::create([this] { soundToggle(); }));
            return true;
        }
        if (ready(musicBtn)) {
            pressEffect(musicBtn, CallFunc::create([this] { musicToggle(); }));
            return true;
        }
        if (ready(moreGamesBtn)) {
            isAppOpenAdsTrue = true;
            clickedSound();
            pressEffect(moreGamesBtn, CallFunc::create([] { Device::openURL(DeveloperPageURL); }));
            return true;
        }
        if (ready(rateBtn)) {
            isAppOpenAdsTrue = true;
            clickedSound();
            pressEffect(rateBtn, CallFunc::create([this] { rateStep(); }));
            return true;
        }
    }
    // After a tile press the buttons above are closed but the tiles stay open; after a play entry
    // nothing is. Tiles skip the opacity test, so one can be tapped again during its own pulse.
    if (leaving_ != Leaving::ToGame) {
        if (hit(tangramTile)) {
            pressTile(tangramTile, "image_MiniGame_Car", kTangram);
        } else if (hit(hexaTile)) {
            pressTile(hexaTile, "image_MiniGame_Hexa_Ex", kHexa);
        } else if (hit(woodTile)) {
            pressTile(woodTile, "image_MiniGame_Block", kWood);
        }
    }
    return true;
}

void MainScreen::onTouchMoved(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

void MainScreen::onTouchEnded(Touch* touch, Event*) { location = convertToNodeSpace(touch->getLocation()); }

// --- Presses ------------------------------------------------------------------

void MainScreen::pressEffect(Sprite* button, FiniteTimeAction* then) {
    // The pulse has to end on the scale the entrance left, not on 1.0, or the button would change
    // size after a press. Ready is set after the button's own action, so a second tap can't start
    // that action while the first is still under way.
    const float restX = sx_, restY = Scale_XY * sy_;
    button->runAction(Sequence::create(CallFunc::create([button] { button->setOpacity(Pressed); }),
                                       ScreenKit::pressPulse(0.9f, 0.2f, restX, restY), then,
                                       CallFunc::create([button] { button->setOpacity(Ready); })));
}

void MainScreen::pressPlayEntry(Sprite* entry, int level) {
    // Set at the tap, half a second before the scene changes, so no other press can choose a
    // second destination meanwhile.
    leaving_ = Leaving::ToGame;
    ScreenKit::setInputEnabled(this, false);
    clickedSound();
    const float restX = sx_, restY = Scale_XY * sy_;
    // The entry stays pressed (254) until the hub is gone.
    entry->runAction(Sequence::create(CallFunc::create([entry] { entry->setOpacity(Pressed); }),
                                      ScreenKit::pressPulse(0.9f, 0.2f, restX, restY), DelayTime::create(0.5f)));
    // The game opens 0.5 s from the tap.
    whichLevel = level;
    // newGame takes no argument and reads whichLevel when it runs, so the level has to be stored
    // by then.
    scheduleOnce(&MainScreen::newGame, 0.5f);
}

void MainScreen::pressTile(Sprite* tile, const char* key, int game) {
    leaving_ = Leaving::ToMiniGame;
    clickedSound();
    pressEffect(tile, nullptr);
    // Written at the tap, so a tile that loses to a later one has its key stored too.
    NativeBridge::SetUserDefaultInt(key, 1);
    // A later tile press within the wait replaces this one.
    stopAllActions();
    // The wait runs on the layer, not on the tile, so stopping the layer's actions cancels the
    // pending opening and leaves the tiles' animations alone. With hexa tapped at 0 s and wood at
    // 0.1 s, only wood opens, at 0.35 s.
    runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([game] {
                                   Screen next = Screen::TangramPacks;
                                   if (game != kTangram) {
                                       // These games expect input on and never switch it themselves.
                                       Director::getInstance()->getEventDispatcher()->setEnabled(true);
                                       next = game == kHexa ? Screen::HexaSort : Screen::WoodBlock;
                                   }
                                   Navigation::open(next, 0.25f, Color3B::black());
                               })));
}

void MainScreen::soundToggle() {
    // Worked out once from the current choice, so the picture and the applied setting can't
    // disagree.
    const bool on = !SFX;
    if (on) clickedSound();
    soundBtn->setTexture(on ? "ms_sound_on_button.png" : "ms_sound_off_button.png");
    applySoundChoice(on);
}

void MainScreen::musicToggle() {
    const bool on = !MUSIC;
    if (on) clickedSound();
    musicBtn->setTexture(on ? "ms_music_on_button.png" : "ms_music_off_button.png");
    applyMusicChoice(on);
}

void MainScreen::rateStep() {
    // The host reports a finished review through IsReviewDone, which stores this flag. Until then
    // a tap asks for the host's review flow; afterwards it opens the store page.
    if (NativeBridge::GetUserDefaultBool("Is_Review_Done")) {
        Device::openURL(AppStorePageURL);
    } else {
        NativeAdNetwork::getInstance();
        NativeAdNetwork::Rate_Us_Native();
    }
}

void MainScreen::onKeyReleased(KeyCode code, Event*) {
    if (code != KeyCode::Back) return;
    // While an overlay holds the lock, the back key must not leave the app from under it.
    if (isPushScene) return;
    isAppOpenAdsTrue = true;
    NativeBridge::ExitGame();
}
