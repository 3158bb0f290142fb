#include "BCamera/CameraOrbitPresetHolder.h"

namespace Brenvik::BCamera {

void CameraOrbitPresetHolder::SetCameraOrbitPresetCurrent(CameraOrbitPreset* preset) {
    if (_cameraOrbitPreset.get() == preset) {
        return;
    }
    _cameraOrbitPreset = engine::Ref<CameraOrbitPreset>(preset);
    _onPresetChanged.invoke(*this, preset);
}

} // namespace Brenvik::BCamera
