#pragma once
// Press and hover transitions beyond a button's own target graphic.
//
// UIButtonExtendTransition is a Button that reports each change of its selection state after
// its own transition. UIMultiStateTransition, beside it, plays such changes on further graphics
// (colour tint, picture swap or animation triggers per item, colours optionally taken from a
// colour scheme); UIMultiStateButtonMultiStateTransitionFix re-applies the current transition
// after a multi-state button shows another state, so the newly shown objects get the colours.
// UIMultiColorTransition follows the pointer (enter, exit, down, up) itself and fades several
// graphics to a scheme's colours, with a control as the driver of interactability and fade time.
//
//     auto& button = object.addComponent<UIButtonExtendTransition>();
//     auto& more = object.addComponent<UIMultiStateTransition>();
//     more._transitions.push_back({.m_TargetGraphic = &icon});   // tinted like the button
//
// Fades run in real seconds, whatever the time scale.

#include "BUI/ColorScheme.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
}

namespace Brenvik::BUI {

class UIMultiStateButton;

// The selection states a button reports (keyboard focus counts as Highlighted).
enum class SelectionStatePublic { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };
ENGINE_REFLECT_ENUM(SelectionStatePublic, Normal, Highlighted, Pressed, Disabled)

SelectionStatePublic ToPublic(engine::ui::SelectionState state);

class UIButtonExtendTransition : public engine::ui::Button {
public:
    engine::Event<UIButtonExtendTransition&, SelectionStatePublic> _onSelectionStateChanged;
    const char* typeName() const override { return "UIButtonExtendTransition"; }

protected:
    void doStateTransition(engine::ui::SelectionState state, bool instant) override;
};

struct AnimationTriggers {
    std::string m_NormalTrigger = "Normal";
    std::string m_HighlightedTrigger = "Highlighted";
    std::string m_PressedTrigger = "Pressed";
    std::string m_DisabledTrigger = "Disabled";
    static const engine::FieldTable<AnimationTriggers>& fieldTable();
};

// One further graphic's transition settings.
struct StateTransitionItem {
    engine::ui::Transition m_Transition = engine::ui::Transition::ColorTint;
    engine::Ref<engine::ui::Graphic> m_TargetGraphic;
    engine::ui::ColorBlock m_Colors;
    engine::ui::SpriteState m_SpriteState;
    engine::Ref<engine::Animator> m_Animator;
    AnimationTriggers m_AnimationTriggers;
    UIColorSchemeLink _uiColorSchemeLink;

    void DoStateTransition(SelectionStatePublic state, bool instant) const;
    static const engine::FieldTable<StateTransitionItem>& fieldTable();
};

class UIMultiStateTransition : public engine::Component {
public:
    std::vector<StateTransitionItem> _transitions;
    SelectionStatePublic stateCurrent = SelectionStatePublic::Normal;

    void ApplyState(SelectionStatePublic state, bool instant = false);
    // Re-applies stateCurrent.
    void Refresh();
    const char* typeName() const override { return "UIMultiStateTransition"; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Ref<UIButtonExtendTransition> _button;
    engine::ListenerId _listener = 0;
};

class UIMultiStateButtonMultiStateTransitionFix : public engine::Component {
public:
    engine::Ref<UIMultiStateTransition> _uiMultiStateTransition;
    const char* typeName() const override { return "UIMultiStateButtonMultiStateTransitionFix"; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Ref<UIMultiStateButton> _button;
    engine::ListenerId _listener = 0;
};

enum class SelectableState {
    Normal = 0,
    Highlighted = 1,
    PressedIn = 2,
    PressedOut = 3,
    Disabled = 4
};
ENGINE_REFLECT_ENUM(SelectableState, Normal, Highlighted, PressedIn, PressedOut, Disabled)

struct UIMultiColorTransitionItem {
    engine::Ref<engine::ui::Graphic> _uiGraphic;
    std::shared_ptr<ColorSchemeAsset> _colorSchemeAsset;
    glm::vec4 _colorOriginal{1.0f};
    static const engine::FieldTable<UIMultiColorTransitionItem>& fieldTable();
};

class UIMultiColorTransition : public engine::Component, public engine::ui::UiEventHandler {
public:
    engine::Ref<engine::ui::Selectable> _uiSelectableDriver;
    std::vector<UIMultiColorTransitionItem> _items;

    SelectableState State() const { return _state; }
    // Disabled whatever is asked while the object is inactive or the driver not interactable.
    void SetState(SelectableState state);

    unsigned handledUiEvents() const override;
    void onPointerEnter(engine::ui::PointerEventData&) override;
    void onPointerExit(engine::ui::PointerEventData&) override;
    void onPointerDown(engine::ui::PointerEventData&) override;
    void onPointerUp(engine::ui::PointerEventData&) override;

    const char* typeName() const override { return "UIMultiColorTransition"; }

    SelectableState _state = SelectableState::Normal;

protected:
    void onStart() override;
    void onDestroy() override;
};

} // namespace Brenvik::BUI
