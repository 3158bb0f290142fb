// The configurator's menu tree built from small articles and from the catalogue: its shape, the
// id and title scheme the panels and the controller rely on, and what its entries do when
// clicked.

#include "MenuFixture.h"
#include "Zelvar/ArticlePrefab/MaterialData/ArticlePrefabMaterialDataItem.h"
#include "Zelvar/Menu/DefaultMenuBuilder.h"
#include "app/Headless/ArticleApply.h"
#include "engine/render/Material.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>

using namespace menutest;
using ::testing::ElementsAre;

namespace {

struct BuildFixture {
    engine::CapturingLogSink log;
    engine::World world;
    Host host;
};

TEST(MenuBuilder, FilterGroupsAndVersionsFormThePathInEveryId) {
    BuildFixture f;
    Article a;
    auto frame = a.Group("matFrame", "Frame",
                         {{"OAK", "Wood_Oak", 12}, {"ASH", "Wood_Ash"}, {"STL", "Metal_Steel"}});
    a.Configuration("S", {frame}, 0.0f, 3);
    a.Configuration("L", {a.Group("matFrame", "Frame", {{"OAK", "Wood_Oak", 12}})}, 0.0f, 4);
    Instance instance(f.world, a.group);

    DefaultMenuBuilder builder(&f.host, instance.wrapper);
    const auto menus = builder.Build();
    ASSERT_EQ(menus.size(), 1u) << "no dimension groups: no size menu";
    const ConfiguratorMenuController& versions = *menus[0];
    EXPECT_EQ(versions.id, "#Article_Header_Material_2b:_ConfigSelection_menu");
    EXPECT_EQ(versions.title, "#Article_Header_Version");
    ASSERT_THAT(Names(versions), ElementsAre("S", "L"));
    EXPECT_TRUE(versions.menuItems[0]->selected) << "the current configuration";
    EXPECT_FALSE(versions.menuItems[1]->selected);
    EXPECT_EQ(versions.menuItems[1]->configReferenceID, "L");

    const auto& component = SubOf(versions.menuItems[0].get());
    EXPECT_EQ(component.title, "#Article_Header_Component");
    const auto& options = SubOf(component.menuItems[0].get());
    EXPECT_EQ(options.title, "#Article_Header_Material_2a");
    ASSERT_THAT(Names(options), ElementsAre("Wood", "Metal"));
    EXPECT_TRUE(options.menuItems[0]->selected) << "Wood holds the current option";
    EXPECT_THAT(Names(SubOf(options.menuItems[0].get())), ElementsAre("Oak", "Ash"));
    EXPECT_EQ(SubOf(options.menuItems[1].get()).title, "#Article_Header_Material_2b");

    const MenuItem* oak = SubOf(options.menuItems[0].get()).menuItems[0].get();
    EXPECT_EQ(oak->id, "#Article_Header_Material_2b:_ConfigSelection_menu:_3_menu:_matFrame_menu:"
                       "_Wood_menu:_Oak_menu_item 12");
    EXPECT_EQ(oak->optionReferenceID, "12");
    EXPECT_EQ(oak->sku, "OAK");
    EXPECT_TRUE(oak->selected);
    EXPECT_TRUE(dynamic_cast<const MaterialItem*>(oak));

    // A filter entry asks the host; an option entry sets its option in its configuration.
    options.menuItems[1]->OnClick.invoke();
    EXPECT_THAT(f.host.filterClicks, ElementsAre(SubOf(options.menuItems[1].get()).id));
    MenuItem* steel = FindNamed(menus, "Steel");
    steel->OnClick.invoke();
    EXPECT_EQ(instance.SKU(), "S-STL");
    // The other configuration's single option: one filter key, so a flat menu with the whole
    // title; its id differs by the configuration's part.
    EXPECT_EQ(SubOf(SubOf(versions.menuItems[1].get()).menuItems[0].get()).menuItems[0]->id,
              "#Article_Header_Material_2b:_ConfigSelection_menu:_4_menu:_matFrame_menu:"
              "_Wood, Oak_menu_item 12");
    versions.menuItems[1]->OnClick.invoke();
    EXPECT_EQ(instance.SKU(), "L-OAK");
}

TEST(MenuBuilder, ASingleConfigurationIsTheTopAndItemsFollowTheirGroupsType) {
    BuildFixture f;
    Article a;
    a.Configuration(
        "T",
        {a.Group("geoTop", "Top", {{"RND", "Round", 5}, {"SQR", "Square"}}),
         a.Group("matLeg", "Legs", {{"NAT", "Oak_Natural"}, {"DRK", "Oak_Dark"}}),
         a.Group("matSeat", "Seat", {{"X", "Plain"}, {"Y", "Wool_Red"}, {"Z", "A_B_C"}, {"N", ""}}),
         a.Group("extras", "Extras", {{"CUP", "Cup holder"}, {"NO", "None"}}),
         a.Group("matEmpty", "Empty", {}),
         a.Group("diwTop", "Width", {{"120", "120 cm", 17}, {"140", "140 cm"}})},
        0.0f, 9);
    Instance instance(f.world, a.group);

    DefaultMenuBuilder builder(&f.host, instance.wrapper);
    const auto menus = builder.Build();
    ASSERT_EQ(menus.size(), 2u);
    const ConfiguratorMenuController& component = *menus[0];
    EXPECT_EQ(component.id, "#Article_Header_Material_2b:_ConfigSelection_menu:_9_menu");
    EXPECT_EQ(component.title, "#Article_Header_Component");
    ASSERT_THAT(Names(component), ElementsAre("Top", "Legs", "Seat", "Extras"))
        << "the empty group and the dimension group are left out";
    EXPECT_TRUE(component.menuItems[0]->selected) << "only the first group entry";
    EXPECT_FALSE(component.menuItems[1]->selected);

    const auto& top = SubOf(component.menuItems[0].get());
    EXPECT_EQ(top.title, "#Article_Header_Geometry");
    EXPECT_TRUE(dynamic_cast<const SubConfiguratorMenuController&>(top).isDependantOptionMenu);
    EXPECT_EQ(top.menuItems[0]->id, component.id + ":_geoTop_menu:_Round_menu_item5");
    EXPECT_EQ(top.MenuType(), ConfiguratorMenuType::TextMenu);

    // One prefix for all: flat, with the whole titles.
    const auto& legs = SubOf(component.menuItems[1].get());
    EXPECT_EQ(legs.title, "#Article_Header_Material_1");
    EXPECT_THAT(Names(legs), ElementsAre("Oak, Natural", "Oak, Dark"));

    // Titles without a prefix join the "other" group; the last part names the entry; an option
    // without a title joins no filter group.
    const auto& seat = SubOf(component.menuItems[2].get());
    ASSERT_THAT(Names(seat), ElementsAre("#Article_Header_Group_Other", "Wool", "A"));
    EXPECT_THAT(Names(SubOf(seat.menuItems[2].get())), ElementsAre("C"));
    EXPECT_THAT(Names(SubOf(seat.menuItems[0].get())), ElementsAre("Plain", ""));

    EXPECT_EQ(SubOf(component.menuItems[3].get()).title, "None") << "no title key for None";

    const ConfiguratorMenuController& sizes = *menus[1];
    EXPECT_EQ(sizes.id, "#Article_Header_Dimension_menu:_ConfigSelection_menu:_9_menu");
    EXPECT_EQ(sizes.title, "#Article_Header_Dimension");
    EXPECT_EQ(sizes.MenuType(), ConfiguratorMenuType::SizeMenu);
    ASSERT_EQ(sizes.menuItems.size(), 2u);
    const auto& width = dynamic_cast<const SizeItem&>(*sizes.menuItems[0]);
    EXPECT_EQ(width.id, sizes.id + ":_diwTop_menu:_120 cm_menu_item (DimensionWidth)17");
    EXPECT_EQ(width.dimType, "Width");
    EXPECT_EQ(width.value, "120");
    EXPECT_EQ(width.menu, &sizes) << "moved items name their new menu";
}

TEST(MenuBuilder, AnOptionOfferedByTwoCollectionsAppearsOnce) {
    BuildFixture f;
    Article a;
    auto legs = a.Group("matLeg", "Legs", {{"BLK", "Black", 2}, {"WHT", "White", 3}});
    a.Filtered(legs, "matLeg.WHT", {{"BLK", "Black", 2}, {"RED", "Red", 4}});
    a.Configuration("C", {legs});
    Instance instance(f.world, a.group);

    DefaultMenuBuilder builder(&f.host, instance.wrapper);
    const auto menus = builder.Build();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_THAT(Names(SubOf(menus[0]->menuItems[0].get())), ElementsAre("Black", "White", "Red"));
    EXPECT_EQ(builder.MenuIDs().size(), 3u);
}

TEST(MenuBuilder, WithoutSeparateSizesTwoDimensionGroupsAreBundledAtTheEnd) {
    BuildFixture f;
    Article a;
    a.Configuration("A", {a.Group("dilTop", "Length", {{"160", "160"}, {"200", "200"}}),
                          a.Group("matTop", "Top", {{"OAK", "Oak"}, {"ASH", "Ash"}}),
                          a.Group("diwTop", "Width", {{"90", "90"}, {"100", "100"}})});
    a.Configuration("B", {a.Group("dilTop", "Length", {{"160", "160"}}),
                          a.Group("matTop", "Top", {{"OAK", "Oak"}})});
    Instance instance(f.world, a.group);

    DefaultMenuBuilder builder(&f.host, instance.wrapper, false);
    const auto menus = builder.Build();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->id, "menu:_ConfigSelection_menu");
    const auto& first = SubOf(menus[0]->menuItems[0].get());
    ASSERT_THAT(Names(first), ElementsAre("Top", "#Article_Header_Dimension"));
    const MenuItem* bundle = first.menuItems[1].get();
    EXPECT_EQ(bundle->id, first.id + ":BundledSizeMenu");
    EXPECT_EQ(SubOf(bundle).id, bundle->id);
    EXPECT_THAT(Names(SubOf(bundle)), ElementsAre("Length", "Width"));
    EXPECT_EQ(SubOf(bundle).menuItems[0]->menu, &SubOf(bundle));
    EXPECT_EQ(dynamic_cast<const SubConfiguratorMenuController&>(SubOf(bundle)).parentItem, bundle);
    // One dimension group alone stays where it is.
    EXPECT_THAT(Names(SubOf(menus[0]->menuItems[1].get())), ElementsAre("Length", "Top"));
}

