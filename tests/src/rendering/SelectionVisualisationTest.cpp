// The selection's outline list and brackets following an article instance: what is collected
// (shadow planes and inactive parts left out), re-collection on changes, clearing on deselection
// and destruction, and the brackets' measured box.

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "rendering/ArticleSelectionVisualisationOutline.h"
#include "rendering/OutlineObjects.h"
#include "rendering/SelectionIndicator.h"
#include "rendering/UIArticleSelectionBrackets.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Brenvik::Rendering;
using Brenvik::Zelvar::ArticleInstance;

namespace {

// Two opposite corners are enough here, because these tests measure bounds and draw nothing. A
// size of (1, 2, 0.5) gives the corners (-0.5, -1, -0.25) and (0.5, 1, 0.25), centred on the
// object's origin.
std::shared_ptr<engine::Mesh> Box(glm::vec3 size) {
    engine::MeshPrimitive primitive;
    const glm::vec3 h = size * 0.5f;
    primitive.positions = {-h.x, -h.y, -h.z, h.x, h.y, h.z};
    return std::make_shared<engine::Mesh>(engine::MeshData{"Box", {primitive}});
}

// A world with one camera and the outline component that serves it. The world owns the objects and
// the pointers merely refer to them, so they are valid as long as this struct lives and the
// objects aren't destroyed.
struct Scene {
    engine::World world;
    OutlineObjects* effect = nullptr;
    ArticleSelectionVisualisationOutline* outline = nullptr;

    Scene() {
        engine::SceneObject& eye = world.createObject("Camera");
        auto& camera = eye.addComponent<engine::Camera>();
        effect = &eye.addComponent<OutlineObjects>();
        outline =
            &world.createObject("Outline").addComponent<ArticleSelectionVisualisationOutline>();
        // The outline component is given the camera alone. The effect sits on the same object as
        // that camera, which is how the selection gets from one to the other.
        outline->_cameras = {&camera};
    }

    engine::SceneObject& Part(engine::Transform& parent, const std::string& name,
                              glm::vec3 size = glm::vec3(1.0f)) {
        engine::SceneObject& part = world.createObject(name, parent);
        part.addComponent<engine::MeshRenderer>().setMesh(Box(size));
        return part;
    }

    // A table: top with a drawer below it, legs, a shadow plane with a part below it.
    ArticleInstance& Table() {
        // The root has no renderer of its own, so it never shows up in the outlined names.
        engine::SceneObject& root = world.createObject("Table");
        auto& instance = root.addComponent<ArticleInstance>();
        engine::SceneObject& top = Part(root.transform(), "Top");
        Part(top.transform(), "Drawer");
        Part(root.transform(), "Legs");
        engine::SceneObject& shadow = Part(root.transform(), "Plane");
        // The tag is on the plane alone. "UnderShadow" has a renderer and no tag, so its absence
        // from the outline shows that the whole branch below a shadow plane is skipped.
        shadow.setTag("Shadowplane");
        Part(shadow.transform(), "UnderShadow");
        return instance;
    }

    // Returns the names in the order of the effect's list, which the tests compare as well. An
    // entry whose object was destroyed becomes "(gone)", so a leftover shows up as a mismatch and
    // isn't dereferenced.
    std::vector<std::string> Outlined() const {
        std::vector<std::string> names;
        for (const auto& object : effect->OutlineObjectsList()) {
            names.push_back(object ? object->name() : "(gone)");
        }
        return names;
    }
};

} // namespace

TEST(ArticleSelectionVisualisationOutline, OutlinesTheSelectedArticlesPartsChildrenFirst) {
    Scene scene;
    ArticleInstance& table = scene.Table();
    scene.outline->SetArticleInstanceCurrent(&table);
    // A child comes before its parent, so Drawer precedes Top, and siblings keep the order in
    // which they were created.
    EXPECT_EQ(scene.Outlined(), (std::vector<std::string>{"Drawer", "Top", "Legs"}));
    EXPECT_EQ(scene.effect->CollectRenderers().size(), 3u);

    // A configuration change hides the legs: collected anew.
    table.transform().findChild("Legs")->sceneObject().setActive(false);
    // The event is raised by hand, as no real configuration change takes place. It is what makes
    // the outline component collect again after the legs were switched off.
    table._onConfigurationChangedPost.invoke(
        Brenvik::Zelvar::ArticleInstanceConfigurationChangedArgument(&table, nullptr));
    EXPECT_EQ(scene.Outlined(), (std::vector<std::string>{"Drawer", "Top"}));

    scene.outline->SetArticleInstanceCurrent(nullptr);
    EXPECT_TRUE(scene.Outlined().empty()) << "nothing selected: nothing outlined";
}

