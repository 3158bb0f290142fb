// Registers the component types of the UI state toolkit: binary states and groups, multi-state
// buttons, transitions, colour schemes and the UI input blocking.
#include "BUI/BinaryState.h"
#include "BUI/ColorScheme.h"
#include "BUI/UIMultiStateButton.h"
#include "BUI/UIRaycaster.h"
#include "BUI/UITransitions.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/DataAsset.h"

namespace Brenvik::Zelvar {

// Enters the toolkit from which the menus' buttons are built: states, the groups that limit them,
// buttons with several states, and the transitions and colours that follow a state. The types are
// joined in scene data, where a state's event fields can be bound to handler methods registered
// here by name. One type, ColorSchemeAsset, is a data asset and goes to the global asset registry,
// so it is not tied to the registry passed in. The string "Press" stands for the lower-case member
// press, so bindings must use the capital.
void RegisterUIComponents(engine::ComponentRegistry& registry) {
    using namespace BUI;

    // The check event and the changed event are separate fields, so a listener can answer whether
    // a change is allowed without also reacting to it. SetState1Active and SetState0Active name
    // their state, which lets a binding choose one by method name.
    registry.add<BinaryState>("BinaryState")
        .field("_sName", &BinaryState::_sName)
        .field("_eInfoState", &BinaryState::_eInfoState)
        .field("_onStateChangeableCheck", &BinaryState::_onStateChangeableCheck)
        .field("_onStateChanged", &BinaryState::_onStateChanged)
        .field("_onStateActivate", &BinaryState::_onStateActivate)
        .field("_onStateNotActive", &BinaryState::_onStateNotActive)
        .method("SetState", &BinaryState::SetState)
        .method("SetState1Active", &BinaryState::SetState1Active)
        .method("SetState0Active", &BinaryState::SetState0Active);
    // The two handlers match the check and changed events of BinaryState, and both have to be
    // bound for a state that belongs to a group. The upper and lower limits are independent
    // fields: with a maximum of 1 and a minimum of 1, the data asks for exactly one active state.
    registry.add<BinaryStateGroup>("BinaryStateGroup")
        .field("_iCountStatesActiveSimultaneously",
               &BinaryStateGroup::_iCountStatesActiveSimultaneously)
        .field("_iCountStatesActiveSimultaneouslyMin",
               &BinaryStateGroup::_iCountStatesActiveSimultaneouslyMin)
        .field("_onStateChangeHandled", &BinaryStateGroup::_onStateChangeHandled)
        .method("HandleBinaryStateChanged", &BinaryStateGroup::HandleBinaryStateChanged)
        .method("HandleBinaryStateChangeableCheck",
                &BinaryStateGroup::HandleBinaryStateChangeableCheck);
    // The states to initialize are a list in the data, so a newly added state has to be entered
    // there too.
    registry.add<BinaryStateInitialize>("BinaryStateInitialize")
        .field("_states", &BinaryStateInitialize::_states);
    // Uses the same handler name as BinaryStateGroup, but the pointer is to this type's own
    // method. The mapping from binary state to button state is data, which keeps the two
    // numberings independent.
    registry
        .add<BinaryStateChangeHandlerSetMultiStateButton>(
            "BinaryStateChangeHandlerSetMultiStateButton")
        .field("_uiButton", &BinaryStateChangeHandlerSetMultiStateButton::_uiButton)
        .field("_binaryStateToButtonStateMappings",
               &BinaryStateChangeHandlerSetMultiStateButton::_binaryStateToButtonStateMappings)
        .method("HandleBinaryStateChanged",
                &BinaryStateChangeHandlerSetMultiStateButton::HandleBinaryStateChanged);
    // Two flags cover the enable and disable cases separately, so the data can set the same value
    // for both or reverse the usual sense.
    registry.add<SetInteractableOnState>("SetInteractableOnState")
        .field("_selectable", &SetInteractableOnState::_selectable)
        .field("_bInteractableOnEnable", &SetInteractableOnState::_bInteractableOnEnable)
        .field("_bInteractableOnDisable", &SetInteractableOnState::_bInteractableOnDisable);

    // Both _iStateInitial and _iState are registered, so the starting state and the current one
    // can each be given in data. SetState, StateForce and StateNoEvent are three distinct entries;
    // a binding that should not raise events has to name the last one.
    registry.add<UIMultiStateButton>("UIMultiStateButton")
        .field("_eUIMultiStateButtonStartState",
               &UIMultiStateButton::_eUIMultiStateButtonStartState)
        .field("_iStateInitial", &UIMultiStateButton::_iStateInitial)
        .field("_states", &UIMultiStateButton::_states)
        .field("_iState", &UIMultiStateButton::_iState)
        .field("_uiButton", &UIMultiStateButton::_uiButton)
        .field("_mode", &UIMultiStateButton::_mode)
        .field("_onStateChangeRequest", &UIMultiStateButton::_onStateChangeRequest)
        .field("_onStateChangedEvent", &UIMultiStateButton::_onStateChangedEvent)
        .method("SetState", &UIMultiStateButton::SetState)
        .method("StateForce", &UIMultiStateButton::StateForce)
        .method("StateNoEvent", &UIMultiStateButton::StateNoEvent)
        .method("Click", &UIMultiStateButton::Click);
    // _iStatesEnabled holds the states for which the object is enabled, so renumbering a button's
    // states means revising this list as well.
    registry.add<UIMultiStateButtonEnableOnState>("UIMultiStateButtonEnableOnState")
        .field("_uiMultiStateButton", &UIMultiStateButtonEnableOnState::_uiMultiStateButton)
        .field("_go", &UIMultiStateButtonEnableOnState::_go)
        .field("_iStatesEnabled", &UIMultiStateButtonEnableOnState::_iStatesEnabled);

    // The button's own fields are the engine button's.
    registry.add<UIButtonExtendTransition>("UIButtonExtendTransition")
        .field("interactable", &UIButtonExtendTransition::interactable)
        .field("transition", &UIButtonExtendTransition::transition)
        .field("colors", &UIButtonExtendTransition::colors)
        .field("spriteState", &UIButtonExtendTransition::spriteState)
        .field("navigation", &UIButtonExtendTransition::navigation)
        .field("targetGraphic", &UIButtonExtendTransition::targetGraphic)
        .field("onClick", &UIButtonExtendTransition::onClick)
        .method("Press", &UIButtonExtendTransition::press);
    // Refresh is registered so that an event can ask for the transitions to be applied again.
    registry.add<UIMultiStateTransition>("UIMultiStateTransition")
        .field("_transitions", &UIMultiStateTransition::_transitions)
        .method("Refresh", &UIMultiStateTransition::Refresh);
    registry.add<UIMultiStateButtonMultiStateTransitionFix>(
        "UIMultiStateButtonMultiStateTransitionFix");
    // The driver is a link to another selectable, so the colours can follow a control other than
    // the object that carries this component.
    registry.add<UIMultiColorTransition>("UIMultiColorTransition")
        .field("_uiSelectableDriver", &UIMultiColorTransition::_uiSelectableDriver)
        .field("_state", &UIMultiColorTransition::_state)
        .field("_items", &UIMultiColorTransition::_items);

    // Registered as an asset because a colour scheme is data and not a part of a scene object. A
    // repeated call of this function would add it again to the same global registry.
    engine::DataAssetRegistry::global()
        .add<ColorSchemeAsset>("ColorSchemeAsset")
        .field("_colorSelectableNormal", &ColorSchemeAsset::_colorSelectableNormal)
        .field("_colorSelectableHighlight", &ColorSchemeAsset::_colorSelectableHighlight)
        .field("_colorSelectablePressed", &ColorSchemeAsset::_colorSelectablePressed)
        .field("_colorSelectableDisabled", &ColorSchemeAsset::_colorSelectableDisabled)
        .field("_colorGraphic", &ColorSchemeAsset::_colorGraphic);
    // Scene objects take their colours through colorSchemeLinks, which is the counterpart of the
    // asset above.
    registry.add<UIColorScheme>("UIColorScheme")
        .field("colorSchemeLinks", &UIColorScheme::colorSchemeLinks);

    registry.add<ColorBlockSourceState>("ColorBlockSourceState")
        .field("_colorDefault", &ColorBlockSourceState::_colorDefault)
        .field("_sourceColors", &ColorBlockSourceState::_sourceColors);

    // Needs no settings, so the name alone is registered.
    registry.add<UIRaycaster>("UIRaycaster");
    // Register and Unregister are the component's own methods, offered to events and not called
    // here. With _bRegisterOnStart off in the data, an event can do the registering instead.
    registry.add<UIBlockable>("UIBlockable")
        .field("_bRegisterOnStart", &UIBlockable::_bRegisterOnStart)
        .method("Register", &UIBlockable::Register)
        .method("Unregister", &UIBlockable::Unregister);
}

} // namespace Brenvik::Zelvar
