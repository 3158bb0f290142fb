#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "engine/core/SceneObject.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/platform/HostPage.h"
#include "engine/platform/Json.h"
#include "sharing/ExternalSharing.h"
#include "sharing/WebGLArticleConfigurationCom.h"
#include "src/sharing/SharingFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Brenvik::Sharing;
using Brenvik::Zelvar::ArticleInstanceConfigurationJSONParser;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnInfo;
using Brenvik::Zelvar::ArticlePrefab::EArticle;

namespace {

// The dining table shown, with the spawn info and its parser, the bridge and a stand-in page.
struct BridgeScene {
    sharingtest::Instance table{sharingtest::LoadArticle("TableArvelund")};
    std::shared_ptr<sharingtest::StandInPage> page = std::make_shared<sharingtest::StandInPage>();
    ArticlePrefabSpawnInfo* spawnInfo = nullptr;
    WebGLArticleConfigurationCom* com = nullptr;
    int displayScenes = 0;
    int selectScenes = 0;

    explicit BridgeScene(bool withPage = true) {
        if (withPage) {
            engine::setHostPage(page);
        }
        table.instance->Article = EArticle::TableArvelund;
        engine::SceneObject& handOver = table.world.createObject("handOver");
        auto& parser = handOver.addComponent<ArticleInstanceConfigurationJSONParser>();
        parser._articleStringToArticle.emplace_back("arv-", EArticle::TableArvelund);
        parser._articleStringToArticle.emplace_back("kst-", EArticle::ChairKestrup);
        spawnInfo = &handOver.addComponent<ArticlePrefabSpawnInfo>();
        spawnInfo->_articleInstanceConfigurationParser = &parser;
        com = &table.world.createObject("PageCom").addComponent<WebGLArticleConfigurationCom>();
        com->_onArticleDisplayScene.addListener([this] { ++displayScenes; });
        com->_onArticleSelectScene.addListener([this] { ++selectScenes; });
    }
    ~BridgeScene() { engine::setHostPage(nullptr); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            table.world.step(1.0f / 60.0f);
        }
    }
    std::string Sku() const { return table.instance->ArticleSKU().SKU(); }
};

} // namespace

TEST(HostPageBridge, RepliesAreCleanedAsThePageHandsThemOver) {
    struct Case {
        std::string raw;
        std::optional<std::string> clean;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt},
        {"\"\"", std::nullopt},     // two quotes: no reply
        {"abc", std::nullopt},      // shorter than 4
        {"{\"a\":1}", "{\"a\":1}"}, // plain JSON stays
        {R"("{\"sku\":\"ARV-F\"}")", R"({"sku":"ARV-F"})"},
        {R"(x\"y)", R"(x"y)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebGLArticleConfigurationCom::CleanReply(c.raw), c.clean) << c.raw;
    }
}

TEST(HostPageBridge, TheStartShowsThePagesArticleOrTheSelection) {
    {
        BridgeScene scene;
        const std::string configuration =
            WebGLArticleConfigurationCom::InstanceConfigurationJSON(*scene.table.instance);
        // As the page hands it over: quoted, inner quotes escaped.
        std::string quoted = "\"";
        for (char c : configuration) {
            quoted += c == '"' ? std::string("\\\"") : std::string(1, c);
        }
        scene.page->answers["getOptionSKUs"] = quoted + "\"";
        scene.Frames(3);
        EXPECT_EQ(scene.displayScenes, 1);
        EXPECT_EQ(scene.selectScenes, 0);
        ASSERT_TRUE(scene.spawnInfo->HasArticleSKU());
        EXPECT_EQ(scene.spawnInfo->Article(), EArticle::TableArvelund);
        EXPECT_EQ(scene.spawnInfo->GetArticleSKU()->SKU(), scene.Sku());
        EXPECT_TRUE(scene.table.log.contains(
            engine::LogLevel::Info, "[WebGLArticleConfigurationCom.RequestOptionSKUs] args: \""));
    }
    for (const bool withPage : {true, false}) {
        BridgeScene scene(withPage); // a page without the function, and no page at all
        scene.Frames(3);
        EXPECT_EQ(scene.displayScenes, 0) << withPage;
        EXPECT_EQ(scene.selectScenes, 1) << withPage;
        EXPECT_FALSE(scene.spawnInfo->HasArticleSKU());
    }
}