TEST(ArticleSelectionVisualisationOutline, TheArticlesDestructionClearsTheSelection) {
    Scene scene;
    ArticleInstance& table = scene.Table();
    scene.outline->SetArticleInstanceCurrent(&table);
    // Makes sure there was something to clear, or the empty lists below would prove nothing.
    ASSERT_FALSE(scene.Outlined().empty());
    // The table reference dangles from here on, so the checks read the outline component and the
    // effect alone.
    scene.world.destroyImmediate(table.sceneObject());
    EXPECT_EQ(scene.outline->ArticleInstanceCurrent(), nullptr);
    EXPECT_TRUE(scene.Outlined().empty());
    EXPECT_TRUE(scene.effect->CollectRenderers().empty());
}

TEST(OutlineObjects, OutlineLayerIsTheLowestOfTheMask) {
    struct Case {
        std::uint32_t mask;
        int layer;
        bool several;
    };
    // An empty mask and a full one both give layer 0, and the full one isn't reported as several
    // although all its bits are set. Bits 5 and 9 together give 5 and set the flag. Bit 31 checks
    // that the top bit isn't lost to a sign.
    for (const Case& c : {Case{0u, 0, false}, Case{0xFFFFFFFFu, 0, false}, Case{1u << 3, 3, false},
                          Case{(1u << 5) | (1u << 9), 5, true}, Case{1u << 31, 31, false}}) {
        bool several = false;
        EXPECT_EQ(OutlineObjects::OutlineLayerOf(c.mask, &several), c.layer) << c.mask;
        EXPECT_EQ(several, c.several) << c.mask;
    }
}

TEST(OutlineObjects, FieldsBecomeTheRenderersSettings) {
    Scene scene;
    scene.effect->_fOutlineWidth = 6.0f;
    scene.effect->_eOutlineStyle = EOutlineStyle::InAndOut;
    scene.effect->_eOutlineMode = EOutlineMode::NotOccluded;
    // Zero is below the smallest usable number of passes and shows that the conversion raises it
    // to 1.
    scene.effect->_iCreaseSoftness = 0;
    scene.effect->_ignoredOcclusionLayer = 1u << 4;
    const engine::OutlineSettings settings = scene.effect->Settings();
    EXPECT_EQ(settings.width, 6.0f);
    EXPECT_EQ(settings.style, engine::OutlineStyle::InAndOut);
    EXPECT_EQ(settings.mode, engine::OutlineMode::NotOccluded);
    EXPECT_EQ(settings.iterations, 1) << "at least one pass";
    // The field names the layers to ignore, while the setting names those that occlude, so the
    // mask is inverted: bit 4 is cleared and the other 31 are set.
    EXPECT_EQ(settings.occluderLayers, ~(1u << 4));
}

