#pragma once
// Product photographs of a spawned article, drawn headless by the engine's renderer.
//
//     std::string why;
//     auto studio = ArticlePhotoStudio::Create(&why);        // null without a GPU context
//     PhotoSettings settings;                                 // 1280 x 720, framed to fit
//     settings.orbit = OrbitPose{30.0f, 70.0f, 3.0f};         // or leave it to the framing
//     std::optional<engine::Image> photo = studio->Photograph(session.GetWorld(), *table, settings,
//     &why);
//
// The camera orbits a target point: azimuth in degrees about +y, from +z towards +x; polar in
// degrees from +y; radius in metres. Without an orbit the camera looks at the centre of the
// model's bounding sphere from the default angles, just far enough away that the sphere fills
// the view. The camera is a Camera component on a temporary object, removed again afterwards.
// With outline or brackets the article is marked as the selected one is on screen (the outline
// effect and brackets of src/rendering over engine/gpu/OutlineRenderer.h), drawn after the
// picture at its full size. In the web build there is no headless context: Create() says so; the
// page's canvas context (engine::createCanvasGpuContext) goes to Create(context), and Render()
// draws into a render texture that is then presented on the canvas.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Camera;
class GpuContext;
class SceneObject;
class RenderTexture;
class World;
struct Image;
} // namespace engine

namespace Brenvik::Zelvar {

class ArticleInstance;

struct OrbitPose {
    float azimuthDegrees = 30.0f;
    float polarDegrees = 72.0f;
    float radius = 3.0f;
};

struct PhotoSettings {
    int width = 1280;
    int height = 720;
    int samples = 4;
    float fieldOfView = 30.0f;                       // vertical, degrees
    std::optional<OrbitPose> orbit;                  // none: framed to the bounding sphere
    std::optional<glm::vec3> target;                 // none: the bounding sphere's centre
    glm::vec4 background{0.93f, 0.93f, 0.93f, 1.0f}; // linear RGBA; alpha 0 is transparent
    bool outline = false;                            // the article outlined as the selection is
    // The outline's and brackets' colour (linear): an accent the light background sets off, where
    // the effect's own default, white, would vanish.
    glm::vec4 outlineColor{0.05f, 0.35f, 0.85f, 1.0f};
    bool brackets = false;    // the selection brackets at the corners of its bounds
    float renderScale = 1.0f; // below 1: drawn at that fraction of the size, then scaled up
};

class ArticlePhotoStudio {
public:
    // A headless GPU context and a renderer; null, with the reason in *error, when the machine
    // cannot make one.
    static std::unique_ptr<ArticlePhotoStudio> Create(std::string* error);
    // The same over a context the caller made (a web page's canvas); the studio keeps it.
    static std::unique_ptr<ArticlePhotoStudio> Create(std::unique_ptr<engine::GpuContext> context,
                                                      std::string* error);
    ~ArticlePhotoStudio();

    // The article as the settings say; null, with the reason in *error, for a bad size or a
    // failed render.
    std::optional<engine::Image> Photograph(engine::World& world, const ArticleInstance& instance,
                                            const PhotoSettings& settings, std::string* error);
    // The same view drawn into a target of the settings' size (its own size and samples are
    // used); false, with the reason in *error, when the render failed.
    bool Render(engine::World& world, const ArticleInstance& instance,
                const PhotoSettings& settings, engine::RenderTexture& target, std::string* error);

    // Where the framing puts the camera for this article (azimuth and polar from the settings'
    // orbit or the defaults; radius to fit), and the point it looks at.
    static OrbitPose Framing(const ArticleInstance& instance, const PhotoSettings& settings,
                             glm::vec3* target);

    struct Parts;

private:
    bool Mark(engine::World& world, const ArticleInstance& instance, const PhotoSettings& settings,
              engine::SceneObject& cameraObject, engine::Camera& camera,
              engine::RenderTexture& target, std::string* error);
    explicit ArticlePhotoStudio(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> _parts;
};

// Reads "#rrggbb" (opaque) or "transparent"; none for another text.
std::optional<glm::vec4> ParseBackground(const std::string& text);

} // namespace Brenvik::Zelvar