TEST(HostPageBridge, ArgumentsReachThePageAsDataAndAnswersOnlyRegisteredReceivers) {
    BridgeScene scene;
    scene.Frames(2);
    scene.page->answerLater = true;
    scene.page->answers["getConfigOptions"] = R"("{\"articles\":[]}")";
    const std::string hostile = R"(x'), alert("1"); (</script>)";
    scene.com->RequestJSON(hostile);
    ASSERT_FALSE(scene.page->calls.empty());
    EXPECT_EQ(scene.page->calls.back().first, "getConfigOptions");
    EXPECT_EQ(scene.page->calls.back().second, std::vector<std::string>{hostile});
    EXPECT_FALSE(scene.spawnInfo->ArticlePrefabConfigurationData()); // the answer comes later
    for (auto& answer : scene.page->pending) {
        answer();
    }
    EXPECT_EQ(scene.spawnInfo->ArticlePrefabConfigurationData(), R"({"articles":[]})");

    // An answer meant for a receiver that nobody registered goes nowhere.
    scene.com->RequestExternal("Eval", "getConfigOptions", std::nullopt, "window");
    for (auto& answer : scene.page->pending) {
        answer();
    }
    EXPECT_TRUE(scene.table.log.contains(engine::LogLevel::Warning,
                                         "window.Eval has no receiver and is dropped"));
    const engine::PageDelivery huge = engine::deliverPageMessage(
        "PageCom", "RequestJSONReply", std::string(engine::kMaxPageTextBytes + 1, 'x'));
    EXPECT_FALSE(huge.delivered);
    EXPECT_TRUE(scene.table.log.contains(engine::LogLevel::Warning, "is refused"));
}

TEST(HostPageBridge, ThePageSetsAndReadsTheConfigurationAndHearsOfChanges) {
    BridgeScene scene;
    scene.Frames(12); // the bridge finds and follows the shown article
    const std::string before = scene.Sku();

    // The page reads the configuration, changes one option and sets it back.
    const engine::PageDelivery read = engine::deliverPageMessage("PageCom", "GetConfiguration", "");
    ASSERT_TRUE(read.delivered);
    ASSERT_TRUE(read.answer);
    const std::string current = *read.answer;
    EXPECT_NE(current.find("\"article\":\"TableArvelund\""), std::string::npos) << current;

    // Another option of the first group that has more than one.
    std::string group, other;
    for (const auto& option : scene.table.instance->ArticleInstanceOptions()) {
        const auto offered = option->ConfigurationOptionsAvailable();
        if (offered.size() > 1 && option->SKU()) {
            group = option->ID();
            other = *(offered[0]->SKU() == option->SKU() ? offered[1] : offered[0])->SKU();
            break;
        }
    }
    ASSERT_FALSE(group.empty());
    const std::string key = "\"" + group + "\":[{\"sku\":\"";
    std::string changed = current;
    const std::size_t at = changed.find(key);
    ASSERT_NE(at, std::string::npos) << changed;
    const std::size_t valueStart = at + key.size();
    changed.replace(valueStart, changed.find('"', valueStart) - valueStart, other);

    engine::deliverPageMessage("PageCom", "SetConfiguration", changed);
    EXPECT_NE(scene.Sku(), before);
    scene.Frames(2);
    ASSERT_EQ(scene.page->events.size(), 1u);
    EXPECT_EQ(scene.page->events[0].first, "change");
    EXPECT_EQ(scene.page->events[0].second,
              *engine::deliverPageMessage("PageCom", "GetConfiguration", "").answer);
    EXPECT_EQ(scene.displayScenes, 0); // the same article changes in place

    // Nothing is lost on bad input: the configuration stays, one line says why.
    const std::string after = scene.Sku();
    for (const std::string bad : {"{\"sku\": ", "[1,2]", "\"text\""}) {
        engine::deliverPageMessage("PageCom", "SetConfiguration", bad);
        EXPECT_EQ(scene.Sku(), after) << bad;
    }
    scene.Frames(2);
    EXPECT_TRUE(scene.table.log.contains(engine::LogLevel::Warning, "is not a JSON object"));
    EXPECT_EQ(scene.page->events.size(), 1u);

    // Another article is handed to whoever shows articles, and to the display scene.
    std::optional<std::pair<EArticle, std::string>> requested;
    scene.com->ArticleRequested.addListener(
        [&](EArticle article, const Brenvik::Zelvar::ArticleSKU& sku) {
            requested.emplace(article, sku.SKU());
        });
    engine::deliverPageMessage("PageCom", "SetConfiguration",
                               R"({"sku": "KST-A", "options": {"matSeat": [{"sku": "OAK"}]}})");
    ASSERT_TRUE(requested);
    EXPECT_EQ(requested->first, EArticle::ChairKestrup);
    EXPECT_EQ(requested->second, "KST-A-OAK");
    EXPECT_EQ(scene.displayScenes, 1);
    EXPECT_EQ(scene.Sku(), after);
}

