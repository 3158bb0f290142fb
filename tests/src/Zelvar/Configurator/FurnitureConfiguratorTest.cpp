// The configurator controller over a real article instance, with recording screen sides: the
// panels it creates, what a click changes, the refresh of enabled and selected entries, the
// filter-group switch, the language rebuild, the price, and the cache of menu trees.

#include "Zelvar/Configurator/FurnitureConfigurator.h"

#include "../Menu/MenuFixture.h"
#include "BUtilities/Localisation/LocalisationChangeArguments.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "Zelvar/Instance/ArticleInstanceWrapperCustomized.h"
#include "Zelvar/Model/ArticleStringTable.h"
#include "Zelvar/Model/ArticleStringTableBundle.h"
#include "app/Headless/ArticleApply.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/platform/Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using namespace menutest;
using Brenvik::BUtilities::Localisation::LocalisationChangeArguments;
using Brenvik::BUtilities::Localisation::LocalisationLanguage;
using Brenvik::BUtilities::Localisation::LocalisationManager;
using ::testing::ElementsAre;

namespace {

// A scene with the selection tracker, the controller and its screen sides.
struct Scene {
    engine::CapturingLogSink log;
    engine::World world;
    RecordingPanels panels;
    RecordingMainPanel main;
    Brenvik::AR::GetSceneObject* selection = nullptr;
    FurnitureConfigurator* configurator = nullptr;
    std::vector<std::unique_ptr<Instance>> instances;

    explicit Scene(bool preventSingleItemMenus = true) {
        auto& object = world.createObject("configurator");
        selection = &object.addComponent<Brenvik::AR::GetSceneObject>();
        configurator = &object.addComponent<FurnitureConfigurator>();
        configurator->_selectionScript = selection;
        configurator->_preventSingleItemMenus = preventSingleItemMenus;
        configurator->SetUIConfigMenu(&panels);
        configurator->SetUIMainConfigPanel(&main);
        configurator->SetPriceFormatter([](std::int32_t price) { return std::to_string(price); });
        world.step(0.0f);
    }
    ~Scene() { configurator->SetUIConfigMenu(nullptr); }

