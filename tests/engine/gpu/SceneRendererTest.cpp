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
#include "engine/render/Floor.h"
#include "engine/render/Light.h"
#include "engine/render/Lightmaps.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"

#include <array>
#include <cmath>
#include <functional>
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

// Built on the first call and kept until the process ends. If a step fails, renderer stays null
// and why tells the reason, which the tests print when they skip.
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

// A macro, because GTEST_SKIP returns from the function it stands in, which has to be the test
// itself and not a helper.
#define REQUIRE_GPU()                                                                              \
    if (!gpu().renderer) {                                                                         \
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;                  \
    }

// A square of 2 x 2 m in the xy plane facing +z, with normals and coordinates.
std::shared_ptr<Mesh> square() {
    // The corners run counter-clockwise seen from +z, starting bottom left. u grows to the right
    // and v downwards, so the bottom corners have v = 1.
    MeshPrimitive primitive;
    primitive.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    primitive.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    primitive.uvs = {0, 1, 1, 1, 1, 0, 0, 0};
    primitive.indices = {0, 1, 2, 0, 2, 3};
    return std::make_shared<Mesh>(MeshData{"Square", {primitive}});
}

// The metallic and roughness factors are set outright, so the tests do not hang on a material's
// defaults. Tests that need another value set it again on the result.
std::shared_ptr<Material> matte(glm::vec4 colour) {
    auto material = std::make_shared<Material>("Matte");
    material->setMainColor(colour);
    material->setFloat("_Metallic", 0.0f);
    material->setFloat("_Roughness", 0.8f);
    return material;
}

// Each scene has its own world, with the camera 3 m in front of a square at the origin. In the
// default image of 64 x 48 that square reaches 24 / tan(30 degrees) / 3 = 13.9 pixels from the
// centre, columns 18 to 46 and rows 10 to 38, so pixel 32, 24 is well inside and 0, 0 is
// background.
struct Scene {
    World world;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> mesh = square();

