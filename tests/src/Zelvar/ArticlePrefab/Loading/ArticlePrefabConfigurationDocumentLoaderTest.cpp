// The configuration document loader, for both kinds of document: sources from the server down to
// the built-in text, the cache they share, web failures, authentication, host-page data, and a
// quiet log when all goes well.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationDocumentLoader.h"

#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "src/Zelvar/ArticlePrefab/Loading/ConfigurationDocumentFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <string>

using namespace documentloading;

template <class Kind>
class ConfigurationDocumentLoading : public testing::Test {};
// No name generator: the test tools show a typed case as Suite.Test<Kind> only for numbered
// suites.
TYPED_TEST_SUITE(ConfigurationDocumentLoading, DocumentKinds);

TYPED_TEST(ConfigurationDocumentLoading, OnlineThenCacheThenBuiltInAfterClearing) {
    using Kind = TypeParam;
    using Loader = typename Kind::Loader;
    TEST_HTTP_SERVER_OR_SKIP();
    DocumentLoaderFixture<Kind> f;
    TestHttpServer server;
    server.setRoute(Kind::withTextPath, TestHttpResponse(Kind::document("server")).delayedBy(200));
    f.pointAt(server);
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);

    const auto online = f.load();
    ASSERT_EQ(online.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(online.errors, 0);
    EXPECT_GT(online.framesPending, 1) << "the frames go on while the request is pending";
    EXPECT_EQ(online.data->Source, Source::Online);
    EXPECT_EQ(*online.data->JSON, Kind::document("server"));
    EXPECT_EQ(f.cacheText(), Kind::document("server"));
    EXPECT_EQ(f.cacheFile(),
              f.env.temp.file(std::string("persistent/LocalCache/") + Kind::withTextCacheName));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, Kind::withTextPath);
    EXPECT_TRUE(std::regex_match(server.requests()[0].query, std::regex(Kind::queryPattern)))
        << server.requests()[0].query;
    EXPECT_TRUE(f.env.log.contains(LogLevel::Info, std::string(Kind::logName) +
                                                       " StoreConfigurationToLocalCache: Success"));

    server.stop();
    const auto cached = f.load();
    ASSERT_EQ(cached.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(cached.data->Source, Source::LocalCache);
    EXPECT_EQ(*cached.data->JSON, Kind::document("server"));
    EXPECT_TRUE(f.env.log.contains(Kind::webFailureLevel, "Error: ")) << f.env.log.dump();

    EXPECT_TRUE(f.loader->ClearDownloadCache());
    EXPECT_FALSE(engine::files::exists(Loader::GetLocalCacheConfigurationDirectoryPath()));
    const auto builtIn = f.load();
    ASSERT_EQ(builtIn.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(builtIn.data->Source, Source::Reference);
    EXPECT_EQ(*builtIn.data->JSON, Kind::document("built-in"));
    EXPECT_FALSE(engine::files::exists(f.cacheFile())) << "the built-in text is never cached";
}

TYPED_TEST(ConfigurationDocumentLoading, FailedWebRequestsEndTheWebStep) {
    using Kind = TypeParam;
    using Loader = typename Kind::Loader;
    TEST_HTTP_SERVER_OR_SKIP();
    struct Case {
        const char* name;
        TestHttpResponse response;
        // Logged at the kind's web-failure level (or at level); none: the product-not-found line.
        const char* logged;
        std::optional<LogLevel> level = std::nullopt;
    };
    const Case cases[] = {
        {"404", TestHttpResponse("missing", 404), "HTTP 404"},
        {"500", TestHttpResponse("broken", 500), "HTTP 500"},
        {"no answer", TestHttpResponse(Kind::document("late")).delayedBy(3000),
         "stalled: no answer for 1 s after connecting"},
        // What the server sent is judged before it is used: one line, never the body.
        {"HTML page with 200", TestHttpResponse("<html><body>Server error</body></html>"),
         ": $: not JSON: starts with '<html><body>Server error</body></html>'", LogLevel::Warning},
        {"product not found", TestHttpResponse(R"({"error": 1, "message": "Product not found"})"),
         nullptr},
        {"product not found (quoted)",
         TestHttpResponse(R"({"error":"x","reason":"Product not found"})"), "product not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentLoaderFixture<Kind> f;
        TestHttpServer server;
        server.setRoute(Kind::withTextPath, c.response);
        server.setRoute(Kind::withoutTextPath, c.response);
        f.pointAt(server);
        f.loader->SetSourceLimit(Source::Online | Source::Reference);

        const auto withText = f.load();
        EXPECT_EQ(withText.loaded, 1) << f.env.log.dump();
        EXPECT_EQ(withText.errors, 0);
        ASSERT_TRUE(withText.data);
        EXPECT_EQ(withText.data->Source, Source::Reference);
        EXPECT_EQ(withText.data->JSON.value_or(""), Kind::document("built-in"));
        EXPECT_TRUE(f.env.log.contains(c.level.value_or(Kind::webFailureLevel),
                                       c.logged ? c.logged : Kind::productNotFound))
            << f.env.log.dump();
        if (Kind::webFailureLevel != LogLevel::Error) {
            EXPECT_EQ(f.env.log.count(LogLevel::Error), 0) << "these lines are not errors";
        }

        // Without a built-in text the load fails, once.
        const auto withoutText = f.load(Kind::withoutText);
        EXPECT_EQ(withoutText.loaded, 0);
        EXPECT_EQ(withoutText.errors, 1);

        f.loader->SetSourceLimit(Source::Online);
        const auto alone = f.load();
        EXPECT_EQ(alone.loaded, Kind::fallsBackAfterWebFailure ? 1 : 0);
        EXPECT_EQ(alone.errors, Kind::fallsBackAfterWebFailure ? 0 : 1);
        EXPECT_FALSE(engine::files::exists(Loader::GetLocalCacheConfigurationDirectoryPath()));
    }
}

TYPED_TEST(ConfigurationDocumentLoading, ABadDownloadIsReportedOnceNeverCachedAndTheCacheStays) {
    using Kind = TypeParam;
    using Loader = typename Kind::Loader;
    TEST_HTTP_SERVER_OR_SKIP();
    DocumentLoaderFixture<Kind> f;
    TestHttpServer server;
    server.setRoute(Kind::withTextPath, TestHttpResponse(Kind::document("server")));
    f.pointAt(server);
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);
    ASSERT_EQ(f.load().data->Source, Source::Online) << f.env.log.dump();
    ASSERT_EQ(f.cacheText(), Kind::document("server"));

    // Each a document the configurator would turn into a nonsense article, or no document.
    struct Case {
        const char* name;
        TestHttpResponse response;
        std::string problem;
    };
    const std::string page(4000, 'x');
    const Case cases[] = {
        {"no options, a price below zero",
         TestHttpResponse(R"({"configurations": [{"sku": "ARV-F", "id": 1, "price": -1e30}]})"),
         Kind::PerLanguage ? "$.configurations[0].price: is -1e+30, below 0" : ""},
        {"a configuration without options",
         TestHttpResponse(R"({"configurations": [{"sku": "ARV-F", "id": 1, "price": 10}]})"),
         Kind::PerLanguage ? "$.configurations[0].optionIds: expected an object" : ""},
        {"a SKU that is no text",
         TestHttpResponse(R"({"configurations": [{"sku": 7, "id": 1, "price": 10}]})"),
         "$.configurations[0].sku: expected a non-empty text, found 7"},
        {"a web page", TestHttpResponse("<!DOCTYPE html>\n<html><body>" + page + "</body></html>"),
         "$: not JSON: starts with '<!DOCTYPE html> <html><body>xxx"},
        {"binary garbage", TestHttpResponse(std::string("\x1f\x8b\x08\0\xff\xfe", 6)),
         "$: not JSON: starts with ' ?  ?"
         "?'"},
    };
    for (const Case& c : cases) {
        if (c.problem.empty()) {
            continue; // the custom document has no prices and no option lists
        }
        SCOPED_TRACE(c.name);
        server.setRoute(Kind::withTextPath, c.response);
        f.env.log.clear();
        const auto outcome = f.load();
        ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
        EXPECT_EQ(outcome.data->Source, Source::LocalCache) << "the earlier download";
        EXPECT_EQ(*outcome.data->JSON, Kind::document("server"));
        EXPECT_EQ(f.cacheText(), Kind::document("server")) << "never cached";
        ASSERT_EQ(f.env.log.count(LogLevel::Warning), 1) << f.env.log.dump();
        const std::string warning = f.env.log.entries().front().message;
        for (const auto& entry : f.env.log.entries()) {
            EXPECT_EQ(entry.message.find(page.substr(0, 100)), std::string::npos)
                << "no body dump: " << entry.message.substr(0, 200);
            if (entry.level == LogLevel::Warning) {
                EXPECT_NE(entry.message.find(std::string(Kind::logName) + " Not using " +
                                             server.url(Kind::withTextPath)),
                          std::string::npos)
                    << entry.message;
                EXPECT_NE(entry.message.find(c.problem), std::string::npos) << entry.message;
                EXPECT_EQ(entry.message.find('\n'), std::string::npos) << entry.message;
            }
        }
    }

    // A later start without the server (a new loader on the same persistent folder): the earlier
    // good download.
    server.stop();
    f.loader = &f.world.createObject("Restarted").template addComponent<Loader>();
    Kind::setUp(f.env, *f.loader);
    f.pointAt(server);
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);
    const auto later = f.load();
    ASSERT_EQ(later.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(later.data->Source, Source::LocalCache);
    EXPECT_EQ(*later.data->JSON, Kind::document("server"));
}

TYPED_TEST(ConfigurationDocumentLoading, UnwritableCacheFolderStillDeliversTheData) {
    using Kind = TypeParam;
    TEST_HTTP_SERVER_OR_SKIP();
    DocumentLoaderFixture<Kind> f;
    // A plain file where the cache folder belongs: neither creating it nor writing into it works,
    // whatever the user's rights.
    f.env.temp.write("persistent/LocalCache", "not a folder");
    TestHttpServer server;
    server.setRoute(Kind::withTextPath, TestHttpResponse(Kind::document("server")));
    f.pointAt(server);
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache);
    const auto outcome = f.load();
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(outcome.data->Source, Source::Online);
    EXPECT_EQ(*outcome.data->JSON, Kind::document("server"));
    EXPECT_TRUE(f.env.log.contains(LogLevel::Error, std::string(Kind::logName) +
                                                        " StoreConfigurationToLocalCache: "
                                                        "Exception: "))
        << f.env.log.dump();
}

