#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {
namespace detail {

void suspendOn(PromiseBase& promise, coro::coroutine_handle<> handle, Wait wait) {
    RoutineState* state = promise.root;
    state->leaf = handle;
    state->wait = std::move(wait);
    if (std::holds_alternative<WaitEndOfFrame>(state->wait)) {
        ++state->scheduler->m_endOfFrameWaits;
    }
}

long long currentFrame(const PromiseBase& promise) {
    return promise.root->scheduler->time().frameCount;
}

double currentTime(const PromiseBase& promise) {
    return promise.root->scheduler->time().time;
}

void onTopLevelFinished(PromiseBase& promise) {
    promise.root->finished = true;
}

void logRoutineException(std::exception_ptr exception) {
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& e) {
        log::error(std::string("[Routine] Ended by an exception: ") + e.what());
    } catch (...) {
        log::error("[Routine] Ended by an unknown exception");
    }
}

} // namespace detail

bool RoutineHandle::isRunning() const {
    auto state = m_state.lock();
    return state && !state->finished && !state->stopRequested;
}

RoutineScheduler::~RoutineScheduler() {
    stopEverything();
}

RoutineHandle RoutineScheduler::start(Routine<void> routine, Component* owner) {
    auto handle = routine.release();
    if (!handle) {
        return {};
    }
    auto state = std::make_shared<detail::RoutineState>();
    state->scheduler = this;
    state->root = handle;
    state->leaf = handle;
    state->owner = owner;
    state->hasOwner = owner != nullptr;
    if (owner) {
        ++owner->m_routineCount;
    }
    handle.promise().root = state.get();
    m_states.push_back(state);
    RoutineHandle result{state};
    resume(*state); // runs to the first wait
    return result;
}

void RoutineScheduler::resume(detail::RoutineState& state) {
    state.wait = detail::WaitNone{};
    state.running = true;
    state.leaf.resume();
    state.running = false;
    if (state.finished || state.stopRequested) {
        finish(state);
    }
}

void RoutineScheduler::finish(detail::RoutineState& state) {
    if (!state.root) {
        return;
    }
    if (Component* owner = state.owner.get()) {
        --owner->m_routineCount;
    }
    // Destroys the whole chain: nested routines live in their parents' frames. The state itself
    // stays listed until the next compaction; a handle reads it as ended from now on.
    auto root = std::exchange(state.root, {});
    state.leaf = {};
    state.finished = true;
    root.destroy();
}

void RoutineScheduler::stop(const RoutineHandle& handle) {
    auto state = handle.m_state.lock();
    if (!state || state->finished) {
        return;
    }
    state->stopRequested = true;
    if (!state->running) {
        finish(*state); // a routine that stops itself is ended once it suspends
    }
}

void RoutineScheduler::stopAll(const Component& owner) {
    if (owner.m_routineCount == 0) {
        return; // the common case, and it spares destroying many objects a scan each
    }
    // Collect first: finishing a routine may run destructors that stop others.
    std::vector<std::shared_ptr<detail::RoutineState>> owned;
    for (const auto& state : m_states) {
        if (state->hasOwner && !state->finished && state->owner.get() == &owner) {
            owned.push_back(state);
        }
    }
    for (const auto& state : owned) {
        RoutineHandle handle{state};
        stop(handle);
    }
}

void RoutineScheduler::stopEverything() {
    ++m_phaseDepth;
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        auto state = m_states[i];
        state->stopRequested = true;
        if (!state->running) {
            finish(*state);
        }
    }
    --m_phaseDepth;
    compact();
}

void RoutineScheduler::resumeFrame() {
    resumePhase(false);
}
void RoutineScheduler::resumeEndOfFrame() {
    resumePhase(true);
}

void RoutineScheduler::resumePhase(bool endOfFrame) {
    if (endOfFrame && std::exchange(m_endOfFrameWaits, 0) == 0) {
        return; // nothing waits for the end of the frame: skip the walk
    }
    ++m_phaseDepth;
    // Routines started during this phase have just run to their first wait; they are not
    // resumed again until a later phase. Ended routines are dropped on the way (the list keeps
    // its order), so no separate compaction pass is needed.
    const std::size_t count = m_states.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // The list may grow meanwhile, but nothing is removed from it during the phase, so the
        // state stays owned by it while its routine runs.
        detail::RoutineState& state = *m_states[i];
        if (!state.finished && !state.stopRequested && !state.running) {
            if (state.hasOwner && !state.owner) {
                finish(state); // the owning component is gone
            } else if (isReady(state, endOfFrame)) {
                resume(state);
            }
        }
        if (!m_states[i]->finished) {
            if (kept != i) {
                std::swap(m_states[kept], m_states[i]);
            }
            ++kept;
        }
    }
    // [kept, count) now holds ended states; after them come the ones started meanwhile.
    // Those that ended out of turn (stopped by another routine, or at once when started) go at
    // the next phase.
    m_states.erase(m_states.begin() + static_cast<std::ptrdiff_t>(kept),
                   m_states.begin() + static_cast<std::ptrdiff_t>(count));
    --m_phaseDepth;
}

bool RoutineScheduler::isReady(detail::RoutineState& state, bool endOfFrame) {
    if (endOfFrame) {
        return std::holds_alternative<detail::WaitEndOfFrame>(state.wait);
    }
    if (auto* frame = std::get_if<detail::WaitUntilFrame>(&state.wait)) {
        return m_time.frameCount >= frame->frame;
    }
    if (auto* until = std::get_if<detail::WaitUntilTime>(&state.wait)) {
        return m_time.time >= until->time;
    }
    if (auto* condition = std::get_if<detail::WaitCondition>(&state.wait)) {
        try {
            return !condition->condition || condition->condition();
        } catch (...) {
            detail::logRoutineException(std::current_exception());
            finish(state);
            return false;
        }
    }
    if (auto* operation = std::get_if<detail::WaitOperation>(&state.wait)) {
        return !operation->operation || operation->operation->isDone();
    }
    return std::holds_alternative<detail::WaitNone>(state.wait);
}

void RoutineScheduler::compact() {
    if (m_phaseDepth > 0) {
        return;
    }
    std::erase_if(m_states, [](const auto& state) { return state->finished; });
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_states.begin(), m_states.end(),
                      [](const auto& s) { return !s->finished && !s->stopRequested; }));
}

} // namespace engine
