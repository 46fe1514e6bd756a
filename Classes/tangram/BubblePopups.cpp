// The bubble-tangram play scene's two popups: building, telling apart and
// removing them.
#include "tangram/BubblePopups.h"

#include "engine/core/ActionInterval.h"
#include "engine/core/Director.h"
#include "shell/ScreenKit.h"

using namespace eng;

void BubblePopups::buildPopupIcon(Node* layer) {
    popupIcon_ = Sprite::create("hint_1_icon.png");
    // Scale 0 hides the icon while it stays a child of the layer, ready to be shown later.
    popupIcon_->setScale(0);
    layer->addChild(popupIcon_, 151);
}

// Fills the stored record of the chosen popup and returns a reference to it, so a later remove()
// empties what the caller sees. The node pointers are overwritten here, so a popup that is still
// up must be removed first, or remove() can no longer reach its earlier nodes.
const BubblePopups::Popup& BubblePopups::open(Which which, Node* layer, const char* panelImage, const char* watchImage,
                                              Vec2 watchAt, Vec2 closeAt, std::function<void()> watch,
                                              std::function<void()> close) {
    Popup& popup = edit(which);
    ScreenKit::playEffect("pop open 2.mp3");
    const Size win = Director::getInstance()->getWinSize();
    // Gives up a request left from an earlier opening, so that hintBusy() or skipBusy() does not
    // see it as pending.
    popup.video.cancel();
    popup.backdrop = MenuItemImage::create("bg_blank.png", "bg_blank.png");
    popup.backdrop->setPosition(win.width / 2, win.height / 2);
    popup.backdrop->setScale(2);
    popup.backdropMenu = Menu::create(popup.backdrop, nullptr);
    popup.backdropMenu->setPosition(0, 0);
    layer->addChild(popup.backdropMenu, 150);

    popup.panel = Sprite::create(panelImage);
    popup.panel->setScale(0);
    popup.panel->setPosition(384, 570);
    // The panel shares order 150 with the backdrop and is added after it, so it draws on top; the
    // buttons at 250 stand above both.
    layer->addChild(popup.panel, 150);

    popup.watchButton = MenuItemImage::create(watchImage, watchImage, [watch](Node*) { watch(); });
    popup.watchButton->setScale(0);
    popup.watchButton->setPosition(watchAt);
    popup.closeButton = MenuItemImage::create("close_button.png", "close_button.png", [close](Node*) { close(); });
    popup.closeButton->setScale(0);
    popup.closeButton->setPosition(closeAt);

    // The panel starts after 0.1 s and the buttons after 0.2 s. Each runs one sequence, which the
    // busy checks recognise by a running action count of 1.
    popup.panel->runAction(Sequence::create(DelayTime::create(0.1f), ScreenKit::pressPulse(1.1f, 0.1f)));
    for (Node* button : {static_cast<Node*>(popup.watchButton), static_cast<Node*>(popup.closeButton)})
        button->runAction(Sequence::create(DelayTime::create(0.2f), ScreenKit::pressPulse(1.1f, 0.2f)));

    popup.buttonsMenu = Menu::create(popup.watchButton, popup.closeButton, nullptr);
    popup.buttonsMenu->setPosition(0, 0);
    layer->addChild(popup.buttonsMenu, 250);
    return popup;
}

void BubblePopups::remove(Which which) {
    Popup& popup = edit(which);
    if (popup.backdropMenu) popup.backdropMenu->removeFromParent();
    if (popup.buttonsMenu) popup.buttonsMenu->removeFromParent();
    if (popup.panel) popup.panel->removeFromParent();
    // Resetting the record clears the panel pointer, which makes anyOpen() false for this popup
    // and its busy check true.
    popup = Popup();
}

bool BubblePopups::hintBusy() const {
    const Popup& p = hint_;
    // The closed case must be tested first, because the button pointers read below are null then.
    if (!p.panel || p.video.pending()) return true;
    return p.panel->getNumberOfRunningActions() == 1 || p.watchButton->getNumberOfRunningActions() == 1 ||
           p.closeButton->getNumberOfRunningActions() == 1;
}

bool BubblePopups::skipBusy() const {
    const Popup& p = skip_;
    if (!p.panel || p.video.pending()) return true;
    // Unlike hintBusy(), this does not wait for the panel's own animation, just for the two
    // buttons.
    return p.watchButton->getNumberOfRunningActions() == 1 || p.closeButton->getNumberOfRunningActions() == 1;
}
