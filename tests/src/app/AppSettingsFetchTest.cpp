#include "AppEnvironment.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "app/Registration/ZelvarComponents.h"
#include "app/Startup/FetchArticleInfo.h"
#include "app/Startup/FetchDebug.h"
#include "app/Startup/FetchFinishLoadScene.h"
#include "app/Startup/FetchLocalization.h"
#include "app/Startup/SceneLoader.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Startup/ZelvarAppSettingsInit.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace Brenvik::App;
using namespace Brenvik::Zelvar;

using Brenvik::BUtilities::Localisation::LocalisationManager;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnInfo;
using Brenvik::Zelvar::ArticlePrefab::EArticle;
using Currency = ZelvarAppSettings::EZelvarAppSettingsCurrency;
using EFetchMode = ZelvarAppSettingsFetch::EFetchMode;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// A fetch that writes "<label>:fetch", "<label>:begin" and "<label>:end@<frame>" into a journal;
// its routine takes `frames` frames.
class JournalFetch : public ZelvarAppSettingsFetch {
public:
    void FetchSettings() override { journal->push_back(label + ":fetch"); }
    engine::Routine<> FetchSettingsRoutine() override {
        journal->push_back(label + ":begin");
        co_await engine::waitFrames(frames);
        journal->push_back(label + ":end@" + std::to_string(world().time().frameCount));
    }
    std::vector<std::string>* journal = nullptr;
    std::string label;
    int frames = 0;
};

// A world with fresh settings, a start scene object for the fetches and a log capture.
class StartUp : public testing::Test {
protected:
    StartUp() { ZelvarAppSettings::ResetForTests(); }
    ~StartUp() override { ZelvarAppSettings::ResetForTests(); }

    static ZelvarAppSettings::AppSettingsObject& settings() {
        return ZelvarAppSettings::AppSettings();
    }

    // A language manager that only holds a current language (no start-up downloads).
    LocalisationManager& languageManager(const std::string& languageID) {
        auto& manager = world.createObject("languages").addComponent<LocalisationManager>();
        manager.setEnabled(false);
        manager.SetPreferredLanguage(languageID);
        return manager;
    }

    ZelvarAppSettingsInit& init() {
        if (!m_init) {
            m_init = &world.createObject("settings").addComponent<ZelvarAppSettingsInit>();
            m_init->_onInitialized.addListener([this] {
                initializedAt.push_back(world.time().frameCount);
                journal.push_back("initialized");
            });
        }
        return *m_init;
    }

    template <class Fetch>
    Fetch& addFetch(EFetchMode mode) {
        Fetch& fetch = init().sceneObject().addComponent<Fetch>();
        fetch._mode = mode;
        init()._items.emplace_back(&fetch);
        return fetch;
    }

    JournalFetch& addJournal(const std::string& label, EFetchMode mode, int frames = 0) {
        JournalFetch& fetch = addFetch<JournalFetch>(mode);
        fetch.journal = &journal;
        fetch.label = label;
        fetch.frames = frames;
        return fetch;
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.step(kFrame);
        }
    }

    AppEnvironment env;
    engine::World world;
    std::vector<std::string> journal;
    std::vector<long long> initializedAt;

private:
    ZelvarAppSettingsInit* m_init = nullptr;
};

TEST_F(StartUp, DefaultFetchesFirstThenRoutinesOneAfterAnotherThenInitialized) {
    addJournal("slow", EFetchMode::Routine, 2);
    addJournal("a", EFetchMode::Default);
    init()._items.emplace_back(); // empty entries are skipped
    addJournal("quick", EFetchMode::Routine, 1);
    addJournal("b", EFetchMode::Default);

    steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:fetch", "b:fetch", "slow:begin"}));
    steps(5);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:fetch", "b:fetch", "slow:begin", "slow:end@3",
                                                 "quick:begin", "quick:end@4", "initialized"}));
    EXPECT_EQ(initializedAt.size(), 1u);
}

