/*
 * Steps the world once per frame until a stop condition holds. Natively run() blocks and paces
 * itself by sleeping; under Emscripten it registers browserFrame() and returns, leaving the pacing
 * to the browser. Both go through runFrame(), which measures the time step and calls stop() at the
 * end, after which it only returns false.
 */
#include "engine/platform/FrameLoop.h"

#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {
namespace {

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

FrameLoop::FrameLoop(World& world, FrameLoopSettings settings)
    : m_world(world), m_settings(std::move(settings)) {}

FrameLoop::~FrameLoop() {
#ifdef __EMSCRIPTEN__
    // The browser holds a pointer to this object, so the registration has to end with it.
    if (m_inBrowser) {
        emscripten_cancel_main_loop();
    }
#endif
}

double FrameLoop::now() const {
    return m_settings.clock ? m_settings.clock() : steadySeconds();
}

bool FrameLoop::shouldStop() const {
    // A negative maxFrames means no limit, and 0 stops before the first step.
    return m_stopRequested || m_world.isQuitting() ||
           (m_settings.maxFrames >= 0 && m_frames >= m_settings.maxFrames);
}

void FrameLoop::stop() {
    m_stopped = true;
#ifdef __EMSCRIPTEN__
    if (m_inBrowser) {
        m_inBrowser = false;
        emscripten_cancel_main_loop();
    }
#endif
    if (m_settings.onStopped) {
        m_settings.onStopped();
    }
}

bool FrameLoop::runFrame() {
    if (m_stopped) {
        return false;
    }
    if (shouldStop()) {
        stop();
        return false;
    }
    const double time = now();
    const int rate = m_world.time().targetFrameRate;
    // The first frame has no earlier time to subtract, so it takes the nominal step: 0.02 s at
    // rate 50, 1/60 s without a rate.
    double delta = m_frames == 0 ? 1.0 / (rate > 0 ? rate : 60) : time - m_previous;
    // A clock running backwards gives 0. With a limit of 0.1, a two-second pause advances the
    // world by 0.1 s and the rest is dropped, because m_previous takes the real time.
    delta = std::clamp(delta, 0.0, static_cast<double>(m_settings.maxDeltaSeconds));
    m_previous = time;
    m_lastDelta = static_cast<float>(delta);
    m_world.step(m_lastDelta);
    ++m_frames;
    if (shouldStop() || (m_settings.stopWhen && m_settings.stopWhen())) {
        stop();
        return false;
    }
    return true;
}

#ifndef __EMSCRIPTEN__

void FrameLoop::run() {
    double deadline = now();
    while (runFrame()) {
        const int rate = m_world.time().targetFrameRate;
        if (rate <= 0) {
            deadline = now();
            continue;
        }
        // Aim at a steady rate on average; after falling behind, start afresh instead of
        // rushing frames to catch up.
        deadline += 1.0 / rate;
        // At rate 50, a frame due at 10.02 that ends at 10.005 sleeps 0.015 s; one ending at 10.03
        // moves the deadline to 10.03.
        const double remaining = deadline - now();
        if (remaining > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
        } else {
            deadline = now();
        }
    }
}

#else

void FrameLoop::browserFrame(void* self) {
    auto* loop = static_cast<FrameLoop*>(self);
    if (!loop->runFrame()) {
        return;
    }
    const int rate = std::max(loop->m_world.time().targetFrameRate, 0);
    if (rate != loop->m_browserFrameRate) {
        loop->m_browserFrameRate = rate;
        if (rate > 0) {
            // The interval is in whole milliseconds: rate 60 gives 16, and rates above 1000 would
            // give 0, hence the minimum of 1.
            emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, std::max(1, 1000 / rate));
        } else {
            emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        }
    }
}

void FrameLoop::run() {
    if (m_stopped || m_inBrowser) {
        return;
    }
    m_inBrowser = true;
    // The browser calls browserFrame on its animation frames; this returns at once.
    emscripten_set_main_loop_arg(&FrameLoop::browserFrame, this, 0, 0);
}

#endif

} // namespace engine
