// Placing articles in the simulated room, one user path per test: a new article follows the
// floor under the view centre and a tap puts it down; a drag moves it over the floor; tracking
// lost mid-drag keeps it where it was; a twist turns it; a lamp is lifted and lowered; several
// articles are selected by taps through a stack; an image target takes the article; aborting.

#include "PlacementRig.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

using namespace PlacementTest;

namespace {

float YawDegrees(const engine::Transform& t) {
    const glm::vec3 f = t.rotation() * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
}

} // namespace

TEST(FurniturePlacer, ANewArticleFollowsTheFloorUnderTheViewCentreAndATapPutsItDown) {
    Rig rig("living-room");
    ArticleInstance& chair = rig.Article("chair");
    chair.transform().setPosition({5, 0, 5});
    int placedHeard = 0;
    rig.placer->ArticlePlacedFirstTime.addListener([&](ArticleInstance&) { ++placedHeard; });
    rig.placer->AddFurniture(nullptr, chair.sceneObject());
    EXPECT_EQ(chair.PlacementMode, PlacementMode::InitialPlacement);
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), &chair);

    // Before the floor is found (1.2 s) the article stays where it was.
    rig.Seconds(0.8);
    EXPECT_EQ(chair.transform().position(), glm::vec3(5, 0, 5));
    rig.Seconds(1.0);
    const std::optional<engine::ArHitResult> centre = rig.ar->hitTestFloor({0.5f, 0.5f});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(glm::distance(chair.transform().position(), centre->pose.position), 0.0f, 0.05f);
    // It faces the camera.
    const glm::vec3 toEye = rig.camera->transform().position() - chair.transform().position();
    EXPECT_NEAR(YawDegrees(chair.transform()), glm::degrees(std::atan2(toEye.x, toEye.z)), 1.0f);

    // A tap beside the centre puts it down on the floor point tapped.
    const glm::vec2 tap{400, 180};
    rig.Tap(tap);
    EXPECT_EQ(chair.PlacementMode, PlacementMode::Positioned) << rig.log.dump();
    const std::optional<glm::vec3> tapped = rig.placer->FloorPointUnder(tap);
    ASSERT_TRUE(tapped);
    EXPECT_NEAR(glm::distance(chair.transform().position(), *tapped), 0.0f, 0.03f);
    EXPECT_EQ(chair.transform().position().y, 0.0f);
    EXPECT_EQ(placedHeard, 1);
    EXPECT_EQ(rig.placer->PlacedArticlesList(), std::vector<ArticleInstance*>{&chair});

    // The camera walks on; the placed article stays in the room.
    const glm::vec3 placedAt = chair.transform().position();
    rig.Seconds(2.0);
    EXPECT_EQ(chair.transform().position(), placedAt);
    // Its shadow floor lies on the found floor under it.
    ASSERT_TRUE(rig.placer->ShadowFloor());
    EXPECT_TRUE(rig.placer->ShadowFloor()->sceneObject().activeInHierarchy());
    EXPECT_NEAR(rig.placer->ShadowFloor()->transform().position().y, 0.0f, 0.01f);
}

TEST(FurniturePlacer, ATapBesideTheFloorOrBeforeItIsFoundPlacesNothing) {
    Rig rig(StillRoom());
    ArticleInstance& chair = rig.Article("chair");
    rig.placer->AddFurniture(nullptr, chair.sceneObject());
    rig.Step(); // the floor is not found yet
    rig.Tap({320, 100});
    EXPECT_EQ(chair.PlacementMode, PlacementMode::InitialPlacement);
    rig.Seconds(0.5);
    rig.Tap({320, 470}); // above the horizon: no floor there
    EXPECT_EQ(chair.PlacementMode, PlacementMode::InitialPlacement);
    EXPECT_TRUE(rig.placer->PlacedArticlesList().empty());
}

