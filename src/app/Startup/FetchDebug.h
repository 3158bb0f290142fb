#pragma once
// Fetches nothing: writes the settings, the application info and the article loaders' base
// addresses to the log, for checking a build's set-up.

#include "app/Startup/ZelvarAppSettingsFetch.h"

#include <string>

namespace Brenvik::App {

class FetchDebug : public ZelvarAppSettingsFetch {
public:
    const char* typeName() const override { return "FetchDebug"; }

    void FetchSettings() override;
    // Waits one frame and logs nothing.
    engine::Routine<> FetchSettingsRoutine() override;

    // The two dumps besides the settings, as FetchSettings logs them.
    static std::string ApplicationInfoDump();
    static std::string LoaderURIsDump();
};

} // namespace Brenvik::App
