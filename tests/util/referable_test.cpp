/*
 * Exercises reference-counted holders whose content is released when the last handle goes. Handles
 * come from retained() or clone(), and each gives its reference back either through an explicit
 * dispose() or by being destroyed, two paths that can run different release functions. The tests
 * record what ran in a list of strings and compare that list with the expected order. They also
 * cover what a holder and its handles show after release, release or attach functions that throw,
 * empty handles, and CallDispose as a ready-made release function.
 */
#include "util/referable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using SystemUtility::AttachableObject;
using SystemUtility::Referable;
using SystemUtility::RetainableObject;

// A resource that counts how it was freed.
struct Resource {
    explicit Resource(std::string n) : name(std::move(n)) {}
    std::string name;
};
using ResourcePtr = std::shared_ptr<Resource>;
using Handle = Referable<ResourcePtr>::Retained;

// The two functions write different words, so a test can tell which path freed the resource. Both
// capture this, so a log has to outlive the holders it made; the tests declare it first for that
// reason.
struct ReleaseLog {
    std::vector<std::string> calls;
    RetainableObject<ResourcePtr>::ReleaseFunction disposer() {
        return [this](ResourcePtr& r) { calls.push_back("dispose " + r->name); };
    }
    RetainableObject<ResourcePtr>::ReleaseFunction distructer() {
        return [this](ResourcePtr& r) { calls.push_back("destruct " + r->name); };
    }
    std::shared_ptr<RetainableObject<ResourcePtr>> make(const std::string& name) {
        return std::make_shared<RetainableObject<ResourcePtr>>(std::make_shared<Resource>(name), disposer(), distructer());
    }
};

// A holder that records its hooks, as subclasses in the asset pipeline do.
class RecordingHolder : public Referable<int> {
public:
    // Keeps a reference to the caller's list, which must therefore be declared before the holder
    // and outlive it.
    explicit RecordingHolder(std::vector<std::string>& log) : Referable<int>(7), m_log(log) {}

protected:
    void onRetained() override { m_log.push_back("retained"); }
    void onDiscarded() override { m_log.push_back("discarded"); }
    // Called when the last reference is given back through dispose(), while onDiscarded() is
    // called when the last handle is merely dropped. One release logs one of the two.
    void onDiscardFromDispose() override { m_log.push_back("discardFromDispose"); }

private:
    std::vector<std::string>& m_log;
};

TEST(Referable, HooksRunOnFirstRetainAndLastReleaseOnly) {
    std::vector<std::string> log;
    auto holder = std::make_shared<RecordingHolder>(log);
    // A handle that was never given a holder does not take part in the count, which is 2 below.
    Handle unused;
    auto first = SystemUtility::retained(holder);
    auto second = SystemUtility::retained(holder);
    EXPECT_EQ(holder->referenceCount(), 2);
    first.dispose();
    // The count went from 2 to 1, so neither the second retain nor this dispose has added a hook
    // call.
    EXPECT_EQ(log, (std::vector<std::string>{"retained"}));
    second.dispose();
    EXPECT_EQ(log, (std::vector<std::string>{"retained", "discardFromDispose"}));
    EXPECT_FALSE(holder->hasReference());

    // Retained again after reaching 0: the first hook runs again; dropping takes the plain path.
    { auto again = SystemUtility::retained(holder); }
    EXPECT_EQ(log, (std::vector<std::string>{"retained", "discardFromDispose", "retained", "discarded"}));
}