TYPED_TEST(ConfigurationDocumentLoading, BasicAuthReachesTheServerAndNeverTheLog) {
    using Kind = TypeParam;
    TEST_HTTP_SERVER_OR_SKIP();
    DocumentLoaderFixture<Kind> f;
    TestHttpServer server;
    server.setRoute(Kind::withTextPath, TestHttpResponse(Kind::document("server")));
    f.pointAt(server);
    f.loader->SetSourceLimit(Source::Online);
    f.loader->_bRequiresAuth = true;
    f.loader->_sAuth = "deploy-user:Wq7!zr2";
    const auto outcome = f.load();
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    ASSERT_EQ(server.requests().size(), 1u);
    const TestHttpRequest request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, Kind::withTextPath);
    EXPECT_EQ(request.header("authorization"), "Basic ZGVwbG95LXVzZXI6V3E3IXpyMg==");
    EXPECT_EQ(request.form.at("name"), "value");
    for (const auto& entry : f.env.log.entries()) {
        EXPECT_EQ(entry.message.find("Wq7!zr2"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("ZGVwbG95LXVzZXI6V3E3IXpyMg"), std::string::npos)
            << entry.message;
    }
}

TYPED_TEST(ConfigurationDocumentLoading, SuccessfulOnlineLoadLogsNoWarningOrErrorAndNoBody) {
    using Kind = TypeParam;
    TEST_HTTP_SERVER_OR_SKIP();
    DocumentLoaderFixture<Kind> f;
    TestHttpServer server;
    // Longer than any excerpt, so that a dumped body would show.
    const std::string body = Kind::document("server " + std::string(2000, 'x'));
    server.setRoute(Kind::withTextPath, TestHttpResponse(body));
    f.pointAt(server);
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);
    const auto outcome = f.load();
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(outcome.data->Source, Source::Online);
    EXPECT_EQ(f.env.log.count(LogLevel::Warning), 0) << f.env.log.dump();
    EXPECT_EQ(f.env.log.count(LogLevel::Error), 0) << f.env.log.dump();
    for (const auto& entry : f.env.log.entries()) {
        EXPECT_EQ(entry.message.find(std::string(400, 'x')), std::string::npos)
            << engine::log::levelName(entry.level) << ": " << entry.message.substr(0, 200);
    }
    if (Kind::tracesWebRequests) {
        EXPECT_TRUE(f.env.log.contains(
            LogLevel::Debug, "Load Configuration Data from Web -> www.isDone!  www.text = {"))
            << f.env.log.dump();
    }
}