TEST(UIArticleSelectionBrackets, BoxAroundTheArticleWithoutShadowsTurnedWithIt) {
    Scene scene;
    engine::SceneObject& root = scene.world.createObject("Lamp");
    auto& lamp = root.addComponent<ArticleInstance>();
    root.transform().setPosition({1, 0, 2});
    // A quarter turn about Y would swap width and depth in a box measured along the world's axes.
    // The expected width of 1.1 and depth of 0.55 therefore show that the box is measured along
    // the article's own.
    root.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    scene.Part(root.transform(), "Body", {1, 2, 0.5f}).transform().setLocalPosition({0, 1, 0});
    // This part is recognised as a shadow by its name, whatever the case of the letters, and the
    // next one by its tag. Both are 9 wide, so letting either in would make the box far too large.
    scene.Part(root.transform(), "FloorSHADOW", {9, 0.01f, 9});
    scene.Part(root.transform(), "Plane", {9, 0.01f, 9}).setTag("Shadowplane");

    engine::SceneObject& bracketObject = scene.world.createObject("Brackets");
    auto& brackets = bracketObject.addComponent<UIArticleSelectionBrackets>();
    engine::SceneObject& xPlus = scene.world.createObject("X+", bracketObject.transform());
    engine::SceneObject& yMinus = scene.world.createObject("Y-", bracketObject.transform());
    // Two planes are assigned and the others stay null, so the brackets have to cope with missing
    // ones.
    brackets._transformPlaneXPositive = &xPlus;
    brackets._transformPlaneYNegative = &yMinus;
    // Switched off first, so that the selection has to switch it on.
    bracketObject.setActive(false);

    brackets.SetArticleInstanceCurrent(&lamp);
    EXPECT_TRUE(bracketObject.activeSelf()) << "shown while an article is selected";
    const glm::vec3 size = brackets.Size();
    // Each side is the body's own side times 1.1: 1 becomes 1.1, 2 becomes 2.2 and 0.5 becomes
    // 0.55.
    EXPECT_NEAR(size.x, 1.1f, 1e-5f);
    EXPECT_NEAR(size.y, 2.2f, 1e-5f);
    EXPECT_NEAR(size.z, 0.55f, 1e-5f);
    const glm::vec3 position = bracketObject.transform().position();
    // The centre of the body, not the article's origin: (1, 0, 2) plus the body's offset (0, 1,
    // 0), which a turn about Y leaves as it is.
    EXPECT_NEAR(position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(position.y, 1.0f, 1e-5f);
    EXPECT_NEAR(position.z, 2.0f, 1e-5f);
    // For unit quaternions a dot product of 1 means the same rotation.
    EXPECT_NEAR(glm::dot(bracketObject.transform().rotation(), root.transform().rotation()), 1.0f,
                1e-5f);
    // The plane sits half the enlarged width from the centre, 1.1 / 2, and the lower one below
    // sits at -2.2 / 2.
    EXPECT_NEAR(xPlus.transform().localPosition().x, 0.55f, 1e-5f);
    EXPECT_NEAR(xPlus.transform().localScale().x, 0.55f, 1e-5f); // (size.z, size.y)
    EXPECT_NEAR(xPlus.transform().localScale().y, 2.2f, 1e-5f);
    EXPECT_NEAR(yMinus.transform().localPosition().y, -1.1f, 1e-5f);
    EXPECT_NEAR(brackets.Box().halfExtents.y, 1.1f, 1e-5f);

    brackets.SetArticleInstanceCurrent(nullptr);
    EXPECT_FALSE(bracketObject.activeSelf());
}

TEST(SelectionIndicator, GoesUnderTheSelectedArticleAndFollowsIt) {
    Scene scene;
    engine::SceneObject& ring = scene.world.createObject("Ring");
    ring.transform().setPosition({0, 0.01f, 0});
    ring.transform().setRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
    // Kept for the comparison after the selection, when the ring has a turned parent.
    const glm::quat lying = ring.transform().rotation();
    auto& indicator = scene.world.createObject("Indicator").addComponent<SelectionIndicator>();
    indicator.SelectionIndicatorMesh = &ring;
    scene.world.step(0.02f); // starts: remembers the ring's rotation

    ArticleInstance& table = scene.Table();
    table.transform().setPosition({2, 0.5f, -1});
    table.transform().setRotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
    indicator.SetArticleInstanceCurrent(&table);
    EXPECT_TRUE(ring.activeSelf());
    // Being a child makes the ring follow the article without an update of its own.
    EXPECT_EQ(ring.transform().parent(), &table.transform());
    const glm::vec3 under = ring.transform().position();
    EXPECT_NEAR(under.x, 2.0f, 1e-5f);
    // The table stands at a height of 0.5, so the ring takes over x and z but not y.
    EXPECT_NEAR(under.y, 0.01f, 1e-5f) << "keeps its own height";
    EXPECT_NEAR(under.z, -1.0f, 1e-5f);
    // The table is turned by 30 degrees, yet the ring's world rotation is the remembered one, so
    // the parent's turn doesn't reach it on selection. The absolute value is needed because a
    // quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(ring.transform().rotation(), lying)), 1.0f, 1e-5f);

    table.transform().setPosition({3, 0.5f, -1}); // moves with the article, as its child
    EXPECT_NEAR(ring.transform().position().x, 3.0f, 1e-5f);

    // Configuration changes: the first article is remembered, the next tells whether it is it.
    table._onConfigurationChangedPost.invoke(
        Brenvik::Zelvar::ArticleInstanceConfigurationChangedArgument(&table, nullptr));
    EXPECT_EQ(indicator._temporaryArticleInstance.get(), &table);
    // The same article is reported a second time, which matches the remembered one and sets the
    // flag.
    table._onConfigurationChangedPost.invoke(
        Brenvik::Zelvar::ArticleInstanceConfigurationChangedArgument(&table, nullptr));
    EXPECT_TRUE(indicator.sameInstance);

    indicator.UnParentIndicator();
    EXPECT_EQ(ring.transform().parent(), nullptr);
    // The world position is kept when the parent goes. A local one carried over unchanged would
    // put the ring near the origin.
    EXPECT_NEAR(ring.transform().position().x, 3.0f, 1e-5f) << "stays where it is";
    indicator.SetArticleInstanceCurrent(nullptr);
    EXPECT_FALSE(ring.activeSelf()) << "hidden with nothing selected";
}
