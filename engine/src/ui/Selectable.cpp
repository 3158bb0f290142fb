// Selectables: state from pointer and focus, colour and sprite transitions; button, toggle,
// toggle group and slider.

#include "engine/ui/Selectable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiComponents.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::ui {

namespace {
// Non-owning pointers: onEnable() adds and onDisable() removes. Being a local static, the list
// exists from the first call, whatever the order in which other statics are built.
std::vector<Selectable*>& enabledSelectables() {
    static std::vector<Selectable*> selectables;
    return selectables;
}
} // namespace

glm::vec4 ColorBlock::colorFor(SelectionState state) const {
    switch (state) {
    case SelectionState::Normal:
        return normalColor;
    case SelectionState::Highlighted:
        return highlightedColor;
    case SelectionState::Pressed:
        return pressedColor;
    case SelectionState::Selected:
        return selectedColor;
    case SelectionState::Disabled:
        return disabledColor;
    }
    // Reached only by a value outside the enumeration.
    return normalColor;
}

const FieldTable<ColorBlock>& ColorBlock::fieldTable() {
    // The lambda runs on the first call only; later calls return the same table.
    static const FieldTable<ColorBlock> table = [] {
        FieldTable<ColorBlock> t("ColorBlock");
        t.field("normalColor", &ColorBlock::normalColor)
            .field("highlightedColor", &ColorBlock::highlightedColor)
            .field("pressedColor", &ColorBlock::pressedColor)
            .field("selectedColor", &ColorBlock::selectedColor)
            .field("disabledColor", &ColorBlock::disabledColor)
            .field("colorMultiplier", &ColorBlock::colorMultiplier)
            .field("fadeDuration", &ColorBlock::fadeDuration);
        return t;
    }();
    return table;
}

const FieldTable<SpriteState>& SpriteState::fieldTable() {
    static const FieldTable<SpriteState> table = [] {
        FieldTable<SpriteState> t("SpriteState");
        t.field("highlightedSprite", &SpriteState::highlightedSprite)
            .field("pressedSprite", &SpriteState::pressedSprite)
            .field("selectedSprite", &SpriteState::selectedSprite)
            .field("disabledSprite", &SpriteState::disabledSprite);
        return t;
    }();
    return table;
}

// ---- selectable

const std::vector<Selectable*>& Selectable::all() {
    // The list covers selectables of every world, and enabling or disabling one changes it, so
    // don't do either while walking it.
    return enabledSelectables();
}

bool Selectable::isInteractable() const {
    return interactable && groupStateOf(sceneObject()).interactable;
}

// Shows the change at once; code that writes the field directly has to wait for the next
// onUpdate().
void Selectable::setInteractable(bool value) {
    interactable = value;
    evaluateState(false);
}

void Selectable::select() {
    // Without a current event system this does nothing. The selected look follows from onSelect(),
    // not from this call.
    if (EventSystem* events = EventSystem::current()) {
        events->setSelected(&sceneObject());
    }
}

unsigned Selectable::handledUiEvents() const {
    return kPointerEnter | kPointerExit | kPointerDown | kPointerUp | kSelect | kDeselect;
}

void Selectable::onPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    evaluateState(false);
}
void Selectable::onPointerExit(PointerEventData&) {
    m_pointerInside = false;
    evaluateState(false);
}
void Selectable::onPointerDown(PointerEventData&) {
    // A press that begins while not interactable is not remembered, so becoming interactable under
    // a held pointer doesn't show Pressed.
    if (isInteractable()) {
        m_pointerDown = true;
        evaluateState(false);
    }
}
void Selectable::onPointerUp(PointerEventData&) {
    // Cleared without asking isInteractable(), so an object disabled during a press doesn't keep
    // it.
    m_pointerDown = false;
    evaluateState(false);
}
void Selectable::onSelect() {
    m_hasSelection = true;
    evaluateState(false);
}
void Selectable::onDeselect() {
    m_hasSelection = false;
    evaluateState(false);
}

void Selectable::onEnable() {
    enabledSelectables().push_back(this);
    // Forces the transition through evaluateState()'s early return, even when the state equals the
    // stored one.
    m_transitionDone = false;
    evaluateState(true);
}

// Applies the state again without a fade, so onStateChanged fires here even when the state is the
// one already shown.
void Selectable::onStart() {
    m_transitionDone = false;
    evaluateState(true);
}

