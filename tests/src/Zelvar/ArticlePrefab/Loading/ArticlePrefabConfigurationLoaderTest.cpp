// What only the configuration documents do: fall back to the built-in text when the server is
// out of reach, and name the language in cache files and addresses. What both kinds share is in
// ArticlePrefabConfigurationDocumentLoaderTest.cpp.

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"

#include "src/Zelvar/ArticlePrefab/Loading/ConfigurationDocumentFixture.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

using namespace documentloading;
using Loader = ArticlePrefabConfigurationLoader;

TEST(ArticlePrefabConfigurationLoader, UnreachableServerLoadsTheBuiltInTextWithoutCachingIt) {
    TEST_HTTP_SERVER_OR_SKIP();
    DocumentLoaderFixture<ConfigurationKind> f;
    f.loader->SetURI("http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/cfg");
    f.loader->SetSourceLimit(Source::Online | Source::Reference);
    const auto outcome = f.load(EArticle::LampSvelmo);
    ASSERT_EQ(outcome.loaded, 1) << f.env.log.dump();
    EXPECT_EQ(outcome.data->Source, Source::Reference);
    EXPECT_TRUE(f.env.log.contains(LogLevel::Info, "Start Loading from Reference"));
    EXPECT_TRUE(f.env.log.contains(LogLevel::Error, "\nURL: http://127.0.0.1:"));
    EXPECT_FALSE(engine::files::exists(f.cacheFile()));
}

TEST(ArticlePrefabConfigurationLoader, Base64OfTheCredential) {
    namespace loading = ConfigurationLoading;
    EXPECT_EQ(loading::Base64(""), "");
    EXPECT_EQ(loading::Base64("f"), "Zg==");
    EXPECT_EQ(loading::Base64("fo"), "Zm8=");
    EXPECT_EQ(loading::Base64("foo"), "Zm9v");
    EXPECT_EQ(loading::Base64("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(loading::Base64("cfg:Tz9$kq"), "Y2ZnOlR6OSRrcQ==");
    EXPECT_EQ(loading::Base64("\xff\xfe"), "//4=");
}

TEST(ArticlePrefabConfigurationLoader, AvailableSourceByLanguageAndAddresses) {
    DocumentLoaderFixture<ConfigurationKind> f;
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
}
