// The renderer's pixels on small scenes made in code: lit surfaces, what material properties do,
// alpha modes, cameras' clear flags and viewports. Skipped where the machine has no headless GPU
// context.

#include "engine/gpu/SceneRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace engine;

namespace {

// One context and renderer for the suite: making them is the slow part.
struct Gpu {
    std::unique_ptr<GpuContext> context;
    std::unique_ptr<SceneRenderer> renderer;
    std::string why;
};

Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.renderer = SceneRenderer::create(*made.context, &made.why);
        }
        return made;
    }();
    return shared;
}

#define REQUIRE_GPU()                                                                              \
    if (!gpu().renderer) {                                                                         \
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;                  \
    }

// A square of 2 x 2 m in the xy plane facing +z, with normals and coordinates.
std::shared_ptr<Mesh> square() {
    MeshPrimitive primitive;
    primitive.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    primitive.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    primitive.uvs = {0, 1, 1, 1, 1, 0, 0, 0};
    primitive.indices = {0, 1, 2, 0, 2, 3};
    return std::make_shared<Mesh>(MeshData{"Square", {primitive}});
}

std::shared_ptr<Material> matte(glm::vec4 colour) {
    auto material = std::make_shared<Material>("Matte");
    material->setMainColor(colour);
    material->setFloat("_Metallic", 0.0f);
    material->setFloat("_Roughness", 0.8f);
    return material;
}

struct Scene {
    World world;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> mesh = square();

    Scene() {
        renderSettings().reset();
        SceneObject& eye = world.createObject("Camera");
        camera = &eye.addComponent<Camera>();
        eye.transform().setPosition({0, 0, 3});
        eye.transform().lookAt({0, 0, 0});
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 1, 1};
        camera->fieldOfView = 60.0f;
    }

    MeshRenderer& add(std::shared_ptr<Material> material, glm::vec3 position = {0, 0, 0}) {
        auto& renderer = world.createObject("Square").addComponent<MeshRenderer>();
        renderer.transform().setPosition(position);
        renderer.setMesh(mesh);
        renderer.setSharedMaterials({std::move(material)});
        return renderer;
    }

    Image render(int width = 64, int height = 48, int samples = 1) {
        std::string why;
        auto target = RenderTexture::create(width, height, samples, &why);
        EXPECT_TRUE(target) << why;
        if (!target) {
            return {};
        }
        EXPECT_TRUE(gpu().renderer->render(world, *camera, *target));
        return target->readPixels();
    }
};

std::array<int, 4> at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(SceneRenderer, MatteSurfaceIsLitInItsOwnColourOverTheBackground) {
    REQUIRE_GPU();
    Scene scene;
    scene.add(matte({0.6f, 0.3f, 0.1f, 1.0f}));
    const Image image = scene.render();
    ASSERT_EQ(image.width, 64);
    const auto centre = at(image, 32, 24);
    EXPECT_GT(centre[0], centre[1]) << "orange stays orange";
    EXPECT_GT(centre[1], centre[2]);
    EXPECT_GT(centre[0], 80) << "lit, not black";
    EXPECT_LT(centre[0], 250) << "not blown out";
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(at(image, 0, 0), (std::array<int, 4>{0, 0, 255, 255})) << "background exactly";
}

TEST(SceneRenderer, BlendedSurfacesMixOverWhatIsBehindThemInEitherCreationOrder) {
    REQUIRE_GPU();
    auto glass = [](glm::vec4 colour) {
        auto material = matte(colour);
        material->setFloat("_AlphaMode", 2.0f);
        return material;
    };
    Image images[2];
    for (int order = 0; order < 2; ++order) {
        Scene scene;
        scene.add(matte({0.0f, 0.5f, 0.0f, 1.0f}), {0, 0, -1}); // opaque green at the back
        const glm::vec4 red{0.8f, 0.0f, 0.0f, 0.5f};
        const glm::vec4 blue{0.0f, 0.0f, 0.8f, 0.5f};
        if (order == 0) {
            scene.add(glass(red), {0, 0, 0});
            scene.add(glass(blue), {0, 0, 0.5f});
        } else {
            scene.add(glass(blue), {0, 0, 0.5f});
            scene.add(glass(red), {0, 0, 0});
        }
        images[order] = scene.render();
    }
    const auto centre = at(images[0], 32, 24);
    EXPECT_GT(centre[0], 40) << "red shows through the blue";
    EXPECT_GT(centre[1], 40) << "green shows through both";
    EXPECT_GT(centre[2], 40) << "blue in front";
    EXPECT_EQ(centre[3], 255);
    EXPECT_EQ(images[0].rgba, images[1].rgba) << "sorted back to front, whatever the order";
}

