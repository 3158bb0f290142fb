// Pixels from the real renderer: the global shader settings, a lightmap registered for the
// spawned lamp and the cube map the replacer puts into its probe each change how the lamp looks.
// Skipped where the machine has no headless GPU context.

#include "Zelvar/ArticlePrefab/Spawning/AssetBundleReflectionProbeCubemapReplacer.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Headless/ArticlePhotograph.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/Image.h"
#include "engine/platform/Files.h"
#include "engine/render/Lightmaps.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "rendering/Lightmaps/LightmapParams.h"
#include "rendering/ShaderKeywords.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Brenvik::Zelvar;
using Brenvik::Rendering::LightmapParams;
using Brenvik::Rendering::ShaderKeywords;

namespace {

// Both statics are built on the first call, so one studio serves the whole test process. The text
// is declared before the studio because Create writes into it while the studio is being
// initialised. Later calls copy the same text again and return the same pointer, which stays null
// when creation failed. It comes back by reference, so a caller can test it for null while
// ownership stays here.
std::unique_ptr<ArticlePhotoStudio>& studio(std::string& why) {
    static std::string reason;
    static std::unique_ptr<ArticlePhotoStudio> shared = ArticlePhotoStudio::Create(&reason);
    why = reason;
    return shared;
}

// These three settings objects are reached through free functions and outlive a single session, so
// values left by one photo run would colour the next. photographChange calls this before it builds
// a session and again once both photos are taken.
void resetGlobals() {
    engine::shaderGlobals().reset();
    engine::renderSettings().reset();
    engine::lightmapSettings().reset();
}

// The mean colour of the lamp's stem and foot: the pixels that are dark in the reference photo
// (the light background, the floor's shadow and the pale shade stay out).
glm::vec3 meanOfLamp(const engine::Image& reference, const engine::Image& image) {
    // The sums are kept in double, so adding up tens of thousands of byte values loses no
    // precision before the division.
    glm::dvec3 sum(0.0);
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* r = reference.pixel(x, y);
            // The limit is on the sum of three bytes, about 120 a channel: (120, 120, 120) gives
            // 360 and is counted, (121, 120, 120) is skipped. The test reads the reference and not
            // the measured image, so a change that brightens the lamp past the limit can't drop
            // pixels from the mean. Both images need the same size for this.
            if (r[0] + r[1] + r[2] > 360) {
                continue;
            }
            const std::uint8_t* p = image.pixel(x, y);
            sum += glm::dvec3(p[0], p[1], p[2]);
            ++count;
        }
    }
    // ASSERT_GT can't be used here, because it returns without a value and this function returns a
    // colour. An empty mask therefore fails the test and goes on, and the next line has to avoid
    // dividing by zero.
    EXPECT_GT(count, 100) << "the lamp is in the picture";
    return count ? glm::vec3(sum / double(count)) : glm::vec3(0.0f);
}

std::shared_ptr<engine::Texture> plainTexture(const char* name, std::uint8_t r, std::uint8_t g,
                                              std::uint8_t b) {
    engine::Image image;
    image.width = image.height = 4;
    // 16 is width times height, one RGBA group of four bytes for each pixel, and has to follow the
    // size if that changes.
    for (int i = 0; i < 16; ++i) {
        image.rgba.insert(image.rgba.end(), {r, g, b, 255});
    }
    return std::make_shared<engine::Texture>(name, engine::encodePng(image));
}

std::shared_ptr<engine::Cubemap> plainCubemap(const char* name, std::uint8_t r, std::uint8_t g,
                                              std::uint8_t b) {
    // One texture stands in for all six faces, so a reflection has the same colour whatever
    // direction it comes from.
    const auto face = plainTexture(name, r, g, b);
    return std::make_shared<engine::Cubemap>(
        name, std::array<std::shared_ptr<engine::Texture>, 6>{face, face, face, face, face, face});
}

