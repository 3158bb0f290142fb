#pragma once
// The world's clock, advanced once per frame.

namespace engine {

struct Time {
    float deltaTime = 0.0f;         // scaled seconds of the current frame
    float unscaledDeltaTime = 0.0f; // real seconds of the current frame
    double time = 0.0;              // scaled seconds since the world started
    double unscaledTime = 0.0;      // unscaled seconds since the world started
    double sceneTime = 0.0;         // scaled seconds since the last single-mode scene load
    long long frameCount = 0;       // frames stepped so far; the current frame's number
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    int targetFrameRate = -1; // -1: as fast as the platform allows
};

} // namespace engine
