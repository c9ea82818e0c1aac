/*
 * Checks the two-way link between an EventTarget, which holds a callback, and a Listener, which
 * calls its registered targets in order. A target has at most one owner, and registering,
 * unregistering or destroying either side has to update both ends. The later tests change the
 * links from inside a callback, where invoke has to survive targets, and even the listener itself,
 * going away during the walk.
 */
#include "util/event_target.h"

#include <gmock/gmock.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using UnityExtendUtility::EventTarget;
using Target = EventTarget<int>;
using Listener = EventTarget<int>::Listener;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A target that records "name:value" into a shared log.
struct Named {
    Target target;
    Named(std::vector<std::string>& log, std::string name) {
        // The log is captured by reference and has to outlive the target, so each test declares it
        // first. The name is copied because the parameter ends with the constructor.
        target.setFunction([&log, name](int value) { log.push_back(name + ":" + std::to_string(value)); });
    }
};

TEST(EventTargetTest, RegistrationMovesBetweenListeners) {
    std::vector<std::string> log;
    Listener first, second;
    Named a(log, "a");

    first.registerTarget(a.target);
    first.registerTarget(a.target); // again with the same listener: once
    EXPECT_EQ(first.count(), 1u);
    EXPECT_EQ(a.target.owner(), &first);

    // Registering with a second listener takes the target away from the first, so no call to
    // unregister is needed.
    second.registerTarget(a.target);
    EXPECT_EQ(first.count(), 0u);
    EXPECT_EQ(a.target.owner(), &second);

    first.unregister(a.target); // belongs to another listener: nothing changes
    EXPECT_EQ(a.target.owner(), &second);
    first.invoke(1);
    second.invoke(2);
    EXPECT_THAT(log, ElementsAre("a:2"));

    a.target.detachOwner();
    EXPECT_EQ(a.target.owner(), nullptr);
    EXPECT_EQ(second.count(), 0u);
}

TEST(EventTargetTest, InvokeSkipsTargetsWithoutCallback) {
    std::vector<std::string> log;
    Listener listener;
    listener.invoke(0); // empty: nothing
    Named a(log, "a"), b(log, "b"), c(log, "c");
    listener.registerTarget(a.target);
    listener.registerTarget(b.target);
    listener.registerTarget(c.target);
    // A target without a function stays registered; invoke passes over it and goes on to c.
    b.target.setFunction({});
    listener.invoke(7);
    EXPECT_THAT(log, ElementsAre("a:7", "c:7"));
}

TEST(EventTargetTest, UnregisterAllClearsEveryOwner) {
    std::vector<std::string> log;
    Listener listener;
    Named a(log, "a"), b(log, "b");
    listener.registerTarget(a.target);
    listener.registerTarget(b.target);
    listener.unregisterAll();
    EXPECT_EQ(a.target.owner(), nullptr);
    EXPECT_EQ(b.target.owner(), nullptr);
    listener.invoke(1);
    EXPECT_THAT(log, IsEmpty());
}

TEST(EventTargetTest, DestroyingEitherSideRemovesTheLink) {
    std::vector<std::string> log;
    Named kept(log, "kept");
    {
        Listener listener;
        listener.registerTarget(kept.target);
        {
            // Destroyed at the end of the inner block while the listener lives, which must take it
            // off the list. The listener then dies before kept, which covers the opposite order.
            Named gone(log, "gone");
            listener.registerTarget(gone.target);
        }
        EXPECT_EQ(listener.count(), 1u);
        listener.invoke(1);
    }
    EXPECT_EQ(kept.target.owner(), nullptr);
    kept.target.detachOwner(); // no dangling owner to reach
    EXPECT_THAT(log, ElementsAre("kept:1"));
}

