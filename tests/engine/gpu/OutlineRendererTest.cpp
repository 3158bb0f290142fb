// The outline and the selection brackets drawn over real frames of the renderer: where the ring
// lies, what occludes it, and the mask's size rule. The GPU cases skip where the machine has no
// headless GPU context.

#include "engine/gpu/OutlineRenderer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// Destroyed in reverse order, so both renderers go before the context they were created from.
struct Gpu {
    std::unique_ptr<GpuContext> context;
    std::unique_ptr<SceneRenderer> renderer;
    std::unique_ptr<OutlineRenderer> outline;
    std::string why;
};

// Built on the first call and shared by the tests until the process ends. Each step needs the one
// before it, so a non-null outline proves the context and the scene renderer too.
Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.renderer = SceneRenderer::create(*made.context, &made.why);
        }
        if (made.renderer) {
            made.outline = OutlineRenderer::create(*made.context, *made.renderer, &made.why);
        }
        return made;
    }();
    return shared;
}

// A macro, because GTEST_SKIP and ASSERT_TRUE return from the function they stand in, which has to
// be the test itself. The context is made current for each test, whatever was bound before.
#define REQUIRE_GPU()                                                                              \
    if (!gpu().outline) {                                                                          \
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;                  \
    }                                                                                              \
    ASSERT_TRUE(gpu().context->makeCurrent())

std::shared_ptr<Mesh> square() {
    MeshPrimitive primitive;
    primitive.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
    primitive.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    primitive.indices = {0, 1, 2, 0, 2, 3};
    return std::make_shared<Mesh>(MeshData{"Square", {primitive}});
}

constexpr int width = 128;
constexpr int height = 96;
// The 2 m square at 3 m with a 60 degree view: its half size in pixels of the 96 rows.
const float halfSquare = 48.0f / std::tan(glm::radians(30.0f)) / 3.0f;

// A test calls frame() first and the outline after it, since the outline goes over the pixels
// already in the target. halfSquare is about 27.7 pixels here, so a square at the origin spans
// columns 36.3 to 91.7 and rows 20.3 to 75.7.
struct Frame {
    World world;
    Camera* camera = nullptr;
    std::shared_ptr<Mesh> mesh = square();
    std::unique_ptr<RenderTexture> target;

    Frame() {
        renderSettings().reset();
        SceneObject& eye = world.createObject("Camera");
        // The field of view is not set, so halfSquare holds only while a new camera sees 60
        // degrees from top to bottom.
        camera = &eye.addComponent<Camera>();
        eye.transform().setPosition({0, 0, 3});
        eye.transform().lookAt({0, 0, 0});
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 1, 1};
        std::string why;
        target = RenderTexture::create(width, height, 1, &why);
        EXPECT_TRUE(target) << why;
    }

    MeshRenderer& add(glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f)) {
        auto& renderer = world.createObject("Square").addComponent<MeshRenderer>();
        renderer.transform().setPosition(position);
        renderer.transform().setLocalScale(scale);
        renderer.setMesh(mesh);
        auto material = std::make_shared<Material>("Grey");
        material->setMainColor({0.5f, 0.5f, 0.5f, 1.0f});
        renderer.setSharedMaterials({material});
        return renderer;
    }

    // Clears and redraws the target, which also wipes an outline or brackets drawn earlier.
    Image frame() {
        EXPECT_TRUE(gpu().renderer->render(world, *camera, *target));
        return target->readPixels();
    }
};

// A difference of 1 in a channel, alpha included, counts as equal and leaves room for rounding.
// The bytes widen to int before the subtraction, so 3 - 5 gives -2 and does not wrap.
bool same(const Image& a, const Image& b, int x, int y) {
    for (int c = 0; c < 4; ++c) {
        if (std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c]) > 1) {
            return false;
        }
    }
    return true;
}

bool red(const Image& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
}

// How far a pixel centre lies outside the centred square (negative inside), in pixels.
float outsideBy(int x, int y) {
    // Adding 0.5 takes the pixel's centre. For pixel 34, 48 dx is 29.5 - 27.7 = 1.8 and dy is 0.5
    // - 27.7 = -27.2, so it lies 1.8 outside.
    const float dx = std::abs(static_cast<float>(x) + 0.5f - width / 2.0f) - halfSquare;
    const float dy = std::abs(static_cast<float>(y) + 0.5f - height / 2.0f) - halfSquare;
    return std::max(dx, dy);
}

