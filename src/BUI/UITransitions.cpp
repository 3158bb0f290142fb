/*
 * Carries a control's selection state over to further graphics, sprites and animators.
 * UIButtonExtendTransition publishes each state change of its button; UIMultiStateTransition
 * receives it and has every StateTransitionItem show that state by tint, sprite or trigger. It
 * remembers the last state, so the fix component can ask for it again when a multi-state button
 * has swapped the visible objects. UIMultiColorTransition is independent of that chain: it follows
 * pointer events itself and fades its graphics to colours from their schemes. Components that
 * subscribe do so in onStart and unsubscribe in onDestroy, because their listeners capture this.
 */
#include "BUI/UITransitions.h"

#include "BUI/UIMultiStateButton.h"
#include "BUtilities/ComponentHelper.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/ui/Graphic.h"

namespace Brenvik::BUI {

namespace {

// A one-shot component goes: its object too when that is childless and carries nothing else,
// else the component alone.
void removeSelf(engine::Component& component) {
    // With children present only the component may go, since destroying the object would take the
    // children with it.
    if (component.sceneObject().transform().childCount() > 0) {
        component.world().destroy(component);
    } else {
        BUtilities::ComponentHelper::DestroyEmptySceneObject(&component, true);
    }
}

} // namespace

SelectionStatePublic ToPublic(engine::ui::SelectionState state) {
    switch (state) {
    case engine::ui::SelectionState::Normal:
        return SelectionStatePublic::Normal;
    case engine::ui::SelectionState::Highlighted:
    // The public states have no separate Selected, so keyboard focus looks the same as hovering.
    case engine::ui::SelectionState::Selected:
        return SelectionStatePublic::Highlighted;
    case engine::ui::SelectionState::Pressed:
        return SelectionStatePublic::Pressed;
    case engine::ui::SelectionState::Disabled:
        return SelectionStatePublic::Disabled;
    }
    // Reached only by a value outside the listed enumerators, which is treated as Normal.
    return SelectionStatePublic::Normal;
}

// ---- UIButtonExtendTransition

void UIButtonExtendTransition::doStateTransition(engine::ui::SelectionState state, bool instant) {
    // The button's own transition runs first, so listeners are called after it has reacted. The
    // instant flag is not part of the event.
    Button::doStateTransition(state, instant);
    _onSelectionStateChanged.invoke(*this, ToPublic(state));
}

// ---- StateTransitionItem

const engine::FieldTable<AnimationTriggers>& AnimationTriggers::fieldTable() {
    static const engine::FieldTable<AnimationTriggers> table = [] {
        engine::FieldTable<AnimationTriggers> t("AnimationTriggers");
        t.field("m_NormalTrigger", &AnimationTriggers::m_NormalTrigger)
            .field("m_HighlightedTrigger", &AnimationTriggers::m_HighlightedTrigger)
            .field("m_PressedTrigger", &AnimationTriggers::m_PressedTrigger)
            .field("m_DisabledTrigger", &AnimationTriggers::m_DisabledTrigger);
        return t;
    }();
    return table;
}

const engine::FieldTable<StateTransitionItem>& StateTransitionItem::fieldTable() {
    static const engine::FieldTable<StateTransitionItem> table = [] {
        using S = StateTransitionItem;
        engine::FieldTable<S> t("StateTransitionItem");
        t.field("m_Transition", &S::m_Transition)
            .field("m_TargetGraphic", &S::m_TargetGraphic)
            .field("m_Colors", &S::m_Colors)
            .field("m_SpriteState", &S::m_SpriteState)
            .field("m_Animator", &S::m_Animator)
            .field("m_AnimationTriggers", &S::m_AnimationTriggers)
            .field("_uiColorSchemeLink", &S::_uiColorSchemeLink);
        return t;
    }();
    return table;
}

// Works in two steps: the first switch picks the colour, sprite and trigger for the state, the
// second uses the one that the transition kind calls for. The item stores nothing, so the same
// state can be applied repeatedly.
void StateTransitionItem::DoStateTransition(SelectionStatePublic state, bool instant) const {
    glm::vec4 colour{0.0f, 0.0f, 0.0f, 1.0f};
    // Normal has no sprite of its own and leaves this null, so a swap back to Normal clears the
    // override that an earlier state set.
    std::shared_ptr<engine::ui::Sprite> sprite;
    std::string trigger;
    switch (state) {
    case SelectionStatePublic::Normal:
        colour = m_Colors.normalColor;
        trigger = m_AnimationTriggers.m_NormalTrigger;
        break;
    case SelectionStatePublic::Highlighted:
        colour = m_Colors.highlightedColor;
        sprite = m_SpriteState.highlightedSprite;
        trigger = m_AnimationTriggers.m_HighlightedTrigger;
        break;
    case SelectionStatePublic::Pressed:
        colour = m_Colors.pressedColor;
        sprite = m_SpriteState.pressedSprite;
        trigger = m_AnimationTriggers.m_PressedTrigger;
        break;
    case SelectionStatePublic::Disabled:
        colour = m_Colors.disabledColor;
        sprite = m_SpriteState.disabledSprite;
        trigger = m_AnimationTriggers.m_DisabledTrigger;
        break;
    }
    switch (m_Transition) {
    case engine::ui::Transition::ColorTint:
        if (engine::ui::Graphic* graphic = m_TargetGraphic.get()) {
            // The multiplier scales all four components, alpha included: a colour of (0.4, 0.4,
            // 0.4, 0.5) with multiplier 2 becomes (0.8, 0.8, 0.8, 1.0).
            graphic->crossFadeColor(colour * m_Colors.colorMultiplier,
                                    instant ? 0.0f : m_Colors.fadeDuration, true, true);
        }
        break;
    case engine::ui::Transition::SpriteSwap:
        // The cast gives null for an unset target and for a graphic that is not an image; both are
        // left alone.
        if (auto* image = dynamic_cast<engine::ui::Image*>(m_TargetGraphic.get())) {
            image->overrideSprite = sprite;
        }
        break;
    case engine::ui::Transition::Animation:
        if (engine::Animator* animator = m_Animator.get();
            animator && animator->isActiveAndEnabled() && !trigger.empty()) {
            // All four are reset before the new one is set, so a trigger still pending from a
            // quick earlier change cannot fire after it. A state without a trigger name skips the
            // whole block, resets included.
            animator->resetTrigger(m_AnimationTriggers.m_NormalTrigger);
            animator->resetTrigger(m_AnimationTriggers.m_HighlightedTrigger);
            animator->resetTrigger(m_AnimationTriggers.m_PressedTrigger);
            animator->resetTrigger(m_AnimationTriggers.m_DisabledTrigger);
            animator->setTrigger(trigger);
        }
        break;
    case engine::ui::Transition::None:
        break;
    }
}

// ---- UIMultiStateTransition

void UIMultiStateTransition::onStart() {
    auto* button = sceneObject().getComponent<UIButtonExtendTransition>();
    if (!button) {
        engine::log::warning("[UIMultiStateTransition] No UIButtonExtendTransition on " + name() +
                                 "; the transition removes itself.",
                             this);
        // Without the button there is no source of states, so the component has no work and goes.
        // The return keeps the rest of the setup from running on it.
        removeSelf(*this);
        return;
    }
    for (StateTransitionItem& item : _transitions) {
        const UIColorSchemeLink& link = item._uiColorSchemeLink;
        if (link._colorSchemeAsset) {
            if (engine::ui::Graphic* graphic = item.m_TargetGraphic.get()) {
                // White is the neutral base for a tint, so the authored colour does not mix with
                // the scheme's.
                graphic->color = glm::vec4(1.0f);
            }
        }
        // The scheme's colours are written into the item once, here, and later transitions read
        // only m_Colors. Without a scheme the block comes back unchanged. This must precede the
        // first ApplyState, which would otherwise show the old colours.
        item.m_Colors = UIHelper::GetColorSchemeColorBlockCorrected(
            item.m_Colors, link._colorSchemeAsset.get(), link._colorSchemeSet, false);
    }
    _button = button;
    _listener = button->_onSelectionStateChanged.addListener(
        [this](UIButtonExtendTransition&, SelectionStatePublic state) { ApplyState(state); });
    // No event has arrived yet, so the items are put into Normal at once and without a fade.
    ApplyState(SelectionStatePublic::Normal, true);
}

void UIMultiStateTransition::ApplyState(SelectionStatePublic state, bool instant) {
    if (sceneObject().activeInHierarchy()) {
        for (const StateTransitionItem& item : _transitions) {
            item.DoStateTransition(state, instant);
        }
    }
    // The state is recorded even when the object is inactive and nothing was drawn, so a later
    // Refresh shows the latest state and not the last visible one.
    stateCurrent = state;
}

void UIMultiStateTransition::Refresh() {
    // Applies the remembered state again although it has not changed, which is needed for targets
    // that missed it or were altered since.
    ApplyState(stateCurrent);
}

void UIMultiStateTransition::onDestroy() {
    if (UIButtonExtendTransition* button = _button.get(); button && _listener != 0) {
        button->_onSelectionStateChanged.removeListener(_listener);
    }
    _listener = 0;
}

// ---- UIMultiStateButtonMultiStateTransitionFix

void UIMultiStateButtonMultiStateTransitionFix::onStart() {
    _uiMultiStateTransition = sceneObject().getComponent<UIMultiStateTransition>();
    auto* button = sceneObject().getComponent<UIMultiStateButton>();
    // Both components must be on this same object: one reports the change, the other redraws.
    if (!_uiMultiStateTransition || !button) {
        engine::log::warning("[UIMultiStateButtonMultiStateTransitionFix] " + name() +
                                 " needs a UIMultiStateTransition and a UIMultiStateButton; "
                                 "the fix removes itself.",
                             this);
        removeSelf(*this);
        return;
    }
    _button = button;
    // UIMultiStateButton switches its objects before it raises this event, so the refresh reaches
    // those of the new state when they are already active. StateNoEvent raises nothing and
    // therefore causes no refresh.
    _listener = button->_onStateChanged.addListener([this](UIMultiStateButton&, int) {
        if (UIMultiStateTransition* transition = _uiMultiStateTransition.get()) {
            transition->Refresh();
        }
    });
}

void UIMultiStateButtonMultiStateTransitionFix::onDestroy() {
    if (UIMultiStateButton* button = _button.get(); button && _listener != 0) {
        button->_onStateChanged.removeListener(_listener);
    }
    _listener = 0;
}

// ---- UIMultiColorTransition

const engine::FieldTable<UIMultiColorTransitionItem>& UIMultiColorTransitionItem::fieldTable() {
    static const engine::FieldTable<UIMultiColorTransitionItem> table = [] {
        using S = UIMultiColorTransitionItem;
        engine::FieldTable<S> t("UIMultiColorTransitionItem");
        t.field("_uiGraphic", &S::_uiGraphic)
            .field("_colorSchemeAsset", &S::_colorSchemeAsset)
            .field("_colorOriginal", &S::_colorOriginal);
        return t;
    }();
    return table;
}

void UIMultiColorTransition::SetState(SelectableState state) {
    engine::ui::Selectable* driver = _uiSelectableDriver.get();
    // An inactive object or a driver that cannot be used overrides the requested state. Disabled
    // is then what gets stored, so a press in progress is forgotten: the next enter asks for
    // Highlighted, not PressedIn.
    if (!sceneObject().activeInHierarchy() || (driver && !driver->isInteractable())) {
        state = SelectableState::Disabled;
    }
    _state = state;
    // The fade time comes from the driving control; without a driver, changes are immediate.
    const float fade = driver ? driver->colors.fadeDuration : 0.0f;
    for (const UIMultiColorTransitionItem& item : _items) {
        engine::ui::Graphic* graphic = item._uiGraphic.get();
        const ColorSchemeAsset* scheme = item._colorSchemeAsset.get();
        // An item needs both a graphic and a scheme; one lacking either is skipped, and the others
        // still change.
        if (!graphic || !scheme) {
            continue;
        }
        switch (state) {
        case SelectableState::Normal:
            graphic->crossFadeColor(scheme->_colorSelectableNormal, fade, true, true);
            break;
        case SelectableState::PressedIn:
            graphic->crossFadeColor(scheme->_colorSelectablePressed, fade, true, true);
            break;
        case SelectableState::Highlighted:
        // PressedOut means the press began here but the pointer has moved off. It looks
        // highlighted, yet stays a state of its own so that the pointer's return can be told from
        // a plain hover.
        case SelectableState::PressedOut:
            graphic->crossFadeColor(scheme->_colorSelectableHighlight, fade, true, true);
            break;
        case SelectableState::Disabled:
            // Disabling ignores the driver's fade time and shows at once.
            graphic->crossFadeColor(scheme->_colorSelectableDisabled, 0.0f, true, true);
            break;
        }
    }
}

unsigned UIMultiColorTransition::handledUiEvents() const {
    return engine::ui::kPointerEnter | engine::ui::kPointerExit | engine::ui::kPointerDown |
           engine::ui::kPointerUp;
}

void UIMultiColorTransition::onPointerEnter(engine::ui::PointerEventData&) {
    // Returning during a held press resumes it. Down, exit, enter runs PressedIn, PressedOut,
    // PressedIn, while an enter from Normal gives Highlighted.
    SetState(_state == SelectableState::PressedOut ? SelectableState::PressedIn
                                                   : SelectableState::Highlighted);
}

void UIMultiColorTransition::onPointerExit(engine::ui::PointerEventData&) {
    // Leaving during a press keeps it pending as PressedOut; leaving in any other state ends in
    // Normal.
    SetState(_state == SelectableState::PressedIn ? SelectableState::PressedOut
                                                  : SelectableState::Normal);
}

void UIMultiColorTransition::onPointerDown(engine::ui::PointerEventData&) {
    SetState(SelectableState::PressedIn);
}

void UIMultiColorTransition::onPointerUp(engine::ui::PointerEventData&) {
    // A release outside, from PressedOut, goes to Normal because the pointer is no longer over the
    // element. A release inside goes to Highlighted because it still is.
    SetState(_state == SelectableState::PressedOut ? SelectableState::Normal
                                                   : SelectableState::Highlighted);
}

void UIMultiColorTransition::onStart() {
    for (UIMultiColorTransitionItem& item : _items) {
        if (engine::ui::Graphic* graphic = item._uiGraphic.get()) {
            // Taken before the first SetState so that onDestroy can put it back. It overwrites
            // whatever value the field held for an item that has a graphic.
            item._colorOriginal = graphic->color;
        }
    }
    SetState(SelectableState::Normal);
}

void UIMultiColorTransition::onDestroy() {
    for (const UIMultiColorTransitionItem& item : _items) {
        if (engine::ui::Graphic* graphic = item._uiGraphic.get()) {
            graphic->color = item._colorOriginal;
            // Restoring the colour alone would leave the last state's tint in place, so the tint
            // is also set back to white, with no fade because this component is going away.
            graphic->crossFadeColor(glm::vec4(1.0f), 0.0f, true, true);
        }
    }
}

} // namespace Brenvik::BUI
