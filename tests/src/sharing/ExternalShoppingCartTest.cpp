#include "sharing/ExternalShoppingCart.h"

#include "TestHttpServer.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/Instance/ArticleInstanceConfigWalk.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/platform/Json.h"
#include "sharing/URLFunctions.h"
#include "src/sharing/SharingFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

using namespace Brenvik::Sharing;
using Brenvik::BFileIO::URIBuilder;
using Brenvik::Zelvar::ArticleInstance;

namespace {

// The fixed dining table (configuration id 1101) in its default state, and a cart for it.
struct CartScene {
    sharingtest::Instance table{sharingtest::LoadArticle("TableArvelund")};
    ExternalShoppingCart* cart = nullptr;
    sharingtest::RecordingOpener browser;
    std::optional<ExternalCommunicationResult> result;
    int successes = 0;

    explicit CartScene(const std::string& cartURL = {}) {
        cart = &table.world.createObject("cart").addComponent<ExternalShoppingCart>();
        cart->_mode = EExternalShoppingCartMode::ExternalURL;
        cart->_uriBuilder =
            URIBuilder(URIBuilder::EURIProtocol::None, URIBuilder::EPath::AbsolutePath, cartURL);
        cart->_fRequestTimeoutSeconds = 1.0f;
        cart->_onSuccessGlobal.addListener([this] { ++successes; });
    }
    std::string Options() const { return table.instance->ArticleSKUExtendedSorted().SKUOptions(); }
    // Adds the table to the cart and waits for the outcome.
    bool AddAndWait() {
        result.reset();
        cart->AddToCart(
            table.instance,
            [this](ExternalShoppingCart*, const ExternalCommunicationResult& r) { result = r; });
        return sharingtest::StepUntil(table.world, [this] { return result.has_value(); });
    }
};

std::vector<std::uint8_t> FromBase64(std::string_view text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<std::uint8_t> bytes;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const std::size_t value = alphabet.find(c);
        if (value == std::string::npos) {
            continue; // padding
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
        }
    }
    return bytes;
}

// The picture a data URL carries: a JPEG of the size asked for, not one flat colour.
void ExpectThumbnail(const std::string& dataURL, int width, int height) {
    const std::string prefix = "data:image/jpeg;base64,";
    ASSERT_EQ(dataURL.substr(0, prefix.size()), prefix);
    std::string why;
    const auto picture = engine::decodeImage(FromBase64(dataURL.substr(prefix.size())), &why);
    ASSERT_TRUE(picture) << why;
    EXPECT_EQ(picture->width, width);
    EXPECT_EQ(picture->height, height);
    const std::uint8_t* corner = picture->pixel(2, 2);
    const std::uint8_t* middle = picture->pixel(width / 2, height / 2);
    EXPECT_GT(corner[0], 200) << "the light background around the article";
    EXPECT_GT(middle[0], middle[2] + 40) << "the orange article in the middle";
}

// The next run opens the link: the hand-over reads it and a new instance takes the same SKU.
void ExpectLinkReopens(const std::string& link, const ArticleInstance& shown) {
    const auto parsed = URLFunctions::ParseLink(link);
    ASSERT_TRUE(parsed) << link;
    engine::World world;
    auto& parser = world.createObject("parser")
                       .addComponent<Brenvik::Zelvar::ArticleInstanceConfigurationJSONParser>();
    parser._articleStringToArticle = {
        {"arv-", Brenvik::Zelvar::ArticlePrefab::EArticle::TableArvelund}};
    auto& spawnInfo = world.createObject("spawn")
                          .addComponent<Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnInfo>();
    spawnInfo._articleInstanceConfigurationParser = &parser;
    spawnInfo.SetArticleInstanceConfiguration(URLFunctions::InstanceConfigurationJSON(*parsed));
    EXPECT_EQ(spawnInfo.Article(), Brenvik::Zelvar::ArticlePrefab::EArticle::TableArvelund);
    ASSERT_TRUE(spawnInfo.GetArticleSKU()) << link;
    sharingtest::Instance next(sharingtest::LoadArticle("TableArvelund"));
    next.instance->SetArticleSKU(spawnInfo.GetArticleSKU()->DeepCopy());
    EXPECT_EQ(next.instance->ArticleSKU().SKU(), shown.ArticleSKU().SKU()) << link;
}

