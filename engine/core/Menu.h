#pragma once
// An image-button menu. The menu is a window-sized node placed by its
// lower-left corner at the window centre (so items at (0, 0) sit in the
// middle of the screen). It takes a touch that lands on an enabled item and
// swallows it; the item shows its selected image while the finger is on it
// and fires its callback when the finger lifts on it.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Sprite.h"

namespace eng {

class EventListenerTouchOneByOne;
class Touch;

class MenuItemImage : public Sprite {
public:
    using Callback = std::function<void(Node* sender)>;

    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const Callback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const Callback& callback);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    virtual void selected();
    virtual void unselected();
    /// Fires the callback (the menu calls it on release).
    virtual void activate();
    /// The item's rectangle in its parent's space (its bounding box).
    Rect rect() const { return getBoundingBox(); }

private:
    void showImage();

    std::string normal_, selected_image_, disabled_;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Node {
public:
    /// Items may be listed with a trailing nullptr.
    template <class... Items>
    static Menu* create(Items... items) {
        std::vector<MenuItemImage*> list;
        (list.push_back(static_cast<MenuItemImage*>(items)), ...);
        return createWithArray(list);
    }
    static Menu* createWithArray(const std::vector<MenuItemImage*>& items);
    ~Menu() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }

    void onExit() override;

private:
    Menu();
    MenuItemImage* itemForTouch(Touch* touch);
    bool began(Touch* touch);
    void moved(Touch* touch);
    void ended(Touch* touch);
    void cancelled(Touch* touch);

    EventListenerTouchOneByOne* listener_ = nullptr;
    MenuItemImage* selectedItem_ = nullptr;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace eng