    Scene() {
        // These three are global, so the constructor clears what an earlier scene left. A test
        // that sets global values has to do so after the scene is made, or they are lost here.
        renderSettings().reset();
        shaderGlobals().reset();
        lightmapSettings().reset();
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

    // Draws into a new target each time, so nothing of an earlier render is in the image. It
    // returns a value, which rules out ASSERT, so a failed target is reported by EXPECT and gives
    // an empty image.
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

// As ints the channels print as numbers when a check fails, and a whole pixel can be compared at
// once.
std::array<int, 4> at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

TEST(SceneRenderer, MatteSurfaceIsLitInItsOwnColourOverTheBackground) {
    REQUIRE_GPU();
    Scene scene;
    // No Light is added, so the surface gets its brightness from the environment. The limits only
    // ask for the order of the channels and a middle range, not for exact shading.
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
        // Mode 2 is the blended one; 0 is opaque and 1 cuts out, as the next test shows.
        material->setFloat("_AlphaMode", 2.0f);
        return material;
    };
    Image images[2];
    // Blue is nearest to the camera, then red, then green, at 2.5, 3 and 4 m. Blended from the
    // back, blue weighs about 0.5 and red and green about 0.25 each. Drawn as created, the second
    // round would give another image.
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
    // The cutoff is not set, so these cases hold while the default lies between 0.3 and 0.7.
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
            // Half a turn about y points the square's normal along -z, away from the camera.
            renderer.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        }
        const auto centre = at(scene.render(), 32, 24);
        const bool background = centre == std::array<int, 4>{0, 0, 255, 255};
        EXPECT_EQ(!background, c.visible) << c.name;
        if (c.visible) {
            // A masked surface is either drawn in full or not at all: alpha 0.7 has to come out as
            // 255, not as about 178.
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
    // The reference: a plain factor of 0.5, which is linear. If the texture's 188 were taken as it
    // is, the surface would have 188 / 255 = 0.74 and come out too bright.
    plain.add(matte({0.5f, 0.5f, 0.5f, 1.0f}));
    const auto expected = at(plain.render(), 32, 24);

    Scene textured;
    auto material = matte({1.0f, 1.0f, 1.0f, 1.0f});
    material->setTexture("_MainTex", texture);
    // Coordinates 0.125 to 0.375 across the square: its centre samples the left texel's centre.
    material->setTextureScale("_MainTex", {0.25f, 1.0f});
    // At the centre u = 0.5 x 0.25 + 0.125 = 0.25. Without scale and offset it would be 0.5, on
    // the border between the grey and the black texel.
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
    // Shades one square with a single map and gives the red channel at its centre. An empty
    // property with no texture is the plain reference.
    auto shade = [](const char* property, std::shared_ptr<Texture> texture) {
        Scene scene;
        auto material = matte({0.6f, 0.6f, 0.6f, 1.0f});
        material->setFloat("_Roughness", 1.0f);
        // The factor is 1 for the metallic map, so that a factor of 0 cannot hide what the map's
        // blue says; for the other maps the surface stays non-metal. The property is compared as a
        // string, since two equal literals need not share an address.
        material->setFloat("_Metallic", property == std::string("_MetallicGlossMap") ? 1.0f : 0.0f);
        if (texture) {
            material->setTexture(property, std::move(texture));
        }
        scene.add(material);
        return at(scene.render(), 32, 24)[0];
    };
    const int plain = shade("", nullptr);
    EXPECT_NEAR(shade("_BumpMap", flat(128, 128, 255)), plain, 2) << "a flat normal map";
    // Red 250 decodes to 250 / 255 x 2 - 1 = 0.96 and blue 140 to 0.10, so the normal lies almost
    // in the surface. Brighter or darker is left open; it only has to differ.
    EXPECT_GT(std::abs(shade("_BumpMap", flat(250, 128, 140)) - plain), 10) << "tilted normals";
    EXPECT_LT(shade("_OcclusionMap", flat(0, 0, 0)), plain - 40) << "occluded";
    // Green and blue are 0 here, so a dark result would show that the wrong channel is read.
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
    // The point light 6 m from the surface has a range of 5 and must add nothing. The mask ~1u
    // leaves out layer 0, where the square is, as no layer is set on it.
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
        // For a directional light the position only serves to give lookAt a direction, here -z,
        // straight at the square.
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
    // Linear 0.5 is about 188 as an sRGB byte, so 150 leaves room below it.
    EXPECT_GT(glow[0], 150) << "emission shows on a black surface";
    EXPECT_LT(glow[1], 30);

    Scene exposed;
    exposed.add(matte({0.3f, 0.3f, 0.3f, 1.0f}));
    // Set after the scene is made, whose constructor resets it, and before the render that reads
    // it.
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
    // The rect is a share of the target: x from 0.5 with width 0.5 is columns 32 to 63.
    scene.camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    scene.camera->cullingMask = ~(1u << 3);
    ASSERT_TRUE(gpu().renderer->render(scene.world, *scene.camera, *target));
    const Image image = target->readPixels();
    EXPECT_EQ(at(image, 2, 24), (std::array<int, 4>{255, 0, 0, 255})) << "left half kept";
    EXPECT_EQ(at(image, 61, 24)[3], 0) << "right half cleared to transparent";
    // The square covered column 40 in the first render and would cover it again in this viewport,
    // where it is centred on column 48. Alpha 0 shows that the old pixels are cleared and that the
    // square is not drawn again.
    EXPECT_EQ(at(image, 40, 24)[3], 0) << "the square's layer is not shown";
    EXPECT_EQ(scene.camera->pixelWidth(), 32);
}

TEST(SceneRenderer, CamerasDrawInTheOrderOfTheirDepth) {
    REQUIRE_GPU();
    Scene scene;
    // The camera made first has the higher depth, so drawing in creation order would end with red
    // over the whole target.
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
    // The highest depth: if the disabled camera were drawn, it would come last and turn both
    // pixels white.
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

// A texture of one colour, w x h texels (sRGB bytes).
std::shared_ptr<Texture> solid(std::uint8_t r, std::uint8_t g, std::uint8_t b, int w = 1,
                               int h = 1) {
    Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i) {
        image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    }
    return std::make_shared<Texture>("Solid", encodePng(image));
}

// The pixel where a world point shows (screen points have their origin bottom left, images top).
std::array<int, 4> atWorld(const Image& image, const Camera& camera, glm::vec3 world) {
    // The row is height - 1 - y: in an image of 96 rows a y of 0.4 gives row 95. The result is not
    // clamped, so the point has to be in view, and the camera has to be as it was when the image
    // was drawn.
    const glm::vec3 screen = camera.worldToScreenPoint(world);
    return at(image, static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y));
}

int brightness(const std::array<int, 4>& p) {
    return p[0] + p[1] + p[2];
}