// Every order of disposing or dropping three handles: the release function runs exactly once,
// when the last handle goes, on the path of that last handle.
TEST(RetainableObject, LastOfThreeHandlesReleasesOnceInAnyOrder) {
    // Must start sorted, because next_permutation() stops after the highest order. Six orders with
    // eight masks give 48 cases.
    std::vector<int> order = {0, 1, 2};
    do {
        // Bit i says whether handle i is disposed before it is destroyed. Mask 5, binary 101,
        // disposes handles 0 and 2 and just drops handle 1.
        for (int disposedMask = 0; disposedMask < 8; ++disposedMask) {
            SCOPED_TRACE(::testing::Message() << "order " << order[0] << order[1] << order[2] << " mask " << disposedMask);
            ReleaseLog log;
            // A weak pointer can see whether the resource is gone without keeping it alive itself.
            std::weak_ptr<Resource> watch;
            {
                auto holder = log.make("bundle");
                watch = holder->content();
                // Held by unique_ptr so that a single handle can be destroyed at a chosen step.
                std::vector<std::unique_ptr<Handle>> handles;
                for (int i = 0; i < 3; ++i)
                    handles.push_back(std::make_unique<Handle>(SystemUtility::retained(holder)));
                holder.reset(); // Only the handles keep it alive now.
                for (int step = 0; step < 3; ++step) {
                    int i = order[step];
                    if (disposedMask & (1 << i))
                        handles[i]->dispose();
                    // A handle that was disposed first is already empty, so destroying it must not
                    // release a second time.
                    handles[i].reset();
                    EXPECT_EQ(log.calls.size(), step == 2 ? 1u : 0u);
                }
                // Just the last handle in the order decides the path. With order 2, 0, 1 and mask
                // 2 that is handle 1, whose bit is set, so "dispose bundle" is expected.
                const bool lastDisposed = disposedMask & (1 << order[2]);
                EXPECT_EQ(log.calls, (std::vector<std::string>{lastDisposed ? "dispose bundle" : "destruct bundle"}));
            }
            EXPECT_TRUE(watch.expired()) << "the content must be freed";
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(RetainableObject, LifecycleCases) {
    {
        SCOPED_TRACE("disposing a handle twice releases once");
        ReleaseLog log;
        auto holder = log.make("a");
        auto handle = SystemUtility::retained(holder);
        // The first call gives the reference back and empties the handle, so the second dispose()
        // and the release() find nothing to do. The holder's content is cleared too, not just the
        // handle's.
        handle.dispose();
        handle.dispose();
        handle.release(false);
        EXPECT_EQ(log.calls, (std::vector<std::string>{"dispose a"}));
        EXPECT_EQ(holder->content(), nullptr);
        EXPECT_FALSE(holder->hasReference());
        EXPECT_EQ(handle.source(), nullptr);
        EXPECT_EQ(handle.content(), nullptr);
    }
    {
        SCOPED_TRACE("direct dispose with handles out frees at once, later releases free nothing");
        ReleaseLog log;
        auto holder = log.make("b");
        auto h1 = SystemUtility::retained(holder);
        auto h2 = SystemUtility::retained(holder);
        // Frees the content although two references are still counted. The handles then read null,
        // and their own releases lower the count without calling a release function again.
        holder->dispose();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"dispose b"}));
        EXPECT_EQ(h1.content(), nullptr);
        h1.dispose();
        h2.dispose();
        EXPECT_EQ(log.calls.size(), 1u);
        EXPECT_FALSE(holder->hasReference());
    }
    {
        SCOPED_TRACE("a holder dropped without any handle frees through the distructer");
        ReleaseLog log;
        // The returned pointer is a temporary, so the holder is destroyed at the end of this
        // statement.
        log.make("c");
        EXPECT_EQ(log.calls, (std::vector<std::string>{"destruct c"}));
    }
    {
        SCOPED_TRACE("one releaser serves both paths");
        std::vector<std::string> calls;
        auto holder = SystemUtility::createRetainable(std::make_shared<Resource>("d"),
            [&](ResourcePtr& r) { calls.push_back(r->name); });
        EXPECT_FALSE(holder->hasReference());
        { auto dropped = SystemUtility::retained(holder); }
        auto holder2 = SystemUtility::createRetainable(std::make_shared<Resource>("e"),
            [&](ResourcePtr& r) { calls.push_back(r->name); });
        // The temporary handle is disposed and then destroyed in the same statement. Together with
        // the dropped handle above, this takes one resource down each path through the same kind
        // of function.
        SystemUtility::retained(holder2).dispose();
        EXPECT_EQ(calls, (std::vector<std::string>{"d", "e"}));
    }
    {
        SCOPED_TRACE("retained again after release sees no content");
        ReleaseLog log;
        auto holder = log.make("f");
        SystemUtility::retained(holder).dispose();
        // Retaining counts again but does not bring the content back, and the second dispose()
        // adds no release call.
        auto again = SystemUtility::retained(holder);
        EXPECT_TRUE(holder->hasReference());
        EXPECT_EQ(again.content(), nullptr);
        again.dispose();
        EXPECT_EQ(log.calls.size(), 1u);
    }
    {
        SCOPED_TRACE("a handle moved over a holding handle drops the old reference on the plain path");
        ReleaseLog log;
        auto h = SystemUtility::retained(log.make("g"));
        // The handle was the sole owner of the first holder, so assigning over it must give that
        // reference back. It counts as a drop, hence "destruct g" and not "dispose g".
        h = SystemUtility::retained(log.make("h"));
        EXPECT_EQ(log.calls, (std::vector<std::string>{"destruct g"}));
        EXPECT_EQ(h.content()->name, "h");
        // The reference passes to the new handle and the old one is left empty, so "h" is released
        // once.
        Handle moved = std::move(h);
        EXPECT_EQ(h.source(), nullptr);
        moved.dispose();
        EXPECT_EQ(log.calls, (std::vector<std::string>{"destruct g", "dispose h"}));
    }
}