void Selectable::onDisable() {
    std::erase(enabledSelectables(), this);
    // Pointer and selection flags are dropped so that the next enabling doesn't begin with an old
    // hover or press.
    m_pointerInside = false;
    m_pointerDown = false;
    m_hasSelection = false;
    m_state = SelectionState::Normal;
    // Called directly, not through evaluateState(): the graphic returns to its normal look and
    // onStateChanged doesn't fire.
    doStateTransition(SelectionState::Normal, true);
}

void Selectable::onUpdate() {
    // Interactable can change from outside (a canvas group above): follow it.
    evaluateState(false);
}

// Chooses one state in order of rank: disabled, pressed, highlighted, selected, normal. Pressed
// needs the pointer inside, so dragging off a held object drops that look and coming back restores
// it. An unchanged state returns early, which keeps the call from onUpdate() cheap.
void Selectable::evaluateState(bool instant) {
    SelectionState state = SelectionState::Normal;
    if (!isInteractable()) {
        state = SelectionState::Disabled;
    } else if (m_pointerDown && m_pointerInside) {
        state = SelectionState::Pressed;
    } else if (m_pointerInside) {
        state = SelectionState::Highlighted;
    } else if (m_hasSelection) {
        state = SelectionState::Selected;
    }
    if (state == m_state && m_transitionDone) {
        return;
    }
    // State and flag are stored before anything is called, so a listener that triggers another
    // evaluation of the same state ends at the check above.
    m_state = state;
    m_transitionDone = true;
    doStateTransition(state, instant);
    onStateChanged.invoke(state);
}

void Selectable::doStateTransition(SelectionState state, bool instant) {
    Graphic* graphic = targetGraphic.get();
    // Only the visuals need a graphic; evaluateState() still fires onStateChanged without one.
    if (!graphic) {
        return;
    }
    switch (transition) {
    case Transition::ColorTint: {
        // The multiplier applies to alpha as well; the clamp then limits each channel, so 0.8
        // times 1.5 ends at 1.
        glm::vec4 colour = colors.colorFor(state) * colors.colorMultiplier;
        colour = glm::clamp(colour, glm::vec4(0.0f), glm::vec4(1.0f));
        graphic->crossFadeColor(colour, instant ? 0.0f : colors.fadeDuration, true, true);
        break;
    }
    case Transition::SpriteSwap:
        // Only an Image can swap sprites; any other graphic is left as it is.
        if (auto* image = dynamic_cast<Image*>(graphic)) {
            switch (state) {
            case SelectionState::Highlighted:
                image->overrideSprite = spriteState.highlightedSprite;
                break;
            case SelectionState::Pressed:
                image->overrideSprite = spriteState.pressedSprite;
                break;
            case SelectionState::Selected:
                image->overrideSprite = spriteState.selectedSprite;
                break;
            case SelectionState::Disabled:
                image->overrideSprite = spriteState.disabledSprite;
                break;
            case SelectionState::Normal:
                image->overrideSprite = nullptr;
                break;
            }
        }
        break;
    case Transition::None:
    case Transition::Animation:
        break;
    }
}

