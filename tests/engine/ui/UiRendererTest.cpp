// The UI renderer's pixels on a headless context: colours, tints and canvas-group alpha,
// nine-sliced sprites, clipping by masks, distance-field text, sorting order, and a small menu
// laid out at a desktop and a phone size against golden images (ZELVAR_UPDATE_GOLDENS=1 writes
// them anew). Skipped where the machine has no headless GPU context.

#include "engine/gpu/UiRenderer.h"

#include "../text/FontTestSupport.h"
#include "UiTestRig.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/platform/Files.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;
using zelvar_ui_test::UiRig;
using Pixels = engine::Image;

namespace {

struct Gpu {
    std::unique_ptr<GpuContext> context;
    std::unique_ptr<UiRenderer> renderer;
    std::string why;
};

Gpu& gpu() {
    static Gpu shared = [] {
        Gpu made;
        made.context = createHeadlessGpuContext(&made.why);
        if (made.context) {
            made.renderer = UiRenderer::create(*made.context, &made.why);
        }
        return made;
    }();
    return shared;
}

#define REQUIRE_GPU()                                                                              \
    if (!gpu().renderer) {                                                                         \
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;                  \
    }

// A font for the test: every character is a disc, laid out one em apart on one line. Its atlas
// is a true distance field of a disc, so the edge and the antialiasing are the shader's.
class DiscFont final : public Font {
public:
    DiscFont() {
        m_atlas.width = m_atlas.height = 32;
        m_atlas.spread = 8;
        m_atlas.emSize = 32;
        m_atlas.revision = 1;
        m_atlas.pixels.resize(32 * 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const float d = 12.3f - std::hypot(x + 0.5f - 16.0f, y + 0.5f - 16.0f);
                const float v = 128.0f + d * 127.0f / m_atlas.spread;
                m_atlas.pixels[y * 32 + x] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
        }
    }
    TextLayout layout(std::string_view utf8, const TextStyle& style, float, float) override {
        TextLayout out;
        float x = 0;
        for (char c : utf8) {
            (void)c;
            out.quads.push_back({x, 0, x + style.size, style.size, 0, 0, 1, 1, style.colour});
            x += style.size;
        }
        out.width = x;
        out.height = style.size;
        out.lines = 1;
        return out;
    }
    void layoutInto(std::string_view utf8, const TextStyle& style, float w, float h,
                    TextLayout& into) override {
        into = layout(utf8, style, w, h);
    }
    TextSize measure(std::string_view utf8, const TextStyle& style, float) override {
        return {static_cast<float>(utf8.size()) * style.size, style.size};
    }
    float lineHeight(float size) const override { return size; }
    const FontAtlas& atlas() const override { return m_atlas; }

private:
    FontAtlas m_atlas;
};

struct Shot {
    UiRig rig;
    std::unique_ptr<RenderTexture> target;
    explicit Shot(glm::ivec2 size) : rig(size) {
        std::string why;
        target = RenderTexture::create(size.x, size.y, 1, &why);
        EXPECT_TRUE(target) << why;
        // An opaque background, so that the pixels do not depend on the target's old content.
        SceneObject& back = rig.panel("Background", {0, 0}, glm::vec2(size));
        back.getComponent<ui::Image>()->color = {0.1f, 0.1f, 0.1f, 1};
        back.getComponent<RectTransform>()->anchorMax = {1, 1};
        back.getComponent<RectTransform>()->sizeDelta = {0, 0};
    }
    Pixels render() {
        EXPECT_TRUE(gpu().renderer->render(rig.world, *target));
        return target->readPixels();
    }
};

// The pixel at x, y with y up from the bottom, as UI positions are.
glm::ivec4 at(const Pixels& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, image.height - 1 - y);
    return {p[0], p[1], p[2], p[3]};
}

void expectNear(glm::ivec4 actual, glm::ivec4 expected, int tolerance = 2) {
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
    }
}

