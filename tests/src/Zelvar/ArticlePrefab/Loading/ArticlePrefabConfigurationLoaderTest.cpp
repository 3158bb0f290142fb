#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"

#include "AppEnvironment.h"
#include "TestHttpServer.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

#include <chrono>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <thread>

using namespace Brenvik::Zelvar::ArticlePrefab;
using engine::LogLevel;
using Loader = ArticlePrefabConfigurationLoader;
using Source = EArticlePrefabSource;

namespace {

Source operator|(Source a, Source b) {
    return static_cast<Source>(static_cast<int>(a) | static_cast<int>(b));
}

std::string configJSON(const std::string& from) {
    return R"({"configurations":[{"sku":"L1"}],"from":")" + from + R"("})";
}

// A loader for the lamp (built-in text in English only) and the chair (no built-in text), in a
// sandboxed application environment; the world is stepped like the frame loop would.
struct LoaderFixture {
    LoaderFixture() {
        env.temp.write("shipped/resources/Configs/LampSvelmo_en.json", configJSON("built-in"));
        loader = &world.createObject("Loaders").addComponent<Loader>();
        Loader::ArticlePrefabConfigurationLoaderInfo lamp;
        lamp._article = EArticle::LampSvelmo;
        lamp._sJSONURL = "lamp";
        lamp._textAssetsJSONLocal = {{"en", "Configs/LampSvelmo_en"}};
        Loader::ArticlePrefabConfigurationLoaderInfo chair;
        chair._article = EArticle::ChairKestrup;
        chair._sJSONURL = "chair";
        loader->_articlePrefabConfigurationLoaderInfoItems = {lamp, chair};
        loader->_fRequestTimeoutSeconds = 1.0;
    }

    struct Outcome {
        int loaded = 0;
        int errors = 0;
        Loader::DataPtr data;
        int framesPending = 0; // frames stepped before the callback came
    };

    Outcome load(EArticle article) {
        Outcome outcome;
        loader->LoadConfiguartionDataAsync(
            article,
            [&](Loader&, const Loader::DataPtr& data) {
                ++outcome.loaded;
                outcome.data = data;
            },
            [&](Loader&, const Loader::DataPtr& data) {
                ++outcome.errors;
                outcome.data = data;
            });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (outcome.loaded + outcome.errors == 0 && std::chrono::steady_clock::now() < limit) {
            world.step(1.0f / 60.0f);
            ++outcome.framesPending;
#ifndef __EMSCRIPTEN__
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
#endif
        }
        for (int i = 0; i < 3; ++i) { // a second callback would show up here
            world.step(1.0f / 60.0f);
        }
        return outcome;
    }

    std::string cacheFile(EArticle article = EArticle::LampSvelmo) const {
        return Loader::GetLocalCacheConfigurationFilePath(article, "en");
    }
    std::string cacheText() const {
        return engine::files::readText(cacheFile()).value;
    }

    AppEnvironment env;
    engine::World world;
    Loader* loader = nullptr;
};

} // namespace

