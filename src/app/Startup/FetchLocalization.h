#pragma once
// Takes the website and the website's language from the language manager's current language;
// a website not set yet becomes "base".

#include "app/Startup/ZelvarAppSettingsFetch.h"

namespace Brenvik::App {

class FetchLocalization : public ZelvarAppSettingsFetch {
public:
    const char* typeName() const override { return "FetchLocalization"; }

    void FetchSettings() override { RequestLanguageID(); }
    // Fetches, then waits one frame.
    engine::Routine<> FetchSettingsRoutine() override;

    void RequestLanguageID();
};

} // namespace Brenvik::App
