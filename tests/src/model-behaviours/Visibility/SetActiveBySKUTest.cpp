// Showing and hiding parts by SKU match: the walk with its reset, match and mismatch actions and
// flows, the no-match list, and the component bound in template data to an instance's events.

#include "model-behaviours/Visibility/ArticleInstanceConfigurationChangedSetActiveBySKU.h"
#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveBySKU.h"
#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveByState.h"
#include "src/model-behaviours/ModelFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

using namespace Brenvik::ModelBehaviours;
using namespace Brenvik::Zelvar;

using namespace behaviourtest;
using Component = ArticleInstanceOptionChangedSetActiveBySKU;
using Item = Component::SetActiveGaemObjectItem;
using Action = EMatchSceneObjectAction;
using Method = StringNeedleSearcher::EStringCompareMethod;

namespace {

Item OptionItem(const std::string& needle, engine::SceneObject& object,
                Method method = Method::Equals) {
    Item item;
    item.SKUComparer() = SKUNeedleSearcher(StringNeedleSearcher(std::nullopt, Method::Always),
                                           StringNeedleSearcher(needle, method),
                                           SKUNeedleSearcher::ESKUSearchMode::Option);
    item._gos.emplace_back(&object);
    return item;
}

// Objects a, b and x on one component; each case sets up the lists and says which objects are
// active after one notification with option SKU "A1".
struct WalkCase {
    const char* name;
    void (*setUp)(Component&, engine::SceneObject& a, engine::SceneObject& b,
                  engine::SceneObject& x);
    bool a, b, x;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

const WalkCase kWalkCases[] = {
    {"EarlierBreakWinsAndLaterMatchKeepsItsReset",
     [](Component& c, auto& a, auto& b, auto&) {
         Item first = OptionItem("A", a, Method::StartsWith);
         first._actionPre = Action::Deavtivate;
         first._flowMatch = EMatchFlow::Break;
         Item second = OptionItem("A1", b);
         second._actionPre = Action::Deavtivate;
         c._items = {first, second};
     },
     true, false, true},
    {"ContinueLetsEveryMatchAct",
     [](Component& c, auto& a, auto& b, auto&) {
         Item first = OptionItem("A", a, Method::StartsWith);
         first._actionPre = Action::Deavtivate;
         Item second = OptionItem("A1", b);
         second._actionPre = Action::Deavtivate;
         c._items = {first, second};
     },
     true, true, true},
    {"MismatchBreakStopsBeforeALaterMatch",
     [](Component& c, auto& a, auto& b, auto&) {
         Item first = OptionItem("B", a);
         first._actionMismatch = Action::Deavtivate;
         first._flowMismatch = EMatchFlow::Break;
         Item second = OptionItem("A1", b);
         second._actionPre = Action::Deavtivate;
         c._items = {first, second};
     },
     false, false, true},
    {"NoMatchListRunsAfterEveryMismatchAction",
     [](Component& c, auto& a, auto&, auto& x) {
         Item first = OptionItem("B", a);
         first._actionMismatch = Action::Deavtivate;
         Item second = OptionItem("C", x);
         second._actionMatch = Action::Deavtivate;
         second._actionMismatch = Action::Activate; // x shown by the mismatch ...
         Item fallback = OptionItem("unused", x);
         fallback._actionMatch = Action::Deavtivate; // ... and hidden by the no-match list
         c._items = {first, second};
         c._itemsNoMatch = {fallback};
     },
     false, true, false},
    {"NoMatchListStaysIdleWhenSomethingMatched",
     [](Component& c, auto& a, auto&, auto& x) {
         Item first = OptionItem("A1", a);
         Item fallback = OptionItem("unused", x);
         fallback._actionMatch = Action::Deavtivate;
         c._items = {first};
         c._itemsNoMatch = {fallback};
     },
     true, true, true},
    {"ResetRunsNoMatchListFirst",
     [](Component& c, auto&, auto&, auto& x) {
         Item fallback = OptionItem("unused", x);
         fallback._actionPre = Action::Activate;
         fallback._actionMatch = Action::Unset;
         Item hider = OptionItem("never", x);
         hider._actionPre = Action::Deavtivate; // runs second: x ends hidden
         hider._actionMatch = Action::Unset;
         c._items = {hider};
         c._itemsNoMatch = {fallback};
     },
     true, true, false},
    {"DisabledSkipsEvenTheReset",
     [](Component& c, auto& a, auto&, auto&) {
         Item first = OptionItem("B", a);
         first._actionPre = Action::Deavtivate;
         c._items = {first};
         c.disabled = true;
     },
     true, true, true},
};

class SetActiveBySKUWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SetActiveBySKUWalk, LeavesTheObjectsAsTheListsSay) {
    engine::World world;
    auto& a = world.createObject("a");
    auto& b = world.createObject("b");
    auto& x = world.createObject("x");
    auto& component = world.createObject("model").addComponent<Component>();
    GetParam().setUp(component, a, b, x);

