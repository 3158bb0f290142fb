/*
 * Turns slider movement into poses of a stopped animation. A value change runs through
 * ChangeAnimationTime and ClipTime to play, and lastTimeValue keeps the clip time for the timer
 * and the resets. onStart has to read the clip name before anything is played, because play passes
 * that name on every call.
 */
#include "ui/UIAnimationSlider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/ui/Selectable.h"

#include <cmath>

namespace Brenvik::UI {

// The range is 0.9998 wide, so 0 gives 0.0001, 0.5 stays 0.5 and 1 or more gives 0.9999.
float UIAnimationSlider::ClipTime(float normalized) {
    const float t = normalized < 0.0f ? 0.0f : (normalized > 1.0f ? 1.0f : normalized);
    return kFirst + (kLast - kFirst) * t;
}

// Moves both listeners over when slider has been pointed at another one. With the same slider it
// returns early, so ChangeAnimationTime can call it each time without doubling a listener.
void UIAnimationSlider::findSlider() {
    if (!slider) {
        slider = sceneObject().getComponent<engine::ui::Slider>();
    }
    engine::ui::Slider* current = slider.get();
    if (!current || current == _bound.get()) {
        return;
    }
    if (engine::ui::Slider* previous = _bound.get()) {
        previous->onValueChanged.removeListener(_valueListener);
        previous->onPointerReleased.removeListener(_releaseListener);
    }
    _bound = current;
    _valueListener = current->onValueChanged.addListener([this](float) { ChangeAnimationTime(); });
    _releaseListener = current->onPointerReleased.addListener([this] {
        engine::log::debug("Sliding finished", this);
        if (isActiveAndEnabled()) {
            startRoutine(resetAfterSliding());
        }
    });
}

void UIAnimationSlider::onStart() {
    engine::Animator* controller = animator.get();
    if (!controller) {
        return;
    }
    findSlider();
    controller->speed = 0.0f;
    animationClipName = controller->clip;
    play(slider ? slider->normalizedValue() : 0.0f);
    startRoutine(rebind());
    engine::log::debug("UIAnimationSlider Start() for " + articleName, this);
}

// Both listeners capture this, so they must come off before the component goes. _bound is used
// because slider is public and may name another one by now.
void UIAnimationSlider::onDestroy() {
    if (engine::ui::Slider* bound = _bound.get()) {
        bound->onValueChanged.removeListener(_valueListener);
        bound->onPointerReleased.removeListener(_releaseListener);
    }
    _bound = {};
}

void UIAnimationSlider::play(float time) {
    if (engine::Animator* controller = animator.get()) {
        controller->play(animationClipName, time);
    }
}

void UIAnimationSlider::ChangeAnimationTime() {
    // Articles with cable parts would switch them to their live meshes here; none carry them yet.
    findSlider();
    engine::ui::Slider* current = slider.get();
    if (!current || !sceneObject().activeInHierarchy()) {
        return;
    }
    const float normalized = current->normalizedValue();
    if (std::abs(normalized - lastTimeValue) < 1e-6f) {
        return;
    }
    engine::log::debug("UIAnimationSlider ChangeAnimationTime() for " + articleName, this);
    const float time = ClipTime(normalized);
    // Stored after mapping, since onUpdate hands it to play as it is.
    lastTimeValue = time;
    play(time);
}

void UIAnimationSlider::onUpdate() {
    updateTime += world().time().deltaTime;
    if (updateTime > 5.0f) {
        play(lastTimeValue);
        updateTime = 0.0f;
    }
}

// With lastTimeValue at 0.5 the result lies between about 0.49 and 0.51; ClipTime clamps what the
// jitter pushes below 0 or above 1.
float UIAnimationSlider::jittered() {
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    return ClipTime(lastTimeValue - jitter(_random));
}

engine::Routine<> UIAnimationSlider::rebind() {
    engine::log::debug("UIAnimationSlider RebindCoroutine() for " + articleName, this);
    co_await engine::nextFrame();
}

engine::Routine<> UIAnimationSlider::resetAfterSliding() {
    co_await engine::waitFrames(pauseFrames);
    engine::log::debug("Resetting Animation", this);
}

// The jitter is drawn after the one-frame wait in rebind, so a slider move during that frame still
// counts.
engine::Routine<> UIAnimationSlider::resetAnimation() {
    co_await rebind();
    play(jittered());
}

engine::Routine<> UIAnimationSlider::resetWithDelay(float seconds) {
    // Zero or a negative delay skips this wait, but the one-frame wait in rebind remains.
    if (seconds > 0.0f) {
        co_await engine::waitSeconds(seconds);
    }
    co_await rebind();
    play(jittered());
}

void UIAnimationSlider::ResetAnimation() {
    if (sceneObject().activeInHierarchy() && isActiveAndEnabled()) {
        startRoutine(resetAnimation());
    }
}

void UIAnimationSlider::ResetAnimationWithDelay(float seconds) {
    if (sceneObject().activeInHierarchy() && isActiveAndEnabled()) {
        startRoutine(resetWithDelay(seconds));
    }
}

} // namespace Brenvik::UI
