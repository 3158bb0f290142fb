#pragma once
// The base of every configurator panel (colour swatches, text list, dimension steppers): entries
// addressed by their item id, selected, clicked and made available from code, and one event for
// the entry a user (or a programmatic selection) picks.
//
//     UIConfigurationPanelItem& panel = ...;        // a UIColorPanel, UIListPanel, UIScalingMenu
//     panel._onChangedElement.addListener([](const std::string& itemID) { ... });
//     panel.ActivateItem("oak", false);            // not available in this configuration
//     panel.SelectItem("walnut", true);            // raises _onChangedElement("walnut")
//
// panelIdentifier is empty for colour and list panels (their registry knows their id) and the
// menu id for scaling panels.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace Brenvik::UI {

class UIConfigurationPanelItem : public engine::Component {
public:
    std::string panelIdentifier;
    // The item id of the entry that became the current one.
    engine::Event<const std::string&> _onChangedElement;

    virtual void SelectItem(const std::string& itemID, bool doSelect) = 0;
    virtual void ClickItem(const std::string& itemID) = 0;
    virtual void ActivateItem(const std::string& itemID, bool setActive) = 0;
};


} // namespace Brenvik::UI