// A callback that changes the listener while it is being walked.
TEST(EventTargetTest, InvokeWalksTheTargetsRegisteredWhenItStarted) {
    std::vector<std::string> log;
    Listener listener;
    Named a(log, "a"), c(log, "c"), late(log, "late");
    auto b = std::make_unique<Named>(log, "b");
    auto d = std::make_unique<Named>(log, "d");
    // Runs first in the walk and changes everything behind it. Of the four targets registered at
    // the start only b is still due after this returns, so the first invoke logs just "a:1" and
    // "b:1".
    a.target.setFunction([&](int value) {
        log.push_back("a:" + std::to_string(value));
        listener.unregister(c.target);     // not yet called: skipped
        d.reset();                         // destroyed before its turn: skipped
        listener.registerTarget(late.target); // registered now: next invoke
        listener.registerTarget(a.target);    // moved to the end: not called twice
    });
    listener.registerTarget(a.target);
    listener.registerTarget(b->target);
    listener.registerTarget(c.target);
    listener.registerTarget(d->target);

    listener.invoke(1);
    EXPECT_THAT(log, ElementsAre("a:1", "b:1"));
    log.clear();
    // a is silent from here but still registered. Its move put it behind late, so the list is now
    // b, late, a, which gives the count of 3.
    a.target.setFunction({});
    listener.invoke(2);
    EXPECT_THAT(log, ElementsAre("b:2", "late:2"));
    EXPECT_EQ(listener.count(), 3u);
}

TEST(EventTargetTest, CallbackMayDestroyItsTargetOrTheListener) {
    std::vector<std::string> log;
    auto listener = std::make_unique<Listener>();
    auto self = std::make_unique<Target>();
    Named after(log, "after");
    // tag is stored in the closure and read after the target is destroyed, so invoke must keep the
    // function object alive until the call returns, even though its target is gone.
    self->setFunction([&, tag = std::string(64, 'x')](int) {
        self.reset(); // the callback's own target, and so the callback's own function object
        log.push_back("self:" + std::to_string(tag.size()));
    });
    listener->registerTarget(*self);
    listener->registerTarget(after.target);
    listener->invoke(1);
    EXPECT_THAT(log, ElementsAre("self:64", "after:1"));
    EXPECT_EQ(listener->count(), 1u);

    log.clear();
    Named first(log, "first");
    first.target.setFunction([&](int) {
        log.push_back("first");
        listener.reset();
    });
    // The callback of first empties the unique_ptr in the middle of the walk, so the call goes
    // through a plain reference. That reference dangles once invoke returns, and only the targets
    // are looked at afterwards.
    Listener& raw = *listener;
    raw.registerTarget(first.target); // after "after"
    after.target.setFunction([&](int) { log.push_back("after"); });
    raw.invoke(2);
    EXPECT_THAT(log, ElementsAre("after", "first"));
    EXPECT_EQ(first.target.owner(), nullptr);
    EXPECT_EQ(after.target.owner(), nullptr);
}

TEST(EventTargetTest, NestedInvokeAndFailureEndTheWalkCleanly) {
    std::vector<std::string> log;
    Listener listener;
    Named a(log, "a"), b(log, "b");
    int depth = 0;
    // Only the first call nests, since depth is 0 just once. The inner invoke(11) walks the whole
    // list before the outer one resumes, so "a:11" and "b:11" come between "a:1" and "b:1".
    a.target.setFunction([&](int value) {
        log.push_back("a:" + std::to_string(value));
        if (depth++ == 0)
            listener.invoke(value + 10);
    });
    listener.registerTarget(a.target);
    listener.registerTarget(b.target);
    listener.invoke(1);
    EXPECT_THAT(log, ElementsAre("a:1", "a:11", "b:11", "b:1"));

    log.clear();
    // The target unregisters itself and then throws. The exception leaves invoke before b is
    // reached, yet the removal must hold, so the count is 1 afterwards and the next invoke calls b
    // alone.
    a.target.setFunction([&](int) {
        listener.unregister(a.target);
        throw std::runtime_error("refused");
    });
    EXPECT_THROW(listener.invoke(3), std::runtime_error);
    EXPECT_THAT(log, IsEmpty()); // b was not called
    EXPECT_EQ(listener.count(), 1u);
    listener.invoke(4); // the walk state was restored
    EXPECT_THAT(log, ElementsAre("b:4"));
}

} // namespace
