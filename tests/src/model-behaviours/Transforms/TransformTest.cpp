// Moving parts of a model: transform value blocks in every mode, the transform-values member's
// default, match and no-match items, and reparenting to the visible attachment point, which keeps
// the world pose and depends on the order of the listeners.

#include "engine/core/EulerAngles.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedReparentTransform.h"
#include "model-behaviours/Transforms/ArticleInstanceOptionChangedSetTransformValues.h"
#include "model-behaviours/Transforms/TransformValueBlock.h"
#include "src/model-behaviours/ModelFixture.h"

#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ostream>

using namespace Brenvik::ModelBehaviours;
using namespace Brenvik::Zelvar;

using namespace behaviourtest;
using ESet = TransformValueBlock::ESetTransformValue;
using ::testing::ElementsAre;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-4f);
}

// A child under a moved, turned and scaled parent; each case sets one part of the pose.
struct BlockCase {
    const char* name;
    ESet position, rotation, scale;
    void (*check)(const engine::Transform& child);
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

const glm::vec3 kStartPosition{1.0f, 2.0f, 3.0f};
const glm::vec3 kStartEuler{0.0f, 30.0f, 0.0f};
const glm::vec3 kStartScale{3.0f, 3.0f, 3.0f};
const glm::vec3 kPosition{0.5f, -1.0f, 4.0f};
const glm::vec3 kEuler{10.0f, 20.0f, 30.0f};
const glm::vec3 kScale{0.5f, 2.0f, 1.5f};

const BlockCase kBlockCases[] = {
    {"DontSetLeavesAll", ESet::DontSet, ESet::DontSet, ESet::DontSet,
     [](const engine::Transform& t) {
         ExpectNear(t.localPosition(), kStartPosition);
         ExpectSameRotation(t.localRotation(), engine::eulerDegreesToQuat(kStartEuler));
         ExpectNear(t.localScale(), kStartScale);
     }},
    {"PositionLocal", ESet::Local, ESet::DontSet, ESet::DontSet,
     [](const engine::Transform& t) {
         ExpectNear(t.localPosition(), kPosition);
     }},
    {"PositionLocalIdentity", ESet::LocalIdentity, ESet::DontSet, ESet::DontSet,
     [](const engine::Transform& t) {
         ExpectNear(t.localPosition(), glm::vec3(0.0f));
     }},
    {"PositionGlobal", ESet::Global, ESet::DontSet, ESet::DontSet,
     [](const engine::Transform& t) {
         ExpectNear(t.position(), kPosition);
     }},
    {"PositionGlobalIdentity", ESet::GlobalIdentity, ESet::DontSet, ESet::DontSet,
     [](const engine::Transform& t) {
         ExpectNear(t.position(), glm::vec3(0.0f));
     }},
    {"RotationLocal", ESet::DontSet, ESet::Local, ESet::DontSet,
     [](const engine::Transform& t) {
         ExpectSameRotation(t.localRotation(), engine::eulerDegreesToQuat(kEuler));
         ExpectNear(t.localPosition(), kStartPosition);
     }},
    {"RotationLocalIdentity", ESet::DontSet, ESet::LocalIdentity, ESet::DontSet,
     [](const engine::Transform& t) {
         ExpectSameRotation(t.localRotation(), glm::identity<glm::quat>());
     }},
    {"RotationGlobal", ESet::DontSet, ESet::Global, ESet::DontSet,
     [](const engine::Transform& t) {
         ExpectSameRotation(t.rotation(), engine::eulerDegreesToQuat(kEuler));
     }},
    {"RotationGlobalIdentity", ESet::DontSet, ESet::GlobalIdentity, ESet::DontSet,
     [](const engine::Transform& t) {
         ExpectSameRotation(t.rotation(), glm::identity<glm::quat>());
     }},
    // Scale is always local, whatever the mode says.
    {"ScaleLocal", ESet::DontSet, ESet::DontSet, ESet::Local,
     [](const engine::Transform& t) {
         ExpectNear(t.localScale(), kScale);
     }},
    {"ScaleGlobalIsLocal", ESet::DontSet, ESet::DontSet, ESet::Global,
     [](const engine::Transform& t) {
         ExpectNear(t.localScale(), kScale);
     }},
    {"ScaleLocalIdentity", ESet::DontSet, ESet::DontSet, ESet::LocalIdentity,
     [](const engine::Transform& t) {
         ExpectNear(t.localScale(), glm::vec3(1.0f));
     }},
    {"ScaleGlobalIdentityIsLocal", ESet::DontSet, ESet::DontSet, ESet::GlobalIdentity,
     [](const engine::Transform& t) {
         ExpectNear(t.localScale(), glm::vec3(1.0f));
     }},
    {"AllGlobal", ESet::Global, ESet::Global, ESet::Global,
     [](const engine::Transform& t) {
         ExpectNear(t.position(), kPosition);
         ExpectSameRotation(t.rotation(), engine::eulerDegreesToQuat(kEuler));
         ExpectNear(t.localScale(), kScale);
     }},
};

class TransformValueBlockModes : public ::testing::TestWithParam<BlockCase> {};

TEST_P(TransformValueBlockModes, SetWhatTheModeSays) {
    engine::World world;
    auto& parent = world.createObject("parent");
    parent.transform().setLocalPosition({10.0f, 0.0f, -2.0f});
    parent.transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    parent.transform().setLocalScale(glm::vec3(2.0f));
    auto& child = world.createObject("child", parent.transform());
    child.transform().setLocalPosition(kStartPosition);
    child.transform().setLocalEulerAngles(kStartEuler);
    child.transform().setLocalScale(kStartScale);

    TransformValueBlock block;
    block._transform = &child;
    block._eSetPosition = GetParam().position;
    block._eSetRotation = GetParam().rotation;
    block._eSetScale = GetParam().scale;
    block._v3Position = kPosition;
    block._v3Rotation = kEuler;
    block._v3Scale = kScale;
    block.Apply();
    GetParam().check(child.transform());
}

INSTANTIATE_TEST_SUITE_P(Cases, TransformValueBlockModes, ::testing::ValuesIn(kBlockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The default item puts every leg back; a matched item (or the no-match item) then moves some.
constexpr const char* kTable = R"({
    "name": "Table",
    "components": [
        {"type": "ArticleInstance", "fields": {
            "_articleInstanceOptionsInit": [
                {"_sID": "dilTop",
                 "_onSKUChanged": [{"target": {"ref": "legs"},
                                    "method": "HandleArticleInstanceOptionSKUChanged"}]}]}},
        {"type": "ArticleInstanceOptionChangedSetTransformValues", "id": "legs", "fields": {
            "_itemDefault": {"_transformValueBlocks": [
                {"_transform": {"ref": "left"}, "_eSetPosition": "Local", "_v3Position": [-1, 0, 0]},
                {"_transform": {"ref": "right"}, "_eSetPosition": "Local", "_v3Position": [1, 0, 0]},
                {"_transform": null, "_eSetPosition": "LocalIdentity"}]},
            "_items": [
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                                  "_stringNeedleSearcherSKU": {"_sNeedle": "L2", "_compareMethod": "StartsWith"}},
                 "_transformValueBlocks": [
                    {"_transform": {"ref": "left"}, "_eSetPosition": "Local", "_v3Position": [-2, 0, 0]},
                    {"_transform": {"ref": "right"}, "_eSetPosition": "Local", "_v3Position": [2, 0, 0]}]},
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                                  "_stringNeedleSearcherSKU": {"_sNeedle": "L2", "_compareMethod": "Contains"}},
                 "_transformValueBlocks": [
                    {"_transform": {"ref": "left"}, "_eSetPosition": "Local", "_v3Position": [-9, 0, 0]}]}],
            "_itemNoMatch": {"_transformValueBlocks": [
                {"_transform": {"ref": "right"}, "_eSetScale": "Local", "_v3Scale": [1, 0.5, 1]}]}
        }}
    ],
    "children": [{"id": "left", "name": "Left"}, {"id": "right", "name": "Right"}]
})";

