#include "BUtilities/Localisation/LocalisationManager.h"

#include "AppEnvironment.h"
#include "BUtilities/Localisation/WebGLLanguageID.h"
#include "TestHttpServer.h"
#include "engine/core/World.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace Brenvik::BUtilities::Localisation;
using engine::LogLevel;

namespace {

std::string languageFile(const std::string& id, const std::string& name,
                         const std::string& closeText) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLLocalisationLanguage id=\"" + id +
           "\" name=\"" + name + "\">\n  <LanguageItems>\n    <LanguageItem id=\"ButtonClose\">" +
           closeText + "</LanguageItem>\n  </LanguageItems>\n</XMLLocalisationLanguage>\n";
}

// A manager in a fresh world with built-in English and German files; not started until the
// world is stepped.
struct ManagerFixture {
    explicit ManagerFixture(bool builtIns = true) {
        if (builtIns) {
            env.temp.write("shipped/resources/Localisation/LocalisationLanguage_en.xml",
                           languageFile("en", "English", "Close (built-in)"));
            env.temp.write("shipped/resources/Localisation/LocalisationLanguage_de.xml",
                           languageFile("de", "Deutsch", "Schließen (mitgeliefert)"));
        }
        manager = &world.createObject("Localisation").addComponent<LocalisationManager>();
        manager->_preferredLanguages = {"de", "en"};
        manager->_fRequestTimeoutSeconds = 5.0;
        manager->_onLanguageChanged.addListener(
            [this](LocalisationManager&, const LocalisationChangeArguments& arguments) {
                announced.push_back(arguments.LanguageID());
            });
    }

    // Steps frames until the start-up has chosen its language (bounded), as the frame loop
    // would; returns the number of frames.
    int runStartUp() {
        int frames = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!manager->StartUpFinished() && std::chrono::steady_clock::now() < limit) {
            world.step(1.0f / 60.0f);
            ++frames;
#ifndef __EMSCRIPTEN__
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
#endif
        }
        return frames;
    }

    std::string currentClose() const {
        auto arguments = manager->GetLocalisationChangeArgumentsForCurrentLanguage();
        return arguments ? arguments->GetText("ButtonClose").value_or("<none>") : "<no language>";
    }

    AppEnvironment env;
    engine::World world;
    LocalisationManager* manager = nullptr;
    std::vector<std::string> announced;
};

// A text server with both language files and the switch file.
struct TextServer {
    explicit TextServer(const std::string& switchAnswer = "Ja") {
        server.setRoute("/texts/LocalisationLanguage_de.xml",
                        TestHttpResponse(languageFile("de", "Deutsch", "Schließen (Server)")));
        server.setRoute(
            "/texts/LocalisationLanguage_en.xml",
            TestHttpResponse("\xEF\xBB\xBF" + languageFile("en", "English", "Close (server)")));
        server.setRoute("/texts/ActivateGermanLanguage.txt", TestHttpResponse(switchAnswer));
    }
    std::string uri() const { return server.url("/texts/"); }
    TestHttpServer server;
};

} // namespace

TEST(LocalisationManager, WithoutTextServerStartsInEnglishFromTheBuiltInFiles) {
    ManagerFixture f;
    EXPECT_EQ(LocalisationManager::Instance(), f.manager);
    f.runStartUp();
    ASSERT_TRUE(f.manager->StartUpFinished());
    EXPECT_EQ(f.manager->LanguageIDsAvailable(), (std::vector<std::string>{"de", "en"}));
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "en");
    EXPECT_EQ(f.currentClose(), "Close (built-in)");
    EXPECT_EQ(f.manager->PreferredLanguages(), std::vector<std::string>{"en"});
    EXPECT_FALSE(f.manager->_bUseSystemLanguage);
    EXPECT_FALSE(f.manager->downloadSuccess);

    f.manager->SetPreferredLanguage("de");
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "en");
    EXPECT_EQ(f.manager->LanguageIDCurrentDirect(), "en");
    EXPECT_EQ(f.env.log.count(LogLevel::Error), 0) << f.env.log.dump();
}