// Another configuration than the default, so that the link has to carry it.
void ChooseAnotherConfiguration(ArticleInstance& instance) {
    std::vector<Brenvik::Zelvar::ArticleSKU> accepted;
    Brenvik::Zelvar::ArticleInstanceConfigWalk::Callbacks callbacks;
    callbacks.onArticleSKUSet = [&](const Brenvik::Zelvar::ArticleSKU& sku) {
        if (accepted.size() < 5) {
            accepted.push_back(sku);
        }
    };
    ASSERT_TRUE(Brenvik::Zelvar::ArticleInstanceConfigWalk::Walk(instance, callbacks));
    const std::string before = instance.ArticleSKU().SKU();
    for (const auto& sku : accepted) {
        if (sku.SKU() != before) {
            ASSERT_TRUE(instance.SetArticleSKU(sku.DeepCopy()));
            return;
        }
    }
    FAIL() << "the article has a single configuration";
}

TEST(ExternalShoppingCart, ValidatesWithTheShopThenOpensItsCartPage) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer shop;
    shop.setRoute("/en/cart", TestHttpResponse(""));
    CartScene scene(shop.url("/{0}/cart"));
    ASSERT_TRUE(scene.AddAndWait());
    EXPECT_EQ(scene.result->Code, 0);
    EXPECT_EQ(scene.result->Message, "Success");
    EXPECT_EQ(scene.successes, 1);

    const std::string options = scene.Options();
    ASSERT_EQ(shop.requests().size(), 1u);
    const TestHttpRequest request = shop.requests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, "/en/cart");
    EXPECT_EQ(request.query, "prodId=1101&sku=" + options + "&redirect=0");
    EXPECT_EQ(request.body, "") << "without picture and link the request is as it always was";
    EXPECT_EQ(request.header("authorization"), "");
    EXPECT_EQ(scene.browser.opened, std::vector<std::string>{shop.url(
                                        "/en/cart?prodId=1101&sku=" + options + "&redirect=1")});
}

TEST(ExternalShoppingCart, WithAuthenticationPostsTheFormAndTheBasicHeader) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer shop;
    shop.setRoute("/cart", TestHttpResponse("{\"ok\": true}"));
    CartScene scene(shop.url("/cart"));
    scene.cart->_bUseAuth = true;
    scene.cart->_sAuth = "shopuser:s3cret";
    ASSERT_TRUE(scene.AddAndWait());
    EXPECT_EQ(scene.result->Code, 0) << scene.result->Message;
    const TestHttpRequest request = shop.requests().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "name=pass");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.header("authorization"), "Basic c2hvcHVzZXI6czNjcmV0");
    EXPECT_EQ(request.query, "prodId=1101&sku=" + scene.Options() + "&redirect=0");
    EXPECT_FALSE(scene.table.log.contains(engine::LogLevel::Info, "s3cret"));
    EXPECT_FALSE(scene.table.log.contains(engine::LogLevel::Error, "s3cret"));
}