TEST(SceneRenderer, MaskCutsOutBelowTheCutoffAndSingleSidedSurfacesHideTheirBack) {
    REQUIRE_GPU();
    struct Case {
        const char* name;
        float alpha;
        float alphaMode;
        bool facingAway;
        bool doubleSided;
        bool visible;
    };
    const Case cases[] = {
        {"mask above the cutoff", 0.7f, 1.0f, false, false, true},
        {"mask below the cutoff", 0.3f, 1.0f, false, false, false},
        {"opaque ignores alpha", 0.3f, 0.0f, false, false, true},
        {"back face culled", 1.0f, 0.0f, true, false, false},
        {"double-sided back face", 1.0f, 0.0f, true, true, true},
    };
    for (const Case& c : cases) {
        Scene scene;
        auto material = matte({0.8f, 0.8f, 0.8f, c.alpha});
        material->setFloat("_AlphaMode", c.alphaMode);
        material->setFloat("_DoubleSided", c.doubleSided ? 1.0f : 0.0f);
        MeshRenderer& renderer = scene.add(material);
        if (c.facingAway) {
            renderer.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        }
        const auto centre = at(scene.render(), 32, 24);
        const bool background = centre == std::array<int, 4>{0, 0, 255, 255};
        EXPECT_EQ(!background, c.visible) << c.name;
        if (c.visible) {
            EXPECT_EQ(centre[3], 255) << c.name;
            EXPECT_GT(centre[0], 100) << c.name << ": the back is lit as a front";
        }
    }
}

TEST(SceneRenderer, ColourTexturesAreSrgbAndPlacedByScaleAndOffset) {
    REQUIRE_GPU();
    // A 2 x 1 texture: sRGB 188 (linear 0.5) on the left, black on the right.
    Image texel;
    texel.width = 2;
    texel.height = 1;
    texel.rgba = {188, 188, 188, 255, 0, 0, 0, 255};
    auto texture = std::make_shared<Texture>("Half", encodePng(texel));

    Scene plain;
    plain.add(matte({0.5f, 0.5f, 0.5f, 1.0f}));
    const auto expected = at(plain.render(), 32, 24);

    Scene textured;
    auto material = matte({1.0f, 1.0f, 1.0f, 1.0f});
    material->setTexture("_MainTex", texture);
    // Coordinates 0.125 to 0.375 across the square: its centre samples the left texel's centre.
    material->setTextureScale("_MainTex", {0.25f, 1.0f});
    material->setTextureOffset("_MainTex", {0.125f, 0.0f});
    textured.add(material);
    const auto actual = at(textured.render(), 32, 24);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(actual[c], expected[c], 3) << "channel " << c;
    }
}

TEST(SceneRenderer, NormalOcclusionAndMetallicRoughnessMapsChangeTheShadingAsTheySay) {
    REQUIRE_GPU();
    auto flat = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Image texel;
        texel.width = 1;
        texel.height = 1;
        texel.rgba = {r, g, b, 255};
        return std::make_shared<Texture>("Texel", encodePng(texel));
    };
    auto shade = [](const char* property, std::shared_ptr<Texture> texture) {
        Scene scene;
        auto material = matte({0.6f, 0.6f, 0.6f, 1.0f});
        material->setFloat("_Roughness", 1.0f);
        material->setFloat("_Metallic", property == std::string("_MetallicGlossMap") ? 1.0f : 0.0f);
        if (texture) {
            material->setTexture(property, std::move(texture));
        }
        scene.add(material);
        return at(scene.render(), 32, 24)[0];
    };
    const int plain = shade("", nullptr);
    EXPECT_NEAR(shade("_BumpMap", flat(128, 128, 255)), plain, 2) << "a flat normal map";
    EXPECT_GT(std::abs(shade("_BumpMap", flat(250, 128, 140)) - plain), 10) << "tilted normals";
    EXPECT_LT(shade("_OcclusionMap", flat(0, 0, 0)), plain - 40) << "occluded";
    EXPECT_NEAR(shade("_OcclusionMap", flat(255, 0, 0)), plain, 2) << "red 1 is unoccluded";
    // Metallic 0 (blue) and roughness 1 (green) from the map: the plain matte surface.
    EXPECT_NEAR(shade("_MetallicGlossMap", flat(0, 255, 0)), plain, 2) << "map as the factors";
    EXPECT_GT(std::abs(shade("_MetallicGlossMap", flat(0, 255, 255)) - plain), 10) << "metal";
}