// Returns the best neighbour in the given direction, or null when there is none, when this object
// has no rectangle, or when its navigation mode rules the direction out.
Selectable* Selectable::findSelectable(MoveDirection direction) const {
    const auto* rect = sceneObject().getComponent<RectTransform>();
    if (!rect) {
        return nullptr;
    }
    // Centres are compared in the space of screenRect(), where y grows upwards, so Up is +1.
    const glm::vec2 from = rect->screenRect().centre();
    glm::vec2 dir{0.0f};
    switch (direction) {
    case MoveDirection::Left:
        dir = {-1, 0};
        break;
    case MoveDirection::Right:
        dir = {1, 0};
        break;
    case MoveDirection::Up:
        dir = {0, 1};
        break;
    case MoveDirection::Down:
        dir = {0, -1};
        break;
    }
    const bool horizontalMove = dir.x != 0.0f;
    if ((navigation == NavigationMode::Horizontal && !horizontalMove) ||
        (navigation == NavigationMode::Vertical && horizontalMove) ||
        navigation == NavigationMode::None) {
        return nullptr;
    }
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* other : all()) {
        // The shared list is narrowed to this world, to objects that can be used and to those that
        // take part in navigation.
        if (other == this || &other->world() != &world() || !other->isInteractable() ||
            other->navigation == NavigationMode::None) {
            continue;
        }
        const auto* otherRect = other->sceneObject().getComponent<RectTransform>();
        if (!otherRect) {
            continue;
        }
        const glm::vec2 offset = otherRect->screenRect().centre() - from;
        const float along = offset.x * dir.x + offset.y * dir.y;
        // The dot product is zero or less for whatever lies level with or behind this object.
        if (along <= 0.0f) {
            continue;
        }
        // Straight ahead first: distance, with sideways distance counted twice.
        const float across = std::abs(offset.x * dir.y - offset.y * dir.x);
        // Moving right, a neighbour at offset (100, 0) scores 100 and beats one at (60, 30), which
        // scores 60 + 2 * 30 = 120.
        const float score = along + 2.0f * across;
        // On equal scores the one found first, which was enabled earlier, is kept.
        if (score < bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

// ---- button

unsigned Button::handledUiEvents() const {
    // The base events stay in the mask; without them hover, press and selection would not be
    // tracked.
    return Selectable::handledUiEvents() | kPointerClick | kSubmit;
}

// Clicks and submits both pass through here, so a disabled or non-interactable button fires from
// neither.
void Button::press() {
    if (isActiveAndEnabled() && isInteractable()) {
        onClick.invoke();
    }
}

void Button::onPointerClick(PointerEventData&) {
    press();
}

void Button::onSubmit() {
    press();
}

// ---- toggle

unsigned Toggle::handledUiEvents() const {
    return Selectable::handledUiEvents() | kPointerClick | kSubmit;
}

void Toggle::onEnable() {
    Selectable::onEnable();
    if (ToggleGroup* g = group.get()) {
        // The toggle joins its group before the check below, and if it is on it switches the
        // others off. When several start on, the last one enabled wins.
        g->m_toggles.emplace_back(this);
        if (isOn) {
            g->notifyOn(*this);
        }
    }
    showGraphic(true);
}

void Toggle::onDisable() {
    if (ToggleGroup* g = group.get()) {
        // Only the group set at this moment is searched, so it has to be the one joined in
        // onEnable().
        std::erase_if(g->m_toggles, [this](const Ref<Toggle>& t) { return t.get() == this; });
    }
    Selectable::onDisable();
}

void Toggle::setIsOn(bool value) {
    set(value, true);
}
void Toggle::setIsOnWithoutNotify(bool value) {
    set(value, false);
}

void Toggle::set(bool value, bool notify) {
    ToggleGroup* g = group.get();
    if (isOn == value) {
        return;
    }
    // Applies only to an active toggle, since only those are listed in the group.
    if (!value && g && !g->allowSwitchOff && isActiveAndEnabled()) {
        // The group's last toggle that is on stays on.
        bool otherOn = false;
        for (const Ref<Toggle>& t : g->m_toggles) {
            otherOn = otherOn || (t.get() && t.get() != this && t->isOn);
        }
        if (!otherOn) {
            return;
        }
    }
    // Set before the group is told, so listeners of the toggles going off already see this one on.
    // Its own event comes last, when the others are off.
    isOn = value;
    if (value && g && isActiveAndEnabled()) {
        g->notifyOn(*this);
    }
    showGraphic(false);
    // The flag covers this toggle's own event only; toggles switched off by notifyOn() report
    // their change either way.
    if (notify) {
        onValueChanged.invoke(isOn);
    }
}

void Toggle::showGraphic(bool instant) {
    if (Graphic* check = graphic.get()) {
        // The mark is hidden by fading its alpha to 0, not by disabling it; the fade takes a tenth
        // of a second unless instant.
        check->crossFadeColor({1, 1, 1, isOn ? 1.0f : 0.0f}, instant ? 0.0f : 0.1f, true, true);
    }
}

void Toggle::onPointerClick(PointerEventData&) {
    onSubmit();
}

void Toggle::onSubmit() {
    if (isActiveAndEnabled() && isInteractable()) {
        setIsOn(!isOn);
    }
}

bool ToggleGroup::anyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(),
                       [](const Ref<Toggle>& t) { return t.get() && t->isOn; });
}

void ToggleGroup::setAllTogglesOff() {
    const bool allow = allowSwitchOff;
    // Lifted for the length of the loop, because set() would otherwise refuse to switch off the
    // last toggle that is on. The old setting is put back afterwards.
    allowSwitchOff = true;
    for (const Ref<Toggle>& t : m_toggles) {
        if (Toggle* toggle = t.get()) {
            toggle->setIsOn(false);
        }
    }
    allowSwitchOff = allow;
}

// Switches off every other toggle in the group. It writes isOn directly instead of going through
// set(), so neither the last-one-on rule nor a further group call comes into play.
void ToggleGroup::notifyOn(Toggle& on) {
    for (const Ref<Toggle>& t : m_toggles) {
        if (Toggle* toggle = t.get(); toggle && toggle != &on && toggle->isOn) {
            toggle->isOn = false;
            toggle->showGraphic(false);
            toggle->onValueChanged.invoke(false);
        }
    }
}

