#include "model-behaviours/Transforms/TransformValueBlock.h"

#include "engine/core/EulerAngles.h"
#include "engine/core/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace Brenvik::ModelBehaviours {

using ESet = TransformValueBlock::ESetTransformValue;

void TransformValueBlock::Apply(engine::Transform& transform) const {
    switch (_eSetPosition) {
    case ESet::Local:
        transform.setLocalPosition(_v3Position);
        break;
    case ESet::LocalIdentity:
        transform.setLocalPosition(glm::vec3(0.0f));
        break;
    case ESet::Global:
        transform.setPosition(_v3Position);
        break;
    case ESet::GlobalIdentity:
        transform.setPosition(glm::vec3(0.0f));
        break;
    default:
        break;
    }
    switch (_eSetRotation) {
    case ESet::Local:
        transform.setLocalEulerAngles(_v3Rotation);
        break;
    case ESet::LocalIdentity:
        transform.setLocalRotation(glm::identity<glm::quat>());
        break;
    case ESet::Global:
        transform.setRotation(engine::eulerDegreesToQuat(_v3Rotation));
        break;
    case ESet::GlobalIdentity:
        transform.setRotation(glm::identity<glm::quat>());
        break;
    default:
        break;
    }
    switch (_eSetScale) {
    case ESet::Local:
    case ESet::Global:
        transform.setLocalScale(_v3Scale);
        break;
    case ESet::LocalIdentity:
    case ESet::GlobalIdentity:
        transform.setLocalScale(glm::vec3(1.0f));
        break;
    default:
        break;
    }
}

void TransformValueBlock::Apply() const {
    if (_transform) {
        Apply(_transform->transform());
    }
}

const engine::FieldTable<TransformValueBlock>& TransformValueBlock::fieldTable() {
    static const engine::FieldTable<TransformValueBlock> table = [] {
        engine::FieldTable<TransformValueBlock> t("TransformValueBlock");
        t.field("_transform", &TransformValueBlock::_transform)
            .field("_eSetPosition", &TransformValueBlock::_eSetPosition)
            .field("_eSetRotation", &TransformValueBlock::_eSetRotation)
            .field("_eSetScale", &TransformValueBlock::_eSetScale)
            .field("_v3Position", &TransformValueBlock::_v3Position)
            .field("_v3Rotation", &TransformValueBlock::_v3Rotation)
            .field("_v3Scale", &TransformValueBlock::_v3Scale);
        return t;
    }();
    return table;
}

} // namespace Brenvik::ModelBehaviours