    ArticleSKU sku;
    sku.SetSKUConfiguration("S1");
    sku.SetOptionSKU("geoLegs", "A1");
    component.HandleSKUChanged(sku, "A1");
    EXPECT_EQ(a.activeSelf(), GetParam().a);
    EXPECT_EQ(b.activeSelf(), GetParam().b);
    EXPECT_EQ(x.activeSelf(), GetParam().x);

    // The same state again changes nothing.
    component.HandleSKUChanged(sku, "A1");
    EXPECT_EQ(a.activeSelf(), GetParam().a);
    EXPECT_EQ(b.activeSelf(), GetParam().b);
    EXPECT_EQ(x.activeSelf(), GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetActiveBySKUWalk, ::testing::ValuesIn(kWalkCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One leg item per variant, all hidden first; the standard legs when no variant matched.
constexpr const char* kChair = R"({
    "name": "Chair",
    "components": [
        {"type": "ArticleInstance", "fields": {
            "_articleInstanceOptionsInit": [
                {"_sID": "geoLegs",
                 "_onSKUChanged": [
                     {"target": {"ref": "legs"}, "method": "HandleArticleInstanceOptionSKUChanged"},
                     {"target": {"ref": "arms"}, "method": "HandleArticleInstanceOptionSKUChanged"}]},
                {"_sID": "geoArms",
                 "_onAvailableOptionsChanged": [
                     {"target": {"ref": "armsShown"},
                      "method": "HandleArticleInstanceOptionSKUChanged"}]}],
            "_onConfigurationChangedPost": [
                {"target": {"ref": "frames"}, "method": "HandleArticleInstanceConfigurationChanged"},
                {"target": {"ref": "arms"}, "method": "HandleArticleInstanceConfigurationChanged"}]
        }},
        {"type": "ArticleInstanceOptionChangedSetActiveBySKU", "id": "legs", "fields": {
            "_items": [
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                                  "_stringNeedleSearcherSKU": {"_sNeedle": "WOD", "_compareMethod": "Equals"}},
                 "_gos": [{"ref": "wood"}], "_actionPre": "Deavtivate"},
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                                  "_stringNeedleSearcherSKU": {"_sNeedle": "STL", "_compareMethod": "Equals"}},
                 "_gos": [{"ref": "steel"}], "_actionPre": "Deavtivate"}],
            "_itemsNoMatch": [
                {"_gos": [{"ref": "standard"}], "_actionPre": "Deavtivate"}]
        }},
        {"type": "ArticleInstanceOptionChangedSetActiveBySKU", "id": "arms", "fields": {
            "_items": [
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_sNeedle": "S2", "_compareMethod": "Equals"},
                                  "_stringNeedleSearcherSKU": {"_compareMethod": "Always"}},
                 "_gos": [{"ref": "armCaps"}], "_actionMismatch": "Deavtivate"}]
        }},
        {"type": "ArticleInstanceOptionChangedSetActiveByState", "id": "armsShown", "fields": {
            "_go": {"ref": "armRest"}}},
        {"type": "ArticleInstanceConfigurationChangedSetActiveBySKU", "id": "frames", "fields": {
            "_items": [
                {"_skuConfigurationComparer": {"_sNeedle": "S1", "_compareMethod": "Equals"}, "_go": {"ref": "frame1"}},
                {"_skuConfigurationComparer": {"_sNeedle": "S", "_compareMethod": "StartsWith"}, "_go": {"ref": "frameAny"}},
                {"_skuConfigurationComparer": {"_sNeedle": "S2", "_compareMethod": "Equals"}, "_go": {"ref": "frame2"}}]
        }}
    ],
    "children": [
        {"id": "wood", "name": "Wood"}, {"id": "steel", "name": "Steel"},
        {"id": "standard", "name": "Standard"}, {"id": "armCaps", "name": "ArmCaps"},
        {"id": "armRest", "name": "ArmRest"},
        {"id": "frame1", "name": "Frame1"}, {"id": "frameAny", "name": "FrameAny"},
        {"id": "frame2", "name": "Frame2", "active": false}
    ]
})";

