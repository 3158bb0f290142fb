#pragma once
// Routines: work that spans frames, written as C++20 coroutines.
//
//     Routine<> Component::fadeOut() {
//         while (alpha > 0) { alpha -= world().time().deltaTime; co_await nextFrame(); }
//         int code = co_await fetchCode();      // a nested Routine<int>
//         co_await waitFor(request);            // an AsyncOperation
//     }
//     startRoutine(fadeOut());
//
// Starting a routine runs it at once up to its first wait. Waits resume in later frames, after
// the components' onUpdate (end-of-frame waits after onLateUpdate). A nested routine runs inside
// its parent; the parent continues as soon as it returns. A routine ends when it returns, when it
// is stopped, or when its component is destroyed or its object deactivated. An exception that
// escapes a routine ends it and is logged as an error.

#include "engine/core/Coroutine.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace engine {

class Component;
class RoutineScheduler;

// Something that completes in a later frame: a web request, a package or scene load.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const { return isDone() ? 1.0f : 0.0f; }
};

namespace detail {

struct WaitNone {};
struct WaitUntilFrame {
    long long frame;
};
struct WaitUntilTime {
    double time;
};
struct WaitEndOfFrame {};
struct WaitCondition {
    std::function<bool()> condition;
};
struct WaitOperation {
    std::shared_ptr<const AsyncOperation> operation;
};
using Wait = std::variant<WaitNone, WaitUntilFrame, WaitUntilTime, WaitEndOfFrame, WaitCondition,
                          WaitOperation>;

struct RoutineState;

struct PromiseBase {
    RoutineState* root = nullptr;
    coro::coroutine_handle<> continuation; // the awaiting parent, empty for a top-level routine
    std::exception_ptr exception;
    // True while the parent runs this routine from inside its co_await: when it ends then, the
    // parent simply carries on instead of being resumed from here.
    bool runningInline = false;
    bool isTopLevel() const { return !continuation; }
};

// Records what the innermost suspended routine waits for; defined in RoutineScheduler.cpp.
void suspendOn(PromiseBase& promise, coro::coroutine_handle<> handle, Wait wait);
long long currentFrame(const PromiseBase& promise);
double currentTime(const PromiseBase& promise);
void onTopLevelFinished(PromiseBase& promise);
void logRoutineException(std::exception_ptr exception);

struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <class P>
    coro::coroutine_handle<> await_suspend(coro::coroutine_handle<P> handle) noexcept {
        PromiseBase& promise = handle.promise();
        if (promise.continuation) {
            // Ended inside the parent's co_await: return to it. Ended after a wait: resume the
            // parent at once.
            return promise.runningInline ? coro::noop_coroutine() : promise.continuation;
        }
        onTopLevelFinished(promise);
        return coro::noop_coroutine();
    }
    void await_resume() noexcept {}
};

template <class Derived>
struct PromiseCommon : PromiseBase {
    coro::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept {
        if (isTopLevel()) {
            logRoutineException(std::current_exception());
        } else {
            exception = std::current_exception();
        }
    }
};

template <class T>
struct Promise;

} // namespace detail

template <class T = void>
class [[nodiscard]] Routine {
public:
    using promise_type = detail::Promise<T>;
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(m_handle); }
    // Hands the coroutine over to a scheduler.
    Handle release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine from another routine runs it as part of the awaiting one. It runs here,
    // not by handing control over, so that a loop over routines that end at once does not need
    // the compiler to turn each hand-over into a tail call (debug and web builds do not); the
    // parent only suspends when the nested routine waits.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    template <class P>
    bool await_suspend(coro::coroutine_handle<P> parent) noexcept {
        auto& nested = m_handle.promise();
        nested.root = parent.promise().root;
        nested.continuation = parent;
        nested.runningInline = true;
        m_handle.resume();
        nested.runningInline = false;
        return !m_handle.done();
    }
    T await_resume() {
        if (!m_handle) {
            if constexpr (!std::is_void_v<T>) {
                return T{};
            } else {
                return;
            }
        }
        if (m_handle.promise().exception) {
            std::rethrow_exception(m_handle.promise().exception);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*m_handle.promise().value);
        }
    }

private:
    void destroy() {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }
    Handle m_handle;
};

namespace detail {

template <class T>
struct Promise : PromiseCommon<Promise<T>> {
    std::optional<T> value;
    Routine<T> get_return_object() {
        return Routine<T>(coro::coroutine_handle<Promise>::from_promise(*this));
    }
    template <class U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
};

template <>
struct Promise<void> : PromiseCommon<Promise<void>> {
    Routine<void> get_return_object() {
        return Routine<void>(coro::coroutine_handle<Promise>::from_promise(*this));
    }
    void return_void() {}
};

// Awaitable that stores its wait in the routine's state and suspends.
struct WaitAwaiter {
    Wait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> handle) {
        suspendOn(handle.promise(), handle, std::move(wait));
    }
    void await_resume() const noexcept {}
};

// Frame- and time-relative waits need the routine's clock, which they read when they suspend.
struct FramesAwaiter {
    int frames;
    bool await_ready() const noexcept { return frames <= 0; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> handle) {
        suspendOn(handle.promise(), handle,
                  WaitUntilFrame{currentFrame(handle.promise()) + frames});
    }
    void await_resume() const noexcept {}
};

struct SecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> handle) {
        suspendOn(handle.promise(), handle, WaitUntilTime{currentTime(handle.promise()) + seconds});
    }
    void await_resume() const noexcept {}
};

} // namespace detail

// Resumes in the next frame.
inline detail::FramesAwaiter nextFrame() {
    return {1};
}
// Resumes after the given number of frames; no wait when frames <= 0.
inline detail::FramesAwaiter waitFrames(int frames) {
    return {frames};
}
// Resumes in the first frame at least this many seconds (of scaled game time) later.
inline detail::SecondsAwaiter waitSeconds(double seconds) {
    return {seconds};
}
// Resumes at the end of the current frame, after every late update.
inline detail::WaitAwaiter endOfFrame() {
    return {detail::WaitEndOfFrame{}};
}
// Resumes in the first later frame in which the condition holds (checked once per frame).
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {detail::WaitCondition{std::move(condition)}};
}
// Resumes in the first later frame in which the operation is done; at once if it already is.
inline detail::WaitAwaiter waitFor(std::shared_ptr<const AsyncOperation> operation) {
    const bool ready = !operation || operation->isDone();
    return {detail::WaitOperation{std::move(operation)}, ready};
}

// Identifies a started routine; reads as not running once it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool isRunning() const;
    explicit operator bool() const { return isRunning(); }

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : m_state(std::move(state)) {}
    std::weak_ptr<detail::RoutineState> m_state;
};

} // namespace engine