TEST(SceneRenderer, AShadowingKeyLightDarkensTheFloorUnderWhatItLightsAndOnlyWithShadowsOn) {
    REQUIRE_GPU();
    // A board 0.4 m square, 0.5 m over a floor, lit from 45 degrees along +x: its shadow lies
    // around (0.5, 0, 0); seen from straight above, the floor at (-0.5, 0, 0) stays lit.
    auto render = [](bool shadows, float floorAlpha) {
        Scene scene;
        // Bright, so that a shadow shows even where the floor's own alpha is 0.
        scene.camera->backgroundColor = {0.9f, 0.9f, 0.9f, 1.0f};
        scene.camera->transform().setPosition({0, 4, 0});
        // Looking straight down, an up along y would be parallel to the view, so -z is given as
        // up.
        scene.camera->transform().lookAt({0, 0, 0}, {0, 0, -1});
        // Seen from 4 m above, the board hides the floor only to about 0.2 x 4 / 3.5 = 0.23 m from
        // the centre, so both points at 0.5 m stay in view.
        MeshRenderer& board = scene.add(matte({0.5f, 0.5f, 0.5f, 1.0f}), {0, 0.5f, 0});
        board.transform().setLocalScale({0.2f, 0.2f, 0.2f});
        board.transform().setLocalEulerAngles({-90, 0, 0}); // facing up
        auto& floor = scene.world.createObject("Floor").addComponent<Floor>();
        floor.color = {0.5f, 0.5f, 0.5f, floorAlpha};
        floor.shadowStrength = 0.8f;
        SceneObject& sun = scene.world.createObject("Sun");
        Light& light = sun.addComponent<Light>();
        light.type = LightType::Directional;
        light.shadows = shadows;
        sun.transform().setPosition({-1, 1, 0});
        // The light travels along (1, -1, 0): over the board's height of 0.5 m it moves 0.5 m in
        // x, and the shadow reaches from x = 0.3 to 0.7.
        sun.transform().lookAt({0, 0, 0});
        const Image image = scene.render(128, 96, 4);
        return std::pair{brightness(atWorld(image, *scene.camera, {0.5f, 0, 0})),
                         brightness(atWorld(image, *scene.camera, {-0.5f, 0, 0}))};
    };
    for (float alpha : {0.0f, 0.3f}) {
        const auto [shadowed, lit] = render(true, alpha);
        EXPECT_LT(shadowed, lit - 150) << "the shadow, floor alpha " << alpha;
        const auto [unshadowedHere, litThere] = render(false, alpha);
        EXPECT_NEAR(unshadowedHere, litThere, 6) << "no shadow without the flag, alpha " << alpha;
    }
}

TEST(SceneRenderer, GlobalKeywordsAndValuesChangeThePixelsOfTheFeaturesTheyName) {
    REQUIRE_GPU();
    auto render = [](const std::function<void(ShaderGlobals&)>& set) {
        // Making the scene resets the globals, so each case starts from none and cases do not add
        // up. For that reason set runs after it.
        Scene scene;
        scene.add(matte({0.3f, 0.5f, 0.7f, 1.0f}));
        SceneObject& object = scene.world.createObject("Light");
        Light& light = object.addComponent<Light>();
        light.type = LightType::Directional;
        light.intensity = 0.5f;
        object.transform().setPosition({0, 0, 2});
        object.transform().lookAt({0, 0, 0});
        set(shaderGlobals());
        return at(scene.render(), 32, 24);
    };
    const auto plain = render([](ShaderGlobals&) {});
    struct Case {
        const char* name;
        std::function<void(ShaderGlobals&)> set;
        bool changes;
    };
    // Unknown names must be accepted and change nothing, and so must a keyword that is switched
    // off again. The rest have to move at least one channel by more than 8.
    const Case cases[] = {
        {"an unknown keyword", [](ShaderGlobals& g) { g.enableKeyword("_NO_SUCH_FEATURE"); },
         false},
        {"an unknown value", [](ShaderGlobals& g) { g.setFloat("_NO_SUCH_VALUE", 9.0f); }, false},
        {"image light only", [](ShaderGlobals& g) { g.enableKeyword("_ONLYIBL_ON"); }, true},
        {"Reinhard", [](ShaderGlobals& g) { g.enableKeyword("_TONEMAP_REINHARD"); }, true},
        {"Uncharted 2", [](ShaderGlobals& g) { g.enableKeyword("_TONEMAP_UNCHARTED2"); }, true},
        {"exposure", [](ShaderGlobals& g) { g.setFloat("_EXPOSURE", 1.35f); }, true},
        {"black level", [](ShaderGlobals& g) { g.setFloat("_BLACKLEVEL", 0.1f); }, true},
        {"colour temperature",
         [](ShaderGlobals& g) {
             g.setVector("_COLORTEMPMODIFIER", {1.0f, 0.7f, 0.5f, 1.0f});
         },
         true},
        {"reflections boosted", [](ShaderGlobals& g) { g.setFloat("_INDIRECTSPEC_BOOST", 4.0f); },
         true},
        {"a keyword switched on and off again",
         [](ShaderGlobals& g) {
             g.enableKeyword("_ONLYIBL_ON");
             g.disableKeyword("_ONLYIBL_ON");
         },
         false},
    };
    for (const Case& c : cases) {
        const auto p = render(c.set);
        int largest = 0;
        for (int channel = 0; channel < 3; ++channel) {
            largest = std::max(largest, std::abs(p[channel] - plain[channel]));
        }
        if (c.changes) {
            EXPECT_GT(largest, 8) << c.name;
        } else {
            EXPECT_LE(largest, 1) << c.name;
        }
    }
    // What they say, in direction: fewer lights darken, the warm tint cools blue.
    EXPECT_LT(brightness(render([](ShaderGlobals& g) { g.enableKeyword("_ONLYIBL_ON"); })),
              brightness(plain) - 30);
    EXPECT_LT(render([](ShaderGlobals& g) {
                  g.setVector("_COLORTEMPMODIFIER", {1.0f, 0.7f, 0.5f, 1.0f});
              })[2],
              plain[2] - 10);
    EXPECT_TRUE(shaderGlobals().enabledKeywords().empty() ||
                shaderGlobals().isKeywordEnabled("_ONLYIBL_ON"));
    // The last render leaves its values in the globals, which outlive the test.
    shaderGlobals().reset();
}

