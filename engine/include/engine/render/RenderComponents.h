#pragma once
// Registers the render components for scene and template files: MeshRenderer, Light, Floor,
// ReflectionProbe, Camera, LODGroup and Animator, with their fields and methods. The application
// and each test call it once.

namespace engine {

class ComponentRegistry;

void registerRenderComponents(ComponentRegistry& registry);

} // namespace engine
