#include "app/Startup/FetchLocalization.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "engine/core/Log.h"

namespace Brenvik::App {

using Brenvik::BUtilities::Localisation::LocalisationManager;

engine::Routine<> FetchLocalization::FetchSettingsRoutine() {
    RequestLanguageID();
    co_await engine::nextFrame();
}

void FetchLocalization::RequestLanguageID() {
    ZelvarAppSettings::AppSettingsObject& settings = ZelvarAppSettings::AppSettings();

    std::string language;
    if (LocalisationManager* manager = LocalisationManager::Instance()) {
        language = manager->LanguageIDCurrentDirect();
        if (language.empty()) {
            language = manager->LanguageIDCurrentDirect();
        }
    } else {
        engine::log::error("[FetchLocalization] No LocalisationManager in the scenes: the start "
                           "scene needs one. The language stays as it is.",
                           this);
    }

    const std::optional<std::string>& stored = settings.WebsiteIDRaw();
    settings.SetWebsiteID(stored && !stored->empty() ? *stored : std::string("base"));
    if (!language.empty()) {
        settings.SetWebsiteLanguageID(language);
    }
}

} // namespace Brenvik::App
