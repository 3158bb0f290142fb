#pragma once
// Keeps a material's mask direction pointing along a transform's up axis: the target renderer's
// shared material gets the vector property maskProperty = (source up, 0) when the component is
// enabled and, with updateConstantly, every frame. The material is shared, so every renderer
// that uses it follows.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

#include <string>

namespace Brenvik::ModelBehaviours {

class MaterialMaskDirectionHelper : public engine::Component {
public:
    const char* typeName() const override { return "MaterialMaskDirectionHelper"; }

    // Nothing while source or target (or the target's material) is missing.
    void UpdateMaskDirection();

    engine::Ref<engine::SceneObject> source;
    engine::Ref<engine::MeshRenderer> target;
    std::string maskProperty = "_MaskDirection";
    bool updateConstantly = true;

protected:
    void onEnable() override { UpdateMaskDirection(); }
    void onUpdate() override {
        if (updateConstantly) {
            UpdateMaskDirection();
        }
    }
};

} // namespace Brenvik::ModelBehaviours
