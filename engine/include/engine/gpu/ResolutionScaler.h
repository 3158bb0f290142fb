#pragma once
// Dynamic resolution on the GPU: the frame drawn at a fraction of the target's size, then scaled
// up into the target with bilinear filtering.
//
//     ResolutionScaler scaler;
//     RenderTexture* draw = scaler.begin(*target, 0.7f, &why); // the target itself at scale 1
//     renderer->render(world, camera, *draw);
//     scaler.finish(*target);                                  // scaled up; nothing at scale 1
//     outline->render(camera, selected, look, *target);        // overlays stay sharp
//
// The smaller texture has round(scale x size) pixels each way (at least 1) and the target's
// samples; it is kept between frames and made anew when the size or sample count changes. A
// scale of 1 or more (or one that rounds to the full size) draws into the target directly. The
// camera's target size follows the texture drawn into; code that converts pointer positions with
// the camera sets it back to the window's size (Camera::setTargetSize) after the frame.

#include "engine/gpu/RenderTexture.h"

#include <memory>
#include <string>

namespace engine {

class ResolutionScaler {
public:
    // Where to draw this frame; null, with the reason in *error, when the smaller texture cannot
    // be made.
    RenderTexture* begin(RenderTexture& target, float scale, std::string* error = nullptr);
    // Scales the frame up into the target when begin() gave a smaller texture; false (logged)
    // when the GPU refused.
    bool finish(RenderTexture& target);

    // The scale of the last begin() as drawn: the smaller texture's height over the target's.
    float scale() const { return m_scale; }

private:
    std::unique_ptr<RenderTexture> m_small;
    bool m_scaled = false;
    float m_scale = 1.0f;
};

} // namespace engine
