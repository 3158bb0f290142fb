// The model-package loader: its sources from the package server to the built-in templates, the
// version key that lets a later run find a download offline, and what counts as loaded.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabAssetLoader.h"

#include "BPreferences/PreferenceHelper.h"
#include "TestHttpServer.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"
#include "engine/data/ContentHash.h"
#include "engine/package/PackageManifest.h"
#include "engine/platform/DownloadCache.h"
#include "engine/scene/Instantiate.h"
#include "src/Zelvar/ArticlePrefab/Loading/ArticleLoadingFixture.h"

#include <gtest/gtest.h>
#include <string>

using namespace articleloading;
using Brenvik::BPreferences::PreferenceHelper;
using engine::LogLevel;

namespace {

struct Outcome {
    int loaded = 0;
    int errors = 0;
    ArticlePrefabAssetLoader::DataPtr data;

    std::string modelTag() const {
        return data && data->Prefab && data->Prefab->root() ? data->Prefab->root()->tag() : "";
    }
};

Outcome load(ArticleLoadingFixture& f, EArticle article = EArticle::TableArvelund) {
    Outcome outcome;
    f.assets->LoadArticleAsync(
        article,
        [&](ArticlePrefabAssetLoader&, const ArticlePrefabAssetLoader::DataPtr& data) {
            ++outcome.loaded;
            outcome.data = data;
        },
        [&](ArticlePrefabAssetLoader&, const ArticlePrefabAssetLoader::DataPtr& data) {
            ++outcome.errors;
            outcome.data = data;
        });
    f.runUntil([&] { return outcome.loaded + outcome.errors > 0; });
    return outcome;
}

std::string storedVersion() {
    std::string text;
    PreferenceHelper::FetchString("BrenvikAssetBundleVersion" + std::string(kBundle), text);
    return text;
}

} // namespace

