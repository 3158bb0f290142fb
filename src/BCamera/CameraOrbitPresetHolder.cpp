#include "BCamera/CameraOrbitPresetHolder.h"

void CameraOrbitPresetHolder::SetCameraOrbitPresetCurrent(CameraOrbitPreset* preset) {
    if (_cameraOrbitPreset.get() == preset) {
        return;
    }
    _cameraOrbitPreset = engine::Ref<CameraOrbitPreset>(preset);
    _onPresetChanged.invoke(*this, preset);
}