TEST(MenuBuilder, TheSizeMenuGathersEveryConfigurationsDimensionsAndSwitchesConfiguration) {
    BuildFixture f;
    Article a;
    a.Configuration("S", {a.Group("dilTop", "Length", {{"120", "120 cm"}, {"140", "140 cm"}})});
    a.Configuration("L", {a.Group("dilTop", "Length", {{"200", "200 cm"}}),
                          a.Group("dihTop", "Height", {{"75", "75 cm"}})});
    Instance instance(f.world, a.group);

    DefaultMenuBuilder builder(&f.host, instance.wrapper);
    const auto menus = builder.Build();
    // The material menu still lists the versions, with nothing inside them.
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_THAT(Names(*menus[0]), ElementsAre("S", "L"));
    EXPECT_TRUE(SubOf(menus[0]->menuItems[0].get()).menuItems.empty());
    const ConfiguratorMenuController& sizes = *menus[1];
    ASSERT_THAT(Names(sizes), ElementsAre("120 cm", "140 cm", "200 cm", "75 cm"));
    const UIScaleGroups groups = sizes.GetSizeItems(f.host);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].first, "Length");
    EXPECT_EQ(groups[0].second.size(), 3u);
    EXPECT_EQ(groups[1].first, "Height");

    sizes.menuItems[2]->OnClick.invoke();
    EXPECT_EQ(instance.SKU(), "L-200-75");
}

