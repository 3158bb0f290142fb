#pragma once
// Layout by device: the phone layout, the regular (tablet) layout, or the regular layout on a
// desktop, chosen once when the scene starts from the screen the platform reports.
//
// ChooseLayout is the rule, a pure function of the screen:
//   - a desktop or a web page with a mouse (no touch screen): Desktop, which shows the regular
//     layout;
//   - a touch screen at least 7 inches across whose width / height is at most 1.6 in the current
//     orientation: Tablet (a 16:10 landscape tablet counts, a 16:9 one does not);
//   - any other touch screen: Phone.
// A screen that reports no density is measured at 160 dots per inch, the usual baseline of
// touch devices.
//
// PlatformSwitch applies the choice: the regular layout's objects and canvas active and the
// phone layout's inactive, or the other way round; empty entries are skipped.
//
//     ScreenFacts phone{1080, 2340, 440.0f, true, false};
//     ChooseLayout(phone);                       // EDeviceType::Phone
//     PlatformSwitch::CurrentScreen() = phone;    // what the window or the host page reports

#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace engine::ui {
class CanvasScaler;
}

namespace Brenvik::App {

enum class EDeviceType : int { Phone = 0, Tablet = 1, Unknown = 2, Desktop = 3 };
ENGINE_REFLECT_ENUM(EDeviceType, Phone, Tablet, Unknown, Desktop)

struct ScreenFacts {
    int width = 1280; // pixels, current orientation
    int height = 720;
    float dpi = 96.0f;  // 0: not reported
    bool touch = false; // the primary pointer is a touch screen
    bool web = false;   // running in a web page
};

// Screen diagonal in inches; 0 for a screen without pixels.
float DeviceDiagonalSizeInInches(const ScreenFacts& screen);
// width / height; 0 for height 0.
float GetAspectRatio(const ScreenFacts& screen);
bool IsTablet(const ScreenFacts& screen);
EDeviceType ChooseLayout(const ScreenFacts& screen);

class PlatformSwitch : public engine::Component {
public:
    const char* typeName() const override { return "PlatformSwitch"; }

    // The screen the application runs on; the window or the host page keeps it current.
    static ScreenFacts& CurrentScreen();

    // Set in the scene.
    std::vector<engine::Ref<engine::SceneObject>> _objectsIOS;    // regular layout
    std::vector<engine::Ref<engine::SceneObject>> _objectsIPhone; // phone layout
    engine::Ref<engine::ui::CanvasScaler> canvasScaler;
    engine::Ref<engine::ui::CanvasScaler> canvasScalerPhone;

    // Unknown until the switch has run.
    EDeviceType uiMode = EDeviceType::Unknown;

    void ShowRegularGUI(EDeviceType mode = EDeviceType::Tablet);
    void ShowPhoneGUI();

protected:
    void onStart() override;
};

} // namespace Brenvik::App
