#include "app/Startup/ZelvarAppSettingsInit.h"

namespace Brenvik::App {

using EFetchMode = ZelvarAppSettingsFetch::EFetchMode;

void ZelvarAppSettingsInit::onStart() {
    for (const auto& item : _items) {
        if (ZelvarAppSettingsFetch* fetch = item.get();
            fetch && fetch->Mode() == EFetchMode::Default) {
            fetch->FetchSettings();
        }
    }
    startRoutine(FetchRoutines());
}

engine::Routine<> ZelvarAppSettingsInit::FetchRoutines() {
    // Copied: a fetch may change the list while the start-up waits for it.
    const std::vector<engine::Ref<ZelvarAppSettingsFetch>> items = _items;
    for (const auto& item : items) {
        ZelvarAppSettingsFetch* fetch = item.get();
        if (!fetch || fetch->Mode() != EFetchMode::Routine) {
            continue;
        }
        // The fetch's routine belongs to the fetch component, so it ends with it instead of
        // running on in a destroyed component. Looking at it at the end of each frame lets the
        // start-up go on in the frame in which the fetch finished.
        const engine::RoutineHandle running = fetch->startRoutine(fetch->FetchSettingsRoutine());
        while (running.isRunning()) {
            co_await engine::endOfFrame();
        }
    }
    _onInitialized.invoke();
}

} // namespace Brenvik::App