TEST(LocalisationManager, ShippedLanguageFilesLoad) {
    AppEnvironment env;
    engine::resources::clearSearchFolders();
    engine::resources::addSearchFolder(std::string(ZELVAR_TEST_DATA_DIR) + "/resources");
    engine::World world;
    auto& manager = world.createObject("Localisation").addComponent<LocalisationManager>();
    manager.LoadLanguageTexts();
    ASSERT_TRUE(manager.HasLanguage("en") && manager.HasLanguage("de")) << env.log.dump();
    EXPECT_EQ(manager.GetLanguage("de")->Name, "Deutsch");
    EXPECT_EQ(manager.GetLanguage("de")->IDToTexts.at("ButtonClose"), "Schließen");
    EXPECT_EQ(manager.GetLanguage("en")->IDToTexts.at("ButtonAddToCart"), "Add to cart");
    EXPECT_EQ(env.log.count(LogLevel::Error), 0) << env.log.dump();
}

TEST(LocalisationManager, IndexSettersAnnounceAsDocumented) {
    ManagerFixture f;
    EXPECT_EQ(f.manager->LanguageIDCurrentDirect(), "en"); // before any choice
    EXPECT_EQ(f.manager->LanguageIndex(), -1);
    EXPECT_FALSE(f.manager->GetLocalisationChangeArgumentsForCurrentLanguage());

    std::vector<int> listsAnnounced;
    f.manager->_onLanguagesChanged.addListener(
        [&](LocalisationManager& sender, const LocalisationsChangeArguments& arguments) {
            listsAnnounced.push_back(static_cast<int>(arguments.Languages()->size()));
            EXPECT_EQ(&sender, f.manager);
        });
    f.manager->SetLanguageIndex(5); // loads the languages first, clamps to the last one
    EXPECT_EQ(listsAnnounced, std::vector<int>{2});
    EXPECT_EQ(f.manager->LanguageIndex(), 1);
    EXPECT_EQ(f.announced,
              (std::vector<std::string>{"de", "en"})); // list replaced at -1 -> 0, then 1

    f.announced.clear();
    f.manager->SetLanguageIndex(1);
    EXPECT_TRUE(f.announced.empty());
    f.manager->SetLanguageIndexForce(1);
    EXPECT_EQ(f.announced, std::vector<std::string>{"en"});

    f.announced.clear();
    f.manager->SetLanguage("fr");
    EXPECT_TRUE(
        f.env.log.contains(LogLevel::Warning, "[Localisationmanager] Language fr not found."));
    EXPECT_EQ(f.manager->LanguageIndex(), 1);
    f.manager->SetLanguage("de");
    EXPECT_EQ(f.announced, std::vector<std::string>{"de"});
    f.manager->SetLanguage("de", true);
    EXPECT_EQ(f.announced, (std::vector<std::string>{"de", "de"}));

    // The same list again changes nothing; a new one is announced.
    listsAnnounced.clear();
    f.manager->SetLanguages(f.manager->Languages());
    EXPECT_TRUE(listsAnnounced.empty());

    auto arguments = f.manager->GetLocalisationChangeArgumentsForCurrentLanguage();
    ASSERT_TRUE(arguments);
    EXPECT_EQ(arguments->LanguageName(), "Deutsch");
    EXPECT_FALSE(arguments->GetText(""));
    EXPECT_FALSE(arguments->GetText("NoSuchText"));
    EXPECT_EQ(arguments->GetText("ButtonClose"), "Schließen (mitgeliefert)");
}

