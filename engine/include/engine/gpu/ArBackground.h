#pragma once
// The AR view: the AR engine's camera feed as the background, the world drawn over it as the AR
// camera sees it.
//
//     renderArView(*renderer, *ArEngine::current(), world, arCamera, *target);
//     target->presentToScreen();
//
// The feed (ArEngine::cameraFeed) is drawn first with the render settings and shader globals at
// their defaults (but the feed's own image light), as a camera picture does not take the
// virtual scene's lighting; then the world
// with the AR camera, which clears depth only, so the article stands in the room. The feed is
// drawn through the background's RGB variant: without the ArVideoKeyword::Rgb keyword enabled on
// the engine it is left out (logged once) and the camera clears as it is set. When the engine
// wants camera images (ArEngine::wantsCameraImage), the drawn feed is read back and handed to it
// before the world is drawn over it. While the engine has no feed (camera off) the camera draws
// as usual. False (logged) when the GPU failed.

#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"

namespace engine {

class ArEngine;
class Camera;
class World;

bool renderArView(SceneRenderer& renderer, ArEngine& engine, const World& world, Camera& camera,
                  RenderTexture& target);

} // namespace engine