TEST(ArticlePrefabConfigurationLoader, OnlineThenCacheThenBuiltInAfterClearing) {
    TEST_HTTP_SERVER_OR_SKIP();
    LoaderFixture f;
    TestHttpServer server;
    server.setRoute("/cfg/lamp_en.json", TestHttpResponse(configJSON("server")).delayedBy(200));
    f.loader->SetURI(server.url("/cfg"));
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);

    const auto online = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(online.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(online.errors, 0);
    EXPECT_GT(online.framesPending, 1) << "the frames go on while the request is pending";
    EXPECT_EQ(online.data->Source, Source::Online);
    EXPECT_EQ(*online.data->JSON, configJSON("server"));
    EXPECT_EQ(f.cacheText(), configJSON("server"));
    EXPECT_EQ(f.cacheFile(), f.env.temp.file("persistent/LocalCache/LampSvelmo_en.json"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_TRUE(std::regex_match(server.requests()[0].query, std::regex("p=[0-9]{14}")))
        << server.requests()[0].query;
    EXPECT_TRUE(f.env.log.contains(
        LogLevel::Info,
        "[ArticlePrefabConfigurationLoader] StoreConfigurationToLocalCache: Success"));

    server.stop();
    const auto cached = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(cached.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(cached.data->Source, Source::LocalCache);
    EXPECT_EQ(*cached.data->JSON, configJSON("server"));

    EXPECT_TRUE(f.loader->ClearDownloadCache());
    EXPECT_FALSE(engine::files::exists(Loader::GetLocalCacheConfigurationDirectoryPath()));
    const auto builtIn = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(builtIn.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(builtIn.data->Source, Source::Reference);
    EXPECT_EQ(*builtIn.data->JSON, configJSON("built-in"));
    EXPECT_FALSE(engine::files::exists(f.cacheFile())) << "the built-in text is never cached";
}

TEST(ArticlePrefabConfigurationLoader, FailedWebRequestsFallBackToTheBuiltInText) {
    TEST_HTTP_SERVER_OR_SKIP();
    struct Case {
        const char* name;
        TestHttpResponse response;
        const char* logged;
        // A failed request falls back to the built-in text even when only Online is allowed; a
        // text the server did send is judged, not replaced.
        bool onlineAloneFallsBack = true;
    };
    const Case cases[] = {
        {"404", TestHttpResponse("missing", 404), "HTTP 404"},
        {"500", TestHttpResponse("broken", 500), "HTTP 500"},
        {"time-out", TestHttpResponse(configJSON("late")).delayedBy(3000), "timed out"},
        {"HTML page with 200", TestHttpResponse("<html><body>Server error</body></html>"),
         "JSON unparseable", false},
        {"product not found", TestHttpResponse(R"({"error": 1, "message": "Product not found"})"),
         "Load Configuration Data from Web -> Error: product not found"},
        {"product not found (quoted)",
         TestHttpResponse(R"({"error":"x","reason":"Product not found"})"), "product not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoaderFixture f;
        TestHttpServer server;
        server.setRoute("/cfg/lamp_en.json", c.response);
        server.setRoute("/cfg/chair_en.json", c.response);
        f.loader->SetURI(server.url("/cfg"));
        f.loader->SetSourceLimit(Source::Online | Source::Reference);

        const auto lamp = f.load(EArticle::LampSvelmo);
        EXPECT_EQ(lamp.loaded, 1) << f.env.log.dump();
        EXPECT_EQ(lamp.errors, 0);
        ASSERT_TRUE(lamp.data);
        EXPECT_EQ(lamp.data->Source, Source::Reference);
        EXPECT_EQ(lamp.data->JSON.value_or(""), configJSON("built-in"));
        EXPECT_TRUE(f.env.log.count(LogLevel::Error, c.logged) +
                        f.env.log.count(LogLevel::Info, c.logged) >
                    0)
            << f.env.log.dump();

        // Without a built-in text the load fails, once.
        const auto chair = f.load(EArticle::ChairKestrup);
        EXPECT_EQ(chair.loaded, 0);
        EXPECT_EQ(chair.errors, 1);

        f.loader->SetSourceLimit(Source::Online);
        const auto alone = f.load(EArticle::LampSvelmo);
        EXPECT_EQ(alone.loaded, c.onlineAloneFallsBack ? 1 : 0);
        EXPECT_EQ(alone.errors, c.onlineAloneFallsBack ? 0 : 1);
        EXPECT_FALSE(engine::files::exists(f.cacheFile()));
    }
}

TEST(ArticlePrefabConfigurationLoader, UnreachableServerLoadsTheBuiltInTextWithoutCachingIt) {
    TEST_HTTP_SERVER_OR_SKIP();
    LoaderFixture f;
    f.loader->SetURI("http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/cfg");
    f.loader->SetSourceLimit(Source::Online | Source::Reference);
    const auto outcome = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(outcome.data->Source, Source::Reference);
    EXPECT_TRUE(f.env.log.contains(LogLevel::Error, "Start Loading from Reference"));
    EXPECT_TRUE(f.env.log.contains(LogLevel::Error, "\nURL: http://127.0.0.1:"));
    EXPECT_FALSE(engine::files::exists(f.cacheFile()));
}

TEST(ArticlePrefabConfigurationLoader, UnwritableCacheFolderStillDeliversTheData) {
    TEST_HTTP_SERVER_OR_SKIP();
    LoaderFixture f;
    // A plain file where the cache folder belongs: neither creating it nor writing into it works,
    // whatever the user's rights.
    f.env.temp.write("persistent/LocalCache", "not a folder");
    TestHttpServer server;
    server.setRoute("/cfg/lamp_en.json", TestHttpResponse(configJSON("server")));
    f.loader->SetURI(server.url("/cfg"));
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache);
    const auto outcome = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(outcome.data->Source, Source::Online);
    EXPECT_EQ(*outcome.data->JSON, configJSON("server"));
    EXPECT_TRUE(f.env.log.contains(
        LogLevel::Error,
        "[ArticlePrefabConfigurationLoader] StoreConfigurationToLocalCache: Exception: "))
        << f.env.log.dump();
}

TEST(ArticlePrefabConfigurationLoader, BasicAuthReachesTheServerAndNeverTheLog) {
    TEST_HTTP_SERVER_OR_SKIP();
    LoaderFixture f;
    TestHttpServer server;
    server.setRoute("/cfg/lamp_en.json", TestHttpResponse(configJSON("server")));
    f.loader->SetURI(server.url("/cfg"));
    f.loader->SetSourceLimit(Source::Online);
    f.loader->_bRequiresAuth = true;
    f.loader->_sAuth = "deploy-user:Wq7!zr2";
    const auto outcome = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    ASSERT_EQ(server.requests().size(), 1u);
    const TestHttpRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("authorization"), "Basic ZGVwbG95LXVzZXI6V3E3IXpyMg==");
    EXPECT_EQ(request.form.at("name"), "value");
    for (const auto& entry : f.env.log.entries()) {
        EXPECT_EQ(entry.message.find("Wq7!zr2"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("ZGVwbG95LXVzZXI6V3E3IXpyMg"), std::string::npos)
            << entry.message;
    }
}

TEST(ArticlePrefabConfigurationLoader, Base64OfTheCredential) {
    namespace loading = ConfigurationLoading;
    EXPECT_EQ(loading::Base64(""), "");
    EXPECT_EQ(loading::Base64("f"), "Zg==");
    EXPECT_EQ(loading::Base64("fo"), "Zm8=");
    EXPECT_EQ(loading::Base64("foo"), "Zm9v");
    EXPECT_EQ(loading::Base64("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(loading::Base64("\xff\xfe"), "//4=");
}

TEST(ArticlePrefabConfigurationLoader, UnusableCacheFilesGiveWayToTheBuiltInText) {
    struct Case {
        const char* content;
        const char* logged;
    };
    const Case cases[] = {
        {"{\"configurations\": [", "JSON unparseable\nJSON: {\"configurations\": ["},
        {"", "JSON empty"},
        {R"({"options": []})", "JSON has no configuration nodes"},
        {R"({"configurations": []})", "JSON has no configurations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        LoaderFixture f;
        f.env.temp.write("persistent/LocalCache/LampSvelmo_en.json", c.content);
        f.loader->SetSourceLimit(Source::LocalCache | Source::Reference);
        EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::LampSvelmo, "en"),
                  Source::LocalCache);
        const auto outcome = f.load(EArticle::LampSvelmo);
        ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
        EXPECT_EQ(outcome.data->Source, Source::Reference);
        EXPECT_TRUE(f.env.log.contains(LogLevel::Info, c.logged)) << f.env.log.dump();
        EXPECT_EQ(f.cacheText(), c.content) << "a cache read writes nothing";
    }
}

TEST(ArticlePrefabConfigurationLoader, CacheHitAndMissingEverything) {
    LoaderFixture f;
    f.env.temp.write("persistent/LocalCache/LampSvelmo_en.json", configJSON("earlier"));
    f.loader->SetSourceLimit(Source::LocalCache | Source::Reference);
    const auto lamp = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(lamp.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(lamp.data->Source, Source::LocalCache);
    EXPECT_EQ(*lamp.data->JSON, configJSON("earlier"));

    // No cache file and no built-in text: one error with a record that holds nothing.
    const auto chair = f.load(EArticle::ChairKestrup);
    EXPECT_EQ(chair.loaded, 0);
    ASSERT_EQ(chair.errors, 1);
    EXPECT_EQ(chair.data->Source, Source::Unset);
    EXPECT_EQ(chair.data->JSONURLName, "chair");
    EXPECT_TRUE(f.env.log.contains(LogLevel::Info, "url cache: file://"));
}

TEST(ArticlePrefabConfigurationLoader, ArticleWithoutInfoFailsOnceAndFetchesNothing) {
    LoaderFixture f;
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);
    int errorsDuringCall = 0;
    int errors = 0;
    int loaded = 0;
    f.loader->LoadConfiguartionDataAsync(
        EArticle::LampGrindvar, [&](Loader&, const Loader::DataPtr&) { ++loaded; },
        [&](Loader& sender, const Loader::DataPtr& data) {
            ++errors;
            EXPECT_EQ(&sender, f.loader);
            EXPECT_EQ(data->Article, EArticle::LampGrindvar);
            EXPECT_FALSE(data->JSON);
            EXPECT_EQ(data->Source, Source::Unset);
        });
    errorsDuringCall = errors;
    for (int i = 0; i < 5; ++i) {
        f.world.step(1.0f / 60.0f);
    }
    EXPECT_EQ(errorsDuringCall, 1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(loaded, 0);
}

TEST(ArticlePrefabConfigurationLoader, HostPageDataComesBeforeCacheAndBuiltIn) {
    LoaderFixture f;
    auto& spawnInfo = f.world.createObject("SpawnInfo").addComponent<ArticlePrefabSpawnInfo>();
    f.env.temp.write("persistent/LocalCache/LampSvelmo_en.json", configJSON("earlier"));
    f.loader->SetSourceLimit(Source::ExternalWebData | Source::LocalCache | Source::Reference);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::LampSvelmo, "en"), Source::LocalCache);

    spawnInfo.SetArticlePrefabConfigurationData(configJSON("host page"));
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::LampSvelmo, "en"),
              Source::ExternalWebData);
    const auto outcome = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(outcome.data->Source, Source::ExternalWebData);
    EXPECT_EQ(*outcome.data->JSON, configJSON("host page"));
    EXPECT_EQ(f.cacheText(), configJSON("earlier")) << "host-page data is not cached";

    // Unusable host-page data: the cache takes over.
    spawnInfo.SetArticlePrefabConfigurationData("<html/>");
    const auto fallback = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(fallback.loaded, 1);
    EXPECT_EQ(fallback.data->Source, Source::LocalCache);
}

TEST(ArticlePrefabConfigurationLoader, AvailableSourceAddressesAndClearing) {
    LoaderFixture f;
    EXPECT_TRUE(f.loader->ClearDownloadCache()) << "no cache folder is fine";

    f.loader->SetSourceLimit(Source::Online | Source::Reference);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::LampSvelmo, "en"), Source::Reference);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::LampSvelmo, "de"), Source::Unset)
        << "no fallback to another language";
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::LampSvelmo, "EN"), Source::Unset);
    EXPECT_FALSE(f.loader->GetArticleJSONTextAsset(EArticle::LampSvelmo, "de"));
    f.loader->SetSourceLimit(Source::Online);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::LampSvelmo, "en"), Source::Unset);

    // One file per article and language; a language id that is not a plain id never reaches
    // the file name.
    EXPECT_EQ(Loader::GetLocalCacheConfigurationFilePath(EArticle::LampSvelmo, "de"),
              f.env.temp.file("persistent/LocalCache/LampSvelmo_de.json"));
    EXPECT_EQ(Loader::GetLocalCacheConfigurationFilePath(EArticle::LampSvelmo, "../../x"),
              f.env.temp.file("persistent/LocalCache/LampSvelmo_en.json"));
    ArticlePrefabConfigurationDataLoaderData data(EArticle::ShelfOstravik);
    EXPECT_EQ(Loader::GetLocalCacheConfigurationFilePathURL(data),
              ConfigurationLoading::FileURL(
                  f.env.temp.file("persistent/LocalCache/ShelfOstravik_en.json")));
    EXPECT_EQ(ConfigurationLoading::FileURL("/a b/c%#?.json"), "file:///a%20b/c%25%23%3F.json");

    const std::string first = Loader::URLAntiCacheRandomizer("https://x.example/a.json");
    const std::string second = Loader::URLAntiCacheRandomizer("https://x.example/a.json");
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(https://x\.example/a\.json\?p=[0-9]{14})")))
        << first;
    EXPECT_NE(first, second);

    // Clearing removes every file of the shared folder.
    f.env.temp.write("persistent/LocalCache/LampSvelmo_en.json", "{}");
    f.env.temp.write("persistent/LocalCache/LampSvelmo_custom.json", "{}");
    EXPECT_TRUE(f.loader->ClearDownloadCache());
    EXPECT_FALSE(engine::files::exists(f.env.temp.file("persistent/LocalCache")));
}