TEST_F(StartUp, WithoutRoutineFetchesItIsInitializedInTheFirstFrame) {
    addJournal("a", EFetchMode::Default);
    steps(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:fetch", "initialized"}));
    EXPECT_EQ(initializedAt, std::vector<long long>{1});
    steps(2);
    EXPECT_EQ(initializedAt.size(), 1u) << "only once";
}

TEST_F(StartUp, AFetchDestroyedWhileRunningEndsItsRoutineAndTheStartUpGoesOn) {
    JournalFetch& doomed = addJournal("doomed", EFetchMode::Routine, 10);
    JournalFetch& spare = addJournal("spare", EFetchMode::Routine, 1);
    spare.journal = &journal;
    steps(1);
    world.destroy(doomed);
    steps(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"doomed:begin", "spare:begin", "spare:end@4",
                                                 "initialized"}));
}

// A fresh start with the language manager on de and no website id.
TEST_F(StartUp, FetchLocalizationTakesTheManagersLanguageAndTheBaseWebsite) {
    for (EFetchMode mode : {EFetchMode::Default, EFetchMode::Routine}) {
        SCOPED_TRACE(mode == EFetchMode::Default ? "Default" : "Routine");
        ZelvarAppSettings::ResetForTests();
        engine::World local;
        auto& manager = local.createObject("languages").addComponent<LocalisationManager>();
        manager.setEnabled(false);
        manager.SetPreferredLanguage("de");
        auto& object = local.createObject("settings");
        auto& startUp = object.addComponent<ZelvarAppSettingsInit>();
        auto& fetch = object.addComponent<FetchLocalization>();
        fetch._mode = mode;
        startUp._items.emplace_back(&fetch);
        std::vector<long long> initialized;
        startUp._onInitialized.addListener([&] { initialized.push_back(local.time().frameCount); });
        int currencyEvents = 0;
        settings().OnCurrencyChanged().addListener([&](Currency) { ++currencyEvents; });

        local.step(kFrame);
        EXPECT_EQ(settings().WebsiteIDRaw(), "base");
        EXPECT_EQ(settings().Currency(), Currency::Euro);
        EXPECT_EQ(currencyEvents, 0);
        EXPECT_EQ(settings().WebsiteLanguageIDRaw(), "de");
        EXPECT_EQ(settings().WebsiteLanguageID(), "de");
        EXPECT_EQ(settings().LanguageID(), "de");
        EXPECT_EQ(manager.LanguageIDCurrentDirect(), "de");
        local.step(kFrame);
        // The routine waits one frame after fetching.
        EXPECT_EQ(initialized, std::vector<long long>{mode == EFetchMode::Default ? 1 : 2});
    }
}

TEST_F(StartUp, FetchLocalizationKeepsAWebsiteAlreadySet) {
    languageManager("en");
    settings().SetWebsiteID("ch");
    addFetch<FetchLocalization>(EFetchMode::Default);
    steps(1);
    EXPECT_EQ(settings().WebsiteID(), "ch");
    EXPECT_EQ(settings().Currency(), Currency::CHF);
    EXPECT_EQ(settings().LanguageID(), "en");
}

TEST_F(StartUp, FetchLocalizationWithoutLanguageManagerSaysSoAndSetsOnlyTheWebsite) {
    settings().SetWebsiteID("");
    addFetch<FetchLocalization>(EFetchMode::Default);
    steps(1);
    EXPECT_EQ(settings().WebsiteIDRaw(), "base") << "the empty text counts as unset here";
    EXPECT_EQ(settings().LanguageIDRaw(), std::nullopt);
    EXPECT_EQ(settings().WebsiteLanguageIDRaw(), std::nullopt);
    EXPECT_EQ(env.log.count(engine::LogLevel::Error, "[FetchLocalization] No LocalisationManager"),
              1)
        << env.log.dump();
    EXPECT_EQ(initializedAt.size(), 1u);
}

TEST_F(StartUp, FetchArticleInfoClearsThePendingTextsAndKeepsArticleAndSKU) {
    auto& spawnInfo = world.createObject("spawn").addComponent<ArticlePrefabSpawnInfo>();
    spawnInfo.SetArticle(EArticle::ChairKestrup);
    auto sku = std::make_shared<ArticleSKU>();
    sku->SetSKUConfiguration("CHR");
    spawnInfo.SetArticleSKU(sku);
    spawnInfo.SetArticleInstanceConfiguration(R"({"sku": "CHR"})");
    spawnInfo.SetArticlePrefabConfigurationData("{}");
    addFetch<FetchArticleInfo>(EFetchMode::Routine);

    steps(1);
    EXPECT_EQ(spawnInfo.ArticleInstanceConfiguration(), std::nullopt);
    EXPECT_EQ(spawnInfo.ArticlePrefabConfigurationData(), std::nullopt);
    EXPECT_EQ(spawnInfo.Article(), EArticle::ChairKestrup);
    EXPECT_EQ(spawnInfo.GetArticleSKU(), sku);
    EXPECT_TRUE(initializedAt.empty());
    steps(1);
    EXPECT_EQ(initializedAt, std::vector<long long>{2});
}

