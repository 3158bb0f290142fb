// The picture sequence over frames: toggle into the picture state, capture, toggle back, flash.

#include "sharing/GeneralSharing.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gpu/ScreenCapture.h"

#include <algorithm>

namespace Brenvik::Sharing {

// A call during a running sequence is ignored, including its closing flash. A second sequence
// would flip the shared toggle state and bring the hidden objects back in the middle of the
// capture.
void GeneralSharing::TakeScreenshot() {
    engine::log::debug("TakeScreenshot", this);
    if (_screenshotWithPluginRoutine.isRunning()) {
        return;
    }
    _screenshotWithPluginRoutine = startRoutine(ScreenshotWithPlugin());
}

engine::Routine<> GeneralSharing::ScreenshotWithPlugin() {
    co_await ToggleObjects(); // into the picture state

    engine::ScreenCapture& capture = engine::screenCapture();
    engine::ScreenshotRequest request;
    request.fileNamePrefix = _sFileNamePrefix;
    request.album = _sAlbum;
    request.fileType = _sFileType;
    // If the request is not accepted, the wait is skipped, but the steps below still run, so the
    // objects hidden for the picture come back.
    if (capture.request(request)) {
        // Measured in unscaled time, so a paused or slowed scene cannot stretch the limit. On a
        // timeout the capture is cancelled and the sequence continues with the toggle back.
        const double started = world().time().unscaledTime;
        while (capture.isRecording()) {
            if (world().time().unscaledTime - started > _fCaptureTimeout) {
                capture.cancel();
                break;
            }
            engine::log::debug("recording screenshot...", this);
            co_await engine::nextFrame();
        }
    }

    co_await ToggleObjects(); // back
    co_await ScreenFlash();
}

// The frame's wait lets the switch take effect before the next step. onDisable calls ApplyToggle
// directly because it cannot wait.
engine::Routine<> GeneralSharing::ToggleObjects() {
    ApplyToggle();
    co_await engine::nextFrame();
}

// One method serves both directions, and _objectsDeactivated tells which is next, so calls must
// come in pairs. The first call records what it switched off, and the second restores just that.
void GeneralSharing::ApplyToggle() {
    engine::log::debug("Toggle Objects", this);
    if (!_objectsDeactivated) {
        _disabledIDs.clear();
        for (const auto& ref : _gosToDisableOnShot) {
            engine::SceneObject* object = ref.get();
            // This also skips a second entry for the same object, and a child listed after its
            // parent: the parent's switch has already taken it out of the hierarchy, and it
            // returns with the parent.
            if (!object || !object->activeInHierarchy()) {
                continue; // already out of the picture; it stays as it is afterwards
            }
            object->setActive(false);
            const std::int32_t id = object->instanceId();
            if (std::find(_disabledIDs.begin(), _disabledIDs.end(), id) == _disabledIDs.end()) {
                _disabledIDs.push_back(id);
            }
            engine::log::debug("Deactivating Object ID = " + std::to_string(id), this);
        }
        for (const auto& ref : _gosToEnableOnShot) {
            if (engine::SceneObject* object = ref.get()) {
                object->setActive(true);
                engine::log::debug("Activating Watermark", this);
            }
        }
        _objectsDeactivated = true;
        return;
    }
    for (const auto& ref : _gosToEnableOnShot) {
        if (engine::SceneObject* object = ref.get()) {
            object->setActive(false);
            engine::log::debug("Disabling Watermark", this);
        }
    }
    for (const auto& ref : _gosToDisableOnShot) {
        engine::SceneObject* object = ref.get();
        // Only objects recorded by the first pass are switched on again, so one that was hidden
        // before the picture stays hidden. Objects destroyed meanwhile are passed over.
        if (object && std::find(_disabledIDs.begin(), _disabledIDs.end(), object->instanceId()) !=
                          _disabledIDs.end()) {
            object->setActive(true);
            engine::log::debug("Reactivating Object ID = " + std::to_string(object->instanceId()),
                               this);
        }
    }
    _disabledIDs.clear();
    _objectsDeactivated = false;
}

engine::Routine<> GeneralSharing::ScreenFlash() {
    engine::ui::CanvasGroup* flash = nullptr;
    // The search does not stop at the first hit: with several active groups the last one in the
    // list flashes.
    for (const auto& ref : _canvasGroupBlendFlash) {
        engine::ui::CanvasGroup* group = ref.get();
        if (group && group->sceneObject().activeInHierarchy()) {
            flash = group;
            engine::log::debug("Screen Flash found active Canvas Group", this);
        }
    }
    // Kept in the field so that onDisable can clear a flash cut off halfway; it is set to null
    // when no group is active.
    activeBlendFlash = flash;
    if (!flash) {
        engine::log::debug("No active flash overlay; the picture is taken without a flash", this);
        co_return;
    }
    engine::Ref<engine::ui::CanvasGroup> group(flash);
    group->alpha = 1.0f;
    float elapsed = 0.0f;
    const float duration = std::max(_fBlendFlashDuration, 0.0f);
    // Alpha falls linearly: with a duration of 0.5 s it is 0.5 after 0.25 s. A duration of zero or
    // less gives 0 in the first pass, which avoids the division. The group is tested again after
    // each frame because it may be destroyed during the fade.
    while (group && group->alpha > 0.0f) {
        group->alpha = duration > 0.0f ? std::max(1.0f - elapsed / duration, 0.0f) : 0.0f;
        elapsed += world().time().unscaledDeltaTime; // real time, unaffected by the time scale
        engine::log::debug("Screen Flash alpha = " + std::to_string(group->alpha), this);
        co_await engine::nextFrame();
    }
    engine::log::debug("Screen Flashed", this);
}

void GeneralSharing::onDisable() {
    // The routine ends with the component: leave the screen as the user had it. Between the two
    // toggles a pending capture is this component's own.
    if (_objectsDeactivated) {
        engine::screenCapture().cancel();
        ApplyToggle();
    }
    // Stopping in mid-fade would otherwise leave the overlay partly visible, since no routine is
    // left to lower its alpha.
    if (engine::ui::CanvasGroup* flash = activeBlendFlash.get()) {
        flash->alpha = 0.0f;
    }
}

void UIScreenshot::onStart() {
    engine::ui::Button* button = btnScreenshot.get();
    if (!button) {
        engine::log::warning("UIScreenshot has no button (btnScreenshot)", this);
        return;
    }
    // The listener holds its own copy of the reference and not "this", and looks the target up at
    // each click; once the target is gone, a click does nothing.
    button->onClick.addListener([share = _shareScript] {
        if (GeneralSharing* sharing = share.get()) {
            sharing->TakeScreenshot();
        }
    });
}

} // namespace Brenvik::Sharing
