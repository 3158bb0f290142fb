// The start as a shopper meets it: the shipped start scene asks for consent the first time, not
// again once given, again when the stored answer is damaged; declining quits and stores nothing;
// accepting loads the main scene behind the loading screen, which then goes away.

#include "AppEnvironment.h"
#include "BPreferences/PreferenceHelper.h"
#include "app/Registration/ZelvarComponents.h"
#include "app/Startup/AppFrame.h"
#include "app/Startup/PrivacyGUI.h"
#include "app/Startup/StartupText.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Resources.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using Brenvik::App::PrivacyGUI;
using Brenvik::BPreferences::PreferenceHelper;

constexpr float kFrame = 1.0f / 30.0f;

// The shipped start scene in a world of its own, over a sandboxed preference store.
struct StartRig {
    explicit StartRig(AppEnvironment& env) {
        Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
        engine::resources::addSearchFolder(std::string(ZELVAR_TEST_DATA_DIR) + "/resources");
        env.writeApplicationInfo("5150");
        scenes = std::make_unique<engine::SceneManager>(world, ZELVAR_TEST_DATA_DIR);
        scenes->sceneLoaded.addListener(
            [this](engine::Scene& scene, engine::LoadSceneMode) { loaded += scene.name() + ";"; });
    }
    ~StartRig() { scenes.reset(); }

    void start() {
        ASSERT_TRUE(scenes->loadBuildSettings());
        ASSERT_TRUE(scenes->loadScene(0));
        step(2); // loaded, then started
        consent = world.findFirst<PrivacyGUI>();
        ASSERT_NE(consent, nullptr);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            world.step(kFrame);
        }
    }
    void stepSeconds(float seconds) { step(static_cast<int>(seconds / kFrame) + 1); }

    // Which groups the shopper sees: "policy", "warning", "loading", joined by "+".
    std::string shown() const {
        std::string seen;
        for (const char* name : {"PrivacyPolicy", "Warning", "Loading"}) {
            engine::SceneObject* object = world.findByName(name);
            auto* group = object ? object->getComponent<engine::ui::CanvasGroup>() : nullptr;
            if (object && object->activeInHierarchy() && group && group->alpha > 0.0f) {
                seen += std::string(seen.empty() ? "" : "+") + name;
            }
        }
        return seen.empty() ? "nothing" : seen;
    }

    engine::World world;
    std::unique_ptr<engine::SceneManager> scenes;
    PrivacyGUI* consent = nullptr;
    std::string loaded;
};

// The build's hash is stored too, so that the version check keeps what a test stored.
void storeHash() {
    PreferenceHelper::PutInt("BrenvikApplicationHash", 5150);
}

TEST(StartupFlow, FirstStartAsksThenLoadsMainBehindTheLoadingScreenAndNotAgain) {
    AppEnvironment env;
    {
        StartRig rig(env);
        rig.start();
        EXPECT_EQ(rig.shown(), "PrivacyPolicy+Loading"); // the loading screen covers the start
        rig.stepSeconds(2.2f);
        EXPECT_EQ(rig.shown(), "PrivacyPolicy");

        rig.consent->AcceptPrivacyPolicyAndStart();
        EXPECT_EQ(rig.shown(), "Warning");
        rig.consent->SetDontShowWarningAgain(true);
        rig.consent->AcceptWarningAndStart();
        EXPECT_EQ(rig.shown(), "Loading");
        EXPECT_EQ(rig.scenes->activeSceneBuildIndex(), 0);

        rig.stepSeconds(1.1f); // the wait before the load, then the load
        EXPECT_EQ(rig.scenes->activeSceneBuildIndex(), 1);
        EXPECT_EQ(rig.loaded, "Start;Main;");
        EXPECT_EQ(rig.shown(), "Loading"); // fading out over the main scene
        rig.stepSeconds(2.2f);
        EXPECT_EQ(rig.world.findFirst<PrivacyGUI>(), nullptr);
        EXPECT_EQ(rig.world.findByName("ConsentCanvas"), nullptr);
    }
    // What was flushed is what a restarted process reads.
    env.openPreferences();
    std::int32_t accepted = 0, dontShow = 0;
    EXPECT_TRUE(PreferenceHelper::FetchInt(PrivacyGUI::KeyAccepted, accepted));
    EXPECT_TRUE(PreferenceHelper::FetchInt(PrivacyGUI::KeyDontShowWarning, dontShow));
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(dontShow, 1);

    StartRig again(env);
    again.start();
    EXPECT_EQ(again.shown(), "Loading");
    again.stepSeconds(1.1f);
    EXPECT_EQ(again.scenes->activeSceneBuildIndex(), 1);
    EXPECT_EQ(env.log.count(engine::LogLevel::Error), 0) << env.log.dump();
}

