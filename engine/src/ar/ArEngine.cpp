#include "engine/ar/ArEngine.h"

namespace engine {

namespace {
ArEngine* g_current = nullptr;
}

ArEngine::~ArEngine() {
    if (g_current == this) {
        g_current = nullptr;
    }
}

ArEngine* ArEngine::current() {
    return g_current;
}

void ArEngine::setCurrent(ArEngine* engine) {
    g_current = engine;
}

} // namespace engine
