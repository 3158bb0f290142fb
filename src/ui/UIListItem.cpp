/*
 * Cases a name by the flags set at the time of the call and writes it to every linked text, so a
 * later flag change shows only after the next ItemName.
 */
#include "ui/UIListItem.h"
#include "ui/UITextTools.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "ui/UIConfigurationPanelItem.h"

namespace Brenvik::UI {

void UIListItem::ItemName(const std::string& name) {
    const std::string shown = ApplyCase(name, UpperCase, LowerCase);
    for (const auto& ref : txtNames) {
        if (engine::ui::Text* text = ref.get()) {
            text->setText(shown);
        }
    }
}

void UIListItem::ActivateNextSymbol(bool flag) {
    if (engine::SceneObject* symbol = goNextSymbol.get()) {
        symbol->setActive(flag);
    }
}

} // namespace Brenvik::UI