// The lamp photographed before and after a change made to its world and spawned model.
struct BeforeAfter {
    // Channel means on the 0 to 255 scale, taken over the same pixels in both photos.
    glm::vec3 before, after;
};

// Runs prepare, step, photo, change, step, photo on one lamp in a fresh session, so the two
// pictures differ by what the change did. Failures are recorded here and reported as an empty
// result, which callers must check before reading it. An empty prepare is skipped, while change is
// called unconditionally.
std::optional<BeforeAfter>
photographChange(const std::function<void(engine::World&, engine::SceneObject&)>& prepare,
                 const std::function<void(engine::World&, engine::SceneObject&)>& change) {
    std::string why;
    // REQUIRE_STUDIO has to run first in the test, since the studio is used below without a null
    // check.
    auto& shared = studio(why);
    // The reset comes before the session and the prepare step, so what those two set is still in
    // force for both photos.
    resetGlobals();
    ArticleApplySession session(ZELVAR_TEST_DATA_DIR);
    EXPECT_TRUE(session.Ready()) << session.Error();
    ArticleInstance* lamp =
        session.Ready() ? session.Spawn(*ArticleFromName("LampHeddrup")) : nullptr;
    EXPECT_TRUE(lamp) << session.Error();
    if (!lamp) {
        return std::nullopt;
    }
    PhotoSettings settings;
    settings.width = 240;
    settings.height = 240;
    if (prepare) {
        prepare(session.GetWorld(), lamp->sceneObject());
    }
    session.Step();
    auto reference = shared->Photograph(session.GetWorld(), *lamp, settings, &why);
    change(session.GetWorld(), lamp->sceneObject());
    session.Step();
    auto changed = shared->Photograph(session.GetWorld(), *lamp, settings, &why);
    // Setting DUMP to a path prefix keeps the pictures for viewing: /tmp/lamp gives
    // /tmp/lamp-a.png and /tmp/lamp-b.png. The names don't depend on the test, so a later run
    // overwrites an earlier one, and running a single test keeps its pair.
    if (const char* dump = std::getenv("DUMP"); dump && reference && changed) {
        (void)engine::files::writeBytes(std::string(dump) + "-a.png",
                                        engine::encodePng(*reference));
        (void)engine::files::writeBytes(std::string(dump) + "-b.png", engine::encodePng(*changed));
    }
    // Placed before the result check, so a failed photo also leaves the globals at their defaults
    // for the next test.
    resetGlobals();
    EXPECT_TRUE(reference && changed) << why;
    if (!reference || !changed) {
        return std::nullopt;
    }
    // The first photo is the mask for both means, and for the first mean it is the measured image
    // as well.
    return BeforeAfter{meanOfLamp(*reference, *reference), meanOfLamp(*reference, *changed)};
}

// A macro and not a function, because GTEST_SKIP returns from the function it is written in and
// has to leave the test body itself. The do-while makes it one statement that takes a semicolon.
#define REQUIRE_STUDIO()                                                                           \
    do {                                                                                           \
        std::string why;                                                                           \
        if (!studio(why)) {                                                                        \
            GTEST_SKIP() << "no headless GPU context on this machine: " << why;                    \
        }                                                                                          \
    } while (false)

// Ranges from 0 to 765, so the margin of 10 used below is a little over 3 steps a channel.
float brightness(const glm::vec3& c) {
    return c.x + c.y + c.z;
}

} // namespace

