#pragma once
// Shows the build's version in a text widget when it starts, then removes itself.

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

#include <string>

namespace Brenvik::BUtilities {

class UIPanelVersion : public engine::Component {
public:
    const char* typeName() const override { return "UIPanelVersion"; }

    // Set in the scene.
    engine::Ref<engine::ui::Text> _uiTextVersion;
    // Arguments: {0} major version, {1} minor version, {2} build number.
    std::string _sVersionString = "v{0}.{1} [{2}]";

protected:
    void onStart() override;
};

} // namespace Brenvik::BUtilities
