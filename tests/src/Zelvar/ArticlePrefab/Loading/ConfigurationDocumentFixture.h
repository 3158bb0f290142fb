#pragma once
// Shared set-up of the configuration document loader tests: one loader of a kind in a sandboxed
// application environment whose frames the test steps, with one article that has a built-in text
// and one that has none. A kind (ConfigurationKind, CustomKind) names the loader type, its
// articles, their documents, server paths and cache files, and what the kind is expected to do
// where the two differ; typed tests run over both (DocumentKinds).

#include "AppEnvironment.h"
#include "TestHttpServer.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace documentloading {

using namespace Brenvik::Zelvar::ArticlePrefab;
using engine::LogLevel;
using Source = EArticlePrefabSource;

inline Source operator|(Source a, Source b) {
    return static_cast<Source>(static_cast<int>(a) | static_cast<int>(b));
}

// The configuration documents: the lamp has a built-in text (in English only), the chair none.
struct ConfigurationKind {
    using Loader = ArticlePrefabConfigurationLoader;
    static constexpr const char* name = "Configuration";
    static constexpr const char* logName = "[ArticlePrefabConfigurationLoader]";
    static constexpr EArticle withText = EArticle::LampSvelmo;
    static constexpr EArticle withoutText = EArticle::ChairKestrup;
    static constexpr const char* withoutTextURLName = "chair";
    static constexpr const char* withTextCacheName = "LampSvelmo_en.json";
    static constexpr const char* withoutTextCacheName = "ChairKestrup_en.json";
    // The other kind's cache file of the lamp, in the same folder.
    static constexpr const char* otherKindCacheName = "LampSvelmo_custom.json";
    // What the server is asked for: the base address, and per article a path and a query.
    static constexpr const char* base = "/cfg";
    static constexpr const char* withTextPath = "/cfg/lamp_en.json";
    static constexpr const char* withoutTextPath = "/cfg/chair_en.json";
    static constexpr const char* queryPattern = "p=[0-9]{14}";
    // A failed request: logged as an error, then the built-in text even outside the limit.
    static constexpr LogLevel webFailureLevel = LogLevel::Error;
    static constexpr bool fallsBackAfterWebFailure = true;
    static constexpr const char* productNotFound =
        "Load Configuration Data from Web -> Error: product not found";
    static constexpr bool loadsHostPageData = true;
    static constexpr bool tracesWebRequests = true;
    // Configurations with prices and option lists, in a language.
    static constexpr bool PerLanguage = true;

    // The smallest usable document: one configuration with one group of one option.
    static std::string document(const std::string& from) {
        return R"({"configurations":[{"sku":"L1","id":1,"price":10,"optionIds":{"Shade":1},)"
               R"("options":{"Shade":[{"sku":"WHT"}]}}],"from":")" +
               from + R"("})";
    }
    static void setUp(AppEnvironment& env, Loader& loader) {
        env.temp.write("shipped/resources/Configs/LampSvelmo_en.json", document("built-in"));
        Loader::ArticlePrefabConfigurationLoaderInfo lamp;
        lamp._article = EArticle::LampSvelmo;
        lamp._sJSONURL = "lamp";
        lamp._textAssetsJSONLocal = {{"en", "Configs/LampSvelmo_en"}};
        Loader::ArticlePrefabConfigurationLoaderInfo chair;
        chair._article = EArticle::ChairKestrup;
        chair._sJSONURL = "chair";
        loader._articlePrefabConfigurationLoaderInfoItems = {lamp, chair};
    }
    static Source available(const Loader& loader, EArticle article) {
        return loader.GetArticleAvailableSource(article, "en");
    }
    static std::string cacheFile(EArticle article) {
        return Loader::GetLocalCacheConfigurationFilePath(article, "en");
    }
};

