/*
 * Drives an int pool through get, release and clear, and checks its callbacks together with its
 * counts. Actions numbers the items it makes 1, 2, 3 and writes the other callbacks to one log, so
 * a single comparison shows which item was handled and in what order. The callbacks capture the
 * Actions object, so it has to outlive the pool.
 */
#include "platform/engine/object_pool.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::ObjectPool;

struct Actions {
    int made = 0;
    std::vector<std::string> log;
    ObjectPool<int>::Settings settings(int maxSize) {
        return {.create = [this] { return ++made; },
                .onGet = [this](int& i) { log.push_back("get " + std::to_string(i)); },
                .onRelease = [this](int& i) { log.push_back("release " + std::to_string(i)); },
                .onDestroy = [this](int& i) { log.push_back("destroy " + std::to_string(i)); },
                .collectionCheck = true,
                .defaultCapacity = 10,
                .maxSize = maxSize};
    }
};

TEST(ObjectPool, ReusesTheLatestReleasedAndDestroysBeyondTheMaximum) {
    Actions a;
    ObjectPool<int> pool(a.settings(2));
    const int one = pool.get(), two = pool.get(), three = pool.get();
    EXPECT_EQ(pool.countAll(), 3);
    pool.release(one);
    pool.release(two);
    pool.release(three); // two kept already
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(pool.countAll(), 2);
    EXPECT_EQ(pool.get(), 2) << "the latest released first";
    // Item 3 was destroyed on release, so two remain: 2 is out and 1 is kept.
    EXPECT_EQ(pool.countActive(), 1);
    EXPECT_EQ(a.made, 3);
    pool.clear();
    // A surplus item still gets its release callback before it is destroyed. clear() destroys only
    // the kept item 1, so item 2 stays counted.
    EXPECT_EQ(a.log, (std::vector<std::string>{"get 1", "get 2", "get 3", "release 1", "release 2", "release 3",
                                               "destroy 3", "get 2", "destroy 1"}));
    EXPECT_EQ(pool.countAll(), 1);
}

TEST(ObjectPool, ReleasingTwiceIsRefusedBeforeAnyAction) {
    Actions a;
    ObjectPool<int> pool(a.settings(30));
    const int item = pool.get();
    pool.release(item);
    a.log.clear();
    EXPECT_THROW(pool.release(item), std::logic_error);
    EXPECT_TRUE(a.log.empty());
    EXPECT_EQ(pool.countInactive(), 1);

    auto unchecked = a.settings(30);
    unchecked.collectionCheck = false;
    ObjectPool<int> lax(unchecked);
    // This pool did not hand out 7; with the check off it takes it anyway, even twice.
    lax.release(7);
    EXPECT_NO_THROW(lax.release(7));
    EXPECT_THROW(ObjectPool<int>({.create = nullptr}), std::invalid_argument);
    EXPECT_THROW(ObjectPool<int>(a.settings(0)), std::invalid_argument);
}

} // namespace
