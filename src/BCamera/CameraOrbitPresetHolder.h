#pragma once
// The camera preset currently in force for one article model. The model's option-change
// components set it; the camera follows the holder of the selected article.

#include "BCamera/CameraOrbitPreset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/BoundEvent.h"

namespace Brenvik::BCamera {

class CameraOrbitPresetHolder : public engine::Component {
public:
    using CameraOrbitPreset = Brenvik::BCamera::CameraOrbit::CameraOrbitPreset;
    // Sender, the new preset.
    using PresetChangedEvent = engine::BoundEvent<CameraOrbitPresetHolder&, CameraOrbitPreset*>;

    const char* typeName() const override { return "CameraOrbitPresetHolder"; }

    CameraOrbitPreset* CameraOrbitPresetCurrent() const { return _cameraOrbitPreset.get(); }
    // Stores a preset other than the current one and raises _onPresetChanged; the current one
    // again changes nothing.
    void SetCameraOrbitPresetCurrent(CameraOrbitPreset* preset);

    PresetChangedEvent _onPresetChanged;
    engine::Ref<CameraOrbitPreset> _cameraOrbitPreset;
};

} // namespace Brenvik::BCamera
