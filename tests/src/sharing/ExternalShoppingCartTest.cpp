#include "sharing/ExternalShoppingCart.h"

#include "TestHttpServer.h"
#include "ar/Selection/GetSceneObject.h"
#include "src/sharing/SharingFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace Brenvik::Sharing;
using Brenvik::BFileIO::URIBuilder;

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