TEST(UiRendererTest, ColoursTintsAndGroupAlphaBlendInSrgb) {
    REQUIRE_GPU();
    Shot shot({200, 100});
    SceneObject& red = shot.rig.panel("Red", {10, 10}, {50, 50});
    red.getComponent<ui::Image>()->color = {1, 0, 0, 1};
    SceneObject& tinted = shot.rig.panel("Tinted", {70, 10}, {50, 50});
    tinted.getComponent<ui::Image>()->color = {1, 1, 1, 1};
    tinted.getComponent<ui::Image>()->crossFadeColor({0, 1, 0, 1}, 0, true, true);
    SceneObject& faded = shot.rig.panel("Faded", {130, 10}, {50, 50});
    faded.getComponent<ui::Image>()->color = {1, 1, 1, 1};
    faded.addComponent<CanvasGroup>().alpha = 0.5f;
    const Pixels image = shot.render();
    expectNear(at(image, 30, 30), {255, 0, 0, 255});
    expectNear(at(image, 90, 30), {0, 255, 0, 255});
    // Half white over the 0.1 grey (26): 0.5 × 255 + 0.5 × 26.
    expectNear(at(image, 150, 30), {140, 140, 140, 255});
    expectNear(at(image, 5, 5), {26, 26, 26, 255});
    EXPECT_EQ(gpu().renderer->lastStatistics().drawCalls, 1) << "colour quads share one batch";
}

TEST(UiRendererTest, NineSlicedSpriteKeepsItsCornersAndMasksClip) {
    REQUIRE_GPU();
    Shot shot({200, 200});
    // 8 x 8 pixels: a 2-pixel blue frame around a white middle.
    std::vector<std::uint8_t> pixels(8 * 8 * 4, 255);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (x < 2 || y < 2 || x >= 6 || y >= 6) {
                std::uint8_t* p = &pixels[(y * 8 + x) * 4];
                p[0] = 0;
                p[1] = 0;
            }
        }
    }
    auto frame = Sprite::fromRgba("frame", 8, 8, pixels);
    frame->border = {2, 2, 2, 2};
    SceneObject& panel = shot.rig.panel("Panel", {20, 20}, {160, 100});
    auto& image = *panel.getComponent<ui::Image>();
    image.sprite = frame;
    image.type = ImageType::Sliced;
    image.color = {1, 1, 0, 1}; // the white middle becomes yellow, the blue frame black
    // A masked child reaching past the panel's right edge is cut at it.
    panel.addComponent<RectMask>();
    SceneObject& spill = shot.rig.panel("Spill", {140, 40}, {100, 20}, &panel);
    spill.getComponent<ui::Image>()->color = {1, 0, 0, 1};

    const Pixels image2 = shot.render();
    {
        SCOPED_TRACE("the frame stays 2 pixels wide");
        expectNear(at(image2, 20, 60), {0, 0, 0, 255});
    }
    expectNear(at(image2, 60, 60), {255, 255, 0, 255});
    expectNear(at(image2, 100, 119), {0, 0, 0, 255});
    expectNear(at(image2, 100, 90), {255, 255, 0, 255});
    {
        SCOPED_TRACE("inside the mask");
        expectNear(at(image2, 170, 70), {255, 0, 0, 255});
    }
    {
        SCOPED_TRACE("cut at the mask");
        expectNear(at(image2, 185, 70), {26, 26, 26, 255});
    }
}

TEST(UiRendererTest, DistanceFieldTextHasAnAntialiasedEdgeAtLevel128) {
    REQUIRE_GPU();
    Shot shot({200, 100});
    auto font = std::make_shared<DiscFont>();
    SceneObject& label = shot.rig.element("Label", {20, 20}, {160, 64});
    auto& text = label.addComponent<Text>();
    text.font = font;
    text.fontSize = 64;
    text.color = {1, 1, 1, 1};
    text.setText("o");
    const Pixels image = shot.render();
    // The disc: radius 12.3/32 of the em, centred in the first em box (20..84, 20..84).
    expectNear(at(image, 52, 52), {255, 255, 255, 255});
    expectNear(at(image, 52, 52 + 30), {26, 26, 26, 255});
    // Across the edge (radius 24.6 px) the value climbs from background to white within a
    // couple of pixels, not in one hard step.
    int between = 0;
    for (int dx = 20; dx <= 28; ++dx) {
        const int v = at(image, 52 + dx, 52).x;
        between += v > 40 && v < 240 ? 1 : 0;
    }
    EXPECT_GE(between, 1);
    EXPECT_LE(between, 2);
}