TEST(MenuBuilder, SwatchesTakeTheOptionsMaterialColourOrWhite) {
    BuildFixture f;
    Article a;
    auto body = a.Group("matBody", "Body", {{"RED", "Red"}, {"BARE", "Bare"}});
    auto material = std::make_shared<engine::Material>("Red");
    auto item = std::make_shared<ArticlePrefab::ArticlePrefabMaterialDataItem>();
    item->_sSKU = "RED";
    item->_materials.push_back({});
    item->_materials.back()._material = material;
    item->_materials.back()._color = {0.8f, 0.1f, 0.2f, 0.5f}; // the run-time material's tint
    body->ArticleConfigurationOptionsInGroup()[0]->SetMaterialData(item);
    a.Configuration("C", {body});
    Instance instance(f.world, a.group);

    DefaultMenuBuilder builder(&f.host, instance.wrapper);
    const auto menus = builder.Build();
    const auto colors = SubOf(menus[0]->menuItems[0].get()).GetColorItems(f.host);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_FLOAT_EQ(colors[0].color.x, 0.8f);
    EXPECT_FLOAT_EQ(colors[0].color.z, 0.2f);
    EXPECT_FLOAT_EQ(colors[0].color.w, 1.0f) << "swatches are opaque";
    EXPECT_EQ(colors[1].color, glm::vec4(1.0f));
    EXPECT_EQ(colors[0].sprite, nullptr);
    EXPECT_EQ(f.log.count(engine::LogLevel::Warning,
                          "WARNING: Missing MaterialData for option SKU 'BARE' and Title 'Bare'!"),
              1);
}