// For a shop that takes them: the picture the view shows and the link that reopens exactly this
// configuration, as form fields next to the same query (and with the credential's header).
TEST(ExternalShoppingCart, CarriesTheThumbnailAndTheLinkWhenTheShopTakesThem) {
    TEST_HTTP_SERVER_OR_SKIP();
    sharingtest::InstalledRenderer gpu;
    if (!gpu.renderer) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu.why;
    }
    TestHttpServer shop;
    shop.setRoute("/cart", TestHttpResponse(""));
    CartScene scene(shop.url("/cart"));
    sharingtest::AddViewOfTheArticle(scene.table.world);
    ChooseAnotherConfiguration(*scene.table.instance);
    scene.cart->_bSendThumbnail = true;
    scene.cart->_bSendLink = true;
    scene.cart->_iThumbnailWidth = 200;
    scene.cart->_iThumbnailHeight = 150;
    auto page = std::make_shared<sharingtest::StandInPage>();
    engine::setHostPage(page);
    const bool done = scene.AddAndWait();
    engine::setHostPage(nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(scene.result->Code, 0) << scene.result->Message << scene.table.log.dump();

    ASSERT_EQ(shop.requests().size(), 1u);
    const TestHttpRequest request = shop.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.query, "prodId=1101&sku=" + scene.Options() + "&redirect=0");
    ASSERT_TRUE(request.form.count("thumbnail") && request.form.count("link")) << request.body;
    ExpectThumbnail(request.form.at("thumbnail"), 200, 150);
    const std::string link = request.form.at("link");
    EXPECT_EQ(link.rfind("https://share.example.invalid/arvelund", 0), 0u) << link;
    ExpectLinkReopens(link, *scene.table.instance);

    // The embedding page hears the same.
    ASSERT_EQ(page->events.size(), 1u);
    const engine::JsonParseResult detail = engine::parseJson(page->events[0].second);
    EXPECT_EQ(detail.tree.value("link", ""), link);
    EXPECT_EQ(detail.tree.value("thumbnail", ""), request.form.at("thumbnail"));

    // With the credential the fields are the body; no stand-in field is added.
    scene.cart->_bUseAuth = true;
    scene.cart->_sAuth = "shopuser:s3cret";
    ASSERT_TRUE(scene.AddAndWait());
    const TestHttpRequest withAuth = shop.requests().at(1);
    EXPECT_EQ(withAuth.header("authorization"), "Basic c2hvcHVzZXI6czNjcmV0");
    EXPECT_EQ(withAuth.form.count("name"), 0u);
    EXPECT_EQ(withAuth.form.at("link"), link);
}

// The host page's cart function gets link and picture after its three arguments; what cannot be
// made is left out with a warning, and the article still goes to the cart.
TEST(ExternalShoppingCart, ThePageGetsLinkAndPictureAndTheCartGoesOnWithoutWhatCannotBeMade) {
    CartScene scene;
    scene.cart->_mode = EExternalShoppingCartMode::ExternalCall;
    scene.cart->_bSendThumbnail = true;
    scene.cart->_bSendLink = true;
    scene.cart->_sLinkBase = "https://links.example.invalid/c";
    auto page = std::make_shared<sharingtest::StandInPage>();
    page->answers["cartAdd"] = "";
    engine::setHostPage(page);
    engine::setCameraImageRenderer({}); // nothing can draw
    const bool done = scene.AddAndWait();
    engine::setHostPage(nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(scene.result->Code, 0);
    ASSERT_EQ(page->calls.size(), 1u);
    const std::vector<std::string>& arguments = page->calls[0].second;
    ASSERT_EQ(arguments.size(), 5u);
    EXPECT_EQ(arguments[2], "0");
    EXPECT_EQ(arguments[3].rfind("https://links.example.invalid/c?", 0), 0u) << arguments[3];
    ExpectLinkReopens(arguments[3], *scene.table.instance);
    EXPECT_EQ(arguments[4], "");
    EXPECT_TRUE(
        scene.table.log.contains(engine::LogLevel::Warning, "The cart goes without the thumbnail"));
    ASSERT_EQ(page->events.size(), 1u);
    EXPECT_EQ(engine::parseJson(page->events[0].second).tree.count("thumbnail"), 0u);
}

TEST(ExternalShoppingCart, TheCredentialIsNotSentInTheClearToAnotherHost) {
    CartScene scene("http://shop.example.invalid/cart");
    scene.cart->_bUseAuth = true;
    scene.cart->_sAuth = "shopuser:s3cret";
    ASSERT_TRUE(scene.AddAndWait());
    EXPECT_EQ(scene.result->Code, 2);
    EXPECT_NE(scene.result->Message.find("unencrypted"), std::string::npos);
    EXPECT_TRUE(scene.browser.opened.empty());
}

// Every failure is a result with a message, the browser stays closed, and the article stays as
// it was for another try.
TEST(ExternalShoppingCart, FailuresComeBackAsResultsAndOpenNothing) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer shop;
    shop.setRoute("/broken", TestHttpResponse("oops", 500));
    shop.setRoute("/slow", TestHttpResponse("").delayedBy(5000));
    shop.setRoute("/unknown", TestHttpResponse(R"({"error": "Produkt 1101 unbekannt"})"));
    shop.setRoute("/text", TestHttpResponse("<p>Our errorless oak table</p>"));
    struct Case {
        std::string url;
        int code;
        std::string message; // contained in the result's message
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/cart", 2, ""},
        {shop.url("/broken"), 2, "500"},
        {shop.url("/slow"), 2, ""},
        {shop.url("/unknown"), 3, "Produkt 1101 unbekannt"},
        {shop.url("/text"), 3, ""},
    };
    for (const Case& c : cases) {
        CartScene scene(c.url);
        const std::string before = scene.table.instance->ArticleSKU().SKU();
        ASSERT_TRUE(scene.AddAndWait()) << c.url;
        EXPECT_EQ(scene.result->Code, c.code) << c.url << ": " << scene.result->Message;
        EXPECT_TRUE(scene.result->HasError());
        if (c.code == 2) {
            EXPECT_FALSE(scene.result->Message.empty()) << c.url;
        }
        EXPECT_NE(scene.result->Message.find(c.message), std::string::npos) << c.url;
        EXPECT_TRUE(scene.browser.opened.empty()) << c.url;
        EXPECT_EQ(scene.successes, 0);
        EXPECT_EQ(scene.table.instance->ArticleSKU().SKU(), before);
    }
}

