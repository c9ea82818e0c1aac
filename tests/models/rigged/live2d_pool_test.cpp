/*
 * Frees and obtains objects to pin the pool's rules: the last one freed comes out first, no more
 * than the maximum are kept, and the peak is the highest number held so far.
 */
#include "models/rigged/live2d_pool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using l2dfixed::ArgumentNullError;
using l2dfixed::Pool;

struct Counted : l2dfixed::IPoolable {
    int resets = 0;
    void Reset() override { ++resets; }
};

// Has no Reset, so the pool must also accept types that aren't IPoolable.
struct Plain {
    int value = 7;
};

TEST(PoolTest, FreeKeepsUpToMaxAndResetsEveryObject) {
    Pool<Counted> pool(4, 2);
    auto a = std::make_shared<Counted>();
    auto b = std::make_shared<Counted>();
    auto c = std::make_shared<Counted>();
    pool.Free(a);
    pool.Free(b);
    // The pool already holds its maximum of two, so this object is reset but not kept.
    pool.Free(c);
    EXPECT_EQ(pool.Count(), 2);
    EXPECT_EQ(pool.Peak(), 2);
    EXPECT_EQ(a->resets, 1);
    EXPECT_EQ(b->resets, 1);
    EXPECT_EQ(c->resets, 1);
    EXPECT_EQ(pool.Obtain(), b);
    EXPECT_EQ(pool.Obtain(), a);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(pool.Peak(), 2);
}

TEST(PoolTest, ObtainMakesNewObjectsWhenEmptyAndClearKeepsPeak) {
    Pool<Plain> pool(0, 8);
    auto first = pool.Obtain();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->value, 7);
    EXPECT_NE(pool.Obtain(), first);
    pool.Free(first);
    // Two objects now lie in the pool at once, which is the peak that Clear leaves standing.
    pool.Free(std::make_shared<Plain>());
    pool.Clear();
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(pool.Peak(), 2);
    pool.setPeak(5);
    EXPECT_EQ(pool.Peak(), 5);
    EXPECT_NE(pool.Obtain(), first);
}

TEST(PoolTest, FreeOfNullFailsNamingTheArgument) {
    Pool<Counted> pool(1, 1);
    try {
        pool.Free(nullptr);
        FAIL() << "no failure";
    } catch (const ArgumentNullError& error) {
        EXPECT_STREQ(error.what(), "obj cannot be null");
        EXPECT_EQ(error.paramName(), "obj");
    }
    EXPECT_EQ(pool.Count(), 0);
}

} // namespace