TEST(UiRendererTest, HigherSortingOrderDrawsOnTop) {
    REQUIRE_GPU();
    Shot shot({100, 100});
    SceneObject& overlay = shot.rig.world.createObject("Overlay");
    overlay.addComponent<RectTransform>();
    overlay.addComponent<Canvas>().sortingOrder = 1;
    SceneObject& top = shot.rig.panel("Top", {0, 0}, {50, 50}, &overlay);
    top.getComponent<ui::Image>()->color = {0, 0, 1, 1};
    // Made after the overlay, but on the canvas below it.
    SceneObject& under = shot.rig.panel("Under", {0, 0}, {80, 80});
    under.getComponent<ui::Image>()->color = {1, 0, 0, 1};
    const Pixels image = shot.render();
    expectNear(at(image, 25, 25), {0, 0, 255, 255});
    expectNear(at(image, 70, 70), {255, 0, 0, 255});
}

// A small menu: a header bar, a column of buttons and a grid of swatches, scaled from a
// 1280 x 720 reference.
void buildMenu(UiRig& rig) {
    auto& scaler = rig.canvasObject.addComponent<CanvasScaler>();
    scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280, 720};
    scaler.matchWidthOrHeight = 0.5f;

    SceneObject& header = rig.panel("Header", {0, 0}, {0, 80});
    auto& headerRect = *header.getComponent<RectTransform>();
    headerRect.anchorMin = {0, 1};
    headerRect.anchorMax = {1, 1};
    headerRect.pivot = {0.5f, 1};
    header.getComponent<ui::Image>()->color = {0.2f, 0.3f, 0.6f, 1};
    static std::shared_ptr<Font> font = [] {
        std::string why;
        auto loaded = Font::load(fonttest::shippedFace(Font::kShippedRegular),
                                 fonttest::shippedFace(Font::kShippedBold), &why);
        EXPECT_TRUE(loaded) << why;
        return loaded;
    }();
    SceneObject& title = rig.element("Title", {0, 0}, {0, 0}, &header);
    auto& titleRect = *title.getComponent<RectTransform>();
    titleRect.anchorMax = {1, 1};
    titleRect.sizeDelta = {-40, -20};
    titleRect.anchoredPosition = {20, 10};
    auto& titleText = title.addComponent<Text>();
    titleText.font = font;
    titleText.fontSize = 40;
    titleText.vertical = VerticalAlign::Middle;
    titleText.setText("Größe 120 cm · <b>499 €</b> · <color=#ffcc00>Eiche</color>");

    SceneObject& column = rig.element("Column", {0, 0}, {320, 0});
    auto& columnRect = *column.getComponent<RectTransform>();
    columnRect.anchorMin = {0, 0};
    columnRect.anchorMax = {0, 1};
    columnRect.pivot = {0, 0.5f};
    columnRect.sizeDelta = {320, -100};
    columnRect.anchoredPosition = {0, -40};
    auto& list = column.addComponent<VerticalLayoutGroup>();
    list.padding = {20, 20, 20, 20};
    list.spacing = 12;
    list.childControlWidth = true;
    list.childControlHeight = true;
    list.childForceExpandHeight = false;
    for (int i = 0; i < 4; ++i) {
        SceneObject& row = rig.panel("Button" + std::to_string(i), {0, 0}, {0, 0}, &column);
        row.addComponent<LayoutElement>().preferredHeight = 64;
        row.getComponent<ui::Image>()->color = {0.85f, 0.85f, 0.8f, 1};
        auto& button = row.addComponent<Button>();
        button.targetGraphic = row.getComponent<ui::Image>();
        button.interactable = i != 3;
    }

    SceneObject& swatches = rig.element("Swatches", {0, 0}, {0, 0});
    auto& swatchRect = *swatches.getComponent<RectTransform>();
    swatchRect.anchorMin = {0, 0};
    swatchRect.anchorMax = {1, 1};
    swatchRect.pivot = {0.5f, 0.5f};
    swatchRect.sizeDelta = {-360, -120};
    swatchRect.anchoredPosition = {170, -50};
    auto& grid = swatches.addComponent<GridLayoutGroup>();
    grid.cellSize = {96, 96};
    grid.spacing = {16, 16};
    grid.padding = {16, 16, 16, 16};
    grid.childAlignment = Alignment::UpperCenter;
    for (int i = 0; i < 12; ++i) {
        SceneObject& swatch = rig.panel("Swatch" + std::to_string(i), {0, 0}, {1, 1}, &swatches);
        const float t = static_cast<float>(i) / 11.0f;
        swatch.getComponent<ui::Image>()->color = {0.9f - 0.6f * t, 0.4f + 0.3f * t,
                                                   0.2f + 0.6f * t, 1};
    }
}

