#include "engine/render/Animator.h"

namespace engine {

void Animator::resetTrigger(std::string_view name) {
    const auto found = m_triggers.find(name);
    if (found != m_triggers.end()) {
        m_triggers.erase(found);
    }
}

bool Animator::isTriggerSet(std::string_view name) const {
    return m_triggers.find(name) != m_triggers.end();
}

void Animator::play(std::string_view clipName, float normalizedTime) {
    m_currentClip = std::string(clipName);
    m_normalizedTime = normalizedTime;
    m_played = true;
    ++m_playCount;
}

} // namespace engine
