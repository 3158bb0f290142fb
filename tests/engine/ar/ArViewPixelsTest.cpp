// The AR view's pixels from the real renderer: the simulated camera feed (a room) behind the
// world, an object put on the floor point under the view centre standing in it, the same
// scenario giving the same pictures, and the feed handed back as the camera image. Skipped where
// the machine has no headless GPU context.

#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/ArBackground.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Plays an AR scenario frame by frame through a real renderer without a window and checks chosen
// pixels of the pictures read back. The GPU objects are made once and shared by the tests, while
// each ArView builds its own world, wires the engine's events and asks it to initialise. Its
// play() then steps that world, draws it and collects one picture per frame. Gpu declares the
// context before the renderer because members are destroyed in reverse order, so the renderer goes
// before the context it was made from.
struct Gpu {
    std::unique_ptr<GpuContext> context;
    std::unique_ptr<SceneRenderer> renderer;
    std::string why;
};

// The function-local static runs its initialiser once, on the first call, so a failed attempt is
// not repeated and its reason stays in why for each later skip message. The renderer is null when
// either step failed, which is why REQUIRE_GPU tests only that.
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

// This has to be a macro: GTEST_SKIP returns from the function it is written in, so inside a
// helper it would leave the helper and the test would carry on.
#define REQUIRE_GPU()                                                                              \
    if (!gpu().renderer) {                                                                         \
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;                  \
    }

// A cube of 0.4 m standing on its base at the origin.
std::shared_ptr<Mesh> box() {
    MeshPrimitive p;
    const glm::vec3 normals[] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // u must not be parallel to n, or the cross product below would be zero; the two faces
        // along y therefore take x as u. For n = (0,1,0) this gives u = (1,0,0) and v = (0,0,-1),
        // and the first corner is (-0.2, 0.4, 0.2).
        const glm::vec3 u = glm::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        // Positions are flat floats, three per vertex, so the second face starts at 12 / 3 = 4.
        // The faces share no vertices, since each corner needs its own face's normal.
        const auto base = static_cast<std::uint32_t>(p.positions.size() / 3);
        for (const glm::vec2 c :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            const glm::vec3 corner = (n + u * c.x + v * c.y) * 0.2f + glm::vec3(0, 0.2f, 0);
            p.positions.insert(p.positions.end(), {corner.x, corner.y, corner.z});
            p.normals.insert(p.normals.end(), {n.x, n.y, n.z});
        }
        // Since u x v = n, the corners run counter-clockwise seen from outside, and both triangles
        // keep that winding.
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    p.material = 0;
    return std::make_shared<Mesh>(MeshData{"Box", {p}});
}

std::array<int, 3> at(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2]};
}

// The living room played for a number of frames; a red box follows the floor hit test and
// every frame is drawn as the AR view.
struct ArView {
    World world;
    Camera* camera = nullptr;
    SimulatedArEngine* ar = nullptr;
    SceneObject* article = nullptr;

    ArView() {
        // Render settings and shader globals outlive a world, so they are reset to keep an earlier
        // test's values out of these pictures.
        renderSettings().reset();
        shaderGlobals().reset();
        SceneObject& eye = world.createObject("ARCamera");
        camera = &eye.addComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {1, 0, 1, 1}; // never seen behind a running feed
        ar = &eye.addComponent<SimulatedArEngine>();
        ArScenarioResult loaded =
            loadArScenario(std::string(ZELVAR_TEST_DATA_DIR) + "/ar/living-room.json");
        EXPECT_TRUE(loaded.scenario) << loaded.error;
        ar->setScenario(loaded.scenario.value_or(ArScenario{}));
        article = &world.createObject("Article");
        auto& renderer = article->addComponent<MeshRenderer>();
        renderer.setMesh(box());
        auto red = std::make_shared<Material>("Red");
        red->setMainColor({0.8f, 0.05f, 0.04f, 1});
        red->setFloat("_Roughness", 0.6f);
        renderer.setSharedMaterials({red});
        article->setActive(false);
        // The listeners are in place before initialize(), and the chain runs through them:
        // initialised switches the camera on, which leads to started, which starts the trackers
        // and the floor finder that feeds the hit test.
        ar->initialized.addListener([this] { ar->setCameraEnabled(true); });
        ar->started.addListener([this] {
            ar->initDeviceTracker();
            ar->startDeviceTracker();
            ar->startTerrainTracker();
            ar->setPlaneFinderEnabled(true);
        });
        ar->automaticHitTest.addListener([this](const ArHitResult& hit) {
            article->setActive(true);
            // The mesh's base lies at its origin, so putting the origin on the hit point stands
            // the box on the floor.
            article->transform().setPosition(hit.pose.position);
        });
        ar->initialize();
    }

