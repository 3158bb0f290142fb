#include "app/Startup/PlatformSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <cmath>
#include <string>

namespace Brenvik::App {

namespace {

constexpr float kFallbackDpi = 160.0f;
constexpr float kTabletMinimumInches = 7.0f;
constexpr float kTabletMaximumAspect = 1.6f;

void setAll(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (engine::SceneObject* o = object.get()) {
            o->setActive(active);
        }
    }
}

void setCanvas(const engine::Ref<engine::ui::CanvasScaler>& scaler, bool active) {
    if (engine::ui::CanvasScaler* s = scaler.get()) {
        s->sceneObject().setActive(active);
    }
}

} // namespace

float DeviceDiagonalSizeInInches(const ScreenFacts& screen) {
    const float dpi = screen.dpi > 0.0f ? screen.dpi : kFallbackDpi;
    const float w = static_cast<float>(screen.width) / dpi;
    const float h = static_cast<float>(screen.height) / dpi;
    return std::sqrt(w * w + h * h);
}

float GetAspectRatio(const ScreenFacts& screen) {
    if (screen.height == 0) {
        return 0.0f;
    }
    return static_cast<float>(screen.width) / static_cast<float>(screen.height);
}

bool IsTablet(const ScreenFacts& screen) {
    return DeviceDiagonalSizeInInches(screen) >= kTabletMinimumInches &&
           GetAspectRatio(screen) <= kTabletMaximumAspect;
}

EDeviceType ChooseLayout(const ScreenFacts& screen) {
    if (!screen.touch) {
        return EDeviceType::Desktop;
    }
    return IsTablet(screen) ? EDeviceType::Tablet : EDeviceType::Phone;
}

ScreenFacts& PlatformSwitch::CurrentScreen() {
    static ScreenFacts screen = [] {
        ScreenFacts facts;
#ifdef __EMSCRIPTEN__
        facts.web = true;
#endif
        return facts;
    }();
    return screen;
}

void PlatformSwitch::onStart() {
    const ScreenFacts& screen = CurrentScreen();
    const EDeviceType layout = ChooseLayout(screen);
    engine::log::info("[PlatformSwitch] " + std::to_string(screen.width) + " x " +
                      std::to_string(screen.height) + " at " + std::to_string(screen.dpi) + " dpi" +
                      (screen.web ? " in a web page" : "") + ": " +
                      std::string(engine::enumName(layout)) + " layout");
    if (layout == EDeviceType::Phone) {
        ShowPhoneGUI();
    } else {
        ShowRegularGUI(layout);
    }
}

void PlatformSwitch::ShowRegularGUI(EDeviceType mode) {
    setAll(_objectsIOS, true);
    setAll(_objectsIPhone, false);
    setCanvas(canvasScaler, true);
    setCanvas(canvasScalerPhone, false);
    uiMode = mode;
}

void PlatformSwitch::ShowPhoneGUI() {
    setAll(_objectsIOS, false);
    setAll(_objectsIPhone, true);
    setCanvas(canvasScaler, false);
    setCanvas(canvasScalerPhone, true);
    uiMode = EDeviceType::Phone;
}

} // namespace Brenvik::App
