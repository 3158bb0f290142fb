// Events: listener order and everything a listener may do to the event while it is invoked.
#include "engine/core/Event.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using namespace engine;

namespace {

// Checks which listeners an invoke reaches when the list changes before, during or between calls.
// The listeners append letters to a string, so one comparison covers both who ran and in what
// order. The later tests act from inside a running listener: they change the list, invoke again,
// throw, or destroy the component that holds the event. What the listeners write to are locals of
// the test, which remain valid even when the event is gone.
TEST(EventTest, CallsListenersInTheOrderTheyWereAdded) {
    Event<int> event;
    std::string calls;
    const ListenerId a = event.addListener([&](int v) { calls += "a" + std::to_string(v); });
    const ListenerId b = event.addListener([&](int v) { calls += "b" + std::to_string(v); });
    event.addListener([&](int v) { calls += "c" + std::to_string(v); });
    EXPECT_NE(a, b);
    event.invoke(1);
    event.removeListener(b);
    // Removing the same id a second time must do nothing; a and c still answer the next call.
    event.removeListener(b);
    event.removeListener(12345); // unknown ids do nothing
    event(2);
    // With b gone the newcomer goes to the end, behind c, so the third call adds "a3c3d" and the
    // count is 3.
    event.addListener([&](int) { calls += "d"; });
    event.invoke(3);
    EXPECT_EQ(calls, "a1b1c1a2c2a3c3d");
    EXPECT_EQ(event.listenerCount(), 3u);
    event.removeAllListeners();
    EXPECT_FALSE(event.hasListeners());

    Event<int> copy = event;
    // Added after the copy was made: it must not show up in the copy, so the two share no list.
    event.addListener([&](int) { calls += "!"; });
    copy.invoke(0);
    EXPECT_EQ(copy.listenerCount(), 0u) << "a copy starts without listeners";
}

// What the second of three listeners does during the first invoke.
struct DuringInvoke {
    const char* name;
    // Gets the ids of all three listeners, so that a case can remove one before, at or after the
    // running one.
    std::function<void(Event<>&, std::string& calls, ListenerId a, ListenerId b, ListenerId c)> act;
    std::string firstInvoke;
    std::string secondInvoke;
};

TEST(EventTest, ListenerChangesDuringInvokeFollowTheRules) {
    const DuringInvoke cases[] = {
        {"adds one",
         [](Event<>& e, std::string& calls, ListenerId, ListenerId, ListenerId) {
             // The new listener waits for the next invoke: "abc" first, then "abcn".
             e.addListener([&calls] { calls += "n"; });
         },
         "abc", "abcn"},
        {"removes itself",
         [](Event<>& e, std::string&, ListenerId, ListenerId b, ListenerId) {
             // The listener removed here is the one being run; the invoke must still go on to c.
             e.removeListener(b);
         },
         "abc", "ac"},
        {"removes a later one",
         [](Event<>& e, std::string&, ListenerId, ListenerId, ListenerId c) {
             e.removeListener(c);
         },
         "ab", "ab"},
        {"removes an earlier one",
         [](Event<>& e, std::string&, ListenerId a, ListenerId, ListenerId) {
             // Listener a has already run. Taking it out must not shift the walk so that c is
             // skipped.
             e.removeListener(a);
         },
         "abc", "bc"},
        {"removes all",
         [](Event<>& e, std::string&, ListenerId, ListenerId, ListenerId) {
             // c has not had its turn yet and loses it, hence "ab" and then nothing.
             e.removeAllListeners();
         },
         "ab", ""},
        {"removes a later one and adds one",
         [](Event<>& e, std::string& calls, ListenerId, ListenerId, ListenerId c) {
             e.removeListener(c);
             e.addListener([&calls] { calls += "n"; });
         },
         "ab", "abn"},
    };
    for (const DuringInvoke& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> event;
        std::string calls;
        // Limits the action to the first invoke. Otherwise "adds one" would add another listener
        // in the second invoke as well.
        bool acted = false;
        ListenerId ids[3] = {};
        ids[0] = event.addListener([&] { calls += "a"; });
        ids[1] = event.addListener([&] {
            calls += "b";
            if (!acted) {
                acted = true;
                // ids is captured by reference, so ids[2], filled after this listener was added,
                // is known by the time it runs.
                c.act(event, calls, ids[0], ids[1], ids[2]);
            }
        });
        ids[2] = event.addListener([&] { calls += "c"; });
        event.invoke();
        EXPECT_EQ(calls, c.firstInvoke);
        calls.clear();
        event.invoke();
        EXPECT_EQ(calls, c.secondInvoke);
    }
}

TEST(EventTest, InvokeFromInsideAListener) {
    Event<int> event;
    std::string calls;
    event.addListener([&](int depth) {
        calls += "a" + std::to_string(depth);
        // Ends the recursion at depth 2. Each nested invoke finishes its whole list before the
        // outer one goes on to b, which is why the b calls come out as 2, 1, 0.
        if (depth < 2) {
            event.invoke(depth + 1);
        }
    });
    event.addListener([&](int depth) { calls += "b" + std::to_string(depth); });
    event.invoke(0);
    EXPECT_EQ(calls, "a0a1a2b2b1b0");
}

TEST(EventTest, ThrowingListenerIsLoggedAndTheOthersStillRun) {
    CapturingLogSink logSink;
    Event<> event;
    std::string calls;
    const ListenerId thrower = event.addListener([&] {
        calls += "t";
        throw std::runtime_error("listener failed");
    });
    event.addListener([&] { calls += "b"; });
    // The exception must not leave invoke; if it did, the test would fail here.
    event.invoke();
    EXPECT_EQ(calls, "tb");
    EXPECT_EQ(logSink.count(LogLevel::Error, "listener failed"), 1) << logSink.dump();
    // The event is idle again: a removal takes effect at once.
    event.removeListener(thrower);
    EXPECT_EQ(event.listenerCount(), 1u);
    calls.clear();
    event.invoke();
    EXPECT_EQ(calls, "b");
}

// A component that owns an event, as a button owns its click event.
struct Button : Component {
    Event<> clicked;
};

TEST(EventTest, ListenerThatDestroysTheEventsOwnerEndsTheInvoke) {
    World world;
    Button& button = world.createObject("button").addComponent<Button>();
    std::string calls;
    button.clicked.addListener([&] { calls += "a"; });
    button.clicked.addListener([&] {
        calls += "b";
        // Frees the button together with the event whose invoke is still on the stack. The invoke
        // has to notice this and stop before c.
        world.destroyImmediate(button);
    });
    button.clicked.addListener([&] { calls += "c"; });
    button.clicked.invoke();
    EXPECT_EQ(calls, "ab");
    EXPECT_EQ(world.findFirst<Button>(), nullptr);

    // The same from a nested invoke, with the whole object going.
    Button& other = world.createObject("other").addComponent<Button>();
    int depth = 0;
    other.clicked.addListener([&] {
        calls += "x";
        // The first call invokes again and the second, nested one destroys the object. Both
        // invokes must then end, so "y" is not written by either. The counter is a local, since
        // the event's owner cannot be used any more.
        if (depth++ == 0) {
            other.clicked.invoke();
        } else {
            world.destroyImmediate(other.sceneObject());
        }
    });
    other.clicked.addListener([&] { calls += "y"; });
    calls.clear();
    other.clicked.invoke();
    EXPECT_EQ(calls, "xx");
}

} // namespace