// ---- slider

unsigned Slider::handledUiEvents() const {
    return Selectable::handledUiEvents() | kDrag | kMove;
}

// Sets the stored value again, which fits it to the current bounds and lays out fill and handle
// without an event.
void Slider::onEnable() {
    Selectable::onEnable();
    set(m_value, false);
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero. Swapped bounds work too: from 10 to 0, a value of 2.5
    // gives 0.75.
    return maxValue == minValue
               ? 0.0f
               : std::clamp((m_value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float value) {
    setValue(minValue + (maxValue - minValue) * value);
}
void Slider::setValue(float value) {
    set(value, true);
}
void Slider::setValueWithoutNotify(float value) {
    set(value, false);
}

// All value changes come through here. A value that is not finite keeps the current one, and the
// bounds are sorted first because std::clamp needs the lower one before the higher.
void Slider::set(float value, bool notify) {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    float clamped = std::isfinite(value) ? std::clamp(value, lo, hi) : m_value;
    if (wholeNumbers) {
        clamped = std::round(clamped);
    }
    // Compared before the assignment, so setting the same value again raises no event.
    const bool changed = clamped != m_value;
    m_value = clamped;
    // Runs even for an unchanged value, since bounds or direction may have changed, and before the
    // event, so listeners find the layout up to date.
    updateVisuals();
    if (changed && notify) {
        onValueChanged.invoke(m_value);
    }
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        // Only anchors on the sliding axis are written. At 0.3 a normal fill spans 0 to 0.3 and a
        // reversed one 0.7 to 1; a reversed handle has both anchors at 0.7.
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        handle->anchorMin[axis] = reversed ? 1.0f - t : t;
        handle->anchorMax[axis] = handle->anchorMin[axis];
    }
}

void Slider::setFromPointer(glm::vec2 screen) {
    const RectTransform* area = nullptr;
    if (const RectTransform* handle = handleRect.get()) {
        // The handle's anchors are fractions of its parent, so the pointer is measured against
        // that same rectangle. Without a handle or a parent rectangle the slider's own is used.
        area = handle->parentRect();
    }
    if (!area) {
        area = sceneObject().getComponent<RectTransform>();
    }
    if (!area) {
        return;
    }
    const Rect r = area->screenRect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float length = vertical ? r.height : r.width;
    // An area without length can't be turned into a fraction, so the value stays.
    if (length <= 0.0f) {
        return;
    }
    float t = vertical ? (screen.y - r.y) / length : (screen.x - r.x) / length;
    // A pointer dragged beyond the area holds the value at that end.
    t = std::clamp(t, 0.0f, 1.0f);
    setNormalizedValue(reversed ? 1.0f - t : t);
}

// The base call comes first to record the press; then the value jumps to the pressed point without
// waiting for a drag.
void Slider::onPointerDown(PointerEventData& data) {
    Selectable::onPointerDown(data);
    if (isInteractable()) {
        setFromPointer(data.position);
    }
}

void Slider::onPointerUp(PointerEventData& data) {
    Selectable::onPointerUp(data);
    // Fires on each release, whether or not the value changed or the slider is interactable.
    onPointerReleased.invoke();
}

void Slider::onDrag(PointerEventData& data) {
    if (isInteractable()) {
        setFromPointer(data.position);
    }
}

// Returns whether the slider took the move. Moves across its axis give false, while a move along
// it gives true even when the value is already at its end.
bool Slider::onMove(MoveDirection move) {
    if (!isInteractable()) {
        return false;
    }
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float step = 0;
    if (!vertical && (move == MoveDirection::Left || move == MoveDirection::Right)) {
        step = move == MoveDirection::Right ? 1.0f : -1.0f;
    } else if (vertical && (move == MoveDirection::Up || move == MoveDirection::Down)) {
        step = move == MoveDirection::Up ? 1.0f : -1.0f;
    } else {
        return false;
    }
    // The step follows the picture, not the value: on a right-to-left slider, Right lowers the
    // value and the handle goes right.
    if (reversed) {
        step = -step;
    }
    // A tenth of the range, so 5 for 0 to 50. Whole-number sliders step by 1, because a tenth of 0
    // to 3 would round back to the old value.
    const float amount = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    setValue(m_value + step * amount);
    return true;
}

} // namespace engine::ui
