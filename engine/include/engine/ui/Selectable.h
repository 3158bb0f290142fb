#pragma once
// Interactive widgets: the selectable base with its colour-block transitions, and the button,
// toggle and slider on top of it.
//
//     auto& button = object.addComponent<engine::ui::Button>();
//     button.targetGraphic = &object.addComponent<engine::ui::Image>();
//     button.onClick.addListener([] { save(); });
//     button.colors.fadeDuration = 0.1f;   // highlighted / pressed / disabled tints fade
//     toggle.setIsOn(true);                // raises onValueChanged, as a click would
//     slider.setValueWithoutNotify(0.5f);  // changes nothing else
//
// Selection state: Disabled when not interactable (itself or a canvas group above), else
// Pressed while the pointer that pressed it is held over it, Highlighted while the pointer is
// over it, Selected while it has the keyboard focus, Normal otherwise. Each change of state calls
// onStateChanged (and doStateTransition, which subclasses may extend) and, with the ColorTint
// transition, fades the target graphic's tint to that state's colour × colorMultiplier over
// fadeDuration real seconds (immediately when the change is instant: on enable). SpriteSwap sets
// the target image's override sprite to the state's sprite.
//
// A programmatic change goes through the same path as the user's: Button::press() raises
// onClick as a click does, Toggle::setIsOn and Slider::setValue raise onValueChanged when the
// value changes (use the …WithoutNotify forms to set without events).

#include "engine/core/Event.h"
#include "engine/scene/BoundEvent.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

#include <memory>
#include <vector>

namespace engine::ui {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
ENGINE_REFLECT_ENUM(SelectionState, Normal, Highlighted, Pressed, Selected, Disabled)
enum class Transition { None, ColorTint, SpriteSwap, Animation };
ENGINE_REFLECT_ENUM(Transition, None, ColorTint, SpriteSwap, Animation)
enum class NavigationMode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3 };
ENGINE_REFLECT_ENUM(NavigationMode, None, Horizontal, Vertical, Automatic)

struct ColorBlock {
    glm::vec4 normalColor{1, 1, 1, 1};
    glm::vec4 highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    glm::vec4 pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    glm::vec4 selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
    glm::vec4 disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    glm::vec4 colorFor(SelectionState state) const;
    static const FieldTable<ColorBlock>& fieldTable();
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
    static const FieldTable<SpriteState>& fieldTable();
};

class Selectable : public Component, public UiEventHandler {
public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    NavigationMode navigation = NavigationMode::Automatic;
    Ref<Graphic> targetGraphic;

    Event<SelectionState> onStateChanged;

    bool isInteractable() const;
    void setInteractable(bool value);
    SelectionState currentState() const { return m_state; }
    // Gives this the keyboard focus.
    void select();
    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }

    // Every enabled selectable, in the order they were enabled (navigation walks them).
    static const std::vector<Selectable*>& all();
    // The interactable selectable nearest in a direction from this one's centre, or null.
    Selectable* findSelectable(MoveDirection direction) const;

    unsigned handledUiEvents() const override;
    void onPointerEnter(PointerEventData&) override;
    void onPointerExit(PointerEventData&) override;
    void onPointerDown(PointerEventData&) override;
    void onPointerUp(PointerEventData&) override;
    void onSelect() override;
    void onDeselect() override;

    const char* typeName() const override { return "Selectable"; }

protected:
    void onEnable() override;
    // Shows the state in the colours as set up after the component was added.
    void onStart() override;
    void onDisable() override;
    void onUpdate() override;
    // Called on every change of state; instant on enable and disable.
    virtual void doStateTransition(SelectionState state, bool instant);
    void evaluateState(bool instant);

private:
    SelectionState m_state = SelectionState::Normal;
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_hasSelection = false;
    bool m_transitionDone = false;
};

class Button : public Selectable {
public:
    BoundEvent<> onClick;
    // Raises onClick as a click does (when active and interactable).
    void press();

    unsigned handledUiEvents() const override;
    void onPointerClick(PointerEventData&) override;
    void onSubmit() override;
    const char* typeName() const override { return "Button"; }
};

class ToggleGroup;

class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<Graphic> graphic; // the check mark, faded in while on
    Ref<ToggleGroup> group;
    BoundEvent<bool> onValueChanged;

    void setIsOn(bool value);
    void setIsOnWithoutNotify(bool value);

    unsigned handledUiEvents() const override;
    void onPointerClick(PointerEventData&) override;
    void onSubmit() override;
    const char* typeName() const override { return "Toggle"; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void set(bool value, bool notify);
    void showGraphic(bool instant);
    friend class ToggleGroup;
};

// At most one of its toggles is on; with allowSwitchOff false, one stays on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    bool anyTogglesOn() const;
    void setAllTogglesOff();
    const char* typeName() const override { return "ToggleGroup"; }

private:
    friend class Toggle;
    void notifyOn(Toggle& toggle);
    std::vector<Ref<Toggle>> m_toggles;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
ENGINE_REFLECT_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// A value between minValue and maxValue set by dragging along the handle's area (the parent of
// handleRect, else the slider's own rectangle); the fill stretches from the start to the value.
class Slider : public Selectable {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float m_value = 0.0f;
    BoundEvent<float> onValueChanged;
    // The pointer that pressed the slider was released.
    Event<> onPointerReleased;

    float value() const { return m_value; }
    void setValue(float value);
    void setValueWithoutNotify(float value);
    float normalizedValue() const;
    void setNormalizedValue(float value);

    unsigned handledUiEvents() const override;
    void onPointerDown(PointerEventData&) override;
    void onPointerUp(PointerEventData&) override;
    void onDrag(PointerEventData&) override;
    bool onMove(MoveDirection direction) override;
    const char* typeName() const override { return "Slider"; }

protected:
    void onEnable() override;

private:
    void set(float value, bool notify);
    void updateVisuals();
    void setFromPointer(glm::vec2 screen);
};

} // namespace engine::ui
