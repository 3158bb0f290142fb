#pragma once
// The headless application's run: after the start scene, it loads the configurator scene next
// to it, points the article loaders at a server or clears their caches as asked, and reports the
// catalogue (CatalogueReport.h). Lives in the persistent scene so scene loads leave it alone.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>
#include <string>

namespace Brenvik::App {

class HeadlessRun : public engine::Component {
public:
    const char* typeName() const override { return "HeadlessRun"; }

    // Set before the first frame.
    std::string articleServer; // empty: only what the device has (cache, shipped, built in)
    bool clearCaches = false;
    std::string catalogueScene = "Main";
    // Called once the report is done; ok is false when an article could not be spawned or a
    // step failed.
    std::function<void(bool ok)> onFinished;

    void onStart() override;

private:
    engine::Routine<> Run();
    void Finish(bool ok);

    // Members rather than routine locals: only trivial values live across a routine's waits.
    bool _ok = true;
    bool _reported = false;
    bool _allSpawned = false;
};

} // namespace Brenvik::App
