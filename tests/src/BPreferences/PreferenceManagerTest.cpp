#include "BPreferences/PreferenceManager.h"

#include "AppEnvironment.h"
#include "BPreferences/PreferenceHelper.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.h"
#include "engine/core/World.h"
#include "engine/platform/DownloadCache.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

using Brenvik::BPreferences::PreferenceHelper;
using Brenvik::BPreferences::PreferenceManager;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabLoader;

namespace {

struct VersionCase {
    const char* name;
    std::optional<int> storedHash; // none: fresh install
    const char* buildHash;
    bool forceDelete;
    bool setHash;
    bool expectCleared;
    std::optional<int> expectStoredHash; // none: key absent afterwards
};

void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionCheck : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionCheck, ClearsStaleDataOnlyOnAVersionChange) {
    const VersionCase& c = GetParam();
    AppEnvironment env;
    env.writeApplicationInfo(c.buildHash);
    if (c.storedHash) {
        PreferenceHelper::PutInt(PreferenceManager::ApplicationHashKey, *c.storedHash);
    }
    PreferenceHelper::PutString("AcceptedPrivacyPolicy", "1");
    env.temp.write("persistent/download-cache/package.bin", "cached");

    engine::World world;
    auto& loader = world.createObject("loader").addComponent<ArticlePrefabLoader>();
    auto& manager = world.createObject("prefs").addComponent<PreferenceManager>();
    manager._articlePrefabLoader = &loader;
    manager.CheckVersion(c.forceDelete, c.setHash);

    EXPECT_EQ(!PreferenceHelper::HasKey("AcceptedPrivacyPolicy"), c.expectCleared)
        << env.log.dump();
    EXPECT_EQ(!std::filesystem::exists(engine::downloadcache::folder()), c.expectCleared);
    EXPECT_EQ(
        env.log.contains(engine::LogLevel::Warning, "[ArticlePrefabLoader] ClearDownloadCache. "),
        c.expectCleared);
    std::int32_t stored = -1;
    const bool hasHash = PreferenceHelper::FetchInt(PreferenceManager::ApplicationHashKey, stored);
    EXPECT_EQ(hasHash, c.expectStoredHash.has_value());
    if (c.expectStoredHash) {
        EXPECT_EQ(stored, *c.expectStoredHash);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheck,
    testing::Values(
        VersionCase{"FreshInstall", std::nullopt, "123", false, true, true, 123},
        VersionCase{"NewBuild", 100, "123", false, true, true, 123},
        VersionCase{"SameBuild", 123, "123", false, true, false, 123},
        VersionCase{"HashNotANumberAfterRealBuild", 5, "abc", false, true, true, 0},
        VersionCase{"HashNotANumberAgain", 0, "abc", false, true, false, 0},
        VersionCase{"ForcedWithoutStoringHash", 123, "123", true, false, true, std::nullopt},
        VersionCase{"NewBuildWithoutStoringHash", 100, "123", false, false, true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Deleting on a new build is what should happen: each step is a debug line, none a warning.
TEST(PreferenceManager, VersionChangeLogsEachStepInOrder) {
    AppEnvironment env;
    env.writeApplicationInfo("77");
    engine::World world;
    world.createObject("prefs").addComponent<PreferenceManager>();
    world.step(0.02f); // the check runs when the component starts

    std::vector<std::string> steps;
    for (const auto& entry : env.log.entries()) {
        EXPECT_LT(entry.level, engine::LogLevel::Warning) << entry.message;
        if (entry.level == engine::LogLevel::Debug &&
            entry.message.starts_with("[PreferenceManager]")) {
            steps.push_back(entry.message);
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{
                         "[PreferenceManager] Deleted download cache. Success",
                         "[PreferenceManager] Deleted player prefs",
                         "[PreferenceManager] Deleted download cache. Success",
                         "[PreferenceManager] Deleted player prefs",
                         "[PreferenceManager] Cleared preferences",
                     }));
    std::int32_t stored = 0;
    EXPECT_TRUE(PreferenceHelper::FetchInt(PreferenceManager::ApplicationHashKey, stored));
    EXPECT_EQ(stored, 77);
}

TEST(PreferenceManager, SecondStartOfTheSameBuildKeepsPreferences) {
    AppEnvironment env;
    env.writeApplicationInfo("4242");
    {
        engine::World world;
        world.createObject("prefs").addComponent<PreferenceManager>();
        world.step(0.02f);
        PreferenceHelper::PutString("AcceptedPrivacyPolicy", "1");
        ASSERT_TRUE(env.preferences->flush());
    }
    env.openPreferences(); // a new process
    env.log.clear();
    engine::World world;
    world.createObject("prefs").addComponent<PreferenceManager>();
    world.step(0.02f);
    EXPECT_TRUE(PreferenceHelper::HasKey("AcceptedPrivacyPolicy"));
    EXPECT_EQ(env.log.count(engine::LogLevel::Warning), 0) << env.log.dump();
}

TEST(PreferenceHelper, MissingKeysGiveNeutralValues) {
    AppEnvironment env;
    std::int32_t number = 9;
    std::string text = "x";
    EXPECT_FALSE(PreferenceHelper::FetchInt("Nope", number));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(PreferenceHelper::FetchString("Nope", text));
    EXPECT_EQ(text, "");
    PreferenceHelper::PutString("Name", "Alba");
    EXPECT_TRUE(PreferenceHelper::FetchString("Name", text));
    EXPECT_EQ(text, "Alba");
}

TEST(PreferenceManager, SceneLookupFindsTheActiveOne) {
    AppEnvironment env;
    engine::World world;
    EXPECT_EQ(PreferenceManager::Instance(), nullptr);
    auto& inactive = world.createObject("inactive");
    inactive.setActive(false);
    inactive.addComponent<PreferenceManager>();
    auto& active = world.createObject("active").addComponent<PreferenceManager>();
    EXPECT_EQ(PreferenceManager::Instance(), &active);
    world.destroyImmediate(active.sceneObject());
    EXPECT_EQ(PreferenceManager::Instance(), nullptr);
}

} // namespace
