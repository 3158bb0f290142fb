#include "app/Startup/PlatformLanguage.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "BUtilities/Localisation/WebGLLanguageID.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <cctype>
#include <cstdlib>

namespace Brenvik::App {

using BUtilities::Localisation::LocalisationManager;

std::string PrimaryLanguage(std::string_view tag) {
    std::string language;
    for (const char c : tag) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            break;
        }
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (language == "c" || language == "posix" || language.size() < 2 || language.size() > 3) {
        return {};
    }
    return language;
}

std::string PlatformLanguageID() {
#ifdef __EMSCRIPTEN__
    using BUtilities::Localisation::WebGLLanguageID;
    return PrimaryLanguage(WebGLLanguageID::CleanLanguageID(WebGLLanguageID::AskHostPage()));
#else
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return PrimaryLanguage(value);
        }
    }
    return {};
#endif
}

void ApplyPlatformLanguage::onUpdate() {
    LocalisationManager* manager = LocalisationManager::Instance();
    if (!manager || !manager->StartUpFinished()) {
        return;
    }
    if (!_sLanguageID.empty() && manager->HasLanguage(_sLanguageID) &&
        manager->LanguageIDCurrentDirect() != _sLanguageID) {
        if (!manager->HasPreferredLanguage(_sLanguageID)) {
            std::vector<std::string> preferred = manager->PreferredLanguages();
            preferred.insert(preferred.begin(), _sLanguageID);
            manager->SetPreferredLanguages(std::move(preferred));
        }
        manager->SetLanguage(_sLanguageID);
        engine::log::info("[PlatformLanguage] The texts follow the system's language, " +
                          _sLanguageID);
    }
    world().destroy(sceneObject());
}

} // namespace Brenvik::App
