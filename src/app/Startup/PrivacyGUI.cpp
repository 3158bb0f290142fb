#include "app/Startup/PrivacyGUI.h"

#include "BPreferences/PreferenceHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <string>

namespace Brenvik::App {

using BPreferences::PreferenceHelper;

namespace {

void flushPreferences() {
    engine::PreferenceStore::shared().flush();
}

// The stored consent value, or -1 (ask) when it is missing or not one of -1, 0, 1.
std::int32_t readConsentValue(const char* key) {
    if (!PreferenceHelper::HasKey(key)) {
        return -1;
    }
    std::int32_t value = -1;
    if (!PreferenceHelper::FetchInt(key, value) || value < -1 || value > 1) {
        engine::log::warning(std::string("[PrivacyGUI] The stored value of ") + key +
                             " is not valid; asking again");
        return -1;
    }
    return value;
}

} // namespace

void PrivacyGUI::onCreate() {
    // The loading screen covers the start until the consent panels are chosen.
    SetCanvasGroupActive(_loadingCanvasGroup.get(), true);
}

void PrivacyGUI::onStart() {
    world().dontDestroyOnLoad(sceneObject());
    LoadPrefs();
    Initialize();
}

void PrivacyGUI::LoadPrefs() {
    privacyPolicyAccepted = readConsentValue(KeyAccepted);
    dontShowWarningAgain = readConsentValue(KeyDontShowWarning);
}

bool PrivacyGUI::WarningSwitchedOff() const {
    return dontShowWarningAgain == 1 || _disableWarningMessage;
}

void PrivacyGUI::Initialize() {
    if (privacyPolicyAccepted != 1) {
        SetCanvasGroupActive(_privacyPolicyCanvasGroup.get(), true);
        SetCanvasGroupActive(_warningCanvasGroup.get(), false);
        _loadingScreen = startRoutine(
            LoadingScreen(_initialLoadingScreenWaitTime, _initialLoadingScreenFadeTime));
        engine::log::info("[PrivacyGUI] Privacy policy hasn't been accepted yet");
        return;
    }
    engine::log::info("[PrivacyGUI] Privacy policy has already been accepted. Loading next scene");
    if (WarningSwitchedOff()) {
        SetCanvasGroupActive(_privacyPolicyCanvasGroup.get(), false);
        SetCanvasGroupActive(_warningCanvasGroup.get(), false);
        flushPreferences();
        StartLoadScene();
        return;
    }
    SetCanvasGroupActive(_privacyPolicyCanvasGroup.get(), false);
    SetCanvasGroupActive(_warningCanvasGroup.get(), true);
    _loadingScreen =
        startRoutine(LoadingScreen(_initialLoadingScreenWaitTime, _initialLoadingScreenFadeTime));
}

void PrivacyGUI::SetCanvasGroupActive(engine::ui::CanvasGroup* group, bool active) {
    if (!group) {
        return;
    }
    engine::log::debug("[PrivacyGUI] SetCanvasGroupActive for " + group->name() + " to " +
                       (active ? "true" : "false"));
    group->sceneObject().setActive(active);
    group->setEnabled(active);
    group->interactable = active;
    group->blocksRaycasts = active;
    group->alpha = active ? 1.0f : 0.0f;
}

void PrivacyGUI::AcceptPrivacyPolicyAndStart() {
    if (_loading) {
        return;
    }
    engine::log::info("[PrivacyGUI] Accepted Privacy Policy");
    privacyPolicyAccepted = 1;
    PreferenceHelper::PutInt(KeyAccepted, 1);
    if (WarningSwitchedOff()) {
        SetCanvasGroupActive(_privacyPolicyCanvasGroup.get(), false);
        SetCanvasGroupActive(_warningCanvasGroup.get(), false);
        flushPreferences();
        StartLoadScene();
        return;
    }
    SetCanvasGroupActive(_privacyPolicyCanvasGroup.get(), false);
    SetCanvasGroupActive(_warningCanvasGroup.get(), true);
}

void PrivacyGUI::AcceptWarningAndStart() {
    if (_loading) {
        return;
    }
    engine::log::info("[PrivacyGUI] Accepted Warning");
    SetCanvasGroupActive(_privacyPolicyCanvasGroup.get(), false);
    SetCanvasGroupActive(_warningCanvasGroup.get(), false);
    flushPreferences();
    StartLoadScene();
}

void PrivacyGUI::DisableWarning() {
    dontShowWarningAgain = 1;
    PreferenceHelper::PutInt(KeyDontShowWarning, 1); // stored with the next flush
}

void PrivacyGUI::SetDontShowWarningAgain(bool dontShow) {
    if (dontShow) {
        DisableWarning();
        return;
    }
    dontShowWarningAgain = 0;
    PreferenceHelper::PutInt(KeyDontShowWarning, 0);
}

void PrivacyGUI::RejectPrivacyPolicy() {
    engine::log::info("[PrivacyGUI] Privacy policy declined; quitting");
    world().quit();
}

void PrivacyGUI::StartLoadScene() {
    _loading = true;
    // The start's loading screen and the final one share the group: only one drives it.
    stopRoutine(_loadingScreen);
    startRoutine(LoadScene());
}

engine::Routine<> PrivacyGUI::Fade(float seconds, bool logEachFrame) {
    engine::ui::CanvasGroup* group = _loadingCanvasGroup.get();
    if (!group) {
        co_return;
    }
    // What lies under a fading screen already answers: the fade never holds the shopper up.
    group->interactable = false;
    group->blocksRaycasts = false;
    float t = 0.0f;
    while (seconds > 0.0f && t < seconds) {
        co_await engine::nextFrame();
        group = _loadingCanvasGroup.get();
        if (!group) {
            co_return;
        }
        t += world().time().deltaTime;
        group->alpha = std::max(0.0f, 1.0f - t / seconds);
        if (logEachFrame) {
            engine::log::debug("[PrivacyGUI] Final fade time = " + std::to_string(t));
        }
    }
    group->alpha = 0.0f;
}

engine::Routine<> PrivacyGUI::LoadingScreen(float waitSeconds, float fadeSeconds) {
    SetCanvasGroupActive(_loadingCanvasGroup.get(), true);
    co_await engine::waitSeconds(waitSeconds);
    co_await Fade(fadeSeconds, false);
    SetCanvasGroupActive(_loadingCanvasGroup.get(), false);
}

engine::Routine<> PrivacyGUI::LoadScene() {
    SetCanvasGroupActive(_loadingCanvasGroup.get(), true);
    co_await engine::waitSeconds(_finalwaitTime);

    engine::SceneManager* scenes = engine::SceneManager::current();
    if (world().findScene(_iSceneMainIndex)) {
        // Another part of the application opened it already (the headless catalogue run).
        engine::log::info("[PrivacyGUI] The main scene is open already");
    } else if (!scenes) {
        engine::log::error("[PrivacyGUI] No scene manager; cannot load the main scene");
    } else {
        auto load = scenes->loadSceneAsync(_iSceneMainIndex, engine::LoadSceneMode::Single);
        while (!load->isDone()) {
            engine::log::debug("[PrivacyGUI] loading main scene...");
            co_await engine::nextFrame();
        }
        if (!load->succeeded()) {
            engine::log::error("[PrivacyGUI] The main scene did not load: " + load->error());
        }
    }

    if (!world().findWithTag(TagArInitializer)) {
        engine::log::info("[PrivacyGUI] No AR initialiser found; not waiting for the AR engine");
    } else if (!ArEngineInitialized) {
        engine::log::warning("[PrivacyGUI] An AR initialiser exists but no AR session is "
                             "linked; not waiting for the AR engine");
    } else {
        while (!ArEngineInitialized()) {
            engine::log::debug("[PrivacyGUI] Waiting for the AR engine to initialise");
            co_await engine::nextFrame();
        }
    }

    if (!_loadingCanvasGroup.get()) {
        engine::log::info("[PrivacyGUI] No loading screen to fade out");
    } else {
        co_await Fade(_finalfadeTime, true);
        SetCanvasGroupActive(_loadingCanvasGroup.get(), false);
    }

    if (engine::ui::Canvas* canvas = _canvas.get()) {
        canvas->sceneObject().setActive(false);
    }
    co_await engine::nextFrame();
    if (engine::ui::Canvas* canvas = _canvas.get()) {
        world().destroy(canvas->sceneObject());
    }
    world().destroy(sceneObject());
}

} // namespace Brenvik::App
