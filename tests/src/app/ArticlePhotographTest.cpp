// Catalogue articles rendered headless, as zelvar --screenshot renders them: compared with
// golden images, and an option change that changes exactly the pixels of what it changes.
// Skipped where the machine has no headless GPU context. Set ZELVAR_UPDATE_GOLDENS=1 to write
// the golden images anew (then look at them before committing).

#include "app/Headless/ArticlePhotograph.h"

#include "app/Headless/ArticleApply.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/gpu/Image.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Brenvik::Zelvar;

namespace {

struct Studio {
    std::unique_ptr<ArticlePhotoStudio> studio;
    std::string why;
};

// One context and renderer for the suite: making them is the slow part.
Studio& studio() {
    static Studio shared = [] {
        Studio made;
        made.studio = ArticlePhotoStudio::Create(&made.why);
        return made;
    }();
    return shared;
}

#define REQUIRE_STUDIO()                                                                           \
    if (!studio().studio) {                                                                        \
        GTEST_SKIP() << "no headless GPU context on this machine: " << studio().why;               \
    }

PhotoSettings smallPhoto() {
    PhotoSettings settings;
    settings.width = 320;
    settings.height = 240;
    return settings;
}

// How far two images of one size are apart: pixels whose channels differ by more than the
// tolerance, and the largest difference.
struct Difference {
    int pixels = 0;
    int largest = 0;
};

Difference compare(const engine::Image& a, const engine::Image& b, int tolerance) {
    Difference difference;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            worst = std::max(worst, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        }
        difference.largest = std::max(difference.largest, worst);
        if (worst > tolerance) {
            ++difference.pixels;
        }
    }
    return difference;
}

std::optional<engine::Image> photograph(const std::string& name, const PhotoSettings& settings) {
    ArticleApplySession session(ZELVAR_TEST_DATA_DIR);
    EXPECT_TRUE(session.Ready()) << session.Error();
    ArticleInstance* instance = session.Ready() ? session.Spawn(*ArticleFromName(name)) : nullptr;
    EXPECT_TRUE(instance) << session.Error();
    if (!instance) {
        return std::nullopt;
    }
    session.Step();
    std::string why;
    auto image = studio().studio->Photograph(session.GetWorld(), *instance, settings, &why);
    EXPECT_TRUE(image) << why;
    return image;
}

class ArticleGolden : public testing::TestWithParam<const char*> {};

TEST_P(ArticleGolden, MatchesTheGoldenImage) {
    REQUIRE_STUDIO();
    const std::string name = GetParam();
    const auto image = photograph(name, smallPhoto());
    ASSERT_TRUE(image);
    const std::string golden = std::string(ZELVAR_TEST_GOLDEN_DIR) + "/" + name + ".png";
    if (const char* update = std::getenv("ZELVAR_UPDATE_GOLDENS"); update && *update == '1') {
        ASSERT_TRUE(engine::files::writeBytes(golden, engine::encodePng(*image)));
        GTEST_SKIP() << "wrote " << golden;
    }
    const auto bytes = engine::files::readBytes(golden);
    ASSERT_TRUE(bytes) << bytes.error;
    const auto expected = engine::decodeImage(bytes.value);
    ASSERT_TRUE(expected);
    ASSERT_EQ(expected->width, image->width);
    ASSERT_EQ(expected->height, image->height);
    // Drivers round differently: a few levels per channel anywhere, more only along a few
    // edges.
    const Difference difference = compare(*expected, *image, 6);
    const int allowed = image->width * image->height / 200;
    if (difference.pixels > allowed) {
        const std::string actual =
            (std::filesystem::temp_directory_path() / (name + "-actual.png")).string();
        (void)engine::files::writeBytes(actual, engine::encodePng(*image));
        ADD_FAILURE() << name << ": " << difference.pixels
                      << " pixels differ by more than 6 (up to " << difference.largest
                      << "); the image is in " << actual;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, ArticleGolden,
                         testing::Values("TableArvelund", "LampHeddrup", "SofaTavnesby"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(ArticlePhotograph, ATopMaterialChangeRepaintsTheTopAndNothingElse) {
    REQUIRE_STUDIO();
    ArticleApplySession session(ZELVAR_TEST_DATA_DIR);
    ASSERT_TRUE(session.Ready()) << session.Error();
    ArticleInstance* table = session.Spawn(*ArticleFromName("TableArvelund"));
    ASSERT_TRUE(table) << session.Error();
    session.Step();
    // Looking straight down at the top's centre from above: the top fills the middle.
    PhotoSettings settings = smallPhoto();
    settings.orbit = OrbitPose{0.0f, 20.0f, 3.0f};
    std::string why;
    const auto oak = studio().studio->Photograph(session.GetWorld(), *table, settings, &why);
    ASSERT_TRUE(oak) << why;

    ASSERT_EQ(ApplyChoice(*table, "matTop", "WAL"), std::nullopt);
    session.Step();
    const auto walnut = studio().studio->Photograph(session.GetWorld(), *table, settings, &why);
    ASSERT_TRUE(walnut) << why;

    // The top's middle went from light oak to dark walnut.
    const std::uint8_t* before = oak->pixel(160, 120);
    const std::uint8_t* after = walnut->pixel(160, 120);
    const int brightnessBefore = before[0] + before[1] + before[2];
    const int brightnessAfter = after[0] + after[1] + after[2];
    EXPECT_GT(brightnessBefore, brightnessAfter + 150) << "walnut is much darker than oak";
    EXPECT_GT(after[0], after[2]) << "and still a brown";
    // The background in the corners is the same.
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{317, 2}, std::pair{2, 237}}) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(oak->pixel(x, y)[c], walnut->pixel(x, y)[c]) << x << ", " << y;
        }
    }
    // Something changed, but not everything: the frame and legs keep their pixels.
    const Difference difference = compare(*oak, *walnut, 2);
    EXPECT_GT(difference.pixels, 320 * 240 / 10);
    EXPECT_LT(difference.pixels, 320 * 240 * 9 / 10);
}

