#pragma once
// Runs a world in real time: measures the time between frames and steps the world with it.
//
// Natively run() is a loop that paces itself to the world's Time.targetFrameRate (sleeping
// between frames; -1 or 0 runs uncapped) and returns when the loop stops. In the web build the
// browser drives the frames (emscripten_set_main_loop_arg) and run() returns at once; the loop
// object must then live until it has stopped (onStopped tells when). Only one loop can run at a
// time in a web page.
//
// The loop stops when stop is requested, when the world is quitting, after maxFrames frames, or
// when stopWhen returns true after a frame. A frame that took longer than maxDeltaSeconds (the
// process was suspended, a breakpoint, a slow load) counts as maxDeltaSeconds, so that nothing
// jumps by seconds at once.
//
//     FrameLoop loop(world);
//     loop.run();

#include <functional>

namespace engine {

class World;

struct FrameLoopSettings {
    long long maxFrames = -1;       // -1: no limit
    std::function<bool()> stopWhen; // checked after every frame; none: never
    float maxDeltaSeconds = 0.25f;
    // Seconds from a steady clock; empty: std::chrono::steady_clock. Tests pass their own.
    std::function<double()> clock;
    // Called once when the loop stops, after the last frame.
    std::function<void()> onStopped;
};

class FrameLoop {
public:
    explicit FrameLoop(World& world, FrameLoopSettings settings = {});
    // In the web build, cancels the browser's loop if this loop is still running.
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void run();
    // One frame without pacing: steps the world with the time since the previous frame (the
    // first frame gets one frame's worth at the target rate, or 1/60 s uncapped). False once the
    // loop has stopped; then nothing more is stepped.
    bool runFrame();
    // Stops before the next frame.
    void requestStop() { m_stopRequested = true; }

    bool isStopped() const { return m_stopped; }
    long long frameCount() const { return m_frames; }
    float lastDeltaSeconds() const { return m_lastDelta; }

private:
    double now() const;
    bool shouldStop() const;
    void stop();
#ifdef __EMSCRIPTEN__
    static void browserFrame(void* loop);
    int m_browserFrameRate = 0; // the rate the browser's loop was last set to; 0: animation frames
    bool m_inBrowser = false;
#endif

    World& m_world;
    FrameLoopSettings m_settings;
    long long m_frames = 0;
    double m_previous = 0.0;
    float m_lastDelta = 0.0f;
    bool m_stopRequested = false;
    bool m_stopped = false;
};

} // namespace engine
