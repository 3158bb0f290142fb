// What the option-change components see of a change, bound in template data: the in-progress
// configuration event carries the SKU before the options follow the new configuration, the post
// event the final one; the SKU value has no sort order, so the Article mode reads the option SKUs
// in the instance's option order.

#include "model-behaviours/Visibility/ArticleInstanceOptionChangedSetActiveBySKU.h"
#include "src/model-behaviours/ModelFixture.h"

#include <gtest/gtest.h>

using namespace Brenvik::ModelBehaviours;
using namespace Brenvik::Zelvar;

using namespace behaviourtest;

namespace {

// Each component shows its object while its one item matches and hides it otherwise.
constexpr const char* kLamp = R"({
    "name": "Lamp",
    "components": [
        {"type": "ArticleInstance", "fields": {
            "_articleInstanceOptionsInit": [
                {"_sID": "geoLegs"}, {"_sID": "matSeat"},
                {"_sID": "geoArms",
                 "_onAvailableOptionsChanged": [
                     {"target": {"ref": "noArms"}, "method": "HandleArticleInstanceOptionSKUChanged"}]}],
            "_onConfigurationChanged": [
                {"target": {"ref": "early"}, "method": "HandleArticleInstanceConfigurationChanged"}],
            "_onConfigurationChangedPost": [
                {"target": {"ref": "late"}, "method": "HandleArticleInstanceConfigurationChanged"},
                {"target": {"ref": "expression"}, "method": "HandleArticleInstanceConfigurationChanged"}]
        }},
        {"type": "ArticleInstanceOptionChangedSetActiveBySKU", "id": "early", "fields": {
            "_items": [{"_skuComparer": {
                            "_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                            "_stringNeedleSearcherSKU": {"_sNeedle": "ALU-RED", "_compareMethod": "Equals"},
                            "_eSKUSearchMode": "Article"},
                        "_gos": [{"ref": "earlyShown"}], "_actionMismatch": "Deavtivate"}]}},
        {"type": "ArticleInstanceOptionChangedSetActiveBySKU", "id": "late", "fields": {
            "_items": [{"_skuComparer": {
                            "_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                            "_stringNeedleSearcherSKU": {"_sNeedle": "ALU-RED", "_compareMethod": "Equals"},
                            "_eSKUSearchMode": "Article"},
                        "_gos": [{"ref": "lateShown"}], "_actionMismatch": "Deavtivate"}]}},
        {"type": "ArticleInstanceOptionChangedSetActiveBySKU", "id": "expression", "fields": {
            "_items": [{"_skuComparer": {
                            "_stringNeedleSearcherConfiguration": {"_sNeedle": "S2", "_compareMethod": "Equals"},
                            "_stringNeedleSearcherSKU": {"_sNeedle": "geoLegs.ALU&!matSeat.BLU"},
                            "_eSKUSearchMode": "Expression"},
                        "_gos": [{"ref": "expressionShown"}], "_actionMismatch": "Deavtivate"}]}},
        {"type": "ArticleInstanceOptionChangedSetActiveBySKU", "id": "noArms", "fields": {
            "_items": [{"_skuComparer": {
                            "_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                            "_stringNeedleSearcherSKU": {"_sNeedle": null, "_compareMethod": "IsNull"}},
                        "_gos": [{"ref": "noArmsShown"}], "_actionMismatch": "Deavtivate"}]}}
    ],
    "children": [
        {"id": "earlyShown", "name": "Early"}, {"id": "lateShown", "name": "Late"},
        {"id": "expressionShown", "name": "Expression"}, {"id": "noArmsShown", "name": "NoArms"}
    ]
})";

TEST(OptionChangeNotifications, InProgressSeesTheOldOptionsAndPostTheFinalOnes) {
    ModelFixture f(kLamp);
    ASSERT_NE(f.instance, nullptr);
    f.data.Configuration("S1", 0.0f,
                         {f.data.Group("geoLegs", {"WOD", "STL"}),
                          f.data.Group("matSeat", {"RED", "BLU"}),
                          f.data.Group("geoArms", {"ARM"})});
    // S2 writes the seat first in its SKU texts; the components still see the legs first.
    f.data.Configuration("S2", 0.0f,
                         {f.data.Group("geoLegs", {"ALU"}), f.data.Group("matSeat", {"RED"})},
                         {"matSeat", "geoLegs"});
    f.Configure();
    EXPECT_FALSE(f.Active("Early"));
    EXPECT_FALSE(f.Active("Late"));
    EXPECT_FALSE(f.Active("Expression"));
    EXPECT_FALSE(f.Active("NoArms"));

    ASSERT_TRUE(f.instance->SetConfigurationSKU("S2"));
    ASSERT_EQ(f.instance->ArticleSKUSorted().SKU(), "S2-RED-ALU");
    EXPECT_FALSE(f.Active("Early")) << "in progress: the options were still WOD, RED and ARM";
    EXPECT_TRUE(f.Active("Late"));
    EXPECT_TRUE(f.Active("Expression"));
    EXPECT_TRUE(f.Active("NoArms")) << "the arms option became unavailable";

    ASSERT_TRUE(f.instance->SetConfigurationSKU("S1"));
    EXPECT_TRUE(f.Active("Early")) << "in progress: the options were still ALU and RED";
    EXPECT_FALSE(f.Active("Late"));
    EXPECT_FALSE(f.Active("Expression"));
    EXPECT_FALSE(f.Active("NoArms"));
}

} // namespace
