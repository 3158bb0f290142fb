#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"

#include "AppEnvironment.h"
#include "TestHttpServer.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace Brenvik::Zelvar::ArticlePrefab;
using engine::LogLevel;
using CustomLoader = ArticlePrefabConfigurationCustomLoader;
using Source = EArticlePrefabSource;

namespace {

Source operator|(Source a, Source b) {
    return static_cast<Source>(static_cast<int>(a) | static_cast<int>(b));
}

std::string customJSON(const std::string& from) {
    return R"({"configurations":[{"mapping":"M1"}],"from":")" + from + R"("})";
}

// A custom loader for the sofa (with a built-in text) and the shelf (without one).
struct CustomFixture {
    CustomFixture() {
        env.temp.write("shipped/resources/Custom/SofaTavnesby.json", customJSON("built-in"));
        loader = &world.createObject("Loaders").addComponent<CustomLoader>();
        CustomLoader::ArticlePrefabConfigurationCustomLoaderInfo sofa;
        sofa._article = EArticle::SofaTavnesby;
        sofa._sJSONURL = "sofa";
        sofa._textAssetJSONLocal = "Custom/SofaTavnesby";
        CustomLoader::ArticlePrefabConfigurationCustomLoaderInfo shelf;
        shelf._article = EArticle::ShelfOstravik;
        shelf._sJSONURL = "shelf";
        loader->_articlePrefabConfigurationLoaderInfoItems = {sofa, shelf};
        loader->_fRequestTimeoutSeconds = 1.0;
    }

    struct Outcome {
        int loaded = 0;
        int errors = 0;
        CustomLoader::DataPtr data;
    };

    Outcome load(EArticle article) {
        Outcome outcome;
        loader->LoadConfiguartionDataAsync(
            article,
            [&](CustomLoader&, const CustomLoader::DataPtr& data) {
                ++outcome.loaded;
                outcome.data = data;
            },
            [&](CustomLoader&, const CustomLoader::DataPtr& data) {
                ++outcome.errors;
                outcome.data = data;
            });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (outcome.loaded + outcome.errors == 0 && std::chrono::steady_clock::now() < limit) {
            world.step(1.0f / 60.0f);
#ifndef __EMSCRIPTEN__
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
#endif
        }
        for (int i = 0; i < 3; ++i) {
            world.step(1.0f / 60.0f);
        }
        return outcome;
    }

    AppEnvironment env;
    engine::World world;
    CustomLoader* loader = nullptr;
};

} // namespace

TEST(ArticlePrefabConfigurationCustomLoader, PatternAddressThenCacheWhenTheServerIsDown) {
    TEST_HTTP_SERVER_OR_SKIP();
    CustomFixture f;
    TestHttpServer server;
    server.setRoute("/custom/sofa.json", TestHttpResponse(customJSON("server")).delayedBy(100));
    f.loader->SetURI(server.url("/custom/{0}.json"));
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache);

    const auto online = f.load(EArticle::SofaTavnesby);
    ASSERT_EQ(online.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(online.data->Source, Source::Online);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/custom/sofa.json");
    EXPECT_EQ(server.requests()[0].query, "") << "no language, no anti-cache query";
    const std::string file = f.env.temp.file("persistent/LocalCache/SofaTavnesby_custom.json");
    EXPECT_EQ(CustomLoader::GetLocalCacheConfigurationFilePath(EArticle::SofaTavnesby), file);
    EXPECT_EQ(engine::files::readText(file).value, customJSON("server"));

    server.stop();
    const auto cached = f.load(EArticle::SofaTavnesby);
    ASSERT_EQ(cached.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(cached.data->Source, Source::LocalCache);
    EXPECT_EQ(*cached.data->JSON, customJSON("server"));
    EXPECT_TRUE(f.env.log.contains(LogLevel::Info, "Error: "));
}

TEST(ArticlePrefabConfigurationCustomLoader, ServerFailuresEndOnlyTheWebStep) {
    TEST_HTTP_SERVER_OR_SKIP();
    struct Case {
        const char* name;
        TestHttpResponse response;
        const char* logged;
    };
    const Case cases[] = {
        {"404", TestHttpResponse("missing", 404), "HTTP 404"},
        {"time-out", TestHttpResponse(customJSON("late")).delayedBy(3000), "timed out"},
        {"product not found", TestHttpResponse(R"({"error": 1, "m": "Product not found"})"),
         "Error: product not found"},
        {"HTML page with 200", TestHttpResponse("<html>oops</html>"), "JSON unparseable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomFixture f;
        TestHttpServer server;
        server.setRoute("/custom/sofa.json", c.response);
        server.setRoute("/custom/shelf.json", c.response);
        f.loader->SetURI(server.url("/custom/{0}.json"));
        f.loader->SetSourceLimit(Source::Online | Source::Reference);
        const auto sofa = f.load(EArticle::SofaTavnesby);
        ASSERT_EQ(sofa.loaded, 1) << f.env.log.dump();
        EXPECT_EQ(sofa.data->Source, Source::Reference);
        EXPECT_EQ(*sofa.data->JSON, customJSON("built-in"));
        EXPECT_TRUE(f.env.log.contains(LogLevel::Info, c.logged)) << f.env.log.dump();
        EXPECT_EQ(f.env.log.count(LogLevel::Error), 0) << "these lines are not errors";
        EXPECT_FALSE(
            engine::files::exists(CustomLoader::GetLocalCacheConfigurationDirectoryPath()));

        // Online alone: no fallback inside the web step.
        f.loader->SetSourceLimit(Source::Online);
        const auto alone = f.load(EArticle::SofaTavnesby);
        EXPECT_EQ(alone.loaded, 0);
        EXPECT_EQ(alone.errors, 1);
    }
}

TEST(ArticlePrefabConfigurationCustomLoader, BasicAuthReachesTheServerAndNeverTheLog) {
    TEST_HTTP_SERVER_OR_SKIP();
    CustomFixture f;
    TestHttpServer server;
    server.setRoute("/same.json", TestHttpResponse(customJSON("server")));
    // No "{0}": every article fetches the same address.
    f.loader->SetURI(server.url("/same.json"));
    f.loader->SetSourceLimit(Source::Online);
    f.loader->_bRequiresAuth = true;
    f.loader->_sAuth = "cfg:Tz9$kq";
    ASSERT_EQ(f.load(EArticle::SofaTavnesby).loaded, 1) << f.env.log.dump();
    ASSERT_EQ(f.load(EArticle::ShelfOstravik).loaded, 1) << f.env.log.dump();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const TestHttpRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/same.json");
        EXPECT_EQ(request.header("authorization"), "Basic Y2ZnOlR6OSRrcQ==");
    }
    for (const auto& entry : f.env.log.entries()) {
        EXPECT_EQ(entry.message.find("Tz9$kq"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("Y2ZnOlR6OSRrcQ"), std::string::npos) << entry.message;
    }
}

TEST(ArticlePrefabConfigurationCustomLoader, HostPageDataIsOnlyReportedAsAvailable) {
    CustomFixture f;
    auto& spawnInfo = f.world.createObject("SpawnInfo").addComponent<ArticlePrefabSpawnInfo>();
    spawnInfo.SetArticlePrefabConfigurationData(customJSON("host page"));
    f.loader->SetSourceLimit(Source::ExternalWebData | Source::Reference);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::SofaTavnesby), Source::ExternalWebData);
    const auto outcome = f.load(EArticle::SofaTavnesby);
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(outcome.data->Source, Source::Reference);
    EXPECT_EQ(*outcome.data->JSON, customJSON("built-in"));

    spawnInfo.SetArticlePrefabConfigurationData(std::nullopt);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::SofaTavnesby), Source::Reference);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::ShelfOstravik), Source::Unset);
}