TEST(SceneRenderer, ACustomCubeMapReplacesWhatTheProbesRenderersReflect) {
    REQUIRE_GPU();
    auto cube = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // Six equal faces, so the reflected colour does not depend on the direction.
        std::array<std::shared_ptr<Texture>, 6> faces;
        for (auto& face : faces) {
            face = solid(r, g, b, 8, 8);
        }
        return std::make_shared<Cubemap>("Showroom", faces);
    };
    // A near mirror at the origin inside a probe's box of 4 m a side. A metal has next to no
    // diffuse colour, so what the camera sees is mostly the reflection.
    struct Setup {
        Scene scene;
        MeshRenderer* mirror = nullptr;
        ReflectionProbe* probe = nullptr;
        Setup() {
            auto chrome = matte({0.9f, 0.9f, 0.9f, 1.0f});
            chrome->setFloat("_Metallic", 1.0f);
            chrome->setFloat("_Roughness", 0.2f);
            mirror = &scene.add(chrome);
            probe = &scene.world.createObject("Probe").addComponent<ReflectionProbe>();
            probe->size = {4, 4, 4};
        }
    };
    Setup studio;
    // The probe has no cube map yet, so this is what the studio gives, the reference for the
    // checks below.
    const auto plain = at(studio.scene.render(), 32, 24);

    Setup red;
    red.probe->mode = ReflectionProbeMode::Custom;
    red.probe->customBakedTexture = cube(255, 0, 0);
    const auto reddened = at(red.scene.render(), 32, 24);
    EXPECT_GT(reddened[0], reddened[1] + 60) << "the red showroom is reflected";

    red.probe->customBakedTexture = cube(0, 0, 255); // replaced, as a cube-map replacer does
    // The same probe and scene are rendered again, so a result kept from the red cube would show
    // here.
    const auto blued = at(red.scene.render(), 32, 24);
    EXPECT_GT(blued[2], blued[0] + 60) << "the replacing cube map is reflected";

    red.probe->transform().setPosition({10, 0, 0}); // its box no longer holds the mirror
    const auto outside = at(red.scene.render(), 32, 24);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(outside[c], plain[c], 2) << "the studio again, channel " << c;
    }
    red.mirror->probeAnchor = &red.probe->sceneObject(); // anchored: its probe wherever it is
    EXPECT_GT(at(red.scene.render(), 32, 24)[2], plain[2] + 40);

    Setup baked; // a baked probe without a cube map of its own: the studio it is baked from
    EXPECT_EQ(at(baked.scene.render(), 32, 24), plain);
}

