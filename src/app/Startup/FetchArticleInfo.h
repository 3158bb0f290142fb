#pragma once
// Clears what the spawn information still holds pending from an earlier hand-over (instance
// configuration and configuration data); the article and SKU it holds stay.

#include "app/Startup/ZelvarAppSettingsFetch.h"

namespace Brenvik::App {

class FetchArticleInfo : public ZelvarAppSettingsFetch {
public:
    const char* typeName() const override { return "FetchArticleInfo"; }

    void FetchSettings() override { Request(); }
    // Fetches, then waits one frame.
    engine::Routine<> FetchSettingsRoutine() override;

    // Without a spawn information there is nothing to clear.
    void Request();
};

} // namespace Brenvik::App
