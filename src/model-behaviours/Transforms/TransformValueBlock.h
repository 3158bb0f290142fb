#pragma once
// A set of transform values to put on one object: position, rotation and scale, each either left
// alone, set locally or in the world, or reset to identity. The option-change components that
// move parts apply lists of these blocks.

#include "engine/core/Enum.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldTable.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

namespace Brenvik::ModelBehaviours {

class TransformValueBlock {
public:
    enum class ESetTransformValue : std::int32_t {
        DontSet = 0,
        Local = 1,
        LocalIdentity = 2,
        Global = 3,
        GlobalIdentity = 4,
    };

    engine::Ref<engine::SceneObject> _transform;
    ESetTransformValue _eSetPosition = ESetTransformValue::DontSet;
    ESetTransformValue _eSetRotation = ESetTransformValue::DontSet;
    ESetTransformValue _eSetScale = ESetTransformValue::DontSet;
    glm::vec3 _v3Position{0.0f};
    glm::vec3 _v3Rotation{0.0f}; // Euler angles in degrees
    glm::vec3 _v3Scale{1.0f};

    // Sets position, then rotation, then scale of the given transform (not necessarily the
    // block's own). Scale is always set locally: Global means the same as Local.
    void Apply(engine::Transform& transform) const;
    // Applies the block to its own object; nothing when none is set.
    void Apply() const;

    static const engine::FieldTable<TransformValueBlock>& fieldTable();
};

ENGINE_REFLECT_ENUM(TransformValueBlock::ESetTransformValue, DontSet, Local, LocalIdentity, Global,
                    GlobalIdentity)

} // namespace Brenvik::ModelBehaviours