TEST(LocalisationManager, PreferredLanguagesAndTheLanguagesChangedHandler) {
    ManagerFixture f;
    f.manager->LoadLanguageTexts();
    f.announced.clear();
    f.manager->SetPreferredLanguage("de");
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "de");
    EXPECT_EQ(f.manager->LanguageIDCurrentDirect(), "de");
    EXPECT_EQ(f.announced, (std::vector<std::string>{"de", "de"})); // set, then once more

    f.manager->SetPreferredLanguage("fr"); // not preferred: English
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "en");
    f.manager->_preferredLanguages = {"de"};
    f.manager->SetPreferredLanguage("fr"); // neither it nor English: the first preferred one
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "de");

    // The handler is only subscribed through the setter.
    f.manager->_preferredLanguages = {"en", "de"};
    const LocalisationLanguages loaded = f.manager->Languages();
    auto reversed = std::make_shared<LocalisationLanguageList>(loaded->rbegin(), loaded->rend());
    f.manager->SetLanguages(reversed); // the index stays: position 0 is English now
    f.manager->SetLanguageIndex(1);    // German in the reversed list
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "de");
    f.manager->SetPreferredLanguageOnLanguagesChangeSM("TRUE");
    EXPECT_TRUE(f.manager->SetPreferredLanguageOnLanguagesChange());
    f.manager->SetLanguages(loaded);
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "en"); // first preferred language
    f.manager->SetPreferredLanguageOnLanguagesChangeSM("false");
    f.manager->_preferredLanguages = {"de", "en"};
    f.manager->SetLanguageIndex(0);
    f.manager->SetLanguages(reversed);
    // Handler gone: the index stays (now English), instead of the first preferred language.
    EXPECT_EQ(f.manager->LanguageIndex(), 0);
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "en");
}

TEST(LocalisationManager, NothingLoadedMeansNoLanguageAndNoEvent) {
    ManagerFixture f(/*builtIns=*/false);
    f.manager->SetLanguageIndex(0);
    f.manager->SetLanguageIndexForce(0);
    f.manager->SetPreferredLanguage("en");
    EXPECT_TRUE(f.announced.empty());
    EXPECT_EQ(f.manager->LanguageCount(), 0);
    EXPECT_FALSE(f.manager->LanguageIDCurrent());
    EXPECT_FALSE(f.manager->LanguageIDsAvailable());
    EXPECT_FALSE(f.manager->GetLocalisationChangeArgumentsForCurrentLanguage());
}

TEST(LocalisationManager, AntiCacheQueryHasFourteenFreshDigits) {
    const std::regex form(R"(https://texts\.example/a\.xml\?p=[1-7]\d{6}[1-7]\d{6})");
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string url =
            LocalisationManager::URLAntiCacheRandomizer("https://texts.example/a.xml");
        EXPECT_TRUE(std::regex_match(url, form)) << url;
        seen.insert(url);
    }
    EXPECT_GT(seen.size(), 15u);
    EXPECT_NE(
        LocalisationManager::URLAntiCacheRandomizer("https://t.example/a?x=1").find("?x=1&p="),
        std::string::npos);
}

TEST(WebGLLanguageID, WithoutAHostPageNothingHappens) {
    ManagerFixture f;
    f.manager->LoadLanguageTexts();
    f.manager->SetPreferredLanguage("en");
    auto& component = f.world.createObject("Web").addComponent<WebGLLanguageID>();
    WebGLLanguageID::HostLanguageQuery = nullptr;
    component.RequestLanguageID();
    EXPECT_TRUE(
        f.env.log.contains(LogLevel::Info, "[WebGLLanguageID.RequestLanguageID] raw languageID: "));
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "en");

    WebGLLanguageID::HostLanguageQuery = [] {
        return std::string("\"de\"");
    };
    component.RequestLanguageID();
    WebGLLanguageID::HostLanguageQuery = nullptr;
    EXPECT_TRUE(f.env.log.contains(LogLevel::Info,
                                   "[WebGLLanguageID.RequestLanguageID] clean languageID: de"));
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "de");

    EXPECT_EQ(WebGLLanguageID::CleanLanguageID(R"("a\"b")"), "a\"b");
    EXPECT_EQ(WebGLLanguageID::CleanLanguageID("en-GB"), "en-GB");
    EXPECT_EQ(WebGLLanguageID::CleanLanguageID("\""), "");
}

// --- Against a real text server (native only) ---