TYPED_TEST(ConfigurationDocumentLoading, UnusableCacheFilesGiveWayToTheBuiltInTextOrFail) {
    using Kind = TypeParam;
    struct Case {
        const char* content;
        const char* logged;
    };
    const Case cases[] = {
        {"{\"configurations\": [", "is unusable: $: not JSON: line 1, column 21"},
        {"", "is unusable: $: not JSON: empty"},
        {R"({"options": []})", "is unusable: $.configurations: expected an array, found missing"},
        {R"({"mappings": {}})", "is unusable: $.configurations: expected an array, found missing"},
        {R"({"configurations": []})", "is unusable: $.configurations: is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        DocumentLoaderFixture<Kind> f;
        f.writeCache(Kind::withTextCacheName, c.content);
        f.writeCache(Kind::withoutTextCacheName, c.content);
        f.loader->SetSourceLimit(Source::LocalCache | Source::Reference);
        EXPECT_EQ(f.available(), Source::LocalCache);
        EXPECT_EQ(f.available(Kind::withoutText), Source::LocalCache);

        const auto withText = f.load();
        ASSERT_EQ(withText.loaded, 1) << f.env.log.dump();
        EXPECT_EQ(withText.data->Source, Source::Reference);
        EXPECT_TRUE(f.env.log.contains(LogLevel::Warning,
                                       std::string(Kind::logName) + " The cached file://"))
            << f.env.log.dump();
        EXPECT_TRUE(f.env.log.contains(LogLevel::Warning, c.logged)) << f.env.log.dump();

        // Without a built-in text: one error with the record of what the cache held.
        const auto withoutText = f.load(Kind::withoutText);
        EXPECT_EQ(withoutText.loaded, 0);
        ASSERT_EQ(withoutText.errors, 1);
        EXPECT_EQ(withoutText.data->Source, Source::Unset);
        EXPECT_EQ(withoutText.data->JSON.value_or(""), c.content);

        EXPECT_EQ(f.cacheText(), c.content) << "a cache read writes nothing";
        EXPECT_EQ(f.cacheText(Kind::withoutText), c.content);
    }
}

TYPED_TEST(ConfigurationDocumentLoading, CacheHitAndMissingEverything) {
    using Kind = TypeParam;
    DocumentLoaderFixture<Kind> f;
    f.writeCache(Kind::withTextCacheName, Kind::document("earlier"));
    f.loader->SetSourceLimit(Source::LocalCache | Source::Reference);
    const auto withText = f.load();
    ASSERT_EQ(withText.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(withText.data->Source, Source::LocalCache);
    EXPECT_EQ(*withText.data->JSON, Kind::document("earlier"));

    // No cache file and no built-in text: one error with a record that holds nothing.
    const auto withoutText = f.load(Kind::withoutText);
    EXPECT_EQ(withoutText.loaded, 0);
    ASSERT_EQ(withoutText.errors, 1);
    EXPECT_EQ(withoutText.data->Source, Source::Unset);
    EXPECT_EQ(withoutText.data->JSONURLName, Kind::withoutTextURLName);
    EXPECT_TRUE(f.env.log.contains(LogLevel::Info, "url cache: file://"));
}

TYPED_TEST(ConfigurationDocumentLoading, ArticleWithoutInfoFailsOnceAndFetchesNothing) {
    using Kind = TypeParam;
    using Loader = typename Kind::Loader;
    DocumentLoaderFixture<Kind> f;
    f.loader->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);
    int errors = 0;
    int loaded = 0;
    f.loader->LoadConfiguartionDataAsync(
        EArticle::LampGrindvar, [&](Loader&, const typename Loader::DataPtr&) { ++loaded; },
        [&](Loader& sender, const typename Loader::DataPtr& data) {
            ++errors;
            EXPECT_EQ(&sender, f.loader);
            EXPECT_EQ(data->Article, EArticle::LampGrindvar);
            EXPECT_FALSE(data->JSON);
            EXPECT_EQ(data->Source, Source::Unset);
        });
    const int errorsDuringCall = errors;
    for (int i = 0; i < 5; ++i) {
        f.world.step(1.0f / 60.0f);
    }
    EXPECT_EQ(errorsDuringCall, 1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(f.env.log.contains(LogLevel::Error, "info for article LampGrindvar"));
}

TYPED_TEST(ConfigurationDocumentLoading, HostPageDataIsLoadedOrOnlyReportedAvailable) {
    using Kind = TypeParam;
    DocumentLoaderFixture<Kind> f;
    auto& spawnInfo =
        f.world.createObject("SpawnInfo").template addComponent<ArticlePrefabSpawnInfo>();
    f.writeCache(Kind::withTextCacheName, Kind::document("earlier"));
    f.loader->SetSourceLimit(Source::ExternalWebData | Source::LocalCache | Source::Reference);
    EXPECT_EQ(f.available(), Source::LocalCache);

    // Usable host-page data: its text, or, where it is only reported, the next source's.
    const auto expectHostPageDataOr = [&](Source next, const char* nextFrom) {
        spawnInfo.SetArticlePrefabConfigurationData(Kind::document("host page"));
        EXPECT_EQ(f.available(), Source::ExternalWebData);
        const auto outcome = f.load();
        ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
        EXPECT_EQ(outcome.data->Source, Kind::loadsHostPageData ? Source::ExternalWebData : next);
        EXPECT_EQ(*outcome.data->JSON,
                  Kind::document(Kind::loadsHostPageData ? "host page" : nextFrom));
    };
    expectHostPageDataOr(Source::LocalCache, "earlier");
    EXPECT_EQ(f.cacheText(), Kind::document("earlier")) << "host-page data is not cached";

    // Unusable host-page data: the cache takes over.
    spawnInfo.SetArticlePrefabConfigurationData("<html/>");
    const auto unusable = f.load();
    ASSERT_EQ(unusable.loaded, 1);
    EXPECT_EQ(unusable.data->Source, Source::LocalCache);

    // Without the cache: the host page's text, or the built-in one.
    f.loader->SetSourceLimit(Source::ExternalWebData | Source::Reference);
    expectHostPageDataOr(Source::Reference, "built-in");

    spawnInfo.SetArticlePrefabConfigurationData(std::nullopt);
    EXPECT_EQ(f.available(), Source::Reference);
    EXPECT_EQ(f.available(Kind::withoutText), Source::Unset);
}

TYPED_TEST(ConfigurationDocumentLoading, ClearingEmptiesTheFolderBothKindsShare) {
    using Kind = TypeParam;
    using Loader = typename Kind::Loader;
    DocumentLoaderFixture<Kind> f;
    EXPECT_TRUE(f.loader->ClearDownloadCache()) << "no cache folder is fine";
    EXPECT_EQ(Loader::GetLocalCacheConfigurationDirectoryPath(),
              f.env.temp.file("persistent/LocalCache"));

    f.writeCache(Kind::withTextCacheName, Kind::document("old"));
    f.writeCache(Kind::otherKindCacheName, "{}");
    f.loader->SetSourceLimit(Source::LocalCache);
    const auto cached = f.load();
    ASSERT_EQ(cached.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(cached.data->Source, Source::LocalCache);
    EXPECT_TRUE(f.loader->ClearDownloadCache());
    EXPECT_FALSE(engine::files::exists(f.env.temp.file("persistent/LocalCache")));
}