TEST(SetTransformValuesModel, DefaultThenFirstMatchOrNoMatchItem) {
    ModelFixture f(kTable);
    ASSERT_NE(f.instance, nullptr);
    f.data.Configuration("S1", 0.0f, {f.data.Group("dilTop", {"L100", "L200", "L250"})});
    f.Configure();
    const engine::Transform& left = f.Object("Left").transform();
    const engine::Transform& right = f.Object("Right").transform();
    ExpectNear(left.localPosition(), {-1, 0, 0});
    ExpectNear(right.localScale(), {1, 0.5f, 1}); // L100 matched no item

    f.instance->SetOptionSKU("S1", "dilTop", "L200");
    ExpectNear(left.localPosition(), {-2, 0, 0}); // the first match only
    ExpectNear(right.localPosition(), {2, 0, 0});

    f.instance->SetOptionSKU("S1", "dilTop", "L100");
    ExpectNear(left.localPosition(), {-1, 0, 0}); // the default put it back
    ExpectNear(right.localPosition(), {1, 0, 0});
}

// Records the parent of the watched object each time it hears the option.
class ParentProbe : public engine::Component {
public:
    engine::Ref<engine::SceneObject> _watched;
    std::vector<std::string> parents;
    void HandleArticleInstanceOptionSKUChanged(const ArticleInstance::OptionChangedArgument&) {
        const engine::Transform* parent = _watched->transform().parent();
        parents.push_back(parent ? parent->sceneObject().name() : "root");
    }
};