// The page puts the shown article into the cart and asks for its sheet; what cannot be done
// comes back as an error event with the cause.
TEST(HostPageBridge, ThePageAddsTheShownArticleToTheCartAndAsksForItsSheet) {
    BridgeScene scene;
    scene.Frames(12);
    engine::deliverPageMessage("PageCom", "AddToCart", "");
    ASSERT_EQ(scene.page->events.size(), 1u);
    EXPECT_EQ(scene.page->events[0].first, "cartError");
    EXPECT_NE(scene.page->events[0].second.find("no cart"), std::string::npos);

    auto& cart = scene.table.world.createObject("Cart").addComponent<ExternalShoppingCart>();
    cart._mode = EExternalShoppingCartMode::ExternalCall;
    scene.com->_cart = &cart;
    scene.page->answers["cartAdd"] = "";
    engine::deliverPageMessage("PageCom", "AddToCart", "");
    ASSERT_EQ(scene.page->calls.back().first, "cartAdd");
    EXPECT_EQ(scene.page->calls.back().second[0],
              scene.table.instance->ArticleSKUExtendedSorted().SKUOptions());
    EXPECT_EQ(scene.page->events.back().first, "cart");

    engine::setCameraImageRenderer({}); // nothing can draw the sheet's picture
    engine::deliverPageMessage("PageCom", "DownloadSheet", "");
    EXPECT_EQ(scene.page->events.back().first, "sheetError");
    const engine::JsonParseResult detail = engine::parseJson(scene.page->events.back().second);
    EXPECT_FALSE(detail.tree.value("message", "").empty()) << scene.page->events.back().second;
}

TEST(ExternalSharing, TheItemsArgumentsGoToThePagesFunctionInOrder) {
    BridgeScene scene;
    auto& sharing = scene.table.world.createObject("share").addComponent<ExternalSharing>();
    using Kind = EExternalSharingArgument;
    ExternalSharing::ExternalSharingItem item;
    item._platform = EExternalSharingPlatform::Moodboard;
    item._sFunctionName = "shareMoodboard";
    for (const Kind kind : {Kind::SKUOptions, Kind::Custom, Kind::SKU, Kind::SKUConfiguration,
                            Kind::ConfigurationID}) {
        item._arguments.emplace_back(kind, kind == Kind::Custom ? "x" : "ignored");
    }
    sharing._items.push_back(std::move(item));
    int done = 0;
    sharing._items[0]._onDone.addListener([&] { ++done; });
    scene.page->answers["shareMoodboard"] = "";

    const auto reference = scene.table.instance->ArticleSKUExtendedSorted();
    sharing.ShareExternalJavascript(scene.table.instance, EExternalSharingPlatform::Moodboard);
    ASSERT_EQ(scene.page->calls.size(), 1u);
    EXPECT_EQ(scene.page->calls[0].first, "shareMoodboard");
    EXPECT_EQ(scene.page->calls[0].second,
              (std::vector<std::string>{reference.SKUOptions(), "x", reference.SKU(),
                                        *reference.SKUConfiguration(), "1101"}));
    EXPECT_EQ(done, 1);

    // No item for the platform, or no article: nothing is called.
    sharing.ShareExternalJavascript(scene.table.instance, EExternalSharingPlatform::Facebook);
    sharing.ShareMoodboard(); // nothing selected
    EXPECT_EQ(scene.page->calls.size(), 1u);
    EXPECT_EQ(done, 1);
}
