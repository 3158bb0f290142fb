#pragma once
// The light setting of a lamp model: how bright its light is and which way the lamp head turns.
// Option-change components write Item when an option changes it; a scene component
// (LightControlApply) follows the selected lamp's control and applies it to a scene light.
//
//     lamp.SetItem({._fIntensity = 2.5f, ._v3Angle = {0, 45, 0}}); // listeners hear (lamp, item)
//
// _sTag says which scene light the control belongs to, so one lamp can carry controls for
// several lights. Writing the item already set notifies nobody.

#include "engine/core/Component.h"
#include "engine/scene/BoundEvent.h"
#include "engine/scene/FieldTable.h"

#include <functional>
#include <glm/vec3.hpp>
#include <string>

namespace Brenvik::ModelBehaviours {

class LightControl : public engine::Component {
public:
    class LightControlItem {
    public:
        float _fIntensity = 0.0f;
        // Euler angles in degrees.
        glm::vec3 _v3Angle{0.0f};

        float Intensity() const { return _fIntensity; }
        const glm::vec3& Angle() const { return _v3Angle; }

        bool operator==(const LightControlItem&) const = default;

        // "_fIntensity", "_v3Angle".
        static const engine::FieldTable<LightControlItem>& fieldTable();
    };

    using DelegateLightControlItemArgument =
        std::function<void(LightControl& sender, const LightControlItem& item)>;
    using LightControlChangedEvent = engine::BoundEvent<LightControl&, const LightControlItem&>;

    const char* typeName() const override { return "LightControl"; }

    const std::string& Tag() const { return _sTag; }

    const LightControlItem& Item() const { return _item; }
    // Stores a different item and notifies (this, item); the same item again does nothing.
    void SetItem(const LightControlItem& item);

    LightControlChangedEvent _onChanged;
    std::string _sTag;
    LightControlItem _item;
};

} // namespace Brenvik::ModelBehaviours
