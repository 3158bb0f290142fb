// The platform-event source: window coordinates (y down) become the engine's bottom-left pixels,
// events between two frames add up, key codes and wheel deltas of both platforms map over.
#include "engine/input/EventInputSource.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Rig {
    World world;
    EventInputSource* events = nullptr;
    Input input{world, make()};
    std::unique_ptr<InputSource> make() {
        auto source = std::make_unique<EventInputSource>(glm::ivec2{800, 600});
        events = source.get();
        return source;
    }
    // A frame whose input is read, as the scene's input processor does every frame.
    void frame() {
        world.step(1.0f / 60.0f);
        input.touchCount();
    }
};

TEST(EventInputSource, FlipsWindowCoordinatesAndFollowsResizes) {
    Rig rig;
    rig.events->mouseMovedTopLeft(10, 100);
    rig.frame();
    EXPECT_EQ(rig.input.mousePosition(), glm::vec2(10, 500));
    rig.events->touchTopLeft(4, 20, 0, EventInputSource::Phase::Began);
    rig.frame();
    ASSERT_EQ(rig.input.touchCount(), 1u);
    EXPECT_EQ(rig.input.touches()[0].position, glm::vec2(20, 600));
    rig.events->touchTopLeft(4, 20, 0, EventInputSource::Phase::Ended);
    rig.frame();
    rig.frame();
    rig.events->resized({800, 300});
    rig.events->mouseMovedTopLeft(10, 100);
    rig.frame();
    EXPECT_EQ(rig.input.mousePosition(), glm::vec2(10, 200));
    EXPECT_EQ(rig.input.screenSize(), glm::vec2(800, 300));
}

