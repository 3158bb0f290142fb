/*
 * Writes a headline in the case its flags ask for at the time of the call, and falls back to its
 * own object when no content area is set.
 */
#include "ui/UIPropertyPanel.h"
#include "ui/UITextTools.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "ui/UIConfigurationPanelItem.h"

namespace Brenvik::UI {

void UIPropertyPanel::Headline(const std::string& text) {
    if (engine::ui::Text* headline = txtHeadline.get()) {
        headline->setText(ApplyCase(text, UpperCase, LowerCase));
    }
}

engine::SceneObject& UIPropertyPanel::Content() const {
    engine::SceneObject* area = content.get();
    return area ? *area : sceneObject();
}

} // namespace Brenvik::UI
