#pragma once
// The two popups of the bubble-tangram play scene, the free hint and the
// skip, and the icon the free-hint popup shows: each popup's nodes from its
// opening until it is removed, and its rewarded video from the press until
// the answer. The play layer decides what a press does; this part builds,
// tells apart and removes the popups.

#include <functional>

#include "engine/core/Menu.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "shell/RewardRequest.h"

class BubblePopups {
public:
    enum class Which { Hint, Skip };

    /// One of the two popups drawn inside the layer.
    struct Popup {
        /// Full-screen button without an action that takes every touch.
        eng::MenuItemImage* backdrop = nullptr;
        eng::Menu* backdropMenu = nullptr;
        eng::Sprite* panel = nullptr;
        eng::MenuItemImage* watchButton = nullptr;
        eng::MenuItemImage* closeButton = nullptr;
        eng::Menu* buttonsMenu = nullptr;
        /// Its rewarded video, from the press until the answer (or until the
        /// popup is closed, which gives the request up).
        RewardRequest video;
    };

    /// The free-hint popup's icon, hidden, a child of `layer`; after a
    /// watched video it flies to the hint button.
    void buildPopupIcon(eng::Node* layer);

    /// Builds the popup on `layer` (backdrop, panel, watch and close buttons)
    /// growing in; `watch` and `close` answer its two buttons.
    const Popup& open(Which which, eng::Node* layer, const char* panelImage, const char* watchImage, eng::Vec2 watchAt,
                      eng::Vec2 closeAt, std::function<void()> watch, std::function<void()> close);
    /// Takes the popup's nodes off the layer and forgets them and its video.
    void remove(Which which);
    RewardRequest& video(Which which) { return edit(which).video; }

    /// One of the two popups is up (from its opening until it is removed).
    bool anyOpen() const { return hint_.panel || skip_.panel; }
    /// Closed, waiting for a video, or a button of it still pulsing: its
    /// buttons do nothing then.
    bool hintBusy() const;
    bool skipBusy() const;

    const Popup& hintPopup() const { return hint_; }
    const Popup& skipPopup() const { return skip_; }
    const Popup& popup(Which which) const { return which == Which::Hint ? hint_ : skip_; }
    eng::Sprite* popupIcon() const { return popupIcon_; }

private:
    Popup& edit(Which which) { return which == Which::Hint ? hint_ : skip_; }

    Popup hint_;
    Popup skip_;
    eng::Sprite* popupIcon_ = nullptr;
};