TEST(ArticlePrefabAssetLoader, OnlineThenCacheWithoutServerThenBuiltInAfterClearing) {
    TEST_HTTP_SERVER_OR_SKIP();
    ArticleLoadingFixture f;
    f.setBuiltInTemplates();
    const std::vector<std::uint8_t> package = tablePackage("server");
    PackageServer server(package);
    f.assets->SetURI(server.http.url("/bundles"));
    f.assets->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);

    const Outcome online = load(f);
    ASSERT_EQ(online.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(online.errors, 0);
    EXPECT_EQ(online.data->Source, Source::Online);
    EXPECT_EQ(online.modelTag(), "server");
    EXPECT_EQ(online.data->PrefabData->root()->name(), "TableArvelundData");
    EXPECT_EQ(storedVersion(), engine::ContentHash::of(package).toText());
    EXPECT_EQ(engine::AssetBundleManager::instance().loadedPackage(kBundle), nullptr)
        << "the package is unloaded once its version is recorded";

    // A later run without the server: the manifest request fails, the download cache has it. (A
    // new start: within one, the manifest fetched first stands.)
    server.http.stop();
    f.env.openPreferences();
    engine::AssetBundleManager::instance().reset();
    const Outcome cached = load(f);
    ASSERT_EQ(cached.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(cached.data->Source, Source::LocalCache);
    EXPECT_EQ(cached.modelTag(), "server");
    EXPECT_NE(cached.data->PrefabData->root(), nullptr);
    EXPECT_TRUE(f.env.log.contains(LogLevel::Warning, "Manifest download error\nURL: "));
    EXPECT_EQ(f.assets->GetArticleAvailableSource(EArticle::TableArvelund), Source::LocalCache);

    EXPECT_TRUE(f.assets->ClearDownloadCache());
    EXPECT_EQ(storedVersion(), "");
    const Outcome builtIn = load(f);
    ASSERT_EQ(builtIn.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(builtIn.data->Source, Source::Reference);
    EXPECT_EQ(builtIn.modelTag(), "built-in");
}

TEST(ArticlePrefabAssetLoader, ManifestRequestSendsBasicAuthAndNeverLogsTheCredential) {
    TEST_HTTP_SERVER_OR_SKIP();
    ArticleLoadingFixture f;
    PackageServer server(tablePackage());
    f.assets->SetURI(server.http.url("/bundles"));
    f.assets->SetSourceLimit(Source::Online);
    f.assets->_bRequiresAuth = true;
    f.assets->_sAuth = "zelvar:s3cret-pass";

    const Outcome outcome = load(f);
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    const std::string encoded = ConfigurationLoading::Base64("zelvar:s3cret-pass");
    const TestHttpRequest manifest = server.http.requests().front();
    EXPECT_EQ(manifest.method, "POST");
    EXPECT_EQ(manifest.form.at("name"), "value");
    EXPECT_EQ(manifest.header("authorization"), "Basic " + encoded);
    for (const auto& entry : f.env.log.entries()) {
        EXPECT_EQ(entry.message.find("s3cret"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find(encoded), std::string::npos) << entry.message;
    }
}

TEST(ArticlePrefabAssetLoader, UnusableManifestOrPackageFallsBackToTheNextSource) {
    TEST_HTTP_SERVER_OR_SKIP();
    const std::string platform(engine::platformName());
    struct Case {
        const char* name;
        TestHttpResponse manifest;
        const char* logged;
    };
    const Case cases[] = {
        {"manifest missing", TestHttpResponse("gone", 404), "Manifest download error"},
        {"manifest not JSON", TestHttpResponse("<html>maintenance</html>"),
         "The manifest is unusable"},
        {"package not in manifest", TestHttpResponse(R"({"platforms": {}})"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleLoadingFixture f;
        f.setBuiltInTemplates();
        PackageServer server(tablePackage("server"));
        server.http.setRoute("/bundles/" + platform + "/" + platform, c.manifest);
        f.assets->SetURI(server.http.url("/bundles"));
        f.assets->SetSourceLimit(Source::Online | Source::LocalCache | Source::Reference);

        const Outcome outcome = load(f);
        ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
        EXPECT_EQ(outcome.data->Source, Source::Reference);
        EXPECT_EQ(outcome.modelTag(), "built-in");
        EXPECT_EQ(storedVersion(), "") << "nothing was downloaded";
        EXPECT_EQ(server.http.requestCount("/bundles/" + platform + "/" + kBundle), 0u);
        if (*c.logged) {
            EXPECT_TRUE(f.env.log.contains(LogLevel::Warning, c.logged)) << f.env.log.dump();
        }
    }
}

TEST(ArticlePrefabAssetLoader, ShippedPackageFileFirstThenBuiltInTemplates) {
    struct Case {
        const char* name;
        bool shipped;
        bool async;
        Source source;
        const char* tag;
    };
    const Case cases[] = {
        {"file present, at once", true, false, Source::Local, "package"},
        {"file present, over frames", true, true, Source::Local, "package"},
        {"file missing, at once", false, false, Source::Reference, "built-in"},
        {"file missing, over frames", false, true, Source::Reference, "built-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleLoadingFixture f;
        f.setBuiltInTemplates();
        if (c.shipped) {
            f.shipPackage(tablePackage());
        }
        f.assets->SetSourceLimit(Source::Local | Source::Reference);
        f.assets->LocalLoadingAsync = c.async;

        const Outcome outcome = load(f);
        ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
        EXPECT_EQ(outcome.errors, 0);
        EXPECT_EQ(outcome.data->Source, c.source);
        EXPECT_EQ(outcome.modelTag(), c.tag);
        EXPECT_EQ(f.env.log.contains(LogLevel::Error, "Failed to load AssetBundle!"), !c.shipped);
    }
}

TEST(ArticlePrefabAssetLoader, PackageWithoutTheDataTemplateDoesNotCount) {
    ArticleLoadingFixture f;
    f.shipPackage(tablePackage("package", /*withDataTemplate=*/false));
    f.assets->SetSourceLimit(Source::Local);
    const Outcome alone = load(f);
    EXPECT_EQ(alone.loaded, 0);
    ASSERT_EQ(alone.errors, 1);
    EXPECT_TRUE(alone.data->HasPrefab()) << "the model alone loaded";
    EXPECT_FALSE(alone.data->LoadedSuccesful());
    EXPECT_EQ(alone.data->Source, Source::Unset);

    // The next source replaces both templates.
    f.setBuiltInTemplates();
    f.assets->SetSourceLimit(Source::Local | Source::Reference);
    const Outcome fallback = load(f);
    ASSERT_EQ(fallback.loaded, 1);
    EXPECT_EQ(fallback.data->Source, Source::Reference);
    EXPECT_EQ(fallback.modelTag(), "built-in");
}

TEST(ArticlePrefabAssetLoader, AvailableSourceWithoutNetwork) {
    ArticleLoadingFixture f;
    f.shipPackage(tablePackage());
    f.assets->SetURI("http://127.0.0.1:9/bundles");
    const auto available = [&](Source limit) {
        f.assets->SetSourceLimit(limit);
        return f.assets->GetArticleAvailableSource(EArticle::TableArvelund);
    };
    // A shipped file alone is not reported: only built-in templates count for Local.
    EXPECT_EQ(available(Source::Local | Source::Reference), Source::Unset);

    f.setBuiltInTemplates();
    EXPECT_EQ(available(Source::Local | Source::Reference), Source::Local);
    EXPECT_EQ(available(Source::Reference), Source::Reference);
    EXPECT_EQ(available(Source::Online), Source::Unset);

    // A download recorded by an earlier run.
    const std::vector<std::uint8_t> package = tablePackage("server");
    const engine::ContentHash hash = engine::ContentHash::of(package);
    ASSERT_TRUE(engine::downloadcache::store(f.assets->CacheAddress(kBundle), hash, package));
    EXPECT_EQ(available(Source::LocalCache | Source::Reference), Source::Reference)
        << "without the version key the cached package is not found";
    PreferenceHelper::PutString("BrenvikAssetBundleVersion" + std::string(kBundle), hash.toText());
    EXPECT_EQ(available(Source::LocalCache | Source::Reference), Source::LocalCache);

    const Outcome cached = load(f);
    ASSERT_EQ(cached.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(cached.data->Source, Source::LocalCache);
    EXPECT_EQ(cached.modelTag(), "server");
}

TEST(ArticlePrefabAssetLoader, ArticleWithoutInfoFailsOnceAtOnce) {
    ArticleLoadingFixture f;
    int errors = 0;
    f.assets->LoadArticleAsync(
        EArticle::LampSvelmo, nullptr,
        [&](ArticlePrefabAssetLoader&, const ArticlePrefabAssetLoader::DataPtr& data) {
            ++errors;
            EXPECT_EQ(data->Article, EArticle::LampSvelmo);
            EXPECT_EQ(data->AssetBundleName, "");
        });
    EXPECT_EQ(errors, 1) << "called before LoadArticleAsync returns";
    for (int frame = 0; frame < 5; ++frame) {
        f.step();
    }
    EXPECT_EQ(errors, 1) << "and not again";
}

TEST(ArticlePrefabAssetLoader, SceneFieldsNameTheBuiltInTemplatesInAPackage) {
    ArticleLoadingFixture f;
    const std::vector<std::uint8_t> package = tablePackage("built into the app");
    f.env.temp.write("shipped/resources/packages/tablearvelund.glb", bodyOf(package));
    const std::unique_ptr<engine::ObjectTemplate> scene = engine::ObjectTemplate::fromText(
        f.world, R"({"name": "Loaders", "components": [{"type": "ArticlePrefabAssetLoader",
            "fields": {
                "_sourceLimit": 3, "LocalLoadingAsync": false,
                "_articlePrefabAssetLoaderInfoItems": [{
                    "_article": "TableArvelund", "_sAssetBundleName": "tablearvelund.glb",
                    "_sAssetName": "TableArvelund", "_sAssetNameData": "TableArvelundData",
                    "_goPrefabLocal": {"package": "resources/packages/tablearvelund.glb",
                                       "template": "TableArvelund"},
                    "_goPrefabDataLocal": {"package": "resources/packages/tablearvelund.glb",
                                           "template": "TableArvelundData"}}]}}]})",
        "Loaders");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(f.env.log.count(LogLevel::Error), 0) << f.env.log.dump();
    engine::SceneObject* loaders = engine::instantiate(*scene);
    ASSERT_NE(loaders, nullptr);
    f.assets = loaders->getComponent<ArticlePrefabAssetLoader>();
    ASSERT_NE(f.assets, nullptr);
    EXPECT_EQ(f.assets->SourceLimit(), Source::Local | Source::Reference);
    EXPECT_EQ(f.assets->GetArticleAvailableSource(EArticle::TableArvelund), Source::Local);

    // No shipped package file: the built-in templates are the package's.
    const Outcome outcome = load(f);
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(outcome.data->Source, Source::Reference);
    EXPECT_EQ(outcome.modelTag(), "built into the app");
    EXPECT_NE(outcome.data->PrefabData->root(), nullptr);
}
