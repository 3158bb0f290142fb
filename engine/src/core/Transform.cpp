#include "engine/core/Transform.h"

#include "engine/core/EulerAngles.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

namespace engine {

glm::vec3 Transform::localEulerAngles() const {
    return quatToEulerDegrees(m_localRotation);
}

void Transform::setLocalEulerAngles(const glm::vec3& degrees) {
    m_localRotation = eulerDegreesToQuat(degrees);
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    return glm::scale(m, m_localScale);
}

glm::mat4 Transform::localToWorldMatrix() const {
    return m_parent ? m_parent->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    return m_parent ? glm::vec3(m_parent->localToWorldMatrix() * glm::vec4(m_localPosition, 1.0f))
                    : m_localPosition;
}

glm::quat Transform::rotation() const {
    return m_parent ? glm::normalize(m_parent->rotation() * m_localRotation) : m_localRotation;
}

glm::vec3 Transform::lossyScale() const {
    if (!m_parent) {
        return m_localScale;
    }
    // Remove the world rotation from the world matrix; the diagonal is the scale.
    const glm::mat3 rs = glm::mat3(localToWorldMatrix());
    const glm::mat3 s = glm::mat3_cast(glm::inverse(rotation())) * rs;
    return {s[0][0], s[1][1], s[2][2]};
}

void Transform::setPosition(const glm::vec3& position) {
    m_localPosition =
        m_parent ? glm::vec3(m_parent->worldToLocalMatrix() * glm::vec4(position, 1.0f)) : position;
}

void Transform::setRotation(const glm::quat& rotation) {
    m_localRotation = m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * rotation)
                               : glm::normalize(rotation);
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}

void Transform::rotate(const glm::vec3& eulerDegrees) {
    m_localRotation = glm::normalize(m_localRotation * eulerDegreesToQuat(eulerDegrees));
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - position();
    if (glm::length(direction) < 1e-6f) {
        return;
    }
    // quatLookAtLH points +z at the direction, matching this engine's forward.
    setRotation(glm::quatLookAtLH(glm::normalize(direction), worldUp));
}

Transform* Transform::findChild(std::string_view name) const {
    for (Transform* child : m_children) {
        if (child->m_owner.name() == name) {
            return child;
        }
    }
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->m_parent) {
        t = t->m_parent;
    }
    return t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

bool Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == m_parent) {
        return true;
    }
    if (m_owner.isDestroying() || (parent && parent->m_owner.isDestroying())) {
        // A dying tree keeps its shape until it is freed.
        log::warning("[Transform] Cannot move '" + m_owner.name() + "' " +
                     (m_owner.isDestroying()
                          ? "while it is being destroyed"
                          : "under '" + parent->m_owner.name() + "', which is being destroyed"));
        return false;
    }
    if (parent && parent->isChildOf(*this)) {
        log::error("[Transform] Cannot make '" + m_owner.name() +
                   "' a child of its own descendant '" + parent->m_owner.name() + "'");
        return false;
    }
    const glm::mat4 world = localToWorldMatrix();
    World& world_ = m_owner.world();
    world_.detach(m_owner);
    if (parent) {
        m_parent = parent;
        parent->m_children.push_back(this);
        // Children take the scene of their parent, descendants included.
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->m_owner.m_scene = parent->m_owner.scene();
            stack.insert(stack.end(), t->m_children.begin(), t->m_children.end());
        }
    } else {
        world_.addRoot(*m_owner.scene(), *this);
    }
    if (keepWorldPose) {
        const glm::mat4 local = parent ? parent->worldToLocalMatrix() * world : world;
        glm::vec3 scale;
        glm::quat rotation;
        glm::vec3 translation;
        glm::vec3 skew;
        glm::vec4 perspective;
        if (glm::decompose(local, scale, rotation, translation, skew, perspective)) {
            m_localPosition = translation;
            m_localRotation = glm::normalize(rotation);
            m_localScale = scale;
        }
    }
    world_.refreshLifecycle(m_owner);
    return true;
}

int Transform::siblingIndex() const {
    const std::vector<Transform*>& siblings =
        m_parent ? m_parent->m_children : m_owner.scene()->roots();
    auto it = std::find(siblings.begin(), siblings.end(), this);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void Transform::setSiblingIndex(int index) {
    std::vector<Transform*>& siblings = m_parent ? m_parent->m_children : m_owner.scene()->m_roots;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it == siblings.end()) {
        return;
    }
    siblings.erase(it);
    if (index < 0 || index >= static_cast<int>(siblings.size())) {
        siblings.push_back(this);
    } else {
        siblings.insert(siblings.begin() + index, this);
    }
}

} // namespace engine
