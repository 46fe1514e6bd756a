/*
 * Turns single touches into button presses. A touch is claimed only if it begins on an enabled,
 * visible item; while it is tracked, the selection follows the finger from item to item or to
 * none, and lifting it activates whatever is selected then. Items pick their image from their
 * enabled and selected flags, and fire their callback only while enabled.
 */
#include "engine/core/Menu.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"

namespace eng {

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const Callback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const Callback& callback) {
    auto* item = new MenuItemImage();
    item->normal_ = normalImage;
    item->selected_image_ = selectedImage;
    item->disabled_ = disabledImage;
    item->callback_ = callback;
    item->initWithFile(normalImage);
    return item;
}

void MenuItemImage::showImage() {
    const std::string* want = &normal_;
    // Disabled wins over selected. A state without an image of its own falls through, in the end
    // to the normal image.
    if (!enabled_ && !disabled_.empty()) want = &disabled_;
    else if (selected_ && !selected_image_.empty()) want = &selected_image_;
    if (*want != getTextureFile()) setTexture(*want);
}

void MenuItemImage::setEnabled(bool enabled) {
    enabled_ = enabled;
    // An item disabled under the finger must not come back looking pressed when it is enabled
    // again.
    if (!enabled) selected_ = false;
    showImage();
}

void MenuItemImage::selected() {
    selected_ = true;
    showImage();
}

void MenuItemImage::unselected() {
    selected_ = false;
    showImage();
}

void MenuItemImage::activate() {
    if (enabled_ && callback_) {
        // The callback may remove this item from its menu. The extra reference keeps the item, and
        // the function object being run, alive until the call returns.
        retain();
        callback_(this);
        release();
    }
}

Menu* Menu::createWithArray(const std::vector<MenuItemImage*>& items) {
    auto* m = new Menu();
    for (MenuItemImage* item : items)
        if (item) m->addChild(item);
    return m;
}

Menu::Menu() {
    const Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return began(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { moved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { ended(t); };
    listener_->onTouchCancelled = [this](Touch* t, Event*) { cancelled(t); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

Menu::~Menu() {
    if (listener_) listener_->release();
}

void Menu::onExit() {
    // Leaving in mid-touch restores the item's look and ends the tracking; otherwise began would
    // refuse touches after the menu enters again.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
    tracking_ = false;
    Node::onExit();
}

MenuItemImage* Menu::itemForTouch(Touch* touch) {
    // The menu's own space is the space in which its items' rectangles are given.
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const auto& items = getChildren();
    for (size_t i = items.size(); i-- > 0;) {  // top-most first
        auto* item = dynamic_cast<MenuItemImage*>(items[i]);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

bool Menu::began(Touch* touch) {
    if (tracking_ || !enabled_ || !isVisible()) return false;
    // A hidden ancestor keeps the menu from being drawn, so it must not take touches either.
    for (Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    // itemForTouch searches from the back of the list, which is top-most only once the children
    // are in drawing order.
    sortAllChildren();
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_) return false;
    tracking_ = true;
    selectedItem_->selected();
    return true;
}

void Menu::moved(Touch* touch) {
    MenuItemImage* now = itemForTouch(touch);
    // Both are null while the finger stays off the items, so nothing changes until it reaches one.
    if (now == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = now;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::ended(Touch* touch) {
    tracking_ = false;
    MenuItemImage* item = selectedItem_;
    // Cleared before the callback runs, so an onExit it causes finds no selection left to undo.
    selectedItem_ = nullptr;
    if (!item) return;
    // The callback may drop the menu as well as the item, so both are held until the work is done.
    retain();
    item->retain();
    item->unselected();
    item->activate();
    item->release();
    release();
}

void Menu::cancelled(Touch* touch) {
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

}  // namespace eng