TEST(BakedLightingPixels, ShaderSettingsChangeHowBrightTheLampIs) {
    REQUIRE_STUDIO();
    struct Case {
        const char* name;
        std::function<void(ShaderKeywords&)> set;
        bool brighter;
    };
    const Case cases[] = {
        {"exposure up", [](ShaderKeywords& k) { k.GlobalExposure = 4.0f; }, true},
        {"exposure down", [](ShaderKeywords& k) { k.GlobalExposure = 0.3f; }, false},
        {"image light only", [](ShaderKeywords& k) { k.UseOnlyIBL = true; }, false},
    };
    // Each case gets its own session and world, so an exposure of 4 from the first doesn't carry
    // over into the second.
    for (const Case& c : cases) {
        const auto result = photographChange(
            [](engine::World& world, engine::SceneObject&) {
                // The baseline is written out in full, so the comparison doesn't depend on the
                // component's default exposure or black level.
                auto& keywords = world.createObject("Keywords").addComponent<ShaderKeywords>();
                keywords.GlobalExposure = 1.0f;
                keywords.GlobalBlackLevel = 0.0f;
                keywords.ApplyAllSettings();
            },
            [&](engine::World& world, engine::SceneObject&) {
                // Finds the component that the prepare step added, so one field changes and the
                // baseline values of the others stay.
                auto* keywords = world.findFirst<ShaderKeywords>();
                c.set(*keywords);
                keywords->ApplyAllSettings();
            });
        ASSERT_TRUE(result) << c.name;
        const float before = brightness(result->before), after = brightness(result->after);
        if (c.brighter) {
            EXPECT_GT(after, before + 10.0f) << c.name;
        } else {
            EXPECT_LT(after, before - 10.0f) << c.name;
        }
    }
}

TEST(BakedLightingPixels, ABlackLightmapRegisteredForTheLampDarkensIt) {
    REQUIRE_STUDIO();
    const auto result = photographChange(nullptr, [](engine::World&, engine::SceneObject& lamp) {
        const auto black = plainTexture("LampLightmap", 0, 0, 0);
        // Each mesh renderer gets its own parameters on its own object, all pointing at the one
        // black texture.
        for (auto* renderer : lamp.getComponentsInChildren<engine::MeshRenderer>()) {
            auto& params = renderer->sceneObject().addComponent<LightmapParams>();
            params.lightmapFar.texture = black;
        }
        // A count of zero would mean that nothing was registered, and the brightness check alone
        // wouldn't tell that from a lightmap without effect.
        EXPECT_GT(LightmapParams::SetLightmapData(lamp, false, false), 0);
    });
    ASSERT_TRUE(result);
    EXPECT_LT(brightness(result->after), brightness(result->before) - 10.0f);
}

TEST(BakedLightingPixels, TheReplacedCubeMapIsWhatTheLampReflects) {
    REQUIRE_STUDIO();
    const auto result = photographChange(
        [](engine::World& world, engine::SceneObject& lamp) {
            // The lamp as packed with its own (red) copy of the showroom cube map.
            auto& probe = world.createObject("Probe", lamp.transform())
                              .addComponent<engine::ReflectionProbe>();
            probe.mode = engine::ReflectionProbeMode::Custom;
            // Both cube maps are called "Showroom" and differ in colour alone: red here, blue in
            // the replacer's list. The shift in colour then shows which of them the lamp reflects.
            probe.customBakedTexture = plainCubemap("Showroom", 255, 0, 0);
            for (auto* renderer : lamp.getComponentsInChildren<engine::MeshRenderer>()) {
                // The anchor ties the lamp's renderers to this probe.
                renderer->probeAnchor = &probe.sceneObject();
            }
        },
        [](engine::World& world, engine::SceneObject& lamp) {
            auto& replacer =
                world.createObject("Replacer")
                    .addComponent<ArticlePrefab::AssetBundleReflectionProbeCubemapReplacer>();
            replacer._cubemaps = {plainCubemap("Showroom", 0, 0, 255)};
            EXPECT_EQ(replacer.ReplaceCubemaps(lamp), 1);
        });
    ASSERT_TRUE(result);
    const glm::vec3 before = result->before, after = result->after;
    // Compares blue minus red instead of brightness, because the swap changes the hue. With a red
    // of 60 and a blue of 40 before, the difference is -20 and has to rise above -15.
    EXPECT_GT(after.z - after.x, before.z - before.x + 5.0f)
        << "before " << before.x << "," << before.z << " after " << after.x << "," << after.z;
}
