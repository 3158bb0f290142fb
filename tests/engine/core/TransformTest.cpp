// Transforms: local and world pose, reparenting, sibling order, Euler angles and lookAt.
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/string_cast.hpp>
#include <gtest/gtest.h>

using namespace engine;

namespace {

constexpr float kTolerance = 1e-4f;

::testing::AssertionResult near(const glm::vec3& actual, const glm::vec3& expected,
                                float tolerance = kTolerance) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), glm::vec3(tolerance)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

// Same rotation: q and -q are one rotation.
::testing::AssertionResult sameRotation(const glm::quat& actual, const glm::quat& expected) {
    if (std::abs(std::abs(glm::dot(actual, expected)) - 1.0f) < kTolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

::testing::AssertionResult sameMatrix(const glm::mat4& actual, const glm::mat4& expected) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (std::abs(actual[c][r] - expected[c][r]) > 1e-3f) {
                return ::testing::AssertionFailure()
                       << glm::to_string(actual) << " is not " << glm::to_string(expected);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

glm::quat euler(float x, float y, float z) {
    // Reference convention, built from single-axis turns: z first, then x, then y.
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) *
           glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

class TransformTest : public testing::Test {
protected:
    Transform& make(const char* name, Transform* parent = nullptr) {
        return parent ? world.createObject(name, *parent).transform()
                      : world.createObject(name).transform();
    }
    World world;
};

TEST_F(TransformTest, WorldPoseComposesTheParentChain) {
    Transform& parent = make("p");
    parent.setLocalPosition({1, 2, 3});
    parent.setLocalRotation(euler(0, 90, 0));
    parent.setLocalScale(glm::vec3(2));
    Transform& child = make("c", &parent);
    child.setLocalPosition({0, 0, 1});
    child.setLocalRotation(euler(90, 0, 0));
    child.setLocalScale({1, 2, 3});

    EXPECT_TRUE(near(child.position(), {3, 2, 3})) << "+z of a parent turned 90 degrees is +x";
    EXPECT_TRUE(sameRotation(child.rotation(), euler(90, 90, 0)));
    EXPECT_TRUE(near(child.lossyScale(), {2, 4, 6}));
    EXPECT_TRUE(near(child.forward(), {0, -1, 0}));
    EXPECT_TRUE(near(child.right(), {0, 0, -1}));
    EXPECT_TRUE(near(child.up(), {1, 0, 0}));

    child.setPosition({5, 5, 5});
    EXPECT_TRUE(near(child.position(), {5, 5, 5}));
    child.setRotation(euler(10, 20, 30));
    EXPECT_TRUE(sameRotation(child.rotation(), euler(10, 20, 30)));
    EXPECT_TRUE(
        sameMatrix(child.worldToLocalMatrix() * child.localToWorldMatrix(), glm::mat4(1.0f)));
}

struct Pose {
    glm::vec3 position;
    glm::vec3 eulerDegrees;
    glm::vec3 scale;
};

TEST_F(TransformTest, SetParentKeepsTheWorldPose) {
    // Under a non-uniformly scaled parent only poses that line up with the parent's axes have a
    // local pose without shear; the other cases pair any rotation with uniform scales.
    const std::pair<Pose, Pose> cases[] = {
        {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {{2, 1, -1}, {15, 25, 35}, {1.5f, 1.5f, 1.5f}}},
        {{{1, -2, 3}, {30, 45, 60}, {1, 1, 1}}, {{2, 1, -1}, {15, 25, 35}, {1, 2, 3}}},
        {{{-4, 0, 2}, {10, -70, 5}, {2, 2, 2}}, {{2, 1, -1}, {15, 25, 35}, {0.5f, 1, 4}}},
        {{{0, 3, 0}, {0, 90, 0}, {1, 2, 3}}, {{2, 1, -1}, {0, 0, 0}, {1.5f, 1, 2}}},
        {{{0, 3, 0}, {0, 90, 0}, {1, 2, 3}}, {{2, 1, -1}, {90, 180, 0}, {1.5f, 1, 2}}},
        {{{5, 3, 0}, {0, 0, 0}, {0.5f, 2, 4}}, {{2, 1, -1}, {0, 0, 0}, {3, 3, 3}}},
    };
    for (const auto& [p, child] : cases) {
        SCOPED_TRACE(glm::to_string(p.eulerDegrees) + " scale " + glm::to_string(p.scale) +
                     ", child " + glm::to_string(child.eulerDegrees) + " scale " +
                     glm::to_string(child.scale));
        Transform& parent = make("p");
        parent.setLocalPosition(p.position);
        parent.setLocalEulerAngles(p.eulerDegrees);
        parent.setLocalScale(p.scale);
        Transform& t = make("c");
        t.setLocalPosition(child.position);
        t.setLocalEulerAngles(child.eulerDegrees);
        t.setLocalScale(child.scale);
        const glm::mat4 before = t.localToWorldMatrix();
        const glm::quat rotationBefore = t.rotation();

        ASSERT_TRUE(t.setParent(&parent));
        EXPECT_EQ(t.parent(), &parent);
        EXPECT_TRUE(sameMatrix(t.localToWorldMatrix(), before));
        EXPECT_TRUE(near(t.position(), child.position));
        EXPECT_TRUE(sameRotation(t.rotation(), rotationBefore));
        EXPECT_TRUE(near(t.lossyScale(), child.scale, 1e-3f));

        ASSERT_TRUE(t.setParent(nullptr));
        EXPECT_TRUE(sameMatrix(t.localToWorldMatrix(), before));
        EXPECT_TRUE(near(t.localPosition(), child.position, 1e-3f));
        EXPECT_TRUE(near(t.localScale(), child.scale, 1e-3f));
    }
}

TEST_F(TransformTest, SetParentCanKeepTheLocalValues) {
    Transform& parent = make("p");
    parent.setLocalPosition({10, 0, 0});
    parent.setLocalScale(glm::vec3(3));
    Transform& t = make("c");
    t.setLocalPosition({1, 2, 3});
    t.setLocalRotation(euler(0, 45, 0));
    ASSERT_TRUE(t.setParent(&parent, false));
    EXPECT_TRUE(near(t.localPosition(), {1, 2, 3}));
    EXPECT_TRUE(sameRotation(t.localRotation(), euler(0, 45, 0)));
    EXPECT_TRUE(near(t.localScale(), {1, 1, 1}));
    EXPECT_TRUE(near(t.position(), {13, 6, 9}));
}

TEST_F(TransformTest, SetParentRefusesCycles) {
    CapturingLogSink logSink;
    Transform& a = make("a");
    Transform& b = make("b", &a);
    Transform& c = make("c", &b);
    EXPECT_FALSE(a.setParent(&a));
    EXPECT_FALSE(a.setParent(&b));
    EXPECT_FALSE(a.setParent(&c));
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(c.root(), &a);
    EXPECT_EQ(logSink.count(LogLevel::Error), 3) << logSink.dump();
    EXPECT_TRUE(c.isChildOf(a));
    EXPECT_FALSE(a.isChildOf(c));
    EXPECT_TRUE(b.setParent(&a)) << "the current parent again is fine";
    EXPECT_EQ(a.childCount(), 1u);
}

TEST_F(TransformTest, ChildrenTakeTheirParentsScene) {
    Scene& other = world.createScene("Other");
    Transform& parent = world.createObject("p", &other).transform();
    Transform& t = make("c");
    Transform& grandchild = make("g", &t);
    t.setParent(&parent);
    EXPECT_EQ(grandchild.sceneObject().scene(), &other);
    EXPECT_EQ(world.activeScene().roots().size(), 0u);
    t.setParent(nullptr);
    EXPECT_EQ(other.roots().size(), 2u) << "a new root stays in its scene";
    EXPECT_EQ(other.roots().back(), &t);
}

TEST_F(TransformTest, SiblingOrderCanBeChanged) {
    Transform& parent = make("p");
    Transform& a = make("a", &parent);
    Transform& b = make("b", &parent);
    Transform& c = make("c", &parent);
    const auto order = [&] {
        std::string names;
        for (Transform* t : parent.children()) {
            names += t->sceneObject().name();
        }
        return names;
    };
    EXPECT_EQ(order(), "abc");
    EXPECT_EQ(c.siblingIndex(), 2);
    c.setAsFirstSibling();
    EXPECT_EQ(order(), "cab");
    c.setAsLastSibling();
    EXPECT_EQ(order(), "abc");
    a.setSiblingIndex(1);
    EXPECT_EQ(order(), "bac");
    a.setSiblingIndex(99);
    EXPECT_EQ(order(), "bca");
    EXPECT_EQ(parent.child(0), &b);
    EXPECT_EQ(parent.child(3), nullptr);
    EXPECT_EQ(parent.findChild("c"), &c);

    Transform& root2 = make("r2");
    root2.setAsFirstSibling();
    EXPECT_EQ(root2.siblingIndex(), 0) << "roots are ordered within their scene";
    EXPECT_EQ(parent.siblingIndex(), 1);
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const glm::vec3 angles[] = {{0, 0, 0},      {10, 20, 30},       {45, 0, 0},    {0, 90, 0},
                                {0, 0, 90},     {80, 170, 10},      {-30, 200, 5}, {89, 359, 1},
                                {90, 30, 0},    {-90, 30, 0},       {0, -45, -45}, {359.5f, 0, 0},
                                {0, 0, -1e-5f}, {-1e-5f, -1e-5f, 0}};
    Transform& t = make("t");
    for (const glm::vec3& a : angles) {
        SCOPED_TRACE(glm::to_string(a));
        t.setLocalEulerAngles(a);
        EXPECT_TRUE(sameRotation(t.localRotation(), euler(a.x, a.y, a.z)));
        const glm::vec3 read = t.localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0.0f);
            EXPECT_LT(read[i], 360.0f);
        }
        t.setLocalEulerAngles(read);
        EXPECT_TRUE(sameRotation(t.localRotation(), euler(a.x, a.y, a.z)));
        if (std::abs(a.x) < 89.0f) {
            // Away from the poles the angles themselves come back, modulo a full turn.
            const glm::vec3 turns = glm::mod(read - a + 180.0f, glm::vec3(360.0f)) - 180.0f;
            EXPECT_TRUE(near(turns, glm::vec3(0.0f), 1e-2f)) << glm::to_string(read);
        }
    }
}

TEST_F(TransformTest, EulerAxesFollowYUpAndZForward) {
    Transform& t = make("t");
    t.setLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(near(t.forward(), {1, 0, 0})) << "yaw +90 turns forward to the right";
    t.setLocalEulerAngles({90, 0, 0});
    EXPECT_TRUE(near(t.forward(), {0, -1, 0})) << "pitch +90 looks down";
    t.setLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(near(t.right(), {0, 1, 0}));
    // z, then x, then y: roll is applied first, yaw last.
    t.setLocalEulerAngles({90, 90, 0});
    EXPECT_TRUE(near(t.forward(), {0, -1, 0}));
    EXPECT_TRUE(near(t.up(), {1, 0, 0}));

    t.setLocalRotation(glm::identity<glm::quat>());
    t.rotate({0, 90, 0});
    t.rotate({90, 0, 0});
    EXPECT_TRUE(near(t.forward(), {0, -1, 0})) << "rotate turns about the object's own axes";
    EXPECT_TRUE(near(t.up(), {1, 0, 0}));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
    Transform& parent = make("p");
    parent.setLocalEulerAngles({20, 40, 60});
    parent.setLocalPosition({1, 1, 1});
    Transform& t = make("t", &parent);
    t.setLocalPosition({0, 0, 2});
    // Offsets from the object; straight up and down are parallel to the up hint.
    const glm::vec3 offsets[] = {{10, 0, 0}, {-3, 4, 5},      {0, 5, 0},
                                 {0, -5, 0}, {0.0005f, 5, 0}, {0, 0, -9}};
    for (const glm::vec3& offset : offsets) {
        SCOPED_TRACE(glm::to_string(offset));
        const glm::vec3 target = t.position() + offset;
        t.lookAt(target);
        const glm::vec3 expected = glm::normalize(target - t.position());
        EXPECT_TRUE(near(t.forward(), expected));
        EXPECT_FALSE(glm::any(glm::isnan(t.localRotation())));
        if (std::abs(expected.y) < 0.99f) {
            EXPECT_NEAR(t.right().y, 0.0f, kTolerance) << "no roll: right stays level";
            EXPECT_GT(t.up().y, 0.0f);
        }
    }
    const glm::quat before = t.rotation();
    t.lookAt(t.position());
    EXPECT_TRUE(sameRotation(t.rotation(), before)) << "no direction, no change";
}

} // namespace
