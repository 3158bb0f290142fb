#pragma once
// A minimal animation controller: nothing is animated here, but what was asked of it is kept as
// state, so behaviours (a lamp's switch) can drive it and tests can read what they did.
//
//     animator.setTrigger("On");
//     animator.play("SwitchOn", 1.0f);   // jump to the end of the clip
//     animator.currentClip();            // "SwitchOn"
//
// Scene-file fields: "speed" and "clip" (the clip it starts on). Methods for bound events:
// "SetTrigger", "ResetTrigger" and "Play" (clip name, from its start).

#include "engine/core/Component.h"

#include <set>
#include <string>
#include <string_view>

namespace engine {

class Animator : public Component {
public:
    float speed = 1.0f;
    std::string clip; // the first clip, played from the start until something else is asked

    void setTrigger(std::string_view name) { m_triggers.emplace(name); }
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    const std::set<std::string, std::less<>>& triggers() const { return m_triggers; }

    // Records the clip and where in it (0 start, 1 end) it now plays.
    void play(std::string_view clipName, float normalizedTime = 0.0f);
    // The clip asked for last, or the first clip while nothing was.
    const std::string& currentClip() const { return m_played ? m_currentClip : clip; }
    float normalizedTime() const { return m_normalizedTime; }
    // How often play() was called.
    int playCount() const { return m_playCount; }

    // play() from the clip's start, for bound events (which pass one argument).
    void playFromStart(std::string_view clipName) { play(clipName, 0.0f); }

    const char* typeName() const override { return "Animator"; }

private:
    std::set<std::string, std::less<>> m_triggers;
    std::string m_currentClip;
    float m_normalizedTime = 0.0f;
    int m_playCount = 0;
    bool m_played = false;
};

} // namespace engine
