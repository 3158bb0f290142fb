#pragma once
// UI input blocking: UI elements that cover the 3D view (menu panels) keep drags and wheel
// scrolls that start over them away from the view's camera and tools.
//
// A blocking element carries a UIBlockable; the scene's one UIRaycaster collects the elements per
// canvas (one UIBlockList per canvas raycaster) and answers, for a screen position in pixels
// (origin bottom left), whether a drag or a scroll there is blocked. While a UIRaycaster is
// enabled it answers BInput::InputBlocking, so the camera and tools need no link to it:
//
//     world.createObject("UI").addComponent<Brenvik::BUI::UIRaycaster>();
//     panel.addComponent<Brenvik::BUI::UIBlockable>();     // panel: an Image under a canvas
//     if (!BInput::InputBlocking::BlockDrag(e.PositionPointer())) { orbit(); }
//
// Only the blocking object itself counts: a hit on a child blocks only if the child is registered
// too. The drag and scroll answers are worked out once per frame: the first caller of a frame
// decides for every later caller of that frame (the input processor delivers one position per
// frame). A blocked drag makes the blocking element the input processor's currentDragObject when
// no drag owner is set. PointerOverAnyUI asks every raycaster through the event system.

#include "BInput/InputBlocking.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"

#include <glm/vec2.hpp>
#include <vector>

namespace engine {
class SceneObject;
}

namespace Brenvik::BUI {

// One canvas's blocking elements.
class UIBlockList {
public:
    engine::Ref<engine::ui::GraphicRaycaster> _uiGraphicRaycaster;
    std::vector<engine::Ref<engine::SceneObject>> _gosBlocking;

    UIBlockList() = default;
    // A copy holds the same raycaster and a list of its own with the same objects.
    UIBlockList(const UIBlockList& other) = default;
    UIBlockList& operator=(const UIBlockList& other) = default;

    // False, with a logged warning, when it has no raycaster or an element is no raycast target.
    bool Validate() const;
    // Takes the raycaster from the first element that has one on itself or a parent, and makes
    // every element's graphic a raycast target (only raycast targets can be hit).
    void AutoFix();

    bool Contains(const engine::SceneObject* object) const;
};

class UIRaycaster : public engine::Component {
public:
    // The enabled raycaster of the scene, or null.
    static UIRaycaster* Instance();

    bool BlockDrag(glm::vec2 positionPointer);
    bool BlockScroll(glm::vec2 positionPointer);
    // Whether any UI element lies under the position (every raycaster); not cached.
    bool PointerOverAnyUI(glm::vec2 positionPointer);

    // Merges the list's objects into the registered list of the same raycaster, or registers a
    // copy when there is none.
    void AddUIBlockList(const UIBlockList* uiBlockList);
    // Removes the list's objects; a registered list left empty goes.
    void RemoveUIBlockList(const UIBlockList* uiBlockList);

    const std::vector<UIBlockList>& UIBlockLists() const { return _uiBlockLists; }

    const char* typeName() const override { return "UIRaycaster"; }

    // State, readable for tools and tests.
    std::vector<UIBlockList> _uiBlockLists;
    bool _bBlockDrag = false;
    long long _iBlockDragCheck = -1; // no answer yet (frame numbers start at 0)
    bool _bBlockScroll = false;
    long long _iBlockScrollCheck = -1;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    bool search(glm::vec2 positionPointer, bool claimDrag);
    long long frameNumber() const;
};

// A UI element that blocks drags and scrolls over it.
class UIBlockable : public engine::Component {
public:
    bool _bRegisterOnStart = true;

    void Register();
    void Unregister();
    const UIBlockList* BlockList() const { return _bListMade ? &_uiBlockList : nullptr; }

    const char* typeName() const override { return "UIBlockable"; }

protected:
    void onStart() override;
    void onEnable() override;
    void onDisable() override;

private:
    UIBlockList _uiBlockList;
    bool _bListMade = false;
};

} // namespace Brenvik::BUI
