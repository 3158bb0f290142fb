#include "AppEnvironment.h"
#include "BUtilities/AlphanumComparatorFast.h"
#include "BUtilities/ApplicationHelper.h"
#include "BUtilities/ComponentHelper.h"
#include "BUtilities/StringFormat.h"
#include "BUtilities/Types/EnumHelper.h"
#include "BUtilities/Types/Pair.h"
#include "BUtilities/UIPanelVersion.h"
#include "Zelvar/ArticlePrefab/Catalogue/EArticlePrefabSource.h"
#include "engine/core/World.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Brenvik::BUtilities;
using Brenvik::BUtilities::Types::DotNetExtended::EnumHelper;
using Brenvik::Zelvar::ArticlePrefab::EArticlePrefabSource;

namespace {

struct Marker : engine::Component {};

TEST(EnumHelper, PrintsFlagNamesInValueOrder) {
    EXPECT_EQ(EnumHelper::EnumFlagsToString(static_cast<EArticlePrefabSource>(6)),
              "[Local, LocalCache]");
    EXPECT_EQ(EnumHelper::EnumFlagsToString(EArticlePrefabSource::Unset), "[]");
    EXPECT_EQ(EnumHelper::EnumFlagsToString(static_cast<EArticlePrefabSource>(31)),
              "[Reference, Local, LocalCache, ExternalWebData, Online]");
    EXPECT_EQ(EnumHelper::EnumFlagsToString(42), "[not an enum]");
}

TEST(AlphanumComparatorFast, SortsInNaturalOrder) {
    std::vector<std::string> sizes{"W10", "W2", "W1", "100", "80", "L120 x B80", "L80 x B80"};
    std::sort(sizes.begin(), sizes.end(), AlphanumComparatorFast());
    EXPECT_EQ(sizes, (std::vector<std::string>{"80", "100", "L80 x B80", "L120 x B80", "W1", "W2",
                                               "W10"}));

    struct Case {
        const char* x;
        const char* y;
        int sign;
    };
    for (const Case& c :
         {Case{"", "a", 0}, Case{"a", "", 0}, Case{"a1", "a1", 0}, Case{"a01", "a1", 1},
          Case{"a", "ab", -1}, Case{"x99999999999999999999", "x100000000000000000000", -1},
          Case{"apple", "Banana", -1}}) {
        const int result = AlphanumComparatorFast::Compare(c.x, c.y);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.x << " vs " << c.y;
    }
}

TEST(ComponentHelper, DestroysTheObjectOnlyWhenNothingElseIsOnIt) {
    engine::World world;
    auto& lonely = world.createObject("lonely");
    auto& lonelyMarker = lonely.addComponent<Marker>();
    auto& busy = world.createObject("busy");
    auto& busyMarker = busy.addComponent<Marker>();
    busy.addComponent<Marker>();
    auto& parent = world.createObject("parent");
    auto& parentMarker = parent.addComponent<Marker>();
    world.createObject("child", parent.transform());

    const engine::Ref<engine::SceneObject> lonelyRef(&lonely);
    const engine::Ref<engine::SceneObject> parentRef(&parent);
    const engine::Ref<Marker> parentMarkerRef(&parentMarker);
    ComponentHelper::DestroyEmptySceneObject(&lonelyMarker, true);
    ComponentHelper::DestroyEmptySceneObject(&busyMarker, true);
    ComponentHelper::DestroyEmptySceneObject(&parentMarker, true);
    ComponentHelper::DestroyEmptySceneObject(nullptr, false);
    EXPECT_TRUE(lonelyRef) << "destruction waits for the end of the frame";
    world.step(0.02f);

    EXPECT_FALSE(lonelyRef);
    EXPECT_TRUE(busy.isAlive());
    EXPECT_EQ(busy.componentCount(), 2u);
    EXPECT_TRUE(parentMarkerRef) << "an object with children is left alone";

    ComponentHelper::DestroyEmptySceneObject(&parentMarker, false);
    world.step(0.02f);
    EXPECT_FALSE(parentRef);
}

TEST(ComponentHelper, DestroysChildrenAtOnceOrAtTheEndOfTheFrame) {
    engine::World world;
    auto& parent = world.createObject("parent");
    for (int i = 0; i < 3; ++i) {
        world.createObject("child", parent.transform());
    }
    ComponentHelper::DestroyChildren(&parent.transform(), false);
    EXPECT_EQ(parent.transform().childCount(), 3u);
    world.step(0.02f);
    EXPECT_EQ(parent.transform().childCount(), 0u);

    world.createObject("late", parent.transform());
    ComponentHelper::DestroyChildren(&parent.transform(), true);
    EXPECT_EQ(parent.transform().childCount(), 0u);
    ComponentHelper::DestroyChildren(nullptr, true);
}

TEST(ApplicationHelper, ReadsTheResourceOnceAndKeepsDefaultsForMissingKeys) {
    AppEnvironment env;
    env.writeApplicationInfo(" -42 ", "31");
    const ApplicationInfo& info = ApplicationHelper::GetApplicationInfo();
    EXPECT_EQ(info.VersionMajor(), "2.4");
    EXPECT_EQ(info.BuildNumber(), "31");
    EXPECT_EQ(info.Company(), "Brenvik Systems GmbH") << "missing key keeps its default";
    EXPECT_EQ(ApplicationHelper::GetApplicationHashInt(), -42);

    env.temp.write("shipped/resources/ApplicationInfo.json", R"({"_sHash": "1"})");
    EXPECT_EQ(ApplicationHelper::GetApplicationHashInt(), -42) << "read once per process";
    EXPECT_EQ(env.log.count(engine::LogLevel::Warning), 0) << env.log.dump();
}

TEST(ApplicationHelper, MissingOrInvalidResourceGivesDefaults) {
    AppEnvironment env;
    EXPECT_EQ(ApplicationHelper::GetApplicationInfo().Hash(), "00000000");
    EXPECT_EQ(ApplicationHelper::GetApplicationHashInt(), 0);
    EXPECT_TRUE(
        env.log.contains(engine::LogLevel::Warning, "[ApplicationInfo] Source file not found"));
    EXPECT_TRUE(env.log.contains(engine::LogLevel::Warning, "[ApplicationInfo] Content invalid"));

    env.log.clear();
    env.temp.write("shipped/resources/ApplicationInfo.json", "{ not json");
    ApplicationHelper::ResetForTests();
    EXPECT_EQ(ApplicationHelper::GetApplicationInfo().ProductName(), "Brenvik");
    EXPECT_FALSE(env.log.contains(engine::LogLevel::Warning, "Source file not found"));
    EXPECT_TRUE(env.log.contains(engine::LogLevel::Warning, "[ApplicationInfo] Content invalid"));
}

TEST(ApplicationHelper, ParsesTheHashAsASigned32BitNumber) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
        const char* error;
    };
    for (const Case& c : {Case{"0", 0, ""}, Case{" 17 ", 17, ""}, Case{"+5", 5, ""},
                          Case{"-2147483648", INT32_MIN, ""}, Case{"2147483647", INT32_MAX, ""},
                          Case{"2147483648", std::nullopt, "too large or too small"},
                          Case{"99999999999999999999", std::nullopt, "too large or too small"},
                          Case{"abc", std::nullopt, "not in a correct format"},
                          Case{"1 2", std::nullopt, "not in a correct format"},
                          Case{"-", std::nullopt, "not in a correct format"}}) {
        std::string error;
        EXPECT_EQ(ParseInt32(c.text, &error), c.value) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
    }

    AppEnvironment env;
    env.writeApplicationInfo("abc");
    EXPECT_EQ(ApplicationHelper::GetApplicationHashInt(), 0);
    EXPECT_TRUE(env.log.contains(engine::LogLevel::Warning, "GetApplicationHash failed:\n"));
}