    Instance& Show(const std::shared_ptr<ArticleConfigurationGroup>& group) {
        instances.push_back(std::make_unique<Instance>(world, group));
        Select(*instances.back());
        return *instances.back();
    }
    void Select(Instance& instance) {
        selection->SetSceneObjectSelected(&instance.instance->sceneObject());
        configurator->StartConfiguration();
    }
    MenuItem* Item(const std::string& name) const {
        for (MenuItem* item : configurator->CurrentMenuItems()) {
            if (item->name == name) {
                return item;
            }
        }
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }
    // A click on the entry's panel, as a user makes it.
    void Click(const std::string& name) {
        const MenuItem* item = Item(name);
        panels.Click(item->menu ? item->menu->id : "", item->id);
    }
    bool Shown(const MenuItem* item) const { return panels.panels.count(item->id) != 0; }
    bool Enabled(const MenuItem* item) const {
        return panels.activeItems.at({item->menu->id, item->id});
    }
    bool Selected(const MenuItem* item) const {
        return panels.selectedItems.at({item->menu->id, item->id});
    }
};

// One configuration: fabrics in two families sharing colour names, and a back.
std::shared_ptr<ArticleConfigurationGroup> Chair(bool withEmptyBack = false) {
    Article a;
    auto fabric = a.Group("matFabric", "Fabric",
                          {{"WRED", "Wool_Red"},
                           {"WBLU", "Wool_Blue"},
                           {"LRED", "Linen_Red"},
                           {"LGRN", "Linen_Green"},
                           {"SWHT", "Silk_White"}});
    auto back = a.Group("geoBack", "Back", {{"HI", "High"}, {"LO", "Low"}});
    if (withEmptyBack) {
        a.Filtered(back, "matFabric.LGRN", {});
    }
    a.Configuration("CH", {fabric, back, a.Group("geoLeg", "Legs", {{"STD", "Standard"}})},
                    499.99f);
    return a.group;
}

TEST(FurnitureConfigurator, ShowsOnePanelPerMenuAndTheCurrentPath) {
    Scene s;
    Instance& chair = s.Show(Chair());
    EXPECT_EQ(chair.SKU(), "CH-WRED-HI-STD");

    // The component menu, the fabric's filter menu, two filter groups (silk has one option and
    // is left out), the back; the legs' single option gets no panel.
    const std::string top = "#Article_Header_Material_2b:_ConfigSelection_menu:_1_menu";
    EXPECT_THAT(s.panels.panelOrder,
                ElementsAre(top, top + ":_matFabric_menu", top + ":_matFabric_menu:_Wool_menu",
                            top + ":_matFabric_menu:_Linen_menu", top + ":_geoBack_menu"));
    EXPECT_THAT(s.panels.panels[top].itemTitles, ElementsAre("Fabric", "Back"));
    EXPECT_EQ(s.panels.panels[top].kind, "list");
    EXPECT_EQ(s.panels.panels[top + ":_matFabric_menu"].title, "#Article_Header_Material_2a");
    EXPECT_EQ(s.panels.panels[top + ":_matFabric_menu:_Wool_menu"].kind, "color");
    EXPECT_TRUE(s.panels.panels[top + ":_geoBack_menu"].dependant);

    EXPECT_TRUE(s.Selected(s.Item("Fabric")));
    EXPECT_TRUE(s.Selected(s.Item("Wool")));
    EXPECT_TRUE(s.panels.shown[top + ":_matFabric_menu:_Wool_menu"]);
    EXPECT_FALSE(s.panels.shown[top + ":_matFabric_menu:_Linen_menu"]);
    EXPECT_FALSE(s.panels.shown[top + ":_geoBack_menu"]) << "not on the open path";
    EXPECT_EQ(s.main.price, "499");
    EXPECT_THAT(s.main.optionNames, ElementsAre("Fabric", "Back", "Legs"));
    EXPECT_THAT(s.main.optionValues, ElementsAre("Wool, Red", "High", "Standard"));

    // Opening the back's panel, then choosing an option there.
    s.Click("Back");
    EXPECT_TRUE(s.panels.shown[top + ":_geoBack_menu"]);
    EXPECT_FALSE(s.panels.shown[top + ":_matFabric_menu"]);
    s.Click("Low");
    EXPECT_EQ(chair.SKU(), "CH-WRED-LO-STD");
    EXPECT_TRUE(s.Selected(s.Item("Low")));
    EXPECT_FALSE(s.Selected(s.Item("High")));
    EXPECT_THAT(s.main.optionValues, ElementsAre("Wool, Red", "Low", "Standard"));
}

TEST(FurnitureConfigurator, WithoutTheSingleItemRuleOnlyEmptyMenusAreLeftOut) {
    Scene s(/*preventSingleItemMenus*/ false);
    s.Show(Chair());
    EXPECT_EQ(s.configurator->MenuExcludeCount(), 0);
    const std::string top = "#Article_Header_Material_2b:_ConfigSelection_menu:_1_menu";
    EXPECT_TRUE(s.panels.panels.count(top + ":_geoLeg_menu"));
    EXPECT_TRUE(s.panels.panels.count(top + ":_matFabric_menu:_Silk_menu"));
    EXPECT_THAT(s.panels.panels[top].itemTitles, ElementsAre("Fabric", "Back", "Legs"));
}

TEST(FurnitureConfigurator, ClicksDuringARefreshAndUnknownIdsChangeNothing) {
    Scene s;
    Instance& chair = s.Show(Chair());
    const MenuItem* blue = s.Item("Blue");
    int echoes = 0;
    // A panel that reports every programmatic selection as a click on another entry.
    s.panels.echo = [&](const std::string&, const std::string&, bool) {
        ++echoes;
        s.panels.Click(blue->menu->id, blue->id);
    };
    s.Click("Low");
    EXPECT_GT(echoes, 0);
    EXPECT_EQ(chair.SKU(), "CH-WRED-LO-STD");

    s.panels.echo = nullptr;
    s.panels.Click("any", "no such item");
    EXPECT_TRUE(s.log.contains(engine::LogLevel::Warning,
                               "WARNING: Unobserved menuItem with id 'no such item clicked!"));
    EXPECT_EQ(chair.SKU(), "CH-WRED-LO-STD");
}

TEST(FurnitureConfigurator, SwitchingFilterGroupsKeepsTheSameNamedColour) {
    Scene s;
    Instance& chair = s.Show(Chair());
    s.Click("Linen");
    EXPECT_EQ(chair.SKU(), "CH-LRED-HI-STD") << "red in wool stays red in linen";
    EXPECT_TRUE(s.Selected(s.Item("Linen")));
    EXPECT_FALSE(s.Selected(s.Item("Wool")));

    s.Click("Linen");
    EXPECT_EQ(chair.SKU(), "CH-LRED-HI-STD") << "the group already holds the option";

    s.Click("Green");
    s.Click("Wool");
    EXPECT_EQ(chair.SKU(), "CH-WRED-HI-STD") << "no green wool: the first available one";
}

TEST(FurnitureConfigurator, AGroupWithoutOptionsOnOfferIsDisabledAndHidden) {
    Scene s;
    Instance& chair = s.Show(Chair(/*withEmptyBack*/ true));
    s.Click("Linen");
    s.Click("Green");
    ASSERT_EQ(chair.SKU(), "CH-LGRN-STD");
    const MenuItem* back = s.Item("Back");
    EXPECT_FALSE(s.Enabled(back));
    EXPECT_FALSE(s.panels.shown[dynamic_cast<const SubMenuItem*>(back)->subMenu->id]);
    EXPECT_THAT(s.main.optionNames, ElementsAre("Fabric", "Legs"));

    s.Click("Red");
    EXPECT_TRUE(s.Enabled(s.Item("Back")));
}

TEST(FurnitureConfigurator, AConfigurationEntryStaysEnabledWhenNoneOfItsGroupsIsOnOffer) {
    Scene s;
    Article a;
    const auto legs = [&] {
        return a.Group("matLeg", "Legs", {{"BLK", "Black", 90}, {"WHT", "White", 91}});
    };
    a.Configuration("A", {a.Group("geoTop", "Top", {{"RND", "Round"}, {"SQR", "Square"}}), legs()},
                    100);
    a.Configuration(
        "B", {a.Group("geoFoot", "Foot", {{"F1", "Foot one"}, {"F2", "Foot two"}}), legs()}, 200);
    Instance& table = s.Show(a.group);
    EXPECT_FALSE(s.Enabled(s.Item("Foot"))) << "B's group is not on offer while A is current";
    EXPECT_TRUE(s.Enabled(s.Item("B")));

    s.Click("B");
    EXPECT_EQ(table.SKU(), "B-BLK-F1");
    EXPECT_EQ(s.main.price, "200");
    EXPECT_TRUE(s.Enabled(s.Item("Foot")));
    EXPECT_TRUE(s.Selected(s.Item("Foot one")));
    EXPECT_FALSE(s.Enabled(s.Item("Top")));
}

TEST(FurnitureConfigurator, ATreeIsBuiltOncePerInstance) {
    Scene s;
    const auto chair = Chair();
    Instance& first = s.Show(chair);
    const ConfiguratorMenuController* menu =
        s.configurator->CurrentMenuReference()->Menus.front().get();
    s.Click("Low");
    Instance& second = s.Show(chair);
    EXPECT_EQ(second.SKU(), "CH-WRED-HI-STD");
    s.Select(first);
    ASSERT_EQ(s.configurator->MenuReferences().size(), 2u);
    EXPECT_EQ(s.configurator->CurrentMenuReference()->Menus.front().get(), menu);
    EXPECT_TRUE(s.Selected(s.Item("Low"))) << "re-activated from the instance's selection";
    EXPECT_EQ(s.panels.releases, 3);

    // A selection without an article is ignored.
    auto& plain = s.world.createObject("lamp shade");
    s.selection->SetSceneObjectSelected(&plain);
    s.configurator->StartConfiguration();
    EXPECT_EQ(s.panels.releases, 3);
}

TEST(FurnitureConfigurator, ALanguageChangeRebuildsThePanelsAndKeepsTheConfiguration) {
    Scene s;
    auto bundle = std::make_shared<ArticleStringTableBundle>();
    for (const auto& [language, text, name] :
         std::vector<std::tuple<std::string, std::string, std::string>>{
             {"de", "Stoffart", "Stuhl"}, {"en", "Fabric family", "Chair"}}) {
        auto table =
            std::make_shared<ArticleStringTable>(ArticlePrefab::EArticle::TableArvelund, language);
        table->UpdateEntry("#Article_Header_Material_2a", text, true);
        table->UpdateEntry("#Article_Name", name, true);
        bundle->AddArticleStringTable(table);
    }
    s.configurator->_articleStringTableBundle = bundle;
    Instance& chair = s.Show(Chair());
    const std::string fabricMenu =
        "#Article_Header_Material_2b:_ConfigSelection_menu:_1_menu:_matFabric_menu";
    EXPECT_EQ(s.configurator->CurrentLanguageID(), "de");
    EXPECT_EQ(s.panels.panels[fabricMenu].title, "Stoffart");
    EXPECT_EQ(s.main.name, "Stuhl");
    s.Click("Low");

    engine::World elsewhere;
    auto& manager = elsewhere.createObject("languages").addComponent<LocalisationManager>();
    s.configurator->UpdateLanguage(
        manager,
        LocalisationChangeArguments(std::make_shared<LocalisationLanguage>(
            "en", "English", std::nullopt, std::unordered_map<std::string, std::string>{})));
    EXPECT_EQ(s.panels.panels[fabricMenu].title, "Fabric family");
    EXPECT_EQ(s.main.name, "Chair");
    EXPECT_EQ(chair.SKU(), "CH-WRED-LO-STD");
    EXPECT_TRUE(s.Selected(s.Item("Low")));
    EXPECT_EQ(s.configurator->MenuReferences().size(), 1u);
}

TEST(FurnitureConfigurator, RepeatedIdsAreRefreshedOnce) {
    Scene s;
    Article a;
    // Two configurations with one ID: their menus and entries have the same ids.
    const auto legs = [&] {
        return a.Group("matLeg", "Legs", {{"BLK", "Black"}, {"WHT", "White"}});
    };
    a.Configuration("A", {a.Group("geoTop", "Top", {{"RND", "Round"}, {"SQR", "Square"}}), legs()},
                    0, 7);
    a.Configuration("B", {a.Group("geoTop", "Top", {{"OVL", "Oval"}, {"REC", "Rect"}}), legs()}, 0,
                    7);
    s.Show(a.group);
    // The second configuration's entry repeats the first's id: it and everything below it are
    // skipped, so nothing is refreshed twice and the refresh ends.
    const std::string versions = "#Article_Header_Material_2b:_ConfigSelection_menu";
    EXPECT_EQ(
        s.log.count(engine::LogLevel::Info, "WARNING: Circle in recursive gui-updates of item " +
                                                versions + ":_7_menu_item"),
        1);
    EXPECT_TRUE(s.panels.shown.at(versions));
    EXPECT_TRUE(s.Selected(s.Item("Round")));
    EXPECT_EQ(s.panels.activeItems.count({versions + ":_7_menu:_geoTop_menu", s.Item("Oval")->id}),
              0u);
}

TEST(FurnitureConfigurator, PricesDropTheFraction) {
    struct Case {
        float price;
        std::int32_t whole;
    };
    for (const Case& c : std::vector<Case>{{1299.99f, 1299},
                                           {0.5f, 0},
                                           {-5.7f, -5},
                                           {std::numeric_limits<float>::quiet_NaN(), 0},
                                           {1e12f, std::numeric_limits<std::int32_t>::max()}}) {
        EXPECT_EQ(FurnitureConfigurator::PriceWhole(c.price), c.whole) << c.price;
    }
    // The default formatter writes the whole amount without decimals.
    Scene s;
    s.configurator->SetPriceFormatter(nullptr); // keeps the one set
    Article a;
    a.Configuration("T", {a.Group("geoTop", "Top", {{"RND", "Round"}, {"SQR", "Square"}})},
                    1299.99f);
    FurnitureConfigurator& fresh =
        s.world.createObject("other").addComponent<FurnitureConfigurator>();
    RecordingMainPanel main;
    fresh._selectionScript = s.selection;
    fresh.SetUIMainConfigPanel(&main);
    s.Show(a.group);
    fresh.StartConfiguration();
    EXPECT_EQ(s.main.price, "1299");
    EXPECT_NE(main.price.find("1,299"), std::string::npos) << main.price;
    EXPECT_EQ(main.price.find("1,300"), std::string::npos) << main.price;
    EXPECT_EQ(main.price.find('.'), std::string::npos) << main.price;
}

TEST(FurnitureConfigurator, RemoveSpecialCharactersKeepsLettersDigitsDotsAndUnderscores) {
    EXPECT_EQ(FurnitureConfigurator::RemoveSpecialCharacters("m:_a menu-Grün 1.5_x"),
              "m_amenuGrn1.5_x");
}

// Every option entry of every catalogue article clicked in turn: the refresh leaves exactly the
// instance's options selected, and nothing is logged as a fault.
TEST(FurnitureConfigurator, ClicksOverTheCatalogueKeepTheMenusInStepWithTheInstance) {
    for (const std::string_view name : ArticleNames()) {
        SCOPED_TRACE(std::string(name));
        Scene s;
        const auto group = LoadCatalogueArticle(std::string(name));
        ASSERT_TRUE(group);
        Instance& instance = s.Show(group);
        const std::vector<std::string> ids = [&] {
            std::vector<std::string> all;
            for (const MenuItem* item : s.configurator->CurrentMenuItems()) {
                all.push_back(item->id);
            }
            return all;
        }();
        for (const std::string& id : ids) {
            const auto& pool = s.configurator->CurrentMenuItems();
            const auto found = std::find_if(pool.begin(), pool.end(),
                                            [&](const MenuItem* item) { return item->id == id; });
            ASSERT_NE(found, pool.end());
            if (!(*found)->enabled || (*found)->optionReferenceID.empty()) {
                continue;
            }
            s.panels.Click((*found)->menu ? (*found)->menu->id : "", id);
            for (const MenuItem* item : s.configurator->CurrentMenuItems()) {
                if (!item->optionReferenceID.empty()) {
                    EXPECT_EQ(item->selected,
                              instance.wrapper->IsSelectedOption(item->optionReferenceID))
                        << item->id;
                }
                if (!item->configReferenceID.empty()) {
                    EXPECT_EQ(
                        item->selected,
                        item->configReferenceID ==
                            instance.instance->ArticleConfigurationCurrent()->SKUConfiguration())
                        << item->id << " after " << id;
                }
            }
        }
        EXPECT_EQ(s.log.count(engine::LogLevel::Error), 0) << s.log.dump();
        EXPECT_EQ(s.log.count(engine::LogLevel::Warning, "Unobserved"), 0);
    }
}

} // namespace

