#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
//
// Local values are stored; world values are computed from the parent chain on request. Children
// keep a stable sibling order, which is the order of every hierarchy walk.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return m_owner; }

    // Local pose, relative to the parent.
    const glm::vec3& localPosition() const { return m_localPosition; }
    const glm::quat& localRotation() const { return m_localRotation; }
    const glm::vec3& localScale() const { return m_localScale; }
    void setLocalPosition(const glm::vec3& position) { m_localPosition = position; }
    void setLocalRotation(const glm::quat& rotation) { m_localRotation = glm::normalize(rotation); }
    void setLocalScale(const glm::vec3& scale) { m_localScale = scale; }
    // Euler angles in degrees, applied as z, then x, then y (yaw about +y last).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    // World pose.
    glm::vec3 position() const;
    glm::quat rotation() const;
    // The world scale as far as it is representable without shear (lossy under rotation).
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& position);
    void setRotation(const glm::quat& rotation);
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::mat4 localMatrix() const;

    // Directions in world space: +z forward, +y up, +x right.
    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    void translate(const glm::vec3& delta) { m_localPosition += delta; }
    // Rotates about the object's own axes by Euler degrees.
    void rotate(const glm::vec3& eulerDegrees);
    // Turns +z towards the target point, with worldUp as the up hint.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0.0f, 1.0f, 0.0f});

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    const std::vector<Transform*>& children() const { return m_children; }
    std::size_t childCount() const { return m_children.size(); }
    Transform* child(std::size_t index) const {
        return index < m_children.size() ? m_children[index] : nullptr;
    }
    Transform* findChild(std::string_view name) const;
    Transform* root();
    bool isChildOf(const Transform& ancestor) const;

    // Changes the parent (nullptr: to the scene root). With keepWorldPose the object stays where
    // it is in the world; otherwise its local values are kept. Refuses cycles, and moves into or
    // out of a tree that is being destroyed.
    bool setParent(Transform* parent, bool keepWorldPose = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling() { setSiblingIndex(-1); }

private:
    friend class World;
    friend class SceneObject;

    SceneObject& m_owner;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation = glm::identity<glm::quat>();
    glm::vec3 m_localScale{1.0f};
};

} // namespace engine
