#include "engine/platform/FrameLoop.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

struct QuitOnFrame : Component {
    long long frame = 0;
    void onUpdate() override {
        if (world().time().frameCount == frame) {
            world().quit();
        }
    }
};

} // namespace

TEST(FrameLoop, MeasuresDeltasAndClampsStalls) {
    World world;
    std::vector<double> clock = {10.0, 10.1, 15.1, 15.0, 15.02};
    std::size_t tick = 0;
    FrameLoopSettings settings;
    settings.clock = [&] {
        return clock[tick++];
    };
    FrameLoop loop(world, settings);

    std::vector<float> deltas;
    for (std::size_t i = 0; i < clock.size(); ++i) {
        ASSERT_TRUE(loop.runFrame());
        deltas.push_back(world.time().unscaledDeltaTime);
    }
    ASSERT_EQ(deltas.size(), 5u);
    EXPECT_FLOAT_EQ(deltas[0], 1.0f / 60.0f); // the first frame: one nominal frame
    EXPECT_FLOAT_EQ(deltas[1], 0.1f);
    EXPECT_FLOAT_EQ(deltas[2], 0.25f); // a five-second stall
    EXPECT_FLOAT_EQ(deltas[3], 0.0f);  // a clock that went back
    EXPECT_NEAR(deltas[4], 0.02f, 1e-5f);
    EXPECT_EQ(loop.frameCount(), 5);
    EXPECT_EQ(world.time().frameCount, 5);
}

TEST(FrameLoop, FirstFrameFollowsTheTargetRate) {
    World world;
    world.mutableTime().targetFrameRate = 30;
    FrameLoopSettings settings;
    settings.clock = [] {
        return 0.0;
    };
    FrameLoop loop(world, settings);
    loop.runFrame();
    EXPECT_FLOAT_EQ(loop.lastDeltaSeconds(), 1.0f / 30.0f);
}

TEST(FrameLoop, StopsOnEachCondition) {
    struct Case {
        const char* what;
        long long maxFrames;
        long long stopAtFrame;
        long long quitAtFrame;
        long long expectedFrames;
    };
    const Case cases[] = {
        {"max frames", 3, -1, -1, 3},
        {"stop condition", -1, 5, -1, 5},
        {"quit", -1, -1, 2, 2},
        {"zero frames", 0, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        if (c.quitAtFrame >= 0) {
            world.createObject("quitter").addComponent<QuitOnFrame>().frame = c.quitAtFrame;
        }
        int stoppedCalls = 0;
        FrameLoopSettings settings;
        settings.maxFrames = c.maxFrames;
        if (c.stopAtFrame >= 0) {
            settings.stopWhen = [&] {
                return world.time().frameCount >= c.stopAtFrame;
            };
        }
        settings.onStopped = [&] {
            ++stoppedCalls;
        };
        FrameLoop loop(world, settings);
        loop.run(); // natively blocks until it stops; in the web build the same logic is
#ifdef __EMSCRIPTEN__
        // driven by the browser, which a test cannot wait for: drive it by hand.
        while (loop.runFrame()) {
        }
#endif
        EXPECT_TRUE(loop.isStopped());
        EXPECT_EQ(loop.frameCount(), c.expectedFrames);
        EXPECT_EQ(world.time().frameCount, c.expectedFrames);
        EXPECT_EQ(stoppedCalls, 1);
        EXPECT_FALSE(loop.runFrame());
        EXPECT_EQ(stoppedCalls, 1);
    }
}

TEST(FrameLoop, RequestedStopEndsBeforeTheNextFrame) {
    World world;
    FrameLoop loop(world);
    EXPECT_TRUE(loop.runFrame());
    loop.requestStop();
    EXPECT_FALSE(loop.runFrame());
    EXPECT_EQ(loop.frameCount(), 1);
}

TEST(FrameLoop, PacedLoopRunsToItsEnd) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser paces the web build";
#else
    World world;
    world.mutableTime().targetFrameRate = 200;
    FrameLoopSettings settings;
    settings.maxFrames = 4;
    FrameLoop loop(world, settings);
    loop.run();
    EXPECT_EQ(world.time().frameCount, 4);
    EXPECT_GT(world.time().unscaledTime, 0.0);
#endif
}
