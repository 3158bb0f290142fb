// A whole catalogue against an article server that misbehaves: the manifest is asked for once for
// all articles, a server that never answers or drips costs one wait per part loader and not one
// per article, and a later start without a usable server takes what the earlier one cached. The
// articles load one after another, as the catalogue does; counts of requests, never timings.

#include "engine/core/Enum.h"
#include "src/Zelvar/ArticlePrefab/Loading/ArticleLoadingFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace articleloading;
using engine::LogLevel;

namespace {

std::vector<EArticle> firstArticles(std::size_t count) {
    std::vector<EArticle> articles;
    for (const auto& entry : engine::enumEntries<EArticle>()) {
        if (entry.value != EArticle::Unset && articles.size() < count) {
            articles.push_back(entry.value);
        }
    }
    return articles;
}

std::string nameOf(EArticle article) {
    return std::string(engine::enumName(article));
}

// The three part loaders and the article loader of one start, for the given articles, which all
// show the table's package and documents. Each article's documents are built in, its package is
// shipped; with a server, Online and LocalCache come first.
struct Start {
    // waitSeconds: each part loader's connect and stall time (short where the server fails, so
    // that the test does not wait long; long where it works, so that a busy frame cannot pass for
    // a server that does not answer).
    Start(ArticleLoadingFixture& f, const std::vector<EArticle>& articles,
          const std::string& server, double waitSeconds)
        : fixture(f) {
        engine::SceneObject& object = f.world.createObject("Start");
        assets = &object.addComponent<ArticlePrefabAssetLoader>();
        configuration = &object.addComponent<ArticlePrefabConfigurationLoader>();
        custom = &object.addComponent<ArticlePrefabConfigurationCustomLoader>();
        loader = &object.addComponent<ArticlePrefabLoader>();
        loader->_articlePrefabAssetLoader = assets;
        loader->_articlePrefabConfigurationLoader = configuration;
        loader->_articlePrefabConfigurationCustomLoader = custom;
        for (EArticle article : articles) {
            const std::string name = nameOf(article);
            ArticlePrefabAssetLoaderInfo model;
            model._article = article;
            model._sAssetBundleName = kBundle;
            model._sAssetName = "TableArvelund";
            model._sAssetNameData = "TableArvelundData";
            assets->_articlePrefabAssetLoaderInfoItems.push_back(model);
            f.env.temp.write("shipped/resources/Configs/" + name + "_en.json", kTableConfiguration);
            f.env.temp.write("shipped/resources/Configs/" + name + "_custom.json", kTableCustom);
            ArticlePrefabConfigurationLoader::ArticlePrefabConfigurationLoaderInfo config;
            config._article = article;
            config._sJSONURL = name;
            config._textAssetsJSONLocal = {{"en", "Configs/" + name + "_en"}};
            configuration->_articlePrefabConfigurationLoaderInfoItems.push_back(config);
            ArticlePrefabConfigurationCustomLoader::ArticlePrefabConfigurationCustomLoaderInfo
                extra;
            extra._article = article;
            extra._sJSONURL = name;
            extra._textAssetJSONLocal = "Configs/" + name + "_custom";
            custom->_articlePrefabConfigurationLoaderInfoItems.push_back(extra);
        }
        assets->SetSourceLimit(Source::Online | Source::LocalCache | Source::Local);
        configuration->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);
        custom->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);
        assets->SetURI(server + "/bundles");
        configuration->SetURI(server + "/cfg");
        custom->SetURI(server + "/custom/{0}.json");
        for (ArticlePrefabPartLoader* part :
             std::initializer_list<ArticlePrefabPartLoader*>{assets, configuration, custom}) {
            part->_fRequestTimeoutSeconds = waitSeconds;
        }
    }

    // Loads the articles one after another; the source of each, Unset where it failed.
    std::vector<Source> loadOneByOne(const std::vector<EArticle>& articles) {
        std::vector<Source> sources;
        for (EArticle article : articles) {
            bool done = false;
            Source source = Source::Unset;
            loader->LoadArticleAsync(
                article,
                [&](ArticlePrefabLoader&, const ArticlePrefabLoadRequestResult& result) {
                    done = true;
                    source = result.ArticlePrefab ? result.Source : Source::Unset;
                },
                [&](ArticlePrefabLoader&, const ArticlePrefabLoadRequestResult&) { done = true; });
            fixture.runUntil([&] { return done; });
            sources.push_back(source);
        }
        return sources;
    }

    ArticleLoadingFixture& fixture;
    ArticlePrefabAssetLoader* assets = nullptr;
    ArticlePrefabConfigurationLoader* configuration = nullptr;
    ArticlePrefabConfigurationCustomLoader* custom = nullptr;
    ArticlePrefabLoader* loader = nullptr;
};