// The custom documents: the sofa has a built-in text, the shelf none.
struct CustomKind {
    using Loader = ArticlePrefabConfigurationCustomLoader;
    static constexpr const char* name = "Custom";
    static constexpr const char* logName = "[ArticlePrefabConfigurationCustomLoader]";
    static constexpr EArticle withText = EArticle::SofaTavnesby;
    static constexpr EArticle withoutText = EArticle::ShelfOstravik;
    static constexpr const char* withoutTextURLName = "shelf";
    static constexpr const char* withTextCacheName = "SofaTavnesby_custom.json";
    static constexpr const char* withoutTextCacheName = "ShelfOstravik_custom.json";
    static constexpr const char* otherKindCacheName = "SofaTavnesby_en.json";
    static constexpr const char* base = "/custom/{0}.json";
    static constexpr const char* withTextPath = "/custom/sofa.json";
    static constexpr const char* withoutTextPath = "/custom/shelf.json";
    // No language, no anti-cache query.
    static constexpr const char* queryPattern = "";
    // A failed request: information only, and it ends the web step, nothing more.
    static constexpr LogLevel webFailureLevel = LogLevel::Info;
    static constexpr bool fallsBackAfterWebFailure = false;
    static constexpr const char* productNotFound = "Error: product not found";
    static constexpr bool loadsHostPageData = false;
    static constexpr bool tracesWebRequests = false;
    static constexpr bool PerLanguage = false;

    static std::string document(const std::string& from) {
        return R"({"configurations":[{"sku":"L1","optionGroupsMapping":[{"id":"0",)"
               R"("mapping":"M1"}]}],"from":")" +
               from + R"("})";
    }
    static void setUp(AppEnvironment& env, Loader& loader) {
        env.temp.write("shipped/resources/Custom/SofaTavnesby.json", document("built-in"));
        Loader::ArticlePrefabConfigurationCustomLoaderInfo sofa;
        sofa._article = EArticle::SofaTavnesby;
        sofa._sJSONURL = "sofa";
        sofa._textAssetJSONLocal = "Custom/SofaTavnesby";
        Loader::ArticlePrefabConfigurationCustomLoaderInfo shelf;
        shelf._article = EArticle::ShelfOstravik;
        shelf._sJSONURL = "shelf";
        loader._articlePrefabConfigurationLoaderInfoItems = {sofa, shelf};
    }
    static Source available(const Loader& loader, EArticle article) {
        return loader.GetArticleAvailableSource(article);
    }
    static std::string cacheFile(EArticle article) {
        return Loader::GetLocalCacheConfigurationFilePath(article);
    }
};

using DocumentKinds = testing::Types<ConfigurationKind, CustomKind>;

// A loader of the kind; the world is stepped like the frame loop would.
template <class Kind>
struct DocumentLoaderFixture {
    using Loader = typename Kind::Loader;

    DocumentLoaderFixture() {
        loader = &world.createObject("Loaders").template addComponent<Loader>();
        Kind::setUp(env, *loader);
        loader->_fRequestTimeoutSeconds = 1.0;
    }

    struct Outcome {
        int loaded = 0;
        int errors = 0;
        typename Loader::DataPtr data;
        int framesPending = 0; // frames stepped before the callback came
    };

    Outcome load(EArticle article = Kind::withText) {
        Outcome outcome;
        loader->LoadConfiguartionDataAsync(
            article,
            [&](Loader&, const typename Loader::DataPtr& data) {
                ++outcome.loaded;
                outcome.data = data;
            },
            [&](Loader&, const typename Loader::DataPtr& data) {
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

    // The address of the kind's documents on the server.
    void pointAt(const TestHttpServer& server) {
        loader->SetURI(server.url(Kind::base));
    }
    Source available(EArticle article = Kind::withText) const {
        return Kind::available(*loader, article);
    }
    std::string cacheFile(EArticle article = Kind::withText) const {
        return Kind::cacheFile(article);
    }
    std::string cacheText(EArticle article = Kind::withText) const {
        return engine::files::readText(cacheFile(article)).value;
    }
    // Writes a file into the cache folder, by its name there.
    void writeCache(const std::string& name, const std::string& text) {
        env.temp.write("persistent/LocalCache/" + name, text);
    }

    AppEnvironment env;
    engine::World world;
    Loader* loader = nullptr;
};

} // namespace documentloading