// Where a world point shows in a photograph taken with these settings (the studio's camera,
// rebuilt): the image's column and row.
std::pair<int, int> pixelOf(engine::World& world, const ArticleInstance& instance,
                            const PhotoSettings& settings, glm::vec3 point) {
    glm::vec3 target(0.0f);
    const OrbitPose pose = ArticlePhotoStudio::Framing(instance, settings, &target);
    const float azimuth = glm::radians(pose.azimuthDegrees);
    const float polar = glm::radians(pose.polarDegrees);
    engine::SceneObject& object = world.createObject("Probe camera");
    auto& camera = object.addComponent<engine::Camera>();
    camera.fieldOfView = settings.fieldOfView;
    object.transform().setPosition(
        target + pose.radius * glm::vec3(std::sin(polar) * std::sin(azimuth), std::cos(polar),
                                         std::sin(polar) * std::cos(azimuth)));
    object.transform().lookAt(target);
    camera.setTargetSize(settings.width, settings.height);
    const glm::vec3 screen = camera.worldToScreenPoint(point);
    world.destroyImmediate(object);
    return {static_cast<int>(screen.x), settings.height - 1 - static_cast<int>(screen.y)};
}

TEST(ArticlePhotograph, TheKeyLightsShadowDarkensTheFloorUnderTheArticle) {
    REQUIRE_STUDIO();
    ArticleApplySession session(ZELVAR_TEST_DATA_DIR);
    ASSERT_TRUE(session.Ready()) << session.Error();
    ArticleInstance* table = session.Spawn(*ArticleFromName("TableArvelund"));
    ASSERT_TRUE(table) << session.Error();
    session.Step();
    // Low enough to see the floor under the top: the key light, high at the front right, puts
    // the top's shadow behind and left of the table's middle.
    PhotoSettings settings = smallPhoto();
    settings.orbit = OrbitPose{30.0f, 82.0f, 4.0f};
    std::string why;
    const auto photo = studio().studio->Photograph(session.GetWorld(), *table, settings, &why);
    ASSERT_TRUE(photo) << why;
    auto brightness = [&](glm::vec3 point) {
        const auto [x, y] = pixelOf(session.GetWorld(), *table, settings, point);
        EXPECT_TRUE(x >= 0 && x < photo->width && y >= 0 && y < photo->height) << x << ", " << y;
        const std::uint8_t* p =
            photo->pixel(std::clamp(x, 0, photo->width - 1), std::clamp(y, 0, photo->height - 1));
        return p[0] + p[1] + p[2];
    };
    const int under = brightness({-0.3f, 0.0f, -0.3f});
    const int away = brightness({1.3f, 0.0f, 1.0f});
    EXPECT_LT(under, away - 60) << "the floor under the table is in its shadow";
    EXPECT_GT(under, 120) << "a soft shadow, not black";
}

TEST(ArticlePhotograph, TheOutlineRingsTheArticleAndLeavesTheBackgroundElsewhere) {
    REQUIRE_STUDIO();
    PhotoSettings settings = smallPhoto();
    settings.background = {0.0f, 0.0f, 1.0f, 1.0f}; // blue: unlike wood, steel and the white ring
    const auto plain = photograph("TableArvelund", settings);
    settings.outline = true;
    settings.outlineColor = {1.0f, 1.0f, 1.0f, 1.0f};
    const auto outlined = photograph("TableArvelund", settings);
    ASSERT_TRUE(plain && outlined);
    const int w = plain->width;
    const int h = plain->height;
    const std::uint8_t* background = plain->pixel(0, 0);
    auto object = [&](int x, int y) {
        const std::uint8_t* p = plain->pixel(x, y);
        return std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) +
                   std::abs(p[2] - background[2]) >
               12;
    };
    auto nearObject = [&](int x, int y, int reach) {
        for (int dy = -reach; dy <= reach; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                const int px = x + dx;
                const int py = y + dy;
                if (px >= 0 && py >= 0 && px < w && py < h && object(px, py)) {
                    return true;
                }
            }
        }
        return false;
    };
    int ring = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* a = plain->pixel(x, y);
            const std::uint8_t* b = outlined->pixel(x, y);
            const bool changed =
                std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 6;
            if (!changed) {
                continue;
            }
            EXPECT_TRUE(nearObject(x, y, 6))
                << "outline pixel far from the table at " << x << ", " << y;
            if (!object(x, y) && b[0] > 200 && b[1] > 200 && b[2] > 200) {
                ++ring; // the white ring just outside the table
            }
        }
    }
    EXPECT_GT(ring, 400) << "a ring around the whole table";
}

TEST(ArticlePhotograph, ARenderScaleDrawsFewerPixelsForTheSamePicture) {
    REQUIRE_STUDIO();
    PhotoSettings settings = smallPhoto();
    const auto full = photograph("TableArvelund", settings);
    settings.renderScale = 0.5f;
    const auto half = photograph("TableArvelund", settings);
    ASSERT_TRUE(full && half);
    ASSERT_EQ(half->width, 320);
    ASSERT_EQ(half->height, 240);
    // Scaled up from 160 x 120 the edges blur, but the picture is the same one.
    const Difference difference = compare(*full, *half, 40);
    EXPECT_LT(difference.pixels, 320 * 240 / 20);
    EXPECT_GT(compare(*full, *half, 2).pixels, 0) << "and it really was drawn smaller";
}

} // namespace