TEST(SceneRenderer, LightsEmissionAndExposureBrightenOnlyWhereTheyShould) {
    REQUIRE_GPU();
    auto brightness = [](const Image& image) {
        const auto p = at(image, 32, 24);
        return p[0] + p[1] + p[2];
    };
    Scene base;
    base.add(matte({0.3f, 0.3f, 0.3f, 1.0f}));
    const int unlit = brightness(base.render());

    struct Case {
        const char* name;
        LightType type;
        glm::vec3 position;
        float range;
        std::uint32_t cullingMask;
        bool brighter;
    };
    const Case cases[] = {
        {"directional at the surface", LightType::Directional, {0, 0, 2}, 10, ~0u, true},
        {"point in range", LightType::Point, {0, 0, 1}, 5, ~0u, true},
        {"point out of range", LightType::Point, {0, 0, 6}, 5, ~0u, false},
        {"spot at the surface", LightType::Spot, {0, 0, 1}, 5, ~0u, true},
        {"directional, other layers only", LightType::Directional, {0, 0, 2}, 10, ~1u, false},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.add(matte({0.3f, 0.3f, 0.3f, 1.0f}));
        SceneObject& object = scene.world.createObject("Light");
        Light& light = object.addComponent<Light>();
        light.type = c.type;
        light.range = c.range;
        light.cullingMask = c.cullingMask;
        object.transform().setPosition(c.position);
        object.transform().lookAt({0, 0, 0});
        const int lit = brightness(scene.render());
        if (c.brighter) {
            EXPECT_GT(lit, unlit + 30) << c.name;
        } else {
            EXPECT_NEAR(lit, unlit, 3) << c.name;
        }
    }

    Scene glowing;
    auto material = matte({0.0f, 0.0f, 0.0f, 1.0f});
    material->setColor("_EmissionColor", {0.5f, 0.0f, 0.0f, 1.0f});
    glowing.add(material);
    const auto glow = at(glowing.render(), 32, 24);
    EXPECT_GT(glow[0], 150) << "emission shows on a black surface";
    EXPECT_LT(glow[1], 30);

    Scene exposed;
    exposed.add(matte({0.3f, 0.3f, 0.3f, 1.0f}));
    renderSettings().exposure = 2.0f;
    EXPECT_GT(brightness(exposed.render()), unlit + 60);
    renderSettings().reset();
}

TEST(SceneRenderer, CamerasClearTheirViewportOnlyAndShowOnlyTheirLayers) {
    REQUIRE_GPU();
    Scene scene;
    MeshRenderer& square = scene.add(matte({0.8f, 0.8f, 0.8f, 1.0f}));
    std::string why;
    auto target = RenderTexture::create(64, 48, 1, &why);
    ASSERT_TRUE(target) << why;
    // The whole target red, then the right half from a camera clearing to transparent that
    // does not show the square's layer.
    scene.camera->backgroundColor = {1, 0, 0, 1};
    ASSERT_TRUE(gpu().renderer->render(scene.world, *scene.camera, *target));
    square.sceneObject().setLayer(3);
    scene.camera->backgroundColor = {0, 0, 0, 0};
    scene.camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    scene.camera->cullingMask = ~(1u << 3);
    ASSERT_TRUE(gpu().renderer->render(scene.world, *scene.camera, *target));
    const Image image = target->readPixels();
    EXPECT_EQ(at(image, 2, 24), (std::array<int, 4>{255, 0, 0, 255})) << "left half kept";
    EXPECT_EQ(at(image, 61, 24)[3], 0) << "right half cleared to transparent";
    EXPECT_EQ(at(image, 40, 24)[3], 0) << "the square's layer is not shown";
    EXPECT_EQ(scene.camera->pixelWidth(), 32);
}

TEST(SceneRenderer, CamerasDrawInTheOrderOfTheirDepth) {
    REQUIRE_GPU();
    Scene scene;
    scene.camera->depth = 1.0f;
    scene.camera->backgroundColor = {0, 1, 0, 1};
    scene.camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    // Made second but drawn first: the whole target red, then the right half green over it.
    auto& first = scene.world.createObject("Back").addComponent<Camera>();
    first.clearFlags = CameraClearFlags::SolidColor;
    first.backgroundColor = {1, 0, 0, 1};
    first.depth = -1.0f;
    auto& off = scene.world.createObject("Off").addComponent<Camera>();
    off.clearFlags = CameraClearFlags::SolidColor;
    off.backgroundColor = {1, 1, 1, 1};
    off.depth = 5.0f;
    off.setEnabled(false);
    std::string why;
    auto target = RenderTexture::create(64, 48, 1, &why);
    ASSERT_TRUE(target) << why;
    ASSERT_TRUE(gpu().renderer->renderCameras(scene.world, *target));
    const Image image = target->readPixels();
    EXPECT_EQ(at(image, 2, 2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(image, 61, 2), (std::array<int, 4>{0, 255, 0, 255}));
}

} // namespace