// A new start of the application on the same device: the manager forgets what it fetched.
void restart(ArticleLoadingFixture& f) {
    engine::HttpClient::instance().cancelAll();
    engine::AssetBundleManager::instance().reset();
    f.env.openPreferences();
}

void serveDocuments(TestHttpServer& http, const std::vector<EArticle>& articles,
                    const TestHttpResponse& configuration, const TestHttpResponse& custom) {
    for (EArticle article : articles) {
        http.setRoute("/cfg/" + nameOf(article) + "_en.json", configuration);
        http.setRoute("/custom/" + nameOf(article) + ".json", custom);
    }
}

std::string manifestPath() {
    const std::string platform(engine::platformName());
    return "/bundles/" + platform + "/" + platform;
}

// The loading fixture with the package shipped, and a server with the package, its manifest and
// every article's documents as they should be.
struct GoodCatalogue {
    explicit GoodCatalogue(std::size_t count)
        : articles(firstArticles(count)), server(tablePackage("server")) {
        f.shipPackage(tablePackage("shipped"));
        serveDocuments(server.http, articles, TestHttpResponse(kTableConfiguration),
                       TestHttpResponse(kTableCustom));
    }
    ArticleLoadingFixture f;
    std::vector<EArticle> articles;
    PackageServer server;
};

} // namespace

TEST(ArticleServerFaults, TheManifestIsAskedForOnceForTheWholeCatalogue) {
    TEST_HTTP_SERVER_OR_SKIP();
    GoodCatalogue catalogue(11);
    ArticleLoadingFixture& f = catalogue.f;
    Start start(f, catalogue.articles, catalogue.server.http.url(""), 10.0);

    // Side by side first (the requests in flight are merged), then one by one.
    int concurrent = 0;
    for (EArticle article : catalogue.articles) {
        start.loader->LoadArticleAsync(
            article,
            [&](ArticlePrefabLoader&, const ArticlePrefabLoadRequestResult& result) {
                EXPECT_EQ(result.Source, Source::Online);
                ++concurrent;
            },
            [&](ArticlePrefabLoader&, const ArticlePrefabLoadRequestResult&) { ++concurrent; });
    }
    ASSERT_TRUE(
        f.runUntil([&] { return concurrent == static_cast<int>(catalogue.articles.size()); }));
    const std::vector<Source> sources = start.loadOneByOne(catalogue.articles);
    EXPECT_EQ(sources, std::vector<Source>(catalogue.articles.size(), Source::Online));

    EXPECT_EQ(catalogue.server.http.requestCount(manifestPath()), 1u);
    EXPECT_EQ(f.env.log.count(LogLevel::Warning), 0) << f.env.log.dump();
    EXPECT_EQ(f.env.log.count(LogLevel::Error), 0) << f.env.log.dump();
}