TEST_F(StartUp, FetchArticleInfoWithoutSpawnInfoDoesNothing) {
    addFetch<FetchArticleInfo>(EFetchMode::Default);
    steps(1);
    EXPECT_EQ(initializedAt.size(), 1u);
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();
}

TEST_F(StartUp, FetchDebugLogsSettingsApplicationInfoAndLoaderAddresses) {
    env.writeApplicationInfo("4711", "42");
    settings().SetWebsiteID("ch");
    addFetch<FetchDebug>(EFetchMode::Default);
    steps(1);
    EXPECT_EQ(env.log.count(engine::LogLevel::Info, "[ZelvarAppSettings]\n"), 1) << env.log.dump();
    EXPECT_EQ(env.log.count(engine::LogLevel::Info, "\tWebsiteID: ch\n\tCurrency: CHF\n"
                                                    "\tCurrencyCultureInfo: de-CH\n"),
              1);
    EXPECT_EQ(env.log.count(engine::LogLevel::Info,
                            "[ApplicationInfo]\n\tHash: 4711\n\tVersionMajor: 2.4\n"
                            "\tVersionMinor: 1\n\tVersionName: \n\tVersionDescription: \n"
                            "\tCompany: Brenvik Systems GmbH\n\tProductName: Brenvik\n"
                            "\tBundleIdentifier: com.brenvik.placeholder\n\tBuildNumber: 42\n"),
              1)
        << env.log.dump();
    EXPECT_EQ(env.log.count(engine::LogLevel::Info,
                            "[URIs]\n\tArticlePrefabAssetLoader: null\n"
                            "\tArticlePrefabConfigurationLoader: null\n"
                            "\tArticlePrefabConfigurationCustomLoader: null\n"),
              1);
}

TEST_F(StartUp, FetchDebugRoutineOnlyWaitsAFrame) {
    addFetch<FetchDebug>(EFetchMode::Routine);
    steps(2);
    EXPECT_EQ(env.log.count(engine::LogLevel::Info, "[ZelvarAppSettings]"), 0) << env.log.dump();
    EXPECT_EQ(initializedAt, std::vector<long long>{2});
}

// Two empty scenes for the scene loader to open, named as Associate names them.
std::unique_ptr<engine::SceneManager> ChoiceScenes(AppEnvironment& env, engine::World& world) {
    env.temp.write("data/build-settings.json",
                   R"({"scenes": ["scenes/Select.scene.json", "scenes/Display.scene.json"]})");
    env.temp.write("data/scenes/Select.scene.json", R"({"objects": []})");
    env.temp.write("data/scenes/Display.scene.json", R"({"objects": []})");
    auto scenes = std::make_unique<engine::SceneManager>(world, env.temp.file("data"));
    EXPECT_TRUE(scenes->loadBuildSettings());
    return scenes;
}

void Associate(SceneLoader& loader) {
    loader._sceneAssociations = {{ESceneType::ArticleSelect, "Select"},
                                 {ESceneType::ArticleDisplay, "Display"}};
}

struct SceneChoiceCase {
    const char* name;
    bool hasSpawnInfo;
    EArticle article;
    bool hasSKU;
    int delay;
    ESceneType expected;
};

