// Size variants and axis scale from dimension options: the value after the SKU's first letter,
// the group type that decides the field or axis, ranges whose minimum 0 accepts everything.

#include "model-behaviours/Transforms/ArticleInstanceOptionChangedDimension.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedDimensionScale.h"
#include "src/model-behaviours/ModelFixture.h"

#include <gtest/gtest.h>

using namespace Brenvik::ModelBehaviours;
using namespace Brenvik::Zelvar;

using namespace behaviourtest;

namespace {

constexpr const char* kBed = R"({
    "name": "Bed",
    "components": [
        {"type": "ArticleInstance", "fields": {
            "_articleInstanceOptionsInit": [
                {"_sID": "dilLength", "_onSKUChanged": [
                    {"target": {"ref": "sizes"}, "method": "HandleArticleInstanceOptionSKUChanged"},
                    {"target": {"ref": "scale"}, "method": "HandleArticleInstanceOptionSKUChanged"}]},
                {"_sID": "diwWidth", "_onSKUChanged": [
                    {"target": {"ref": "sizes"}, "method": "HandleArticleInstanceOptionSKUChanged"},
                    {"target": {"ref": "scale"}, "method": "HandleArticleInstanceOptionSKUChanged"}]},
                {"_sID": "matFrame", "_onSKUChanged": [
                    {"target": {"ref": "sizes"}, "method": "HandleArticleInstanceOptionSKUChanged"},
                    {"target": {"ref": "scale"}, "method": "HandleArticleInstanceOptionSKUChanged"}]}]}},
        {"type": "ArticleInstanceOptionChangedDimension", "id": "sizes", "fields": {
            "_goDefault": {"ref": "standard"},
            "_items": [
                {"_pairLength": {"_key": 0, "_value": 0}, "_pairWidth": {"_key": 90, "_value": 100},
                 "_pairHeight": {"_key": 0, "_value": 0}, "_go": {"ref": "wide"}},
                {"_pairLength": {"_key": 120, "_value": 150}, "_pairWidth": {"_key": 0, "_value": 10},
                 "_pairHeight": {"_key": 0, "_value": 0}, "_go": {"ref": "short"}},
                {"_pairLength": {"_key": 151, "_value": 200}, "_pairWidth": {"_key": 0, "_value": 0},
                 "_pairHeight": {"_key": 0, "_value": 0}, "_go": {"ref": "long"}}]}},
        {"type": "ArticleInstanceOptionChangedDimensionScale", "id": "scale", "fields": {
            "_transform": {"ref": "mattress"}}}
    ],
    "children": [
        {"id": "standard", "name": "Standard"}, {"id": "wide", "name": "Wide"},
        {"id": "short", "name": "Short"}, {"id": "long", "name": "Long"},
        {"id": "mattress", "name": "Mattress", "scale": [1, 0.3, 1]}
    ]
})";

TEST(DimensionModel, ShowsTheFirstVariantWhoseRangesAcceptTheSizes) {
    ModelFixture f(kBed);
    ASSERT_NE(f.instance, nullptr);
    f.data.Configuration("S1", 0.0f,
                         {f.data.Group("dilLength", {"L140", "L160", "L100", "Lx9", "L"}),
                          f.data.Group("diwWidth", {"W080", "W095"}),
                          f.data.Group("matFrame", {"M12", "M13"})});
    f.Configure();
    auto& sizes = f.Get<ArticleInstanceOptionChangedDimension>("Bed");
    const engine::Transform& mattress = f.Object("Mattress").transform();
    auto shown = [&] {
        std::string names;
        for (const char* name : {"Standard", "Wide", "Short", "Long"}) {
            if (f.Active(name)) {
                names += std::string(names.empty() ? "" : " ") + name;
            }
        }
        return names;
    };
    // The width 80 lies outside [0, 10], but a minimum of 0 accepts every value.
    EXPECT_EQ(shown(), "Short");
    EXPECT_EQ(sizes.Length(), 140);
    EXPECT_EQ(sizes.Width(), 80);
    EXPECT_FLOAT_EQ(mattress.localScale().x, 1.4f);
    EXPECT_FLOAT_EQ(mattress.localScale().y, 0.3f);
    EXPECT_FLOAT_EQ(mattress.localScale().z, 0.8f);

    struct Step {
        const char* group;
        const char* sku;
        const char* shown;
        float scaleX;
    };
    const Step steps[] = {
        {"dilLength", "L160", "Long", 1.6f},
        {"dilLength", "L100", "Standard", 1.0f}, // no variant for 100
        {"diwWidth", "W095", "Wide", 1.0f},      // the earlier item wins
        {"diwWidth", "W080", "Standard", 1.0f},
        {"matFrame", "M13", "Standard", 1.0f},  // not a dimension: its number changes nothing
        {"dilLength", "Lx9", "Standard", 1.0f}, // no number after the letter: ignored
        {"dilLength", "L", "Standard", 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sku);
        f.instance->SetOptionSKU("S1", step.group, step.sku);
        EXPECT_EQ(shown(), step.shown);
        EXPECT_FLOAT_EQ(mattress.localScale().x, step.scaleX);
        EXPECT_FLOAT_EQ(mattress.localScale().y, 0.3f);
    }
    EXPECT_EQ(sizes.Length(), 100);
    EXPECT_EQ(sizes.Width(), 80);
    EXPECT_EQ(f.log.count(engine::LogLevel::Warning, "carries no dimension value"), 2 * 2 * 2)
        << "two bad SKUs, two components, in progress and after";

    // The properties choose the variant the same way.
    sizes.SetLength(200);
    EXPECT_EQ(shown(), "Long");
}

TEST(DimensionModel, AHeightOptionScalesTheYAxis) {
    engine::CapturingLogSink log;
    instancetest::InstanceFixture f({"dihHeight"});
    auto& part = f.world.createObject("part");
    auto& scale =
        f.world.createObject("scaler").addComponent<ArticleInstanceOptionChangedDimensionScale>();
    scale._transform = &part;
    f.Option("dihHeight")
        .OnSKUChanged()
        .addListener([&](const ArticleInstance::OptionChangedArgument& args) {
            scale.HandleArticleInstanceOptionSKUChanged(args);
        });
    instancetest::ArticleData data;
    data.Configuration("S1", 0.0f, {data.Group("dihHeight", {"H045"})});
    f.instance->SetArticleConfigurationGroup(data.group);
    EXPECT_FLOAT_EQ(part.transform().localScale().y, 0.45f);
    EXPECT_FLOAT_EQ(part.transform().localScale().x, 1.0f);
}

} // namespace