namespace {

TEST(FurnitureConfigurator, AnArticleWithACustomisationIsConfiguredThroughTheCustomisedWrapper) {
    Scene s;
    ArticleCustomization other;
    other.article = ArticlePrefab::EArticle::LampSvelmo;
    ArticleCustomization mine;
    mine.article = ArticlePrefab::EArticle::TableArvelund;
    s.configurator->_articleCustomizations = {other, mine};
    Instance& table = s.Show(Chair());
    EXPECT_TRUE(
        dynamic_cast<ArticleInstanceWrapperCustomized*>(s.configurator->CurrentArticleInstance()));
    table.instance->Article = ArticlePrefab::EArticle::ChairKestrup;
    s.Select(table);
    EXPECT_FALSE(
        dynamic_cast<ArticleInstanceWrapperCustomized*>(s.configurator->CurrentArticleInstance()));
}

// A catalogue article spawned as the application spawns it: the swatches show the colours of
// the options' material data, and a language manager's change rebuilds the panels.
TEST(FurnitureConfigurator, ASpawnedArticlesSwatchesShowItsMaterialColours) {
    engine::CapturingLogSink log;
    engine::resources::clearSearchFolders();
    ArticleApplySession session{ZELVAR_TEST_DATA_DIR};
    ASSERT_TRUE(session.Ready()) << session.Error();
    ArticleInstance* chair = session.Spawn(ArticlePrefab::EArticle::ChairKestrup);
    ASSERT_TRUE(chair) << session.Error();

    RecordingPanels panels;
    auto& languages =
        session.GetWorld().createObject("languages").addComponent<LocalisationManager>();
    for (int frame = 0; frame < 20 && !languages.StartUpFinished(); ++frame) {
        session.Step();
    }
    ASSERT_TRUE(languages.StartUpFinished());
    auto& object = session.GetWorld().createObject("configurator");
    auto& selection = object.addComponent<Brenvik::AR::GetSceneObject>();
    auto& configurator = object.addComponent<FurnitureConfigurator>();
    configurator._selectionScript = &selection;
    configurator.SetUIConfigMenu(&panels);
    session.Step();
    selection.SetSceneObjectSelected(&chair->sceneObject());
    configurator.StartConfiguration();

    int swatches = 0;
    int coloured = 0;
    for (const auto& [id, panel] : panels.panels) {
        for (const glm::vec4& color : panel.colors) {
            ++swatches;
            coloured += color != glm::vec4(1.0f) ? 1 : 0;
        }
    }
    EXPECT_GT(swatches, 0);
    EXPECT_GT(coloured, swatches / 2) << "most fabrics are not white";
    EXPECT_FALSE(log.contains(engine::LogLevel::Warning, "Missing MaterialData")) << log.dump();

    // A click on another swatch changes the spawned article.
    const std::string before = chair->ArticleSKU().SKU();
    for (const MenuItem* item : configurator.CurrentMenuItems()) {
        if (dynamic_cast<const MaterialItem*>(item) && item->enabled && !item->selected) {
            panels.Click(item->menu->id, item->id);
            break;
        }
    }
    const std::string after = chair->ArticleSKU().SKU();
    EXPECT_NE(after, before);

    const int releases = panels.releases;
    languages.SetLanguage(configurator.CurrentLanguageID() == "de" ? "en" : "de");
    EXPECT_EQ(configurator.CurrentLanguageID(), *languages.LanguageIDCurrent());
    EXPECT_EQ(panels.releases, releases + 1);
    EXPECT_EQ(chair->ArticleSKU().SKU(), after);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0) << log.dump();
    configurator.SetUIConfigMenu(nullptr);
}

} // namespace