TEST(FurniturePlacer, ADragMovesThePlacedArticleOverTheFloorAtItsHeight) {
    Rig rig(StillRoom());
    rig.Seconds(0.5);
    ArticleInstance& table = rig.Place("table", {320, 240});
    const glm::vec3 before = table.transform().position();
    const glm::vec2 grip = rig.ScreenOf(before + glm::vec3(0, 0.2f, 0));

    // 60 px right and 50 px up: the article's screen point is moved 60 right and 90 up at its
    // depth, then put back to its height (which brings it down on the screen again).
    const glm::vec3 s0 = rig.camera->worldToScreenPoint(before);
    rig.Drag(grip, {60, 50});
    const glm::vec3 after = table.transform().position();
    EXPECT_EQ(after.y, before.y);
    EXPECT_LT(after.z, before.z - 0.1f); // away from the camera
    EXPECT_GT(after.x, before.x + 0.1f);
    const glm::vec3 s1 = rig.camera->worldToScreenPoint(after);
    EXPECT_NEAR(s1.x - s0.x, 60.0f, 6.0f);
    EXPECT_GT(s1.y - s0.y, 20.0f);
    EXPECT_LT(s1.y - s0.y, 90.0f);

    // A drag that starts on empty floor picks nothing and moves nothing.
    rig.Drag({60, 60}, {100, 0});
    EXPECT_EQ(table.transform().position(), after);
}

TEST(FurniturePlacer, TrackingLostMidDragKeepsTheArticleWhereItWas) {
    // Tracked from 0.2 s, lost at 1.5 s, back at 2.5 s.
    Rig rig(StillRoom(R"([ { "at": 0, "status": "limited", "detail": "initializing" },
                           { "at": 0.2, "status": "tracked", "detail": "normal" },
                           { "at": 1.5, "status": "limited", "detail": "excessiveMotion" },
                           { "at": 2.5, "status": "tracked", "detail": "normal" } ])"));
    rig.Seconds(0.5);
    ArticleInstance& sofa = rig.Place("sofa", {320, 240});
    const glm::vec2 grip = rig.ScreenOf(sofa.transform().position() + glm::vec3(0, 0.2f, 0));
    rig.Drag(grip, {40, 0}, 5, false); // the finger stays down
    const glm::vec3 draggedTo = sofa.transform().position();
    EXPECT_GT(draggedTo.x, 0.05f);

    // Tracking goes (about 1.5 s); the finger moves on, the article does not.
    while (rig.ar->scenarioTime() < 1.6) {
        rig.Step();
    }
    EXPECT_FALSE(rig.placer->IsTrackingGood());
    for (int i = 1; i <= 10; ++i) {
        rig.script->touchMove(1, grip + glm::vec2(40 + 10 * i, 0));
        rig.Step();
    }
    EXPECT_EQ(sofa.transform().position(), draggedTo);

    // Back: the drag goes on from where the finger is now, without a jump.
    while (rig.ar->scenarioTime() < 2.6) {
        rig.Step();
    }
    EXPECT_TRUE(rig.placer->IsTrackingGood());
    rig.Step(2);
    EXPECT_EQ(sofa.transform().position(), draggedTo);
    rig.script->touchMove(1, grip + glm::vec2(170, 0));
    rig.Step(2);
    const glm::vec3 s0 = rig.camera->worldToScreenPoint(draggedTo);
    const glm::vec3 s1 = rig.camera->worldToScreenPoint(sofa.transform().position());
    EXPECT_NEAR(s1.x - s0.x, 30.0f, 1.5f);
    rig.script->touchUp(1);
    rig.Step();
}

TEST(FurniturePlacer, TwoFingersTwistedTurnTheSelectedArticle) {
    Rig rig(StillRoom());
    rig.Seconds(0.5);
    ArticleInstance& chair = rig.Place("chair", {320, 240});
    const float yaw0 = YawDegrees(chair.transform());
    const glm::vec3 at = chair.transform().position();
    // Two fingers around the screen centre turned a quarter anticlockwise in 9 frames.
    const glm::vec2 c{320, 240};
    rig.script->touchDown(1, c + glm::vec2(-80, 0));
    rig.script->touchDown(2, c + glm::vec2(80, 0));
    rig.Step();
    for (int i = 1; i <= 9; ++i) {
        const float a = glm::radians(10.0f * i);
        const glm::vec2 r = glm::vec2(std::cos(a), std::sin(a)) * 80.0f;
        rig.script->touchMove(1, c - r);
        rig.script->touchMove(2, c + r);
        rig.Step();
    }
    rig.script->touchUp(1);
    rig.script->touchUp(2);
    rig.Step(2);
    float turned = YawDegrees(chair.transform()) - yaw0;
    turned = std::remainder(turned, 360.0f);
    // Anticlockwise on the screen is anticlockwise seen from above: +90 about +y.
    EXPECT_NEAR(turned, 90.0f, 2.0f);
    EXPECT_EQ(chair.transform().position(), at); // a twist is no drag
}