OutlineSettings redRing(float ringWidth = 4.0f) {
    OutlineSettings settings;
    settings.color = {1, 0, 0, 1};
    settings.width = ringWidth;
    return settings;
}

} // namespace

TEST(OutlineTextureSize, FollowsTheFactorAndRoundsTheWidthDownToAMultipleOfFour) {
    struct Case {
        float factor;
        int width, height;
        int expectedWidth, expectedHeight;
    };
    // The factor applies first, then the width is cut: 0.75 x 333 is 249.75 and gives 248, while
    // the height 0.75 x 211 = 158.25 only loses its fraction. The smallest result is 4 x 1, even
    // from 0 x 0, and a factor of 50 gives no more than 2 would.
    const Case cases[] = {
        {1.0f, 1001, 600, 1000, 600}, {1.0f, 1280, 720, 1280, 720}, {0.5f, 1280, 720, 640, 360},
        {0.5f, 1001, 601, 500, 300},  {0.75f, 333, 211, 248, 158},  {2.0f, 641, 480, 1280, 960},
        {1.0f, 3, 1, 4, 1},           {1.0f, 0, 0, 4, 1},           {50.0f, 100, 100, 200, 200},
    };
    for (const Case& c : cases) {
        const OutlineTextureSize size = outlineTextureSize(c.factor, c.width, c.height);
        EXPECT_EQ(size.width, c.expectedWidth) << c.factor << " x " << c.width;
        EXPECT_EQ(size.height, c.expectedHeight) << c.factor << " x " << c.height;
    }
}

TEST(OutlineRenderer, RingsTheSelectedObjectOnlyAndLeavesTheRestOfTheFrame) {
    REQUIRE_GPU();
    Frame scene;
    MeshRenderer& selected = scene.add({0, 0, 0});
    const Image before = scene.frame();
    ASSERT_TRUE(
        gpu().outline->render(*scene.camera, {&selected}, redRing(), *scene.target, &scene.world));
    const Image after = scene.target->readPixels();
    EXPECT_EQ(gpu().outline->lastStatistics().outlinedPrimitives, 1);

    int changed = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The ring of 4 pixels and its soft edge may lie anywhere from 1.5 inside to 6
            // outside; beyond that band the frame has to be unchanged.
            const float d = outsideBy(x, y);
            if (d > 6.0f || d < -1.5f) {
                EXPECT_TRUE(same(before, after, x, y)) << "changed at " << x << ", " << y;
            }
            changed += same(before, after, x, y) ? 0 : 1;
        }
    }
    // Four sides of 2 x 27 pixels, each 3 deep, make 648; a ring one pixel wide falls far short of
    // it.
    EXPECT_GT(changed, 4 * 2 * static_cast<int>(halfSquare) * 3) << "a ring on all four sides";
    // Two pixels outside the middle of each side (rows run from the top in the image).
    const int left = static_cast<int>(width / 2.0f - halfSquare) - 2;
    // The edges lie at 36.3 and 91.7, so the columns are 34 and 92, with centres 1.8 and 0.8
    // pixels outside.
    const int right = static_cast<int>(width / 2.0f + halfSquare) + 1;
    const int top = static_cast<int>(height / 2.0f - halfSquare) - 2;
    const int bottom = static_cast<int>(height / 2.0f + halfSquare) + 1;
    EXPECT_TRUE(red(after, left, height / 2));
    EXPECT_TRUE(red(after, right, height / 2));
    EXPECT_TRUE(red(after, width / 2, top));
    EXPECT_TRUE(red(after, width / 2, bottom));
    EXPECT_TRUE(same(before, after, width / 2, height / 2)) << "the outside style keeps the inside";
}

