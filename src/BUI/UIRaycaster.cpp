/*
 * Decides whether a screen position lies on a registered UI element and passes that answer to the
 * input code. Elements register through UIBlockable, which builds a one-object list that the
 * current UIRaycaster merges into its own list for the same canvas raycaster. A question comes in
 * through the program-wide hook, goes to the current raycaster, and is answered from the frame's
 * stored result or by a fresh search of the lists. The hook then falls back on the blocker that
 * was there before it. The current raycaster is shared through a single slot, so registration has
 * an effect only while one is enabled.
 */
#include "BUI/UIRaycaster.h"

#include "BInput/InputProcessor.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"

#include <algorithm>

namespace Brenvik::BUI {

namespace {

// Returns a reference to the stored pointer, so callers both read and assign it. It holds one
// raycaster at a time: enabling a second replaces the first.
UIRaycaster*& instanceSlot() {
    static UIRaycaster* instance = nullptr;
    return instance;
}

// What InputBlocking holds while a UIRaycaster is enabled. It lives as long as the program, so a
// blocker installed later (the debug panels) may chain to it safely whatever the order in which
// the two go; it asks the current raycaster and then the blocker it was installed over.
class RaycasterHook final : public BInput::InputBlocker {
public:
    BInput::InputBlocker* previous = nullptr;

    bool BlockDrag(glm::vec2 position) override {
        UIRaycaster* raycaster = instanceSlot();
        // The raycaster is asked first, since its answer may also claim the drag. The previous
        // blocker is consulted only when it says no.
        const bool own = raycaster && raycaster->BlockDrag(position);
        return own || (previous && previous->BlockDrag(position));
    }
    bool BlockScroll(glm::vec2 position) override {
        UIRaycaster* raycaster = instanceSlot();
        const bool own = raycaster && raycaster->BlockScroll(position);
        return own || (previous && previous->BlockScroll(position));
    }
};

RaycasterHook& hook() {
    static RaycasterHook instance;
    return instance;
}

} // namespace

// ---- UIBlockList

bool UIBlockList::Contains(const engine::SceneObject* object) const {
    return std::any_of(_gosBlocking.begin(), _gosBlocking.end(),
                       [&](const auto& ref) { return ref.get() == object; });
}

void UIBlockList::AutoFix() {
    // A raycaster that is already set is kept; the search runs only for a list without one.
    if (!_uiGraphicRaycaster) {
        for (const auto& ref : _gosBlocking) {
            if (engine::SceneObject* object = ref.get()) {
                if (auto* raycaster =
                        object->getComponentInParent<engine::ui::GraphicRaycaster>()) {
                    _uiGraphicRaycaster = raycaster;
                    break;
                }
            }
        }
    }
    for (const auto& ref : _gosBlocking) {
        if (engine::SceneObject* object = ref.get()) {
            if (auto* graphic = object->getComponent<engine::ui::Graphic>()) {
                graphic->raycastTarget = true;
            }
        }
    }
}

bool UIBlockList::Validate() const {
    if (!_uiGraphicRaycaster) {
        engine::log::warning("[UIBlockList] BlockList not valid: no GraphicRaycaster set");
        return false;
    }
    for (const auto& ref : _gosBlocking) {
        engine::SceneObject* object = ref.get();
        // An empty reference is passed over and does not make the list invalid.
        if (!object) {
            continue;
        }
        auto* graphic = object->getComponent<engine::ui::Graphic>();
        if (!graphic || !graphic->raycastTarget) {
            engine::log::warning("[UIBlockList] BlockList not valid: Graphic " + object->name() +
                                 " does not have [x] Raycast Target");
            return false;
        }
    }
    return true;
}

// ---- UIRaycaster

UIRaycaster* UIRaycaster::Instance() {
    return instanceSlot();
}

void UIRaycaster::onEnable() {
    instanceSlot() = this;
    if (BInput::InputBlocking::Blocker() != &hook()) {
        hook().previous = BInput::InputBlocking::Blocker();
        BInput::InputBlocking::SetBlocker(&hook());
    }
}

void UIRaycaster::onDisable() {
    // A raycaster that was replaced by a later one must not clear the slot, or it would switch off
    // blocking for its successor.
    if (instanceSlot() != this) {
        return;
    }
    instanceSlot() = nullptr;
    // Leave the hook in place when another blocker chains over it; it then answers for nobody.
    if (BInput::InputBlocking::Blocker() == &hook()) {
        BInput::InputBlocking::SetBlocker(hook().previous);
        hook().previous = nullptr;
    }
}

void UIRaycaster::onDestroy() {
    // Covers a raycaster that is destroyed while still current. If onDisable has already run, the
    // slot no longer holds this object and nothing is done twice.
    if (instanceSlot() == this) {
        onDisable();
    }
}

long long UIRaycaster::frameNumber() const {
    return world().time().frameCount;
}

bool UIRaycaster::search(glm::vec2 positionPointer, bool claimDrag) {
    // The canvases' rectangles must be settled for this frame's screen before they are hit.
    if (engine::ui::EventSystem* events = engine::ui::EventSystem::current()) {
        events->process();
    }
    std::vector<engine::ui::RaycastHit> hits;
    for (const UIBlockList& list : _uiBlockLists) {
        engine::ui::GraphicRaycaster* raycaster = list._uiGraphicRaycaster.get();
        if (!raycaster || !raycaster->isActiveAndEnabled()) {
            continue;
        }
        // The vector is shared by all lists to save allocations, so it is emptied first; otherwise
        // hits from one canvas would count for the next.
        hits.clear();
        raycaster->raycast(positionPointer, hits);
        for (const auto& ref : list._gosBlocking) {
            engine::SceneObject* object = ref.get();
            if (!object) {
                continue;
            }
            const bool hit = std::any_of(hits.begin(), hits.end(),
                                         [&](const auto& h) { return h.object == object; });
            if (!hit) {
                continue;
            }
            if (claimDrag) {
                // The drag stays with the UI element.
                auto* processor = world().findFirst<BInput::InputProcessor>();
                // An existing drag owner is kept: the drag is still reported as blocked, but its
                // owner does not change.
                if (processor && !processor->currentDragObject) {
                    processor->currentDragObject = object;
                }
            }
            // The first registered element that was hit ends the search, so at most one element
            // claims the drag. With overlapping elements, registration order decides which, not
            // drawing order.
            return true;
        }
    }
    return false;
}

bool UIRaycaster::BlockDrag(glm::vec2 positionPointer) {
    const long long frame = frameNumber();
    if (_iBlockDragCheck == frame) {
        return _bBlockDrag;
    }
    // The frame is stamped before the search, so a nested call in the same frame returns the
    // stored value and does not start another search.
    _iBlockDragCheck = frame;
    _bBlockDrag = search(positionPointer, true);
    return _bBlockDrag;
}

bool UIRaycaster::BlockScroll(glm::vec2 positionPointer) {
    const long long frame = frameNumber();
    if (_iBlockScrollCheck == frame) {
        return _bBlockScroll;
    }
    // Scroll has its own stamp and result because its search claims nothing. If it shared the
    // drag's answer, a scroll asked first would keep a later drag in that frame from being
    // claimed.
    _iBlockScrollCheck = frame;
    _bBlockScroll = search(positionPointer, false);
    return _bBlockScroll;
}

bool UIRaycaster::PointerOverAnyUI(glm::vec2 positionPointer) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    // Without an event system the answer is false.
    return events && !events->raycastAll(positionPointer).empty();
}

