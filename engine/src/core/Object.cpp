#include "engine/core/Object.h"

namespace engine {
namespace {
int g_nextInstanceId = 1;
}

Object::Object()
    : m_lifeline(std::make_shared<detail::Lifeline>()), m_instanceId(g_nextInstanceId++) {}

Object::~Object() {
    m_lifeline->alive = false;
}

} // namespace engine