TEST(OutlineRenderer, WiderRingsReachFurtherAndAnEmptySelectionDrawsNothing) {
    REQUIRE_GPU();
    Frame scene;
    MeshRenderer& selected = scene.add({0, 0, 0});
    const int x = static_cast<int>(width / 2.0f - halfSquare) - 7; // 7 pixels left of the edge
    // Column 29 has its centre 6.8 pixels outside the square: a ring of 4 ends before it, one of
    // 10 covers it.
    for (const auto& [ringWidth, reached] : {std::pair{4.0f, false}, std::pair{10.0f, true}}) {
        const Image before = scene.frame();
        ASSERT_TRUE(gpu().outline->render(*scene.camera, {&selected}, redRing(ringWidth),
                                          *scene.target, &scene.world));
        EXPECT_EQ(red(scene.target->readPixels(), x, height / 2), reached) << ringWidth;
    }
    const Image before = scene.frame();
    ASSERT_TRUE(gpu().outline->render(*scene.camera, {}, redRing(), *scene.target, &scene.world));
    const Image after = scene.target->readPixels();
    // Compared byte for byte, without the tolerance of same(): with nothing selected the call
    // succeeds and leaves the target alone.
    EXPECT_EQ(before.rgba, after.rgba);
    selected.sceneObject().setActive(false);
    ASSERT_TRUE(
        gpu().outline->render(*scene.camera, {&selected}, redRing(), *scene.target, &scene.world));
    EXPECT_EQ(gpu().outline->lastStatistics().outlinedPrimitives, 0) << "inactive: left out";
}

TEST(OutlineRenderer, AnObjectInFrontHidesTheRingInOccludedModeOnly) {
    REQUIRE_GPU();
    const int leftOfEdge = static_cast<int>(width / 2.0f - halfSquare) - 2;
    const int rightOfEdge = static_cast<int>(width / 2.0f + halfSquare) + 1;
    for (const auto& [mode, leftHidden] :
         {std::pair{OutlineMode::Occluded, true}, std::pair{OutlineMode::NotOccluded, false}}) {
        Frame scene;
        MeshRenderer& selected = scene.add({0, 0, 0});
        // A wide panel in front covering the left half of the view and the square's left edge.
        scene.add({-1.5f, 0, 1}, {1.2f, 2, 1});
        // At 2 m from the camera a metre is 41.6 pixels, so the panel, from x = -2.7 to -0.3,
        // reaches from beyond the left border to about column 51. The ring's left side is behind
        // it, the right side is not.
        scene.frame();
        OutlineSettings settings = redRing();
        settings.mode = mode;
        ASSERT_TRUE(gpu().outline->render(*scene.camera, {&selected}, settings, *scene.target,
                                          &scene.world));
        const Image after = scene.target->readPixels();
        // Behind the panel the ring gives way in occluded mode and is drawn over the panel in the
        // other; the right side has nothing in front and shows in both.
        EXPECT_EQ(red(after, leftOfEdge, height / 2), !leftHidden) << static_cast<int>(mode);
        EXPECT_TRUE(red(after, rightOfEdge, height / 2)) << static_cast<int>(mode);
    }
}

TEST(OutlineRenderer, InsideStyleDrawsWithinTheSilhouette) {
    REQUIRE_GPU();
    Frame scene;
    MeshRenderer& selected = scene.add({0, 0, 0});
    const Image before = scene.frame();
    OutlineSettings settings = redRing();
    settings.style = OutlineStyle::In;
    ASSERT_TRUE(
        gpu().outline->render(*scene.camera, {&selected}, settings, *scene.target, &scene.world));
    const Image after = scene.target->readPixels();
    // Columns 38 and 33: one 2.2 pixels inside the edge at 36.3, within the ring's 4, and one 2.8
    // outside, where this style has to draw nothing.
    const int justInside = static_cast<int>(width / 2.0f - halfSquare) + 2;
    const int justOutside = static_cast<int>(width / 2.0f - halfSquare) - 3;
    EXPECT_TRUE(red(after, justInside, height / 2));
    EXPECT_TRUE(same(before, after, justOutside, height / 2));
    EXPECT_TRUE(same(before, after, width / 2, height / 2));
}

TEST(OutlineRenderer, OnATransparentBackgroundTheRingBringsItsOwnAlpha) {
    REQUIRE_GPU();
    Frame scene;
    // With alpha 0 in the cleared frame, an alpha above 200 outside the square can only come from
    // the ring.
    scene.camera->backgroundColor = {0, 0, 0, 0};
    MeshRenderer& selected = scene.add({0, 0, 0});
    scene.frame();
    ASSERT_TRUE(
        gpu().outline->render(*scene.camera, {&selected}, redRing(), *scene.target, &scene.world));
    const Image after = scene.target->readPixels();
    const int left = static_cast<int>(width / 2.0f - halfSquare) - 2;
    EXPECT_GT(after.pixel(left, height / 2)[3], 200);
    EXPECT_EQ(after.pixel(2, 2)[3], 0);
}