    // The world keeps its state between calls, so a second call carries on where the first
    // stopped. Without a render target the list comes back empty, which the callers' size checks
    // catch. A step of 0.125 s has an exact binary value, so the times add up without rounding.
    std::vector<Image> play(int frames, int width = 96, int height = 72) {
        std::vector<Image> pictures;
        std::string why;
        auto target = RenderTexture::create(width, height, 1, &why);
        EXPECT_TRUE(target) << why;
        for (int i = 0; i < frames && target; ++i) {
            world.step(0.125f);
            EXPECT_TRUE(renderArView(*gpu().renderer, *ar, world, *camera, *target));
            pictures.push_back(target->readPixels());
        }
        return pictures;
    }
};

TEST(ArView, TheRoomIsTheBackgroundAndTheArticleStandsOnItsFloor) {
    REQUIRE_GPU();
    ArView view;
    const std::vector<Image> frames = view.play(16); // to t = 1.625: the floor is found at 1.2
    ASSERT_EQ(frames.size(), 16u);
    EXPECT_EQ(World::current(), &view.world) << "the room's world is not the current one";

    // Index 1 is the second frame; the feed starts with the third.
    const Image& before = frames[1]; // initialising: the camera is not on yet
    EXPECT_EQ(at(before, 5, 5), (std::array<int, 3>{255, 0, 255})) << "the camera's own clear";

    const Image& last = frames.back();
    ASSERT_EQ(last.width, 96);
    const auto floor = at(last, 48, 70);
    EXPECT_GT(floor[0], floor[2] + 15) << "a warm wooden floor at the bottom";
    EXPECT_NE(floor, (std::array<int, 3>{255, 0, 255}));
    const auto wall = at(last, 60, 4);
    EXPECT_GT(wall[0] + wall[1] + wall[2], 3 * 90) << "a light wall at the top";
    EXPECT_LT(std::abs(wall[0] - wall[2]), 60) << "grey-ish, not the floor's brown";
    const auto article = at(last, 48, 36);
    // The margin is relative: with green at 30, red must exceed 80. Near black it would pass from
    // red 21 on, so the next check asks for a minimum brightness too.
    EXPECT_GT(article[0], 2 * article[1] + 20) << "the red box under the view centre";
    EXPECT_GT(article[0], 60);
}

TEST(ArView, TheSameScenarioTwiceGivesTheSamePictures) {
    REQUIRE_GPU();
    ArView first;
    ArView second;
    // Picture i shows t = (i - 2) * 0.125, so fourteen frames end at t = 1.375, past the 1.2 at
    // which the floor is found. The comparison thus covers the placed box as well as the feed.
    const std::vector<Image> a = first.play(14);
    const std::vector<Image> b = second.play(14);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].rgba, b[i].rgba) << "frame " << i;
    }
    EXPECT_NE(a[6].rgba, a[12].rgba) << "the camera moves along its path";
}

TEST(ArView, TheDrawnFeedIsTheCameraImageAndNeedsTheRgbKeyword) {
    REQUIRE_GPU();
    ArView view;
    // The format is asked for before the frames are played, so that the drawn feed is kept in it.
    ASSERT_TRUE(view.ar->setFrameFormat(ArPixelFormat::Rgb888, true));
    const std::vector<Image> frames = view.play(5, 32, 24);
    const auto image = view.ar->cameraImage(ArPixelFormat::Rgb888);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->pixels.size(), 32u * 24u * 3u);
    // The last row's middle pixel: (23 * 32 + 16) * 3 = 2256 of 2304 bytes, with rows stored from
    // the top.
    const std::uint8_t* bottom = &image->pixels[(23u * 32u + 16u) * 3u];
    EXPECT_GT(bottom[0], bottom[2]) << "the floor, without the world drawn over it";

    CapturingLogSink log;
    view.ar->setVideoBackgroundKeyword(ArVideoKeyword::Rgb, false);
    view.ar->setVideoBackgroundKeyword(ArVideoKeyword::YuvNv21, true);
    const std::vector<Image> yuv = view.play(2, 32, 24);
    ASSERT_EQ(yuv.size(), 2u);
    EXPECT_EQ(at(yuv.back(), 2, 2), (std::array<int, 3>{255, 0, 255}));
    // Two frames are drawn without the keyword, so a limit of one means the error is not repeated
    // for each frame.
    EXPECT_LE(log.count(LogLevel::Error, "RGB keyword"), 1);
}

} // namespace
