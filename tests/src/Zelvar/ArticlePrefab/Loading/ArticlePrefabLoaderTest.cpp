// The article loader: three part loads joined into one ArticlePrefab, requests for a running
// load merged, and any failing part failing the whole article.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.h"

#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "src/Zelvar/ArticlePrefab/Loading/ArticleLoadingFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace articleloading;
using engine::LogLevel;

namespace {

struct Calls {
    std::vector<std::string> order;
    std::vector<ArticlePrefabLoadRequestResult> results;

    DelegateArticlePrefabLoadRequestResultArgument record(std::string what) {
        return [this, what](ArticlePrefabLoader&, const ArticlePrefabLoadRequestResult& result) {
            order.push_back(what);
            results.push_back(result);
        };
    }
};

} // namespace

TEST(ArticlePrefabLoader, RequestsDuringALoadShareItsOneArticlePrefab) {
    ArticleLoadingFixture f;
    f.shipPackage(tablePackage());
    Calls calls;
    f.loader->LoadArticleAsync(EArticle::TableArvelund, calls.record("first"),
                               calls.record("first failed"));
    f.loader->LoadArticleAsync(EArticle::TableArvelund, calls.record("second"),
                               calls.record("second failed"));
    EXPECT_EQ(f.loader->LoadRequests().size(), 1u);

    ASSERT_TRUE(f.runUntil([&] { return calls.order.size() == 2; })) << f.env.log.dump();
    EXPECT_EQ(calls.order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(f.modelLoads(), 1);
    EXPECT_TRUE(f.loader->LoadRequests().empty());
    const ArticlePrefabLoadRequestResult result = calls.results.front();
    ASSERT_NE(result.ArticlePrefab, nullptr);
    EXPECT_EQ(calls.results.back().ArticlePrefab, result.ArticlePrefab);
    EXPECT_EQ(result.Article, EArticle::TableArvelund);
    EXPECT_EQ(result.Source, Source::Reference) << "the stalest part: the built-in documents";
    EXPECT_EQ(result.ArticlePrefab->ArticlePrefabObject()->tag(), "package");
    EXPECT_NE(result.ArticlePrefab->ArticlePrefabDataObject().get(), nullptr);
    ASSERT_NE(result.ArticlePrefab->ArticleConfigurationGroup(), nullptr);
    EXPECT_EQ(result.ArticlePrefab->ArticleConfigurationGroup()->ArticleConfigurations().size(),
              1u);

    // The loader keeps nothing: the next request loads everything again.
    f.loader->LoadArticleAsync(EArticle::TableArvelund, calls.record("third"), nullptr);
    ASSERT_TRUE(f.runUntil([&] { return calls.order.size() == 3; }));
    EXPECT_EQ(f.modelLoads(), 2);
    EXPECT_NE(calls.results.back().ArticlePrefab, result.ArticlePrefab);
}

TEST(ArticlePrefabLoader, AnyFailingPartFailsTheArticleForEveryCaller) {
    struct Case {
        const char* name;
        std::function<void(ArticleLoadingFixture&)> breakIt;
        const char* logged;
        bool shipPackage = true;
    };
    const Case cases[] = {
        {"no custom configuration",
         [](ArticleLoadingFixture& f) { f.custom->SetSourceLimit(Source::Unset); },
         "[ArticlePrefabLoader] HandleConfigurationCustomDataLoadingError: article: "
         "TableArvelund"},
        {"no configuration",
         [](ArticleLoadingFixture& f) { f.configuration->SetSourceLimit(Source::Unset); },
         "[ArticlePrefabLoader] HandleConfigurationDataLoadingError: article: TableArvelund"},
        {"no model package", [](ArticleLoadingFixture&) {},
         "[ArticlePrefabLoader] HandleAssetBundleLoadingError: article: TableArvelund", false},
        // A document the conversion would refuse is refused before: no id, no price.
        {"configuration that is unusable",
         [](ArticleLoadingFixture& f) {
             f.env.temp.write("shipped/resources/Configs/TableArvelund_en.json",
                              R"({"configurations": [{"sku": "T1"}]})");
         },
         "[ArticlePrefabConfigurationLoader] The built-in text of TableArvelund is unusable: "
         "$.configurations[0].id: expected a 32-bit whole number, found missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArticleLoadingFixture f;
        if (c.shipPackage) {
            f.shipPackage(tablePackage());
        }
        c.breakIt(f);
        Calls calls;
        f.loader->LoadArticleAsync(EArticle::TableArvelund, calls.record("first"),
                                   calls.record("first failed"));
        f.loader->LoadArticleAsync(EArticle::TableArvelund, calls.record("second"),
                                   calls.record("second failed"));
        ASSERT_TRUE(f.runUntil([&] { return calls.order.size() >= 2; })) << f.env.log.dump();
        EXPECT_EQ(calls.order, (std::vector<std::string>{"first failed", "second failed"}));
        for (const auto& result : calls.results) {
            EXPECT_EQ(result.ArticlePrefab, nullptr);
            EXPECT_EQ(result.Article, EArticle::TableArvelund);
        }
        EXPECT_TRUE(f.env.log.contains(LogLevel::Error, c.logged)) << f.env.log.dump();
        EXPECT_TRUE(f.loader->LoadRequests().empty());
    }
}

TEST(ArticlePrefabLoader, AvailableSourceIsTheStalestPartAndClearingReportsTheModelCache) {
    ArticleLoadingFixture f;
    f.setBuiltInTemplates();
    f.assets->SetSourceLimit(Source::Local | Source::Reference);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::TableArvelund), Source::Reference);
    f.custom->SetSourceLimit(Source::Online);
    EXPECT_EQ(f.loader->GetArticleAvailableSource(EArticle::TableArvelund), Source::Unset)
        << "a document only the server has does not count";

    EXPECT_TRUE(f.loader->ClearDownloadCache());
    EXPECT_TRUE(
        f.env.log.contains(LogLevel::Info, "[ArticlePrefabLoader] ClearDownloadCache. Success"));
}

TEST(ArticlePrefabLoader, AnArticleLoadedOnlineAndClearedLogsNoWarningOrError) {
    TEST_HTTP_SERVER_OR_SKIP();
    ArticleLoadingFixture f;
    PackageServer server(tablePackage("server"));
    server.http.setRoute("/cfg/table_en.json", TestHttpResponse(kTableConfiguration));
    server.http.setRoute("/custom/table.json", TestHttpResponse(kTableCustom));
    const Source limit = Source::Online | Source::LocalCache | Source::Reference;
    f.assets->SetURI(server.http.url("/bundles"));
    f.assets->SetSourceLimit(limit);
    f.configuration->SetURI(server.http.url("/cfg"));
    f.configuration->SetSourceLimit(limit);
    f.custom->SetURI(server.http.url("/custom/{0}.json"));
    f.custom->SetSourceLimit(limit);

    Calls calls;
    f.loader->LoadArticleAsync(EArticle::TableArvelund, calls.record("loaded"),
                               calls.record("failed"));
    ASSERT_TRUE(f.runUntil([&] { return !calls.order.empty(); })) << f.env.log.dump();
    ASSERT_EQ(calls.order, std::vector<std::string>{"loaded"}) << f.env.log.dump();
    EXPECT_EQ(calls.results.front().Source, Source::Online);
    EXPECT_TRUE(f.loader->ClearDownloadCache());

    EXPECT_EQ(f.env.log.count(LogLevel::Warning), 0) << f.env.log.dump();
    EXPECT_EQ(f.env.log.count(LogLevel::Error), 0) << f.env.log.dump();
}