void UIRaycaster::AddUIBlockList(const UIBlockList* uiBlockList) {
    if (!uiBlockList) {
        return;
    }
    bool matched = false;
    for (UIBlockList& list : _uiBlockLists) {
        // Lists are matched by the identity of their raycaster. Two lists without one also match
        // each other; they are merged, but search skips them.
        if (list._uiGraphicRaycaster.get() != uiBlockList->_uiGraphicRaycaster.get()) {
            continue;
        }
        matched = true;
        for (const auto& ref : uiBlockList->_gosBlocking) {
            // Skipping objects already present makes registering repeatable: UIBlockable may
            // register from both onStart and onEnable, and a single removal still clears it.
            if (!list.Contains(ref.get())) {
                list._gosBlocking.push_back(ref);
            }
        }
    }
    if (!matched) {
        _uiBlockLists.push_back(*uiBlockList);
    }
}

void UIRaycaster::RemoveUIBlockList(const UIBlockList* uiBlockList) {
    if (!uiBlockList) {
        return;
    }
    for (UIBlockList& list : _uiBlockLists) {
        if (list._uiGraphicRaycaster.get() != uiBlockList->_uiGraphicRaycaster.get()) {
            continue;
        }
        for (const auto& ref : uiBlockList->_gosBlocking) {
            std::erase_if(list._gosBlocking,
                          [&](const auto& own) { return own.get() == ref.get(); });
        }
    }
    // If a canvas list holds A and B, removing A leaves B blocking; removing B as well leaves the
    // list empty and it is dropped here.
    std::erase_if(_uiBlockLists, [](const UIBlockList& list) { return list._gosBlocking.empty(); });
}

// ---- UIBlockable

void UIBlockable::onStart() {
    // A current raycaster must already exist when this starts. Without one the component is
    // destroyed and does not wait for a later one.
    if (!UIRaycaster::Instance()) {
        engine::log::error(
            "[UIBlockable] UI Blocking can't find UIRaycaster.Instance for " + name(), this);
        world().destroy(*this);
        return;
    }
    _uiBlockList = UIBlockList();
    // The object goes in before AutoFix, which finds the raycaster and the graphic through it.
    // Validate's result is not used: it logs the problem, and registration goes ahead regardless.
    _uiBlockList._gosBlocking.push_back(&sceneObject());
    _bListMade = true;
    _uiBlockList.AutoFix();
    _uiBlockList.Validate();
    if (_bRegisterOnStart) {
        Register();
    }
}

void UIBlockable::onEnable() {
    // Until onStart has built the list, BlockList() is null and this call does nothing. Once it
    // exists, enabling registers the element even when _bRegisterOnStart is false.
    Register();
}

void UIBlockable::onDisable() {
    Unregister();
}

void UIBlockable::Register() {
    if (UIRaycaster* raycaster = UIRaycaster::Instance()) {
        raycaster->AddUIBlockList(BlockList());
    }
}

void UIBlockable::Unregister() {
    if (UIRaycaster* raycaster = UIRaycaster::Instance()) {
        raycaster->RemoveUIBlockList(BlockList());
    }
}

} // namespace Brenvik::BUI
