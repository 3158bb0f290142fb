#pragma once
// The consent screens of the start scene: a privacy policy that must be accepted, then a warning
// that the shopper may switch off for good, then the main scene loaded behind the loading screen.
//
// The decision is kept in the preference store under "AcceptedPrivacyPolicy" (1: accepted) and
// "DontShowWarningAgain" (1: the warning is switched off). A first start, or a stored value that
// is anything but 1 (another number, another type), shows the policy; an accepted policy shows
// the warning unless it is switched off, in which case the main scene loads at once. Declining
// quits the application and stores nothing.
//
// Scene wiring: the component sits on a root object of its own (it survives the main scene's
// load); the canvas with the three groups (policy, warning, loading) is a child of it, and the
// panels' buttons call AcceptPrivacyPolicyAndStart, AcceptWarningAndStart, DisableWarning and
// RejectPrivacyPolicy. Once the main scene is active and the loading screen has faded out, the
// canvas and the component's object are destroyed.
//
//     {"type": "PrivacyGUI", "fields": {"_canvas": {"ref": "canvas"},
//         "_privacyPolicyCanvasGroup": {"ref": "policy"}, "_warningCanvasGroup": {"ref":
//         "warning"},
//         "_loadingCanvasGroup": {"ref": "loading"}}}
//
// When an object tagged "ArInitializer" exists, the flow waits after the load until
// ArEngineInitialized says the AR engine is ready; without that check it does not wait.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

#include <cstdint>
#include <functional>

namespace engine::ui {
class Canvas;
class CanvasGroup;
} // namespace engine::ui

namespace Brenvik::App {

class PrivacyGUI : public engine::Component {
public:
    const char* typeName() const override { return "PrivacyGUI"; }

    static inline const char* const KeyAccepted = "AcceptedPrivacyPolicy";
    static inline const char* const KeyDontShowWarning = "DontShowWarningAgain";
    static inline const char* const TagArInitializer = "ArInitializer";

    // Set in the scene.
    std::int32_t _iSceneMainIndex = 1;
    engine::Ref<engine::ui::Canvas> _canvas;
    engine::Ref<engine::ui::CanvasGroup> _privacyPolicyCanvasGroup;
    bool _disableWarningMessage = false;
    engine::Ref<engine::ui::CanvasGroup> _warningCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _loadingCanvasGroup;
    float _initialLoadingScreenFadeTime = 1.0f;
    float _initialLoadingScreenWaitTime = 1.0f;
    float _finalwaitTime = 1.0f;
    float _finalfadeTime = 2.0f;

    // Set by the AR session's set-up: true once the AR engine has initialised.
    std::function<bool()> ArEngineInitialized;

    // -1 not yet asked, 0 not accepted, 1 accepted (as read from the store).
    std::int32_t privacyPolicyAccepted = -1;
    std::int32_t dontShowWarningAgain = -1;

    // Button handlers.
    void AcceptPrivacyPolicyAndStart();
    void AcceptWarningAndStart();
    void DisableWarning();
    // For a "don't show again" toggle: on switches the warning off, off takes that back.
    void SetDontShowWarningAgain(bool dontShow);
    void RejectPrivacyPolicy();

    // True from the acceptance that starts the main scene's load until the component is gone.
    bool IsLoading() const { return _loading; }

protected:
    void onCreate() override;
    void onStart() override;

private:
    void LoadPrefs();
    void Initialize();
    void SetCanvasGroupActive(engine::ui::CanvasGroup* group, bool active);
    bool WarningSwitchedOff() const;
    void StartLoadScene();
    engine::Routine<> LoadingScreen(float waitSeconds, float fadeSeconds);
    engine::Routine<> Fade(float seconds, bool logEachFrame);
    engine::Routine<> LoadScene();

    engine::RoutineHandle _loadingScreen;
    bool _loading = false;
};

} // namespace Brenvik::App