TEST(OutlineRenderer, BracketsMarkTheBoxCornersAndNotItsMiddle) {
    REQUIRE_GPU();
    Frame scene;
    scene.add({0, 0, 0});
    const Image before = scene.frame();
    OrientedBox box;
    // A nearly flat box around the square; its centre and rotation stay at their defaults, which
    // puts its corners on the square's.
    box.halfExtents = {1, 1, 0.01f};
    BracketStyle style;
    style.color = {1, 0, 0, 1};
    style.widthPixels = 3.0f;
    ASSERT_TRUE(gpu().outline->drawBrackets(*scene.camera, box, style, *scene.target));
    const Image after = scene.target->readPixels();
    // The corner pixels are those next to the edges: 36.3 rounds to column 36, and 91.7 rounds to
    // 92, less 1 gives column 91. The rows come out as 20 and 75.
    const int left = static_cast<int>(std::lround(width / 2.0f - halfSquare));
    const int right = static_cast<int>(std::lround(width / 2.0f + halfSquare)) - 1;
    const int top = static_cast<int>(std::lround(height / 2.0f - halfSquare));
    const int bottom = static_cast<int>(std::lround(height / 2.0f + halfSquare)) - 1;
    for (const auto& [x, y] : {std::pair{left, top}, std::pair{right, top}, std::pair{left, bottom},
                               std::pair{right, bottom}}) {
        EXPECT_TRUE(red(after, x, y)) << x << ", " << y;
    }
    EXPECT_TRUE(same(before, after, left, height / 2)) << "the middle of an edge stays free";
    EXPECT_TRUE(same(before, after, width / 2, height / 2));
    EXPECT_TRUE(same(before, after, 2, 2));

    // A box behind the camera draws nothing.
    box.center = {0, 0, 10};
    // Redrawn first to remove the brackets of the box before. The camera stands at z = 3 and looks
    // towards -z, so a centre at z = 10 is behind it.
    const Image again = scene.frame();
    ASSERT_TRUE(gpu().outline->drawBrackets(*scene.camera, box, style, *scene.target));
    EXPECT_EQ(again.rgba, scene.target->readPixels().rgba);
}

TEST(OutlineRenderer, WorksOnlyAroundTheObjectAndLeavesNothingBehindWhenItMoves) {
    REQUIRE_GPU();
    Frame scene;
    // Seen from the camera this is a square of about 17 pixels around column 31; with 4 of ring on
    // each side it takes about 25 x 25 of the 128 x 96 pixels, far below the quarter allowed.
    MeshRenderer& selected = scene.add({-1.2f, 0, 0}, {0.3f, 0.3f, 1});
    scene.frame();
    ASSERT_TRUE(
        gpu().outline->render(*scene.camera, {&selected}, redRing(), *scene.target, &scene.world));
    const OutlineStatistics& statistics = gpu().outline->lastStatistics();
    EXPECT_LT(statistics.filteredTexels, statistics.mask.width * statistics.mask.height / 4)
        << "a small object: a small part of the mask";
    // Moved to the other side: the new frame shows its ring there and none where it was.
    selected.transform().setPosition({1.2f, 0, 0});
    // Taken after the move, so both images show the square on the right and a difference in the
    // left half can only be the old ring, kept from the first call.
    const Image before = scene.frame();
    ASSERT_TRUE(
        gpu().outline->render(*scene.camera, {&selected}, redRing(), *scene.target, &scene.world));
    const Image after = scene.target->readPixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            EXPECT_TRUE(same(before, after, x, y)) << "left behind at " << x << ", " << y;
        }
    }
    int ring = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) {
            ring += red(after, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(ring, 40);

    // Entirely outside the view: nothing to filter, nothing drawn.
    selected.transform().setPosition({0, 30, 0});
    // At 3 m the view reaches 1.7 m up, so a square at y = 30 is far outside it. The call still
    // succeeds.
    const Image empty = scene.frame();
    ASSERT_TRUE(
        gpu().outline->render(*scene.camera, {&selected}, redRing(), *scene.target, &scene.world));
    EXPECT_EQ(gpu().outline->lastStatistics().filteredTexels, 0);
    EXPECT_EQ(empty.rgba, scene.target->readPixels().rgba);
}
