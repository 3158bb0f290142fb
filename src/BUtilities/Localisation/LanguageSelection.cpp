#include "BUtilities/Localisation/LanguageSelection.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Brenvik::BUtilities::Localisation {

void LanguageButton::Initialze(const std::string& language) {
    languageId = language;
    if (engine::ui::Text* text = languageText.get()) {
        text->setText(language);
    }
    if (!_clickHooked) {
        if (auto* button = sceneObject().getComponent<engine::ui::Button>()) {
            button->onClick.addListener([this] { SelectLanguage(); });
            _clickHooked = true;
        }
    }
}

void LanguageSelectionMenu::onStart() {
    if (engine::SceneObject* content = visualContent.get()) {
        content->setActive(false);
    }
    if (LanguageSelectionHandler* handler = languageSelectionHandler.get()) {
        _followed = handler;
        _openListener =
            handler->OpenLanguageSelection.addListener([this] { OpenLanguageSelection(); });
    }
}

void LanguageSelectionMenu::onDestroy() {
    if (LanguageSelectionHandler* handler = _followed.get()) {
        handler->OpenLanguageSelection.removeListener(_openListener);
    }
    _followed = nullptr;
}

bool LanguageSelectionMenu::IsOpen() const {
    const engine::SceneObject* content = visualContent.get();
    return content && content->activeSelf();
}

void LanguageSelectionMenu::OpenLanguageSelection() {
    if (engine::SceneObject* content = visualContent.get()) {
        content->setActive(true);
    }
    Close(false);
    LocalisationManager* manager = LocalisationManager::Instance();
    const auto ids = manager ? manager->LanguageIDsAvailable() : std::nullopt;
    engine::SceneObject* list = layoutGroup.get();
    engine::SceneObject* original = buttonTemplate.get();
    if (!ids || !list || !original) {
        engine::log::error(std::string("[LanguageSelectionMenu] Cannot list the languages: ") +
                           (!ids    ? "no languages are loaded"
                            : !list ? "the menu has no layout group"
                                    : "the menu has no button template"));
        return;
    }
    for (const std::string& id : *ids) {
        engine::SceneObject* copy = engine::instantiate(*original, &list->transform());
        LanguageButton* button = copy ? copy->getComponent<LanguageButton>() : nullptr;
        if (!button) {
            engine::log::error("[LanguageSelectionMenu] The button template has no LanguageButton");
            if (copy) {
                world().destroyImmediate(*copy);
            }
            return;
        }
        copy->setActive(true);
        button->Initialze(id);
        button->LanguageSelected.addListener(
            [this](const std::string& chosen) { LanguageButton_LanguageSelected(chosen); });
        availableLanguages.push_back(id);
        languageButtons.emplace_back(button);
    }
    if (engine::ui::Canvas* canvas = list->getComponentInParent<engine::ui::Canvas>()) {
        canvas->rebuildLayout();
    }
}

void LanguageSelectionMenu::LanguageButton_LanguageSelected(const std::string& languageId) {
    if (LocalisationManager* manager = LocalisationManager::Instance()) {
        manager->SetLanguage(languageId);
    }
    onLanguageSelected.invoke(languageId);
    Close();
    LanguageChanged.invoke();
}

void LanguageSelectionMenu::Close() {
    Close(true);
}

void LanguageSelectionMenu::Close(bool hide) {
    for (const engine::Ref<LanguageButton>& button : languageButtons) {
        if (LanguageButton* alive = button.get()) {
            alive->LanguageSelected.removeAllListeners();
            world().destroy(alive->sceneObject());
        }
    }
    languageButtons.clear();
    availableLanguages.clear();
    if (hide) {
        if (engine::SceneObject* content = visualContent.get()) {
            content->setActive(false);
        }
    }
}

} // namespace Brenvik::BUtilities::Localisation
