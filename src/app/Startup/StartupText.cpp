#include "app/Startup/StartupText.h"

#include "BUtilities/Localisation/LocalisationLoader.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace Brenvik::App {

namespace Localisation = BUtilities::Localisation;

namespace {

// The files write line breaks as "\n".
std::string withLineBreaks(std::string text) {
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at)) {
        text.replace(at, 2, "\n");
        ++at;
    }
    return text;
}

} // namespace

std::optional<std::string> StartupText::Lookup(const std::string& textID,
                                               const std::string& languageID) {
    const auto languages =
        Localisation::LocalisationData::LocalisationLoader::LoadLocalisationLanguages(std::nullopt,
                                                                                      false);
    for (const std::string& id : {languageID, std::string("en")}) {
        for (const auto& language : languages) {
            if (language->ID != id) {
                continue;
            }
            if (auto found = language->IDToTexts.find(textID); found != language->IDToTexts.end()) {
                return withLineBreaks(found->second);
            }
        }
    }
    return std::nullopt;
}

void StartupText::onCreate() {
    auto* label = sceneObject().getComponent<engine::ui::Text>();
    if (!label || _sTextID.empty()) {
        return;
    }
    std::string language = Language;
    if (const auto* manager = Localisation::LocalisationManager::Instance()) {
        if (auto current = manager->LanguageIDCurrent()) {
            language = *current;
        }
    }
    if (auto text = Lookup(_sTextID, language)) {
        label->setText(*text);
    } else {
        engine::log::warning("[StartupText] No built-in text '" + _sTextID + "'");
    }
}

} // namespace Brenvik::App