TEST(EventInputSource, EventsBetweenFramesAddUp) {
    Rig rig;
    rig.events->wheel(1);
    rig.events->wheel(wheelNotchesFromDom(-200.0, 0)); // two notches forward
    rig.events->mouseButton(1, true);
    rig.events->touchTopLeft(0, 5, 5, EventInputSource::Phase::Began);
    rig.events->touchTopLeft(0, 6, 5, EventInputSource::Phase::Moved);
    rig.events->touchTopLeft(0, 7, 5, EventInputSource::Phase::Ended);
    rig.frame();
    EXPECT_FLOAT_EQ(rig.input.wheelDelta().y, 3.0f);
    EXPECT_TRUE(rig.input.mouseButtonDown(1));
    ASSERT_EQ(rig.input.touchCount(), 1u); // the quick tap is kept: Began, then Ended
    EXPECT_EQ(rig.input.touches()[0].phase, TouchPhase::Began);
    rig.frame();
    EXPECT_EQ(rig.input.touches()[0].phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(rig.input.wheelDelta().y, 0.0f);
}

// A key or click pressed and released between two frames (a quick tap while a frame is slow)
// is seen as pressed in the next frame and released in the one after.
TEST(EventInputSource, QuickPressesBetweenFramesAreNotLost) {
    Rig rig;
    rig.events->key(Key::Escape, true);
    rig.events->key(Key::Escape, false);
    rig.events->mouseButton(0, true);
    rig.events->mouseButton(0, false);
    rig.frame();
    EXPECT_TRUE(rig.input.keyDown(Key::Escape));
    EXPECT_TRUE(rig.input.mouseButtonDown(0));
    rig.frame();
    EXPECT_TRUE(rig.input.keyUp(Key::Escape));
    EXPECT_TRUE(rig.input.mouseButtonUp(0));
    EXPECT_FALSE(rig.input.key(Key::Escape));
    // Pressed again before the release was shown: held on.
    rig.events->key(Key::Space, true);
    rig.events->key(Key::Space, false);
    rig.events->key(Key::Space, true);
    rig.frame();
    rig.frame();
    EXPECT_TRUE(rig.input.key(Key::Space));
}

// A drag whose moves and release all come in while a frame is slow: the next frame still sees
// the button held over the whole move, and the one after sees it let go. A click without a move
// is let go at once.
TEST(EventInputSource, ADragEndedBetweenFramesKeepsItsLastMove) {
    Rig rig;
    rig.events->mouseMovedTopLeft(700, 300);
    rig.events->mouseButton(0, true);
    rig.frame();
    rig.events->mouseMovedTopLeft(500, 300);
    rig.events->mouseMovedTopLeft(300, 300);
    rig.events->mouseButton(0, false);
    rig.frame();
    EXPECT_TRUE(rig.input.mouseButton(0));
    EXPECT_EQ(rig.input.mouseDelta(), glm::vec2(-400, 0));
    rig.frame();
    EXPECT_TRUE(rig.input.mouseButtonUp(0));
    EXPECT_FALSE(rig.input.mouseButton(0));

    rig.events->mouseButton(1, true);
    rig.frame();
    rig.events->mouseButton(1, false);
    rig.frame();
    EXPECT_TRUE(rig.input.mouseButtonUp(1));
}

TEST(EventInputSource, TypedTextArrivesOnceAsUtf8WithoutControlCharacters) {
    struct Case {
        const char* name;
        std::vector<char32_t> codePoints;
        std::string utf8; // typed at once, as a page's input event brings it
        std::string expected;
    };
    const Case cases[] = {
        {"ascii", {'a', 'B', ' '}, "", "aB "},
        {"umlauts, sharp s, euro", {0xE4, 0xDF, 0x20AC}, "", "äß€"},
        {"beyond the basic plane", {0x1F600}, "", "\xF0\x9F\x98\x80"},
        {"control characters are keys", {'\r', '\b', '\t', 0x7F, 'x'}, "", "x"},
        {"surrogates and too large", {0xD800, 0x110000, 'y'}, "", "y"},
        {"utf-8 text", {}, "Größe 12 €", "Größe 12 €"},
        {"broken utf-8 is left out",
         {},
         "a\xC3(\xE2\x82"
         "b",
         "a(b"},
    };
    for (const Case& c : cases) {
        Rig rig;
        for (char32_t code : c.codePoints) {
            rig.events->typed(code);
        }
        rig.events->typedUtf8(c.utf8);
        rig.frame();
        EXPECT_EQ(rig.input.typedText(), c.expected) << c.name;
        rig.frame();
        EXPECT_EQ(rig.input.typedText(), "") << c.name << ": typed twice";
    }
}

// A key tapped between two frames (a slow frame) is seen going down, then up, not lost; a key
// let go and pressed again between two frames stays held.
TEST(EventInputSource, AKeyTappedBetweenTwoFramesGoesDownThenUp) {
    Rig rig;
    rig.frame();
    rig.events->key(Key::Escape, true);
    rig.events->key(Key::Escape, false);
    rig.frame();
    EXPECT_TRUE(rig.input.keyDown(Key::Escape));
    rig.frame();
    EXPECT_TRUE(rig.input.keyUp(Key::Escape));
    EXPECT_FALSE(rig.input.key(Key::Escape));
    rig.frame();
    EXPECT_FALSE(rig.input.keyUp(Key::Escape)) << "up once";

    rig.events->key(Key::A, true);
    rig.frame();
    rig.events->key(Key::A, false);
    rig.events->key(Key::A, true);
    rig.frame();
    EXPECT_TRUE(rig.input.key(Key::A));
    rig.events->key(Key::A, false);
    rig.frame();
    EXPECT_TRUE(rig.input.keyUp(Key::A)) << "a key seen down is let go at once";
}

TEST(EventInputSource, FocusLossLetsEverythingGo) {
    Rig rig;
    rig.events->mouseButton(0, true);
    rig.events->key(Key::W, true);
    rig.events->touchTopLeft(1, 5, 5, EventInputSource::Phase::Began);
    rig.frame();
    EXPECT_TRUE(rig.input.key(Key::W));
    rig.events->focusLost();
    rig.frame();
    EXPECT_FALSE(rig.input.key(Key::W));
    EXPECT_EQ(rig.input.touches()[0].phase, TouchPhase::Cancelled);
}

TEST(EventInputSource, KeyCodesAndWheelDeltas) {
    const std::pair<int, Key> glfw[] = {{'A', Key::A},         {'7', static_cast<Key>('7')},
                                        {96, Key::BackQuote},  {256, Key::Escape},
                                        {263, Key::Left},      {265, Key::Up},
                                        {340, Key::LeftShift}, {290, Key::None}};
    for (const auto& [code, key] : glfw) {
        EXPECT_EQ(keyFromGlfw(code), key) << code;
    }
    const std::pair<const char*, Key> dom[] = {
        {"KeyY", Key::Y},         {"Digit0", Key::Digit0},     {"Backquote", Key::BackQuote},
        {"ArrowDown", Key::Down}, {"AltRight", Key::RightAlt}, {"Keya", Key::None},
        {"F1", Key::None}};
    for (const auto& [code, key] : dom) {
        EXPECT_EQ(keyFromDomCode(code), key) << code;
    }
    EXPECT_FLOAT_EQ(wheelNotchesFromDom(100.0, 0), -1.0f); // towards the user: back
    EXPECT_FLOAT_EQ(wheelNotchesFromDom(-3.0, 1), 1.0f);
    EXPECT_FLOAT_EQ(wheelNotchesFromDom(1.0, 2), -1.0f);
}

} // namespace