void RegisterProbe(engine::ComponentRegistry& registry) {
    registry.add<ParentProbe>("ParentProbe")
        .field("_watched", &ParentProbe::_watched)
        .method("HandleArticleInstanceOptionSKUChanged",
                &ParentProbe::HandleArticleInstanceOptionSKUChanged);
}

// A cushion that sits on whichever backrest variant is shown. The mount of the hidden variant
// comes first in the hierarchy; a mount with another tag is active but never chosen.
std::string Sofa(bool reparentFirst) {
    const std::string variants =
        R"({"target": {"ref": "variants"}, "method": "HandleArticleInstanceOptionSKUChanged"})";
    const std::string reparent =
        R"({"target": {"ref": "reparent"}, "method": "HandleArticleInstanceOptionSKUChanged"})";
    const std::string probe =
        R"({"target": {"ref": "probe"}, "method": "HandleArticleInstanceOptionSKUChanged"})";
    const std::string listeners =
        reparentFirst ? reparent + "," + variants : variants + "," + reparent;
    const std::string reparentItem = R"(
        {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                          "_stringNeedleSearcherSKU": {"_sNeedle": "%", "_compareMethod": "Equals"}},
         "_transformToSearch": {"ref": "sofa"}, "_sTag": "cushion",
         "_transformValueBlock": {"_eSetScale": "Local", "_v3Scale": [2, 2, 2]}})";
    auto item = [&](const std::string& sku) {
        std::string text = reparentItem;
        text.replace(text.find('%'), 1, sku);
        return text;
    };
    return R"({
    "id": "sofa", "name": "Sofa",
    "components": [
        {"type": "ArticleInstance", "fields": {
            "_articleInstanceOptionsInit": [
                {"_sID": "geoBack", "_onSKUChanged": [)" +
           listeners + "," + probe + R"(]}]}},
        {"type": "ArticleInstanceOptionChangedSetActiveBySKU", "id": "variants", "fields": {
            "_items": [
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                                  "_stringNeedleSearcherSKU": {"_sNeedle": "LOW", "_compareMethod": "Equals"}},
                 "_gos": [{"ref": "low"}], "_actionPre": "Deavtivate"},
                {"_skuComparer": {"_stringNeedleSearcherConfiguration": {"_compareMethod": "Always"},
                                  "_stringNeedleSearcherSKU": {"_sNeedle": "HIGH", "_compareMethod": "Equals"}},
                 "_gos": [{"ref": "high"}], "_actionPre": "Deavtivate"}]}},
        {"type": "ArticleInstanceOptionChangedReparentTransform", "id": "reparent", "fields": {
            "_transformToPlace": {"ref": "cushion"},
            "_items": [)" +
           item("LOW") + "," + item("HIGH") + R"(],
            "_itemNoMatch": {"_sTag": "cushion"}}},
        {"type": "ParentProbe", "id": "probe", "fields": {"_watched": {"ref": "cushion"}}}
    ],
    "children": [
        {"name": "Arm", "position": [3, 0, 0], "components": [
            {"type": "ArticleInstanceOptionChangedReparentTransformSelecter", "fields": {"_sID": "armrest"}}]},
        {"id": "low", "name": "BackLow", "position": [0, 0.4, -0.5], "children": [
            {"name": "MountLow", "position": [0, 0.2, 0], "rotation": [0, 10, 0], "components": [
                {"type": "ArticleInstanceOptionChangedReparentTransformSelecter", "fields": {"_sID": "cushion"}}]}]},
        {"id": "high", "name": "BackHigh", "active": false, "position": [0, 0.6, -0.5], "scale": [1.5, 1.5, 1.5],
         "children": [
            {"name": "MountHigh", "position": [0, 0.4, 0.1], "rotation": [0, -20, 0], "components": [
                {"type": "ArticleInstanceOptionChangedReparentTransformSelecter", "fields": {"_sID": "cushion"}}]}]},
        {"id": "cushion", "name": "Cushion", "position": [0.3, 0.5, 0.2], "rotation": [5, 15, 0]}
    ]
})";
}

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