TEST(SceneRenderer, ALightmapOnTheSecondCoordinatesDarkensWhereItIsDark) {
    REQUIRE_GPU();
    // A square whose second coordinates run across a lightmap dark on the left, light on the
    // right; its first coordinates are all zero, so only the second set can tell the halves.
    Image halves;
    halves.width = 2;
    halves.height = 1;
    halves.rgba = {10, 10, 10, 255, 230, 230, 230, 255};
    auto lightmap = std::make_shared<Texture>("Baked", encodePng(halves));
    // A copy, since the mesh that square() returns is gone at the end of this line.
    MeshPrimitive primitive = square()->primitives().front();
    primitive.uvs = std::vector<float>(8, 0.0f);
    primitive.uvs2 = {0, 0, 1, 0, 1, 1, 0, 1};
    auto mesh = std::make_shared<Mesh>(MeshData{"Baked", {primitive}});

    auto render = [&](int index, glm::vec4 scaleOffset) {
        Scene scene;
        // Set after the scene is made, because its constructor resets the lightmaps. Entry 0 has
        // no texture and entry 1 has the map.
        lightmapSettings().lightmaps = {{nullptr}, {lightmap}};
        MeshRenderer& renderer = scene.add(matte({0.8f, 0.8f, 0.8f, 1.0f}));
        renderer.setMesh(mesh);
        renderer.lightmapIndex = index;
        renderer.lightmapScaleOffset = scaleOffset;
        const Image image = scene.render();
        lightmapSettings().reset();
        // The square spans columns 18.1 to 45.9, so column 24 has u = 0.23 and column 40 has u =
        // 0.81, close to the centres of the dark and the light texel.
        return std::pair{brightness(at(image, 24, 24)), brightness(at(image, 40, 24))};
    };
    const auto [plainLeft, plainRight] = render(-1, {1, 1, 0, 0});
    EXPECT_NEAR(plainLeft, plainRight, 10) << "without a lightmap the halves match";
    const auto [left, right] = render(1, {1, 1, 0, 0});
    EXPECT_LT(left, right - 150) << "dark where the lightmap is dark";
    EXPECT_LT(left, plainLeft - 60);
    // Scale and offset pick the right texel only: light all over.
    const auto [shiftedLeft, shiftedRight] = render(1, {0, 1, 0.75f, 0});
    // The scale 0 removes the mesh's u and the offset 0.75 sets it to the centre of the light
    // texel for the whole square.
    EXPECT_NEAR(shiftedLeft, shiftedRight, 10);
    EXPECT_GT(shiftedLeft, left + 150);
    // An entry without a texture, or past the list: lit by the environment.
    EXPECT_NEAR(render(0, {1, 1, 0, 0}).first, plainLeft, 2);
    EXPECT_NEAR(render(7, {1, 1, 0, 0}).first, plainLeft, 2);
}

TEST(SceneRenderer, AMeshsTangentsOrientItsNormalMap) {
    REQUIRE_GPU();
    // A normal map tilting towards +tangent: with the tangent along +x or -x the surface turns
    // to opposite sides, so a light from +x lights one and not the other.
    auto render = [](float tangentX) {
        Scene scene;
        MeshPrimitive primitive = square()->primitives().front();
        primitive.tangents.clear();
        for (int i = 0; i < 4; ++i) {
            // Four values per vertex: the tangent's direction and the sign that orients the third
            // axis.
            primitive.tangents.insert(primitive.tangents.end(), {tangentX, 0, 0, 1});
        }
        auto material = matte({0.6f, 0.6f, 0.6f, 1.0f});
        // The texel decodes to x = 0.88 and z = 0.25, so the normal leans strongly towards the
        // tangent.
        material->setTexture("_BumpMap", solid(240, 128, 160));
        scene.add(material).setMesh(std::make_shared<Mesh>(MeshData{"Tangent", {primitive}}));
        SceneObject& object = scene.world.createObject("Light");
        Light& light = object.addComponent<Light>();
        light.type = LightType::Directional;
        // The light comes in almost along the surface, from (0.99, 0, 0.16). The normal turned to
        // +x meets it nearly head on, with a cosine of about 0.99; turned to -x the cosine is
        // about -0.9 and the light adds nothing.
        object.transform().setPosition({3, 0, 0.5f});
        object.transform().lookAt({0, 0, 0});
        return brightness(at(scene.render(), 32, 24));
    };
    EXPECT_GT(render(1.0f), render(-1.0f) + 60);
}

} // namespace