int differingPixels(const Pixels& a, const Pixels& b, int tolerance) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        for (std::size_t c = 0; c < 4; ++c) {
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
                ++count;
                break;
            }
        }
    }
    return count;
}

class UiGolden : public testing::TestWithParam<std::pair<const char*, glm::ivec2>> {};

TEST_P(UiGolden, MenuLayoutMatchesTheGoldenImage) {
    REQUIRE_GPU();
    const auto [name, size] = GetParam();
    Shot shot(size);
    buildMenu(shot.rig);
    for (int i = 0; i < 10; ++i) {
        shot.rig.frame(); // the disabled button's fade settles
    }
    const Pixels image = shot.render();
    const std::string golden =
        (std::filesystem::path(__FILE__).parent_path() / "golden" / (std::string(name) + ".png"))
            .string();
    if (const char* update = std::getenv("ZELVAR_UPDATE_GOLDENS"); update && *update == '1') {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ASSERT_TRUE(files::writeBytes(golden, encodePng(image)));
        GTEST_SKIP() << "wrote " << golden;
    }
    const auto bytes = files::readBytes(golden);
    ASSERT_TRUE(bytes) << bytes.error;
    const auto expected = decodeImage(bytes.value);
    ASSERT_TRUE(expected);
    ASSERT_EQ(expected->width, image.width);
    ASSERT_EQ(expected->height, image.height);
    const int differing = differingPixels(*expected, image, 3);
    if (differing > image.width * image.height / 500) {
        const std::string actual =
            (std::filesystem::temp_directory_path() / (std::string(name) + "-actual.png")).string();
        (void)files::writeBytes(actual, encodePng(image));
        ADD_FAILURE() << differing << " pixels differ by more than 3; the image is in " << actual;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, UiGolden,
                         testing::Values(std::pair{"menu-desktop", glm::ivec2{1280, 720}},
                                         std::pair{"menu-phone", glm::ivec2{390, 844}}),
                         [](const auto& info) {
                             std::string out = info.param.first;
                             std::replace(out.begin(), out.end(), '-', '_');
                             return out;
                         });

TEST(DrawListTest, ASteadyCanvasBuildsWithoutGrowingAndBatchesBySprite) {
    UiRig rig;
    auto a = Sprite::solid("a", 2, 2, {1, 0, 0, 1});
    auto b = Sprite::solid("b", 2, 2, {0, 1, 0, 1});
    for (int i = 0; i < 6; ++i) {
        SceneObject& o = rig.panel("P" + std::to_string(i), {i * 10.0f, 0}, {8, 8});
        o.getComponent<ui::Image>()->sprite = i < 3 ? a : (i < 5 ? b : nullptr);
    }
    DrawList list;
    list.build(rig.canvas);
    ASSERT_EQ(list.quadCount(), 6u);
    ASSERT_EQ(list.batches().size(), 2u) << "a, a, a | b, b + a plain quad";
    EXPECT_EQ(list.batches()[0].sprite, a.get());
    EXPECT_EQ(list.batches()[1].indexCount, 18u);
    const auto* before = list.vertices().data();
    list.clear();
    list.build(rig.canvas);
    EXPECT_EQ(list.vertices().data(), before) << "the same storage again";
}

} // namespace