TEST(LocalisationManagerServer, DownloadsBothLanguagesAndTheSwitchAllowsGerman) {
    TEST_HTTP_SERVER_OR_SKIP();
    TextServer texts("Ja");
    ManagerFixture f;
    f.manager->URI = texts.uri();
    f.runStartUp();
    ASSERT_TRUE(f.manager->StartUpFinished()) << f.env.log.dump();
    EXPECT_TRUE(f.manager->downloadSuccess);
    EXPECT_EQ(f.manager->LanguageIDsAvailable(), (std::vector<std::string>{"de", "en"}));
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "en");
    EXPECT_EQ(f.currentClose(), "Close (server)");
    EXPECT_EQ(f.manager->PreferredLanguages(), (std::vector<std::string>{"de", "en"}));

    f.announced.clear();
    f.manager->SetPreferredLanguage("de");
    EXPECT_EQ(f.currentClose(), "Schließen (Server)");
    EXPECT_FALSE(f.announced.empty());
    EXPECT_EQ(f.env.log.count(LogLevel::Error), 0) << f.env.log.dump();

    // One request per file, in order, each with its own fourteen-digit anti-cache query.
    const auto requests = texts.server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/texts/LocalisationLanguage_de.xml");
    EXPECT_EQ(requests[1].path, "/texts/LocalisationLanguage_en.xml");
    EXPECT_EQ(requests[2].path, "/texts/ActivateGermanLanguage.txt");
    std::set<std::string> queries;
    for (const auto& request : requests) {
        EXPECT_TRUE(std::regex_match(request.query, std::regex(R"(p=\d{14})"))) << request.query;
        queries.insert(request.query);
    }
    EXPECT_EQ(queries.size(), 3u);
}

TEST(LocalisationManagerServer, SwitchFileAnswersDecideWhetherGermanMayBeUsed) {
    TEST_HTTP_SERVER_OR_SKIP();
    struct Case {
        std::string answer;
        bool germanAllowed;
    };
    for (const Case& c : std::vector<Case>{
             {"Nein", false}, {"False", false}, {"Yes", true}, {"ja", true}, {" Ja", true}}) {
        TextServer texts(c.answer);
        ManagerFixture f;
        f.manager->URI = texts.uri();
        f.runStartUp();
        ASSERT_TRUE(f.manager->StartUpFinished());
        f.manager->SetPreferredLanguage("de");
        EXPECT_EQ(f.manager->LanguageIDCurrent(), c.germanAllowed ? "de" : "en") << c.answer;
        EXPECT_EQ(f.manager->HasPreferredLanguage("de"), c.germanAllowed) << c.answer;
    }
}