TEST(RetainableObject, RefusesMissingReleaseFunctions) {
    EXPECT_THROW(RetainableObject<ResourcePtr>(nullptr, nullptr), std::invalid_argument);
    // Leaving out one of the two functions is refused as well, and this happens at construction,
    // before any handle could depend on it.
    EXPECT_THROW(RetainableObject<ResourcePtr>(nullptr, [](ResourcePtr&) {}, nullptr), std::invalid_argument);
}

TEST(RetainableObject, FailingReleaseFunction) {
    auto fail = [](ResourcePtr&) { throw std::runtime_error("release failed"); };
    {
        SCOPED_TRACE("on the dispose path the failure reaches the caller; the count stays lowered");
        auto holder = SystemUtility::createRetainable(std::make_shared<Resource>("x"), fail);
        auto handle = SystemUtility::retained(holder);
        // The error reaches the caller only after the count was lowered and the handle emptied.
        // The second dispose() below is therefore a harmless no-op and does not retry the release.
        EXPECT_THROW(handle.dispose(), std::runtime_error);
        EXPECT_FALSE(holder->hasReference());
        EXPECT_EQ(handle.source(), nullptr);
        EXPECT_NO_THROW(handle.dispose());
    }
    {
        SCOPED_TRACE("in a destructor the failure goes to the finaliser failure handler");
        std::vector<std::string> reported;
        // The handler stays installed until it is replaced and captures the local list by
        // reference, so it is set back to null before that list goes away.
        SystemUtility::setFinaliserFailureHandler([&](std::exception_ptr failure) {
            try {
                // An exception_ptr cannot be inspected directly; throwing it again is how its
                // message is reached.
                std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                reported.push_back(e.what());
            }
        });
        {
            // The handle is the sole owner of the holder, so leaving this block releases the
            // content inside a destructor. An exception that escaped from there would normally end
            // the program.
            auto handle = SystemUtility::retained(SystemUtility::createRetainable(std::make_shared<Resource>("y"), fail));
        }
        SystemUtility::setFinaliserFailureHandler(nullptr);
        EXPECT_EQ(reported, (std::vector<std::string>{"release failed"}));
    }
}