TEST(ArticleServerFaults, ASilentOrDrippingServerIsWaitedForOncePerPartWhateverTheArticles) {
    TEST_HTTP_SERVER_OR_SKIP();
    struct Case {
        const char* name;
        TestHttpResponse answer;
    };
    const Case cases[] = {
        {"silent", TestHttpResponse().neverAnswering()},
        {"dripping", TestHttpResponse(std::string(kTableConfiguration)).drippingEvery(1000)},
    };
    for (const Case& c : cases) {
        for (const std::size_t count : {2u, 11u}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " articles");
            ArticleLoadingFixture f;
            f.shipPackage(tablePackage("shipped"));
            TestHttpServer http;
            const std::vector<EArticle> articles = firstArticles(count);
            serveDocuments(http, articles, c.answer, c.answer);
            http.setRoute(manifestPath(), c.answer);
            Start start(f, articles, http.url(""), 0.5);

            const std::vector<Source> sources = start.loadOneByOne(articles);
            // The shipped package and the built-in documents, for every article.
            EXPECT_EQ(sources, std::vector<Source>(count, Source::Reference)) << f.env.log.dump();
            // The manifest and the first article's two documents; nothing after.
            EXPECT_EQ(http.requests().size(), 3u);
            EXPECT_EQ(http.requestCount(manifestPath()), 1u);
            // One warning per part loader, each naming the address and the stall.
            EXPECT_EQ(
                f.env.log.count(LogLevel::Warning, "did not answer in time ('" + http.url("/")), 3)
                << f.env.log.dump();
            EXPECT_EQ(f.env.log.count(LogLevel::Warning, "': stalled: "), 3) << f.env.log.dump();
        }
    }
}

TEST(ArticleServerFaults, ALaterStartWithAServerThatFailsTakesWhatTheEarlierOneCached) {
    TEST_HTTP_SERVER_OR_SKIP();
    GoodCatalogue catalogue(4);
    ArticleLoadingFixture& f = catalogue.f;
    {
        Start online(f, catalogue.articles, catalogue.server.http.url(""), 10.0);
        EXPECT_EQ(online.loadOneByOne(catalogue.articles), std::vector<Source>(4, Source::Online))
            << f.env.log.dump();
    }

    struct Case {
        const char* name;
        TestHttpResponse answer;      // the manifest's, and the documents' unless named below
        TestHttpResponse custom = {}; // the custom documents'
        std::size_t requests;         // what the server is asked in the later start
        bool customToo = false;
    };
    const Case cases[] = {
        // Waited for once per part loader.
        {"silent", TestHttpResponse().neverAnswering(), {}, 3},
        // Answers at once, so each document is asked for (the manifest once), and each answer
        // is refused before it replaces what the cache holds.
        {"a web page", TestHttpResponse::htmlPage(), {}, 1 + 2 * 4},
        {"no options and a negative price, a SKU that is a number",
         TestHttpResponse(R"({"configurations": [{"sku": "T1", "id": 7, "price": -1e30}]})"),
         TestHttpResponse(R"({"configurations": [{"sku": 1}]})"), 1 + 2 * 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(f);
        catalogue.server.http.setRoute(manifestPath(), c.answer);
        serveDocuments(catalogue.server.http, catalogue.articles, c.answer,
                       c.customToo ? c.custom : c.answer);
        const std::size_t before = catalogue.server.http.requests().size();
        f.env.log.clear();

        Start later(f, catalogue.articles, catalogue.server.http.url(""), 0.5);
        EXPECT_EQ(later.loadOneByOne(catalogue.articles),
                  std::vector<Source>(4, Source::LocalCache))
            << f.env.log.dump();
        EXPECT_EQ(catalogue.server.http.requests().size() - before, c.requests);
        EXPECT_EQ(f.env.log.count(LogLevel::Error, "StoreConfigurationToLocalCache"), 0);
        EXPECT_FALSE(f.env.log.contains(LogLevel::Info, "StoreConfigurationToLocalCache: Success"))
            << "nothing the server sent was cached";
        const std::string cached =
            engine::files::readText(
                ArticlePrefabConfigurationLoader::GetLocalCacheConfigurationFilePath(
                    catalogue.articles.back(), "en"))
                .value;
        EXPECT_EQ(cached, kTableConfiguration);
    }
}
