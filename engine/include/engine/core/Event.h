#pragma once
// Events: listener lists invoked synchronously, in the order the listeners were added.
//
// Invoking is safe against anything a listener does meanwhile: a listener added during an invoke
// is first called by the next invoke; a listener removed during an invoke is not called again,
// even later in the same invoke; and the event's owner may be destroyed by a listener, after
// which the invoke stops quietly. Events can be invoked from inside their own listeners. A
// listener that throws is logged as an error and the others are still called.

#include "engine/core/Log.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Identifies one added listener, for removal.
using ListenerId = std::uint64_t;

namespace detail {
inline void logListenerFailure(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        log::error(std::string("[Event] A listener failed: ") + e.what());
    } catch (...) {
        log::error("[Event] A listener failed with an unknown exception");
    }
}
} // namespace detail

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : m_state(std::make_shared<State>()) {}
    ~Event() { m_state->closed = true; }
    // An event belongs to its owner; copying one copies no listeners.
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) { return *this; }

    ListenerId addListener(Listener listener) {
        const ListenerId id = ++m_state->lastId;
        m_state->entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }
    // Removing a listener that is not there does nothing.
    void removeListener(ListenerId id) {
        for (auto& entry : m_state->entries) {
            if (entry.id == id) {
                entry.id = 0;
                entry.listener = nullptr;
                break;
            }
        }
        compactIfIdle();
    }
    void removeAllListeners() {
        for (auto& entry : m_state->entries) {
            entry.id = 0;
            entry.listener = nullptr;
        }
        compactIfIdle();
    }
    std::size_t listenerCount() const {
        std::size_t count = 0;
        for (const auto& entry : m_state->entries) {
            count += entry.id != 0 ? 1 : 0;
        }
        return count;
    }
    bool hasListeners() const { return listenerCount() > 0; }

    void invoke(Args... args) const {
        // Keep the state alive: a listener may destroy the event itself.
        const std::shared_ptr<State> state = m_state;
        ++state->invokeDepth;
        const std::size_t count = state->entries.size();
        for (std::size_t i = 0; i < count && !state->closed; ++i) {
            if (state->entries[i].id == 0) {
                continue;
            }
            // Hold the function: the listener may remove itself while it runs.
            const std::shared_ptr<Listener> listener = state->entries[i].listener;
            try {
                (*listener)(args...);
            } catch (...) {
                detail::logListenerFailure(std::current_exception());
            }
        }
        --state->invokeDepth;
        if (state->invokeDepth == 0 && !state->closed) {
            compact(*state);
        }
    }
    void operator()(Args... args) const { invoke(std::forward<Args>(args)...); }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> listener;
    };
    struct State {
        std::vector<Entry> entries;
        ListenerId lastId = 0;
        int invokeDepth = 0;
        bool closed = false;
    };
    static void compact(State& state) {
        std::erase_if(state.entries, [](const Entry& e) { return e.id == 0; });
    }
    void compactIfIdle() {
        if (m_state->invokeDepth == 0) {
            compact(*m_state);
        }
    }

    std::shared_ptr<State> m_state;
};

} // namespace engine