TEST(UIPanelVersion, WritesTheVersionAndRemovesItself) {
    AppEnvironment env;
    env.writeApplicationInfo("1", "58");
    engine::World world;
    auto& label = world.createObject("VersionLabel").addComponent<engine::ui::Text>();
    auto& panelObject = world.createObject("VersionPanel");
    const engine::Ref<engine::SceneObject> panelRef(&panelObject);
    panelObject.addComponent<UIPanelVersion>()._uiTextVersion = &label;
    world.step(0.02f);
    EXPECT_EQ(label.text(), "v2.4.1 [58]");
    EXPECT_FALSE(panelRef) << "its object held nothing else";

    const engine::Ref<UIPanelVersion> idle(
        &world.createObject("NoWidget").addComponent<UIPanelVersion>());
    world.step(0.02f);
    EXPECT_TRUE(idle) << "without a widget it does nothing";
}

TEST(FormatComposite, ReplacesNumberedPlaceholders) {
    EXPECT_EQ(FormatComposite("v{0}.{1} [{2}]", {"1.0", "3", "12"}), "v1.0.3 [12]");
    EXPECT_EQ(FormatComposite("{{0}} {1} {5} {x}", {"a", "b"}), "{0} b {5} {x}");
}

TEST(Pair, NewPairHoldsDefaults) {
    Types::DotNetExtended::PairStringString pair;
    EXPECT_EQ(pair.Key(), "");
    pair.SetValue("x");
    EXPECT_EQ(pair.Value(), "x");
}

} // namespace