void PrintTo(const SceneChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class SceneChoice : public testing::TestWithParam<SceneChoiceCase> {};

TEST_P(SceneChoice, FollowsTheSpawnInformationAfterTheDelay) {
    const SceneChoiceCase& c = GetParam();
    AppEnvironment env;
    engine::World world;
    const auto scenes = ChoiceScenes(env, world);
    auto& loader = world.createObject("loader").addComponent<SceneLoader>();
    Associate(loader);
    if (c.hasSpawnInfo) {
        auto& spawnInfo = world.createObject("spawn").addComponent<ArticlePrefabSpawnInfo>();
        spawnInfo.SetArticle(c.article);
        if (c.hasSKU) {
            spawnInfo.SetArticleSKU(std::make_shared<ArticleSKU>());
        }
    }
    auto& object = world.createObject("finish");
    auto& finish = object.addComponent<FetchFinishLoadScene>();
    object.setActive(false);
    world.step(kFrame);

    finish.LoadScene(c.delay);
    EXPECT_TRUE(object.activeSelf());
    for (int frame = 0; frame < c.delay; ++frame) {
        EXPECT_EQ(loader.SceneTypeCurrent(), ESceneType::None) << "frame " << frame;
        world.step(kFrame);
    }
    EXPECT_EQ(loader.SceneTypeCurrent(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneChoice,
    testing::Values(SceneChoiceCase{"ArticleAndSKU", true, EArticle::LampSvelmo, true, 0,
                                    ESceneType::ArticleDisplay},
                    SceneChoiceCase{"ArticleWithoutSKU", true, EArticle::LampSvelmo, false, 0,
                                    ESceneType::ArticleSelect},
                    SceneChoiceCase{"SKUWithoutArticle", true, EArticle::Unset, true, 0,
                                    ESceneType::ArticleSelect},
                    SceneChoiceCase{"NoSpawnInfo", false, EArticle::Unset, false, 0,
                                    ESceneType::ArticleSelect},
                    SceneChoiceCase{"NegativeDelayIsNone", true, EArticle::LampSvelmo, true, -4,
                                    ESceneType::ArticleDisplay},
                    SceneChoiceCase{"ThreeFrames", true, EArticle::LampSvelmo, true, 3,
                                    ESceneType::ArticleDisplay}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SceneChoiceWithoutLoader, DoesNothing) {
    AppEnvironment env;
    engine::World world;
    auto& finish = world.createObject("finish").addComponent<FetchFinishLoadScene>();
    finish.LoadScene(1);
    world.step(kFrame);
    world.step(kFrame);
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();
}

// The start scene as a designer wires it: the start-up's fetches and, on _onInitialized, the
// scene choice with a delay of two frames.
TEST(StartScene, FromAFileFetchesThenChoosesTheNextScene) {
    AppEnvironment env;
    ZelvarAppSettings::ResetForTests();
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    engine::World world;
    const char* scene = R"({"objects": [
        {"name": "Loader", "components": [{"type": "SceneLoader"}]},
        {"name": "Spawn", "components": [
            {"type": "ArticlePrefabSpawnInfo", "fields": {"_article": "TableArvelund"}}]},
        {"name": "Finish", "active": false, "components": [{"type": "FetchFinishLoadScene", "id": 9}]},
        {"name": "Settings", "components": [
            {"type": "ZelvarAppSettingsInit", "fields": {
                "_items": [{"ref": 2}, null, {"ref": 3}],
                "_onInitialized": [{"target": {"ref": 9}, "method": "LoadScene", "argument": 2}]}},
            {"type": "FetchArticleInfo", "id": 2, "fields": {"_mode": "Routine"}},
            {"type": "FetchDebug", "id": 3, "fields": {"_mode": "Default"}}]}
    ]})";
    const engine::SceneReadResult read =
        engine::readSceneText(world, world.activeScene(), scene, "Start.scene.json");
    ASSERT_TRUE(read.ok()) << env.log.dump();

    const auto scenes = ChoiceScenes(env, world);
    auto* loader = SceneLoader::Instance();
    ASSERT_NE(loader, nullptr);
    Associate(*loader);
    world.step(kFrame); // fetches; the article info routine waits a frame
    EXPECT_EQ(env.log.count(engine::LogLevel::Info, "[URIs]"), 1);
    world.step(kFrame); // initialized: the scene choice waits two frames
    world.step(kFrame);
    EXPECT_EQ(loader->SceneTypeCurrent(), ESceneType::None);
    world.step(kFrame);
    EXPECT_EQ(loader->SceneTypeCurrent(), ESceneType::ArticleSelect) << "an article, no SKU";
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();
    ZelvarAppSettings::ResetForTests();
}

} // namespace
