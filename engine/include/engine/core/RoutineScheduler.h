#pragma once
// Runs the routines of one world: starts them, resumes them when their waits are over and ends
// them with their owners. Owned by the World; components reach it through startRoutine.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

namespace engine {

struct Time;

namespace detail {
struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    coro::coroutine_handle<> root;
    coro::coroutine_handle<> leaf; // the innermost suspended routine, the one to resume
    Wait wait;
    Ref<Component> owner;
    bool hasOwner = false;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};
} // namespace detail

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : m_time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts a routine, optionally owned by a component, and runs it up to its first wait.
    RoutineHandle start(Routine<void> routine, Component* owner = nullptr);
    void stop(const RoutineHandle& handle);
    void stopAll(const Component& owner);
    void stopEverything();

    // Frame phases, called by the world.
    void resumeFrame();
    void resumeEndOfFrame();

    std::size_t runningCount() const;
    const Time& time() const { return m_time; }

private:
    friend void detail::suspendOn(detail::PromiseBase&, coro::coroutine_handle<>, detail::Wait);

    void resume(detail::RoutineState& state);
    void finish(detail::RoutineState& state);
    void resumePhase(bool endOfFrame);
    bool isReady(detail::RoutineState& state, bool endOfFrame);
    void compact();

    const Time& m_time;
    // In start order, which is the resume order. Ended states are dropped at the next compaction.
    std::vector<std::shared_ptr<detail::RoutineState>> m_states;
    std::size_t m_endOfFrameWaits = 0; // suspensions on endOfFrame since the last end phase
    int m_phaseDepth = 0;
};

} // namespace engine