TEST(ReparentTransformModel, MovesUnderTheVisibleMountKeepingTheWorldPose) {
    ModelFixture f(Sofa(false), RegisterProbe);
    ASSERT_NE(f.instance, nullptr);
    f.data.Configuration("S1", 0.0f, {f.data.Group("geoBack", {"LOW", "HIGH", "BARE"})});
    engine::Transform& cushion = f.Object("Cushion").transform();
    const Pose start{cushion.position(), cushion.rotation()};

    f.Configure();
    ASSERT_NE(cushion.parent(), nullptr);
    EXPECT_EQ(cushion.parent()->sceneObject().name(), "MountLow");
    ExpectNear(cushion.position(), start.position);
    ExpectSameRotation(cushion.rotation(), start.rotation);
    ExpectNear(cushion.localScale(), glm::vec3(2.0f)); // the item's block, put on the cushion

    // The first mount with the tag is hidden now: the second one is chosen.
    f.instance->SetOptionSKU("S1", "geoBack", "HIGH");
    EXPECT_EQ(cushion.parent()->sceneObject().name(), "MountHigh");
    ExpectNear(cushion.position(), start.position);
    ExpectSameRotation(cushion.rotation(), start.rotation);

    // No backrest: the no-match item searches nowhere, so the cushion goes to the scene root.
    f.instance->SetOptionSKU("S1", "geoBack", "BARE");
    EXPECT_EQ(cushion.parent(), nullptr);
    ExpectNear(cushion.position(), start.position);
    ExpectSameRotation(cushion.rotation(), start.rotation);
}

TEST(ReparentTransformModel, SeesTheVisibilityOfTheListenersBoundBeforeIt) {
    for (const bool reparentFirst : {false, true}) {
        SCOPED_TRACE(reparentFirst ? "reparent bound first" : "reparent bound after the variants");
        ModelFixture f(Sofa(reparentFirst), RegisterProbe);
        ASSERT_NE(f.instance, nullptr);
        f.data.Configuration("S1", 0.0f, {f.data.Group("geoBack", {"LOW", "HIGH"})});
        f.Configure();
        auto& probe = f.Get<ParentProbe>("Sofa");
        probe.parents.clear();

        f.instance->SetOptionSKU("S1", "geoBack", "HIGH");
        // In progress, then after the change.
        if (reparentFirst) {
            EXPECT_THAT(probe.parents, ElementsAre("MountLow", "MountHigh"));
        } else {
            EXPECT_THAT(probe.parents, ElementsAre("MountHigh", "MountHigh"));
        }
    }
}

} // namespace