TEST(ConfiguratorMenuController, KindDecidesTheMenuTypeAndThePanelRecords) {
    Host host;
    host.texts = {{"Oak", "Eiche"}, {"Length", "Länge"}, {"160", "160 cm"}};
    struct Case {
        std::vector<std::string> kinds;
        ConfiguratorMenuType type;
    };
    for (const Case& c : std::vector<Case>{{{}, ConfiguratorMenuType::MaterialMenu},
                                           {{"material"}, ConfiguratorMenuType::MaterialMenu},
                                           {{"size", "size"}, ConfiguratorMenuType::SizeMenu},
                                           {{"size", "text"}, ConfiguratorMenuType::TextMenu},
                                           {{"material", "sub"}, ConfiguratorMenuType::TextMenu}}) {
        ConfiguratorMenuController menu("m", "t");
        for (const std::string& kind : c.kinds) {
            if (kind == "material") {
                menu.AddMenuItem(
                    std::make_unique<MaterialItem>("m1", "Oak", glm::vec4(1), nullptr));
            } else if (kind == "size") {
                auto size = std::make_unique<SizeItem>("s" + std::to_string(menu.menuItems.size()),
                                                       "160", "Length");
                size->value = "160";
                menu.AddMenuItem(std::move(size));
            } else if (kind == "text") {
                menu.AddMenuItem(std::make_unique<TextItem>("t1", "Oak"));
            } else {
                menu.AddMenuItem(std::make_unique<SubMenuItem>(
                    "u1", "Sub", std::make_unique<SubConfiguratorMenuController>("u", "t")));
            }
        }
        EXPECT_EQ(menu.MenuType(), c.type) << ::testing::PrintToString(c.kinds);
        EXPECT_EQ(menu.GetTextItems(host).size(), c.kinds.size());
        if (c.type == ConfiguratorMenuType::SizeMenu) {
            const auto groups = menu.GetSizeItems(host);
            ASSERT_EQ(groups.size(), 1u);
            EXPECT_EQ(groups[0].first, "Länge");
            EXPECT_EQ(groups[0].second.size(), 2u);
            EXPECT_EQ(groups[0].second[0].value, "160 cm");
        }
        if (!c.kinds.empty() && c.kinds[0] == "material") {
            EXPECT_EQ(menu.GetColorItems(host).at(0).title, "Eiche");
        }
    }
}

TEST(ConfiguratorMenuController, GatheringItemsSkipsWhatTheListHolds) {
    ConfiguratorMenuController top("top", "t");
    auto sub = std::make_unique<SubConfiguratorMenuController>("sub", "t");
    sub->AddMenuItem(std::make_unique<TextItem>("a", "A"));
    auto& open = top.AddMenuItem(std::make_unique<SubMenuItem>("s", "S", std::move(sub)));
    top.AddMenuItem(std::make_unique<TextItem>("b", "B"));

    std::vector<MenuItem*> all;
    top.GetAllMenuItemsRecursive(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->id, "a") << "depth first";

    std::vector<MenuItem*> some{&open};
    top.GetAllMenuItemsRecursive(some);
    EXPECT_EQ(some.size(), 2u) << "the held item is not descended into again";
}

// Every article of the catalogue: ids unique within its tree, every option of every
// configuration reachable, and each option entry choosing its option.
TEST(MenuBuilder, CatalogueTreesHaveUniqueIdsAndReachEveryOption) {
    for (const std::string_view name : ArticleNames()) {
        SCOPED_TRACE(std::string(name));
        BuildFixture f;
        const auto group = LoadCatalogueArticle(std::string(name));
        ASSERT_TRUE(group);
        Instance instance(f.world, group, *ArticleFromName(name));
        for (const bool separate : {true, false}) {
            DefaultMenuBuilder builder(&f.host, instance.wrapper, separate);
            const auto menus = builder.Build();
            ASSERT_FALSE(menus.empty());
            std::vector<MenuItem*> items;
            for (const auto& menu : menus) {
                menu->GetAllMenuItemsRecursive(items);
            }
            std::set<std::string> ids, optionIDs;
            for (const MenuItem* item : items) {
                EXPECT_TRUE(ids.insert(item->id).second) << item->id;
                if (!item->optionReferenceID.empty()) {
                    optionIDs.insert(item->optionReferenceID);
                }
            }
            for (const auto& configuration : group->ArticleConfigurations()) {
                for (const auto& optionGroup : configuration->ArticelConfigurationOptionGroups()) {
                    for (const auto& option : optionGroup->ArticleConfigurationOptionsInGroup()) {
                        EXPECT_TRUE(optionIDs.count(std::to_string(option->ID())))
                            << option->ToString();
                    }
                }
            }
        }
    }
}

} // namespace
