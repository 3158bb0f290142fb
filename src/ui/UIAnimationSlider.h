#pragma once
// A slider that scrubs through an article's built-in animation: the animator is held still
// (speed 0) and its first clip is played at the slider's place, mapped onto 0.0001 .. 0.9999 so
// that neither end of the clip (where a clip may loop back or stop) is ever asked for.
//
//     auto& scrub = sliderObject.addComponent<UIAnimationSlider>();  // beside an engine Slider
//     scrub.animator = &articleAnimator;
//     scrub.articleName = "LampHeddrup";   // for the log
//
// The slider's value changes call ChangeAnimationTime; releasing the slider waits pauseFrames
// frames and logs the reset. Every five seconds the clip is played again where it stands, so an
// animator that was rebound in the meantime shows the same pose. ResetAnimation plays it again
// at nearly the same place (a hundredth of jitter, so that the animator sees a change).

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <random>
#include <string>

namespace engine {
class Animator;
class SceneObject;
namespace ui {
class Slider;
}
} // namespace engine

namespace Brenvik::UI {

class UIAnimationSlider : public engine::Component {
public:
    static constexpr float kFirst = 0.0001f;
    static constexpr float kLast = 0.9999f;

    std::string articleName;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SceneObject> articleInstance;
    std::string animationClipName;
    engine::Ref<engine::ui::Slider> slider; // the one on this object when not set
    float lastTimeValue = 0.1f;
    float updateTime = 0.0f;
    int pauseFrames = 30;

    void ChangeAnimationTime();
    void ResetAnimation();
    void ResetAnimationWithDelay(float seconds = 0.0f);
    // Where in the clip a slider's normalised value plays (clamped to 0..1 first).
    static float ClipTime(float normalized);

    const char* typeName() const override { return "UIAnimationSlider"; }

protected:
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void findSlider();
    void play(float time);
    float jittered();
    engine::Routine<> rebind();
    engine::Routine<> resetAfterSliding();
    engine::Routine<> resetAnimation();
    engine::Routine<> resetWithDelay(float seconds);

    engine::Ref<engine::ui::Slider> _bound;
    engine::ListenerId _valueListener = 0;
    engine::ListenerId _releaseListener = 0;
    std::minstd_rand _random{12345};
};

} // namespace Brenvik::UI