namespace {

// A size of another configuration, chosen in the shared size menu, switches the configuration;
// the versions then show the new one, with its components' path open.
TEST(FurnitureConfigurator, ASizeOfAnotherConfigurationMovesTheVersionSelection) {
    Scene s;
    Article a;
    const auto shared = [&] {
        return ArticleConfiguration::OptionGroupList{
            a.Group("matTop", "Top", {{"OAK", "Oak"}, {"ASH", "Ash"}}),
            a.Group("geoLeg", "Leg", {{"A", "Leg A"}, {"B", "Leg B"}})};
    };
    auto small = shared();
    small.push_back(a.Group("dilTop", "Length", {{"120", "120 cm"}, {"140", "140 cm"}}));
    auto large = shared();
    large.push_back(a.Group("dilTop", "Length", {{"200", "200 cm"}}));
    a.Configuration("S", small);
    a.Configuration("L", large);
    Instance& table = s.Show(a.group);

    s.Click("200 cm");
    EXPECT_EQ(table.SKU(), "L-OAK-A-200");
    EXPECT_TRUE(s.Selected(s.Item("L")));
    EXPECT_FALSE(s.Selected(s.Item("S")));
    const auto* large_ = dynamic_cast<const SubMenuItem*>(s.Item("L"));
    EXPECT_TRUE(s.panels.shown.at(large_->subMenu->id));
    EXPECT_TRUE(s.Selected(s.Item("200 cm")));
}

} // namespace

namespace {

struct PanelComponent : engine::Component, RecordingPanels {};

// Screen sides that are components may go away before the controller: it stops talking to them.
TEST(FurnitureConfigurator, ScreenSidesThatAreDestroyedAreLeftAlone) {
    Scene s;
    auto& panels = s.world.createObject("panels").addComponent<PanelComponent>();
    s.configurator->SetUIConfigMenu(&panels);
    Instance& chair = s.Show(Chair());
    EXPECT_FALSE(panels.panels.empty());
    s.world.destroyImmediate(panels);
    EXPECT_EQ(s.configurator->UIConfigMenu(), nullptr);
    s.Select(chair);
    s.configurator->SetUIConfigMenu(nullptr);
    EXPECT_EQ(s.main.price, "499");
}

} // namespace