TEST(ArticlePrefabConfigurationCustomLoader, UnusableOrMissingCustomTextFails) {
    CustomFixture f;
    f.env.temp.write("persistent/LocalCache/ShelfOstravik_custom.json", R"({"mappings": {}})");
    f.loader->SetSourceLimit(Source::LocalCache | Source::Reference);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::ShelfOstravik), Source::LocalCache);
    const auto shelf = f.load(EArticle::ShelfOstravik);
    EXPECT_EQ(shelf.loaded, 0);
    ASSERT_EQ(shelf.errors, 1);
    EXPECT_EQ(shelf.data->Source, Source::Unset);
    EXPECT_EQ(shelf.data->JSON.value_or(""), R"({"mappings": {}})");
    EXPECT_TRUE(f.env.log.contains(LogLevel::Info, "JSON has no configuration nodes"));

    // No info entry: one error, at once.
    int errors = 0;
    f.loader->LoadConfiguartionDataAsync(
        EArticle::LampHeddrup, {}, [&](CustomLoader&, const CustomLoader::DataPtr&) { ++errors; });
    EXPECT_EQ(errors, 1);
    f.world.step(1.0f / 60.0f);
    EXPECT_EQ(errors, 1);
}

TEST(ArticlePrefabConfigurationCustomLoader, AddressesAndTheSharedCacheFolder) {
    CustomFixture f;
    EXPECT_EQ(CustomLoader::FormatURL("https://c.example/{0}/{0}.json", "sofa"),
              "https://c.example/sofa/sofa.json");
    EXPECT_EQ(CustomLoader::FormatURL("https://c.example/all.json", "sofa"),
              "https://c.example/all.json");
    EXPECT_EQ(CustomLoader::GetLocalCacheConfigurationDirectoryPath(),
              f.env.temp.file("persistent/LocalCache"));

    EXPECT_TRUE(f.loader->ClearDownloadCache());
    f.env.temp.write("persistent/LocalCache/SofaTavnesby_custom.json", customJSON("old"));
    f.env.temp.write("persistent/LocalCache/SofaTavnesby_en.json", "{}");
    f.loader->SetSourceLimit(Source::LocalCache);
    const auto cached = f.load(EArticle::SofaTavnesby);
    ASSERT_EQ(cached.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(cached.data->Source, Source::LocalCache);
    EXPECT_TRUE(f.loader->ClearDownloadCache());
    EXPECT_FALSE(engine::files::exists(f.env.temp.file("persistent/LocalCache")));
}
