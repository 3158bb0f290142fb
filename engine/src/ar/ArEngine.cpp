#include "engine/ar/ArEngine.h"

namespace engine {

namespace {
ArEngine* g_currentEngine = nullptr;
}

ArEngine::~ArEngine() {
    if (g_currentEngine == this) {
        g_currentEngine = nullptr;
    }
}

ArEngine* ArEngine::current() {
    return g_currentEngine;
}

void ArEngine::setCurrent(ArEngine* engine) {
    g_currentEngine = engine;
}

} // namespace engine
