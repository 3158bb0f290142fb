#pragma once
// How a scene looks with a lamp's light switched on: background colours for the orbit camera,
// ambient, reflection and light intensities, colours for the light temperatures the lamps offer,
// and the ambience effects. A data asset shared by the camera and the light-switch menus.

#include "BCamera/CameraBackgroundColours.h"

#include <glm/vec4.hpp>

namespace Brenvik::ModelBehaviours {

// The background colours come from the camera's part (CameraBackgroundColours).
class LightSwitchSettings : public BCamera::CameraBackgroundColours {
public:
    float uiInvertIntensity = 0.0f;
    float ambientLightIntensity = 0.0f;
    float reflectionIntensity = 0.0f;
    float lightIntensity = 0.0f;
    float lightConeIntensity = 0.0f;
    glm::vec4 twoThousandSevenHundredK{0.0f};
    glm::vec4 threeThousandK{0.0f};
    glm::vec4 fourThousandK{0.0f};
    float windSpeed = 0.0f;
    bool enableDustMotes = false;
};

} // namespace Brenvik::ModelBehaviours