TEST(ExternalShoppingCart, QueryValuesCannotAddParameters) {
    EXPECT_EQ(
        ExternalShoppingCart::QueryText({{"prodId", "12"}, {"sku", "A_B"}, {"redirect", "0"}}),
        "?prodId=12&sku=A_B&redirect=0");
    EXPECT_EQ(ExternalShoppingCart::QueryText({{"sku", "A&prodId=99#x y"}}),
              "?sku=A%26prodId%3D99%23x%20y");
}

TEST(ExternalShoppingCart, TheOtherModes) {
    CartScene scene;
    // No article.
    scene.cart->AddToCart(nullptr, [&](ExternalShoppingCart*,
                                       const ExternalCommunicationResult& r) { scene.result = r; });
    ASSERT_TRUE(scene.result);
    EXPECT_EQ(scene.result->Code, 3);
    EXPECT_EQ(scene.result->Message, "Kein Artikel angegeben.");

    // The host page's cart function, with the SKU options, the configuration id and "0".
    scene.cart->_mode = EExternalShoppingCartMode::ExternalCall;
    auto page = std::make_shared<sharingtest::StandInPage>();
    page->answers["cartAdd"] = "";
    engine::setHostPage(page);
    ASSERT_TRUE(scene.AddAndWait());
    EXPECT_EQ(scene.result->Code, 0);
    ASSERT_EQ(page->calls.size(), 1u);
    EXPECT_EQ(page->calls[0].first, "cartAdd");
    EXPECT_EQ(page->calls[0].second, (std::vector<std::string>{scene.Options(), "1101", "0"}));
    ASSERT_EQ(page->events.size(), 1u); // the embedding page hears of it
    EXPECT_EQ(page->events[0].first, "cart");
    EXPECT_EQ(page->events[0].second, "{\"sku\":\"" + scene.Options() + "\",\"id\":\"1101\"}");
    EXPECT_EQ(scene.successes, 1);
    // Without a page the hand-over did not happen, and says so.
    engine::setHostPage(nullptr);
    ASSERT_TRUE(scene.AddAndWait());
    EXPECT_EQ(scene.result->Code, 1);
    EXPECT_EQ(scene.successes, 1);

    // The article's own shop address.
    scene.cart->_mode = EExternalShoppingCartMode::SimpleURL;
    ASSERT_TRUE(scene.AddAndWait());
    EXPECT_EQ(scene.result->Code, 0);
    ASSERT_EQ(scene.browser.opened.size(), 1u);
    EXPECT_EQ(scene.browser.opened[0], *scene.table.instance->ShopURL());
    EXPECT_EQ(scene.successes, 1);

    scene.cart->_mode = EExternalShoppingCartMode::DebugOnly;
    ASSERT_TRUE(scene.AddAndWait());
    EXPECT_EQ(scene.result->Code, 0);
    EXPECT_TRUE(scene.table.log.contains(engine::LogLevel::Info,
                                         "[ExternalShoppingCart.AddToCartDebugOnly]"));

    // Unset: nothing happens.
    scene.cart->_mode = EExternalShoppingCartMode::Unset;
    scene.result.reset();
    scene.cart->AddToCart(
        scene.table.instance,
        [&](ExternalShoppingCart*, const ExternalCommunicationResult& r) { scene.result = r; });
    EXPECT_FALSE(scene.result);
}

} // namespace
