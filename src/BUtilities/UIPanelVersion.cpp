#include "BUtilities/UIPanelVersion.h"

#include "BUtilities/ApplicationHelper.h"
#include "BUtilities/ComponentHelper.h"
#include "BUtilities/StringFormat.h"

namespace Brenvik::BUtilities {

void UIPanelVersion::onStart() {
    engine::ui::Text* text = _uiTextVersion.get();
    if (!text) {
        return;
    }
    const auto& info = Brenvik::BUtilities::ApplicationHelper::GetApplicationInfo();
    text->setText(Brenvik::BUtilities::FormatComposite(
        _sVersionString, {info.VersionMajor(), info.VersionMinor(), info.BuildNumber()}));
    Brenvik::BUtilities::ComponentHelper::DestroyEmptySceneObject(this, true);
}

} // namespace Brenvik::BUtilities