TEST(AttachableObject, FailingAttachGivesTheReferenceBack) {
    std::vector<std::string> calls;
    bool failAttach = true;
    // The detach function comes before the attach function in the argument list, the reverse of
    // the order in which they run.
    auto holder = SystemUtility::createAttachable<int>(
        1, [&](int&) { calls.push_back("detached"); },
        [&](int&) {
            calls.push_back("attached");
            if (failAttach)
                throw std::runtime_error("attach failed");
        });
    // The reference is counted before attaching, so the failure has to undo it. The detach
    // function runs as part of that, which is why "detached" follows "attached" even for the
    // failed attempt.
    EXPECT_THROW(SystemUtility::retained(holder), std::runtime_error);
    EXPECT_FALSE(holder->hasReference());
    failAttach = false;
    SystemUtility::retained(holder).dispose();
    EXPECT_EQ(calls, (std::vector<std::string>{"attached", "detached", "attached", "detached"}));
}

TEST(AttachableObject, AttachedAndDetachedInOrderOnBothPaths) {
    std::vector<std::string> calls;
    auto holder = SystemUtility::createAttachable<int>(
        5, [&](int& c) { calls.push_back("detached " + std::to_string(c)); },
        [&](int& c) { calls.push_back("attached " + std::to_string(c)); });
    SystemUtility::retained(holder).dispose();
    { auto dropped = SystemUtility::retained(holder); }
    EXPECT_EQ(calls, (std::vector<std::string>{"attached 5", "detached 5", "attached 5", "detached 5"}));
    // Unlike a retainable holder, an attachable one keeps its content after the last release, so
    // it can be attached and detached repeatedly.
    EXPECT_EQ(holder->content(), 5);

    // Both functions may be null here, whereas a RetainableObject refuses a missing release
    // function.
    auto silent = SystemUtility::createAttachable<int>(1, nullptr, nullptr);
    EXPECT_NO_THROW(SystemUtility::retained(silent).dispose());
}

TEST(Retained, EmptyHandlesAndClones) {
    std::shared_ptr<RetainableObject<ResourcePtr>> none;
    // Retaining a null holder gives an empty handle and not an error, and cloning that handle
    // gives another empty one.
    auto empty = SystemUtility::retained(none);
    EXPECT_EQ(empty.source(), nullptr);
    EXPECT_EQ(empty.content(), nullptr);
    EXPECT_NO_THROW(empty.dispose());
    EXPECT_EQ(SystemUtility::clone(empty).source(), nullptr);

    ReleaseLog log;
    auto holder = log.make("c");
    auto first = SystemUtility::retained(holder);
    {
        // The clone counts as a reference of its own. Disposing it takes the count from 2 back to
        // 1 and leaves the first handle and its content untouched.
        auto copy = SystemUtility::clone(first);
        EXPECT_EQ(holder->referenceCount(), 2);
        copy.dispose();
    }
    EXPECT_EQ(holder->referenceCount(), 1);
    EXPECT_EQ(first.content()->name, "c");
    EXPECT_TRUE(log.calls.empty());
}

TEST(CallDispose, DisposesObjectsAndPointeesAndRefusesNull) {
    struct Disposable {
        int disposed = 0;
        void dispose() { ++disposed; }
    };
    Disposable plain;
    SystemUtility::CallDispose(plain);
    auto shared = std::make_shared<Disposable>();
    // Given a smart pointer, the call reaches the object it points to. A null pointer is refused
    // with invalid_argument and not skipped.
    SystemUtility::CallDispose(shared);
    EXPECT_EQ(plain.disposed, 1);
    EXPECT_EQ(shared->disposed, 1);
    std::shared_ptr<Disposable> missing;
    EXPECT_THROW(SystemUtility::CallDispose(missing), std::invalid_argument);

    // As a ready-made release function.
    auto loader = std::make_shared<Disposable>();
    // The content is itself a shared_ptr, so the release function disposes the loader behind it.
    // The test's own pointer keeps the loader alive so that its counter can be read afterwards.
    auto holder = SystemUtility::createRetainable(loader, SystemUtility::CallDispose);
    SystemUtility::retained(holder).dispose();
    EXPECT_EQ(loader->disposed, 1);
}

} // namespace
