// What only the custom documents do: their address is a pattern. What both kinds share is in
// ArticlePrefabConfigurationDocumentLoaderTest.cpp.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"

#include "src/Zelvar/ArticlePrefab/Loading/ConfigurationDocumentFixture.h"

#include <gtest/gtest.h>
#include <string>

using namespace documentloading;
using CustomLoader = ArticlePrefabConfigurationCustomLoader;

TEST(ArticlePrefabConfigurationCustomLoader, AddressPatterns) {
    EXPECT_EQ(CustomLoader::FormatURL("https://c.example/{0}/{0}.json", "sofa"),
              "https://c.example/sofa/sofa.json");
    EXPECT_EQ(CustomLoader::FormatURL("https://c.example/all.json", "sofa"),
              "https://c.example/all.json");
}

TEST(ArticlePrefabConfigurationCustomLoader, APatternWithoutPlaceholderServesEveryArticle) {
    TEST_HTTP_SERVER_OR_SKIP();
    DocumentLoaderFixture<CustomKind> f;
    TestHttpServer server;
    server.setRoute("/same.json", TestHttpResponse(CustomKind::document("server")));
    f.loader->SetURI(server.url("/same.json"));
    f.loader->SetSourceLimit(Source::Online);
    ASSERT_EQ(f.load(EArticle::SofaTavnesby).loaded, 1) << f.env.log.dump();
    ASSERT_EQ(f.load(EArticle::ShelfOstravik).loaded, 1) << f.env.log.dump();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const TestHttpRequest& request : requests) {
        EXPECT_EQ(request.path, "/same.json");
    }
}