// What the start shows for what the store holds: a damaged answer is asked for again.
TEST(StartupFlow, StoredAnswerChoosesThePanel) {
    struct Case {
        const char* what;
        std::function<void(AppEnvironment&)> store;
        const char* shown;
    };
    const Case cases[] = {
        {"nothing stored", [](AppEnvironment&) {}, "PrivacyPolicy"},
        {"declined before",
         [](AppEnvironment&) { PreferenceHelper::PutInt("AcceptedPrivacyPolicy", 0); },
         "PrivacyPolicy"},
        {"accepted, warning on",
         [](AppEnvironment&) { PreferenceHelper::PutInt("AcceptedPrivacyPolicy", 1); }, "Warning"},
        {"accepted, warning off",
         [](AppEnvironment&) {
             PreferenceHelper::PutInt("AcceptedPrivacyPolicy", 1);
             PreferenceHelper::PutInt("DontShowWarningAgain", 1);
         },
         "nothing"},
        {"a number out of range",
         [](AppEnvironment&) { PreferenceHelper::PutInt("AcceptedPrivacyPolicy", 7); },
         "PrivacyPolicy"},
        {"a text instead of a number",
         [](AppEnvironment&) { PreferenceHelper::PutString("AcceptedPrivacyPolicy", "1"); },
         "PrivacyPolicy"},
        {"an unreadable preference file",
         [](AppEnvironment& env) {
             env.temp.write("persistent/preferences.json", "{\"AcceptedPrivacyPolicy\": {\"int\"");
             env.openPreferences();
         },
         "PrivacyPolicy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppEnvironment env;
        c.store(env);
        storeHash();
        StartRig rig(env);
        rig.start();
        rig.stepSeconds(2.2f); // past the start's loading screen
        if (std::string(c.shown) == "nothing") {
            EXPECT_TRUE(rig.consent->IsLoading());
            EXPECT_EQ(rig.scenes->activeSceneBuildIndex(), 1);
        } else {
            EXPECT_EQ(rig.shown(), c.shown);
            EXPECT_EQ(rig.scenes->activeSceneBuildIndex(), 0);
        }
    }
}

TEST(StartupFlow, DecliningQuitsAndStoresNothing) {
    AppEnvironment env;
    {
        StartRig rig(env);
        rig.start();
        rig.consent->RejectPrivacyPolicy();
        EXPECT_TRUE(rig.world.isQuitting());
        EXPECT_FALSE(PreferenceHelper::HasKey(PrivacyGUI::KeyAccepted));
    }
    env.openPreferences();
    EXPECT_FALSE(PreferenceHelper::HasKey(PrivacyGUI::KeyAccepted));
}

// The consent screens speak the shopper's language from the built-in files.
TEST(StartupFlow, PanelsShowTheBuiltInTexts) {
    for (const auto& [language, accept] :
         {std::pair<std::string, std::string>{"en", "Accept and start"},
          std::pair<std::string, std::string>{"de", "Zustimmen und starten"}}) {
        SCOPED_TRACE(language);
        AppEnvironment env;
        Brenvik::App::StartupText::Language = language;
        StartRig rig(env);
        rig.start();
        Brenvik::App::StartupText::Language = "en";
        engine::SceneObject* button = rig.world.findByName("AcceptPolicy");
        ASSERT_NE(button, nullptr);
        auto* label = button->transform().child(0)->sceneObject().getComponent<engine::ui::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), accept);
        EXPECT_EQ(env.log.count(engine::LogLevel::Warning, "StartupText"), 0) << env.log.dump();
    }
}

} // namespace

namespace {

// Quitting keeps what was set; the frame rate is the one the scene asks for.
TEST(AppFrame, QuitFlushesThePreferencesAndTargetFrameRateIsSet) {
    AppEnvironment env;
    {
        engine::World world;
        auto& frame = world.createObject("Frame");
        auto& fps = frame.addComponent<Brenvik::App::TargetFPS>();
        EXPECT_EQ(world.time().targetFrameRate, 30);
        fps.DesiredFrameRate = 60;
        auto& quit = frame.addComponent<Brenvik::App::ApplicationQuit>();
        PreferenceHelper::PutInt("SomeChoice", 4);
        quit.QuitApplicationNow();
        EXPECT_TRUE(world.isQuitting());
    }
    env.openPreferences();
    std::int32_t kept = 0;
    EXPECT_TRUE(PreferenceHelper::FetchInt("SomeChoice", kept));
    EXPECT_EQ(kept, 4);
}

} // namespace