TEST(FurniturePlacer, TheTurnButtonsTurnAtTheSetSpeedInBothDirections) {
    Rig rig(StillRoom());
    rig.Seconds(0.5);
    ArticleInstance& lamp = rig.Place("lamp", {320, 240});
    rig.selection->SetArticleInstanceSelected(&lamp);
    for (const auto& [clockwise, sign] : {std::pair{true, -1.0f}, std::pair{false, 1.0f}}) {
        const float yaw0 = YawDegrees(lamp.transform());
        rig.placer->OnStartRotate(clockwise);
        rig.Step(30); // one second at 75 degrees per second
        rig.placer->OnFinishedRotate();
        rig.Step(5);
        EXPECT_NEAR(std::remainder(YawDegrees(lamp.transform()) - yaw0, 360.0f), sign * 75.0f, 0.5f)
            << (clockwise ? "clockwise" : "anticlockwise");
        EXPECT_EQ(lamp.PlacementMode, PlacementMode::Positioned);
    }
}

TEST(FurniturePlacer, ALampIsLiftedUpToTheLimitAndLoweredBackToItsPlacedHeightNeverBelow) {
    Rig rig(StillRoom());
    rig.Seconds(0.5);
    ArticleInstance& lamp = rig.Place("lamp", {320, 240});
    rig.selection->SetArticleInstanceSelected(&lamp);
    rig.placer->_moveYStep = 3.0f; // metres per second, to reach the limit quickly
    lamp.CrosshairGroundMarker->setActive(true);
    const glm::vec3 markerAt = lamp.CrosshairGroundMarker->transform().position();

    rig.placer->OnStartMoveYUp();
    rig.Step(15); // 1.5 m
    EXPECT_NEAR(lamp.transform().position().y, 1.5f, 0.01f);
    EXPECT_EQ(lamp.CrosshairGroundMarker->transform().position(), markerAt); // stays on the floor
    rig.Step(60);
    EXPECT_FLOAT_EQ(lamp.transform().position().y, 4.0f); // _moveYClampMax above the floor
    rig.placer->OnFinishMoveY();

    // Lowered from the limit: it stops at its placed height, also after holding the button on.
    rig.placer->OnStartMoveYDown();
    rig.Step(80);
    EXPECT_FLOAT_EQ(lamp.transform().position().y, 0.0f);
    EXPECT_EQ(lamp.PlacementMode, PlacementMode::Positioned);
    rig.placer->OnFinishMoveY();
}

TEST(FurniturePlacer, TheDirectionButtonsMoveHorizontallyAlthoughTheCameraLooksDown) {
    Rig rig(StillRoom());
    rig.Seconds(0.5);
    ArticleInstance& table = rig.Place("table", {320, 240});
    rig.selection->SetArticleInstanceSelected(&table);
    const glm::vec3 p0 = table.transform().position();
    rig.placer->OnStartMoveAway();
    rig.Step(30); // 0.4 m in a second
    rig.placer->OnFinishMoveViaButtons();
    const glm::vec3 p1 = table.transform().position();
    EXPECT_EQ(p1.y, p0.y);
    EXPECT_NEAR(p0.z - p1.z, 0.4f, 0.01f);
    EXPECT_NEAR(p1.x, p0.x, 1e-4f);
}