struct ChairState {
    bool wood, steel, standard, armCaps, armRest, frame1, frame2;
    bool operator==(const ChairState&) const = default;
};

ChairState Read(const ModelFixture& f) {
    return {f.Active("Wood"),    f.Active("Steel"),  f.Active("Standard"), f.Active("ArmCaps"),
            f.Active("ArmRest"), f.Active("Frame1"), f.Active("Frame2")};
}

TEST(SetActiveBySKUModel, BoundHandlersFollowEveryChange) {
    ModelFixture f(kChair);
    ASSERT_NE(f.instance, nullptr);
    auto legs = f.data.Group("geoLegs", {"WOD", "STL", "ALU"});
    f.data.Configuration("S1", 0.0f, {legs});
    f.data.Configuration("S2", 0.0f, {legs, f.data.Group("geoArms", {"ARM"})});
    f.Configure();

    // S1 has no arms: their option is unavailable, the S2 items are off.
    EXPECT_EQ(Read(f), (ChairState{true, false, false, false, false, true, false}));

    struct Step {
        const char* configuration;
        const char* legs;
        ChairState expected;
    };
    const Step steps[] = {
        {"S1", "STL", {false, true, false, false, false, true, false}},
        {"S1", "ALU", {false, false, true, false, false, true, false}}, // no leg item matched
        {"S1", "ALU", {false, false, true, false, false, true, false}}, // the same state again
        {"S2", "WOD", {true, false, false, true, true, false, true}},
        {"S1", "WOD", {true, false, false, false, false, true, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.configuration) + " " + step.legs);
        f.instance->SetOptionSKU(step.configuration, "geoLegs", step.legs);
        EXPECT_EQ(Read(f), step.expected);
        EXPECT_TRUE(f.Active("FrameAny"));
    }
}

TEST(SetActiveBySKUModel, ConfigurationMemberIgnoresAnAbsentConfiguration) {
    engine::World world;
    auto& shown = world.createObject("shown");
    auto& hidden = world.createObject("hidden");
    hidden.setActive(false);
    auto& component = world.createObject("model")
                          .addComponent<ArticleInstanceConfigurationChangedSetActiveBySKU>();
    component._items.resize(2);
    component._items[0]._go = &shown;
    component._items[1]._go = &hidden;
    component._items[1]._skuConfigurationComparer =
        StringNeedleSearcher(std::nullopt, Method::Always);

    component.HandleArticleInstanceConfigurationChanged(
        ArticleInstanceConfigurationChangedArgument(nullptr, nullptr));
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(hidden.activeSelf());
}

} // namespace