TEST(LocalisationManagerServer, EveryBrokenDownloadFallsBackToTheBuiltInTexts) {
    TEST_HTTP_SERVER_OR_SKIP();
    struct Case {
        const char* name;
        std::function<void(TextServer&)> breakIt;
        std::string uri; // when set, replaces the server's address
    };
    const std::string german = "/texts/LocalisationLanguage_de.xml";
    const std::string english = "/texts/LocalisationLanguage_en.xml";
    const std::vector<Case> cases = {
        {"server down", nullptr,
         "http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/texts/"},
        {"404", [&](TextServer& t) { t.server.removeRoute(german); }, ""},
        {"500", [&](TextServer& t) { t.server.setRoute(german, TestHttpResponse("oops", 500)); },
         ""},
        {"slow past the time-out",
         [&](TextServer& t) {
             t.server.setRoute(
                 german, TestHttpResponse(languageFile("de", "Deutsch", "late")).delayedBy(3000));
         },
         ""},
        {"truncated",
         [&](TextServer& t) {
             t.server.setRoute(
                 german, TestHttpResponse(languageFile("de", "Deutsch", "cut")).truncatedAt(60));
         },
         ""},
        {"not XML", [&](TextServer& t) { t.server.setRoute(german, TestHttpResponse("Hello!")); },
         ""},
        {"error document",
         [&](TextServer& t) {
             t.server.setRoute(german, TestHttpResponse("<error><code>7</code><message>No "
                                                        "texts</message></error>"));
         },
         ""},
        {"empty body", [&](TextServer& t) { t.server.setRoute(german, TestHttpResponse("  \n")); },
         ""},
        {"second file fails",
         [&](TextServer& t) { t.server.setRoute(english, TestHttpResponse("", 404)); }, ""},
        {"closed without answer", [&](TextServer& t) { t.server.removeRoute(german); }, "closing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextServer texts;
        if (c.breakIt) {
            c.breakIt(texts);
        }
        ManagerFixture f;
        f.manager->URI = c.uri.empty() ? texts.uri() : c.uri;
        if (c.uri == "closing") {
            f.manager->URI = texts.server.closingUrl() + "/";
        }
        f.manager->_fRequestTimeoutSeconds = 0.5;
        f.runStartUp();
        ASSERT_TRUE(f.manager->StartUpFinished());
        EXPECT_FALSE(f.manager->downloadSuccess);
        EXPECT_FALSE(f.manager->DownloadedFiles);
        EXPECT_EQ(f.manager->LanguageIDsAvailable(), (std::vector<std::string>{"de", "en"}));
        EXPECT_EQ(f.manager->LanguageIDCurrent(), "en");
        EXPECT_EQ(f.currentClose(), "Close (built-in)");
        EXPECT_EQ(f.manager->PreferredLanguages(), std::vector<std::string>{"en"});
        EXPECT_EQ(texts.server.requestCount("/texts/ActivateGermanLanguage.txt"), 0u);
        // One clear line: the cause and the address.
        EXPECT_EQ(f.env.log.count(LogLevel::Error), 1) << f.env.log.dump();
        EXPECT_EQ(f.env.log.count(LogLevel::Error, " URL: "), 1) << f.env.log.dump();
    }
}

TEST(LocalisationManagerServer, TheFrameLoopRunsWhileADownloadIsPending) {
    TEST_HTTP_SERVER_OR_SKIP();
    TextServer texts;
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> arrived{0};
    texts.server.setHandler("/texts/LocalisationLanguage_de.xml", [&](const TestHttpRequest&) {
        ++arrived;
        std::unique_lock<std::mutex> guard(lock);
        released.wait_for(guard, std::chrono::seconds(10), [&] { return release; });
        return TestHttpResponse(languageFile("de", "Deutsch", "Schließen (Server)"));
    });
    ManagerFixture f;
    f.manager->URI = texts.uri();

    // The server holds the answer back; the world keeps stepping meanwhile.
    int frames = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (arrived == 0 && std::chrono::steady_clock::now() < limit) {
        f.world.step(1.0f / 60.0f);
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(arrived, 1);
    for (int i = 0; i < 30; ++i) {
        f.world.step(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_FALSE(f.manager->StartUpFinished());
    EXPECT_EQ(f.manager->LanguageIndex(), -1);
    {
        std::lock_guard<std::mutex> guard(lock);
        release = true;
    }
    released.notify_all();
    f.runStartUp();
    ASSERT_TRUE(f.manager->StartUpFinished());
    EXPECT_EQ(f.manager->GetLanguage("de")->IDToTexts.at("ButtonClose"), "Schließen (Server)");
    EXPECT_GT(frames, 30);
}

TEST(LocalisationManagerServer, DestroyingTheManagerMidDownloadCancelsIt) {
    TEST_HTTP_SERVER_OR_SKIP();
    TextServer texts;
    texts.server.setRoute("/texts/LocalisationLanguage_de.xml",
                          TestHttpResponse(languageFile("de", "Deutsch", "x")).delayedBy(2000));
    ManagerFixture f;
    f.manager->URI = texts.uri();
    f.world.step(1.0f / 60.0f);
    f.world.destroy(f.manager->sceneObject());
    for (int i = 0; i < 5; ++i) {
        f.world.step(1.0f / 60.0f);
    }
    EXPECT_EQ(f.env.log.count(LogLevel::Error), 0) << f.env.log.dump();
}