TEST(FurniturePlacer, TapsThroughAStackOfArticlesSelectTheFrontOneThenTheOneBehindThenNone) {
    Rig rig(StillRoom(), true);
    rig.Seconds(0.5);
    // Two articles on one line of sight: the ray through the back one's foot passes through
    // the front one, 0.35 m above the floor.
    ArticleInstance& back = rig.Place("back", {320, 300});
    const glm::vec2 through = rig.ScreenOf(back.transform().position() + glm::vec3(0, 0.05f, 0));
    const engine::Ray ray = rig.camera->screenPointToRay(through);
    const glm::vec3 dir = glm::normalize(ray.direction);
    const glm::vec3 above = ray.origin + dir * ((0.35f - ray.origin.y) / dir.y);
    ArticleInstance& front = rig.Place("front", rig.ScreenOf({above.x, 0, above.z}));
    ASSERT_EQ(rig.placer->PlacedArticlesList().size(), 2u);
    ASSERT_EQ(engine::Physics::raycastAll(rig.world, ray, 200.0f).size(), 2u);
    // The tap that put the front one down left it selected: the tool does not take that tap.
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), &front);

    rig.selection->SetArticleInstanceSelected(nullptr);
    rig.Tap(through);
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), &front);
    rig.Tap(through);
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), &back);
    rig.Tap(through);
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), nullptr);
    // A tap on empty space clears; a drag is no tap and changes nothing.
    rig.Tap(through);
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), &front);
    rig.Tap({20, 460});
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), nullptr);
    rig.selection->SetArticleInstanceSelected(&back);
    rig.Drag({20, 20}, {0, 100});
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), &back);
    // While the tool is off, taps select nothing.
    rig.tool->SetActive(false);
    rig.Tap(through);
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), &back);
}

TEST(FurniturePlacer, AFoundImageTargetTakesTheNewArticleOntoItsCentre) {
    // The reading nook: no floor tracking; the cover is detected at 0.8 s at (0, 0, -0.3).
    Rig rig("poster-nook");
    ArticleInstance& lamp = rig.Article("lamp");
    lamp.transform().setPosition({2, 0, 2});
    rig.placer->AddFurniture(nullptr, lamp.sceneObject());
    rig.Seconds(0.6);
    EXPECT_FALSE(rig.placer->IsImageTargetMode());
    EXPECT_EQ(lamp.transform().position(), glm::vec3(2, 0, 2));
    rig.Seconds(0.5);
    EXPECT_TRUE(rig.placer->IsImageTargetMode()) << rig.log.dump();
    EXPECT_NEAR(glm::distance(lamp.transform().position(), glm::vec3(0, 0, -0.3f)), 0.0f, 1e-4f);
    EXPECT_TRUE(rig.log.contains(engine::LogLevel::Info, "lamp snapped to CatalogueCover"));

    // A tap puts it down on the target's plane, under the target's stage.
    rig.Tap({330, 250});
    EXPECT_EQ(lamp.PlacementMode, PlacementMode::Positioned);
    EXPECT_NEAR(lamp.transform().position().y, 0.0f, 1e-4f);
    EXPECT_EQ(lamp.transform().parent(), &rig.placer->placedImageTargetParent->transform());
}

TEST(FurniturePlacer, AbortDiscardsANewArticleAndPutsAMovedOneBack) {
    Rig rig(StillRoom());
    rig.Seconds(0.5);
    ArticleInstance& fresh = rig.Article("fresh");
    rig.placer->AddFurniture(nullptr, fresh.sceneObject());
    rig.Step();
    engine::Ref<ArticleInstance> freshRef(&fresh);
    rig.placer->FinishFailedMoving();
    rig.Step();
    EXPECT_EQ(freshRef.get(), nullptr);
    EXPECT_EQ(rig.selection->ArticleInstanceSelected(), nullptr);

    ArticleInstance& kept = rig.Place("kept", {320, 240});
    const glm::vec3 at = kept.transform().position();
    rig.placer->StartMoving(&kept, PlacementMode::Moving);
    rig.placer->SetCurrentArticleInstance(&kept);
    rig.placer->OnStartMoveToLeft();
    rig.Step(20);
    rig.placer->OnFinishMoveViaButtons();
    kept.PlacementMode = PlacementMode::Moving;
    EXPECT_GT(glm::distance(kept.transform().position(), at), 0.1f);
    rig.placer->FinishFailedMoving();
    EXPECT_EQ(kept.transform().position(), at);
    EXPECT_EQ(rig.placer->PlacedArticlesList(), std::vector<ArticleInstance*>{&kept});

    // A placed article that is destroyed leaves the list.
    rig.world.destroy(kept.sceneObject());
    rig.Step();
    EXPECT_TRUE(rig.placer->PlacedArticlesList().empty());
}
