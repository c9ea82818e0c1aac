#include "host/frame_cache.h"

#include <gtest/gtest.h>

#include <cstring>

using NativeImplement::CoTaskBuffCache;
using NativeImplement::FrameCacheList;

namespace {

class FrameCaches : public ::testing::Test {
protected:
    void SetUp() override {
        FrameCacheList::orphans().forceDetachCache();
        FrameCacheList::setRunning(&list);
        before = CoTaskBuffCache::debugSummary();
    }
    void TearDown() override { FrameCacheList::setRunning(nullptr); }

    // Makes one buffer of `bytes` stamped with `serial`.
    void* makeAt(int64_t serial, int32_t bytes = 8) {
        list.setUpdateSerial(serial);
        return CoTaskBuffCache::malloc(bytes);
    }

    FrameCacheList list;
    CoTaskBuffCache::DebugSummary before;
};

} // namespace

TEST_F(FrameCaches, ReleaseCutsFromTheFront) {
    struct Row {
        const char* name;
        std::vector<int64_t> stamps;
        int64_t releaseSerial;
        size_t survivors;
    };
    const Row rows[] = {
        {"4, 4, 5 released at 5 keeps the 5", {4, 4, 5}, 5, 1},
        {"initial-call buffers go at the first productive update", {0, 0}, 1, 0},
        {"nothing older than the serial", {5, 5}, 5, 2},
        {"everything older", {1, 2, 3}, 9, 0},
        {"empty list", {}, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int64_t stamp : row.stamps)
            ASSERT_NE(makeAt(stamp), nullptr);
        list.tryDetachCache(row.releaseSerial);
        EXPECT_EQ(list.size(), row.survivors);
        list.forceDetachCache();
    }
}

TEST_F(FrameCaches, BufferStaysValidThroughTheNextProductiveUpdate) {
    // Made during the productive update with serial 5 (updates without native updates release
    // nothing): its own release keeps it, the release of update 6 frees it.
    void* buffer = makeAt(5);
    ASSERT_NE(buffer, nullptr);
    std::memcpy(buffer, "payload", 8);
    list.tryDetachCache(5);
    list.setUpdateSerial(6);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(static_cast<const char*>(buffer), "payload");
    list.tryDetachCache(6);
    EXPECT_TRUE(list.empty());
}

TEST_F(FrameCaches, StampsAndStatistics) {
    ASSERT_NE(makeAt(3, 10), nullptr);
    ASSERT_NE(makeAt(4, 6), nullptr);
    EXPECT_EQ(list.at(0).createdSerial(), 3);
    EXPECT_EQ(list.at(1).createdSerial(), 4);
    EXPECT_EQ(list.at(1).length(), 6);
    EXPECT_EQ(CoTaskBuffCache::debugSummary().blocks, before.blocks + 2);
    EXPECT_EQ(CoTaskBuffCache::debugSummary().size, before.size + 16);
    list.forceDetachCache();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(CoTaskBuffCache::debugSummary().blocks, before.blocks);
    EXPECT_EQ(CoTaskBuffCache::debugSummary().size, before.size);
}

TEST_F(FrameCaches, EmptyRequestIsNullButHeld) {
    EXPECT_EQ(CoTaskBuffCache::malloc(0), nullptr);
    EXPECT_EQ(CoTaskBuffCache::malloc(-3), nullptr);
    EXPECT_EQ(list.size(), 2u);
    list.tryDetachCache(1);
    EXPECT_TRUE(list.empty());
}

TEST_F(FrameCaches, LargeBlocksAndManyUpdates) {
    // Blocks larger than a chunk, and enough small ones to fill several chunks, across updates.
    for (int serial = 1; serial <= 6; ++serial) {
        auto* large = static_cast<char*>(makeAt(serial, 300000));
        ASSERT_NE(large, nullptr);
        large[299999] = 'L';
        for (int i = 0; i < 3000; ++i)
            static_cast<char*>(makeAt(serial, 40))[39] = 's';
        list.tryDetachCache(serial);
        EXPECT_EQ(large[299999], 'L');
        EXPECT_EQ(list.size(), 3001u);
    }
    list.forceDetachCache();
    EXPECT_EQ(CoTaskBuffCache::debugSummary().blocks, before.blocks);
}

TEST_F(FrameCaches, SurvivorsKeepTheirBytesWhileTheListIsReused) {
    // Many releases that each leave one survivor, so the storage behind the list is compacted.
    std::vector<char*> kept;
    for (int serial = 1; serial <= 40; ++serial) {
        for (int i = 0; i < 5; ++i) {
            auto* block = static_cast<char*>(makeAt(serial, 2));
            block[0] = char('A' + serial % 26);
            block[1] = 0;
            if (i == 4)
                kept.push_back(block);
        }
        list.tryDetachCache(serial);
        ASSERT_EQ(list.size(), 5u);
        EXPECT_EQ(kept.back()[0], char('A' + serial % 26));
    }
}

TEST_F(FrameCaches, BufferMadeWithoutAnInterfaceIsFreedByTheNextRelease) {
    FrameCacheList::setRunning(nullptr);
    ASSERT_NE(CoTaskBuffCache::malloc(8), nullptr);
    ASSERT_EQ(FrameCacheList::orphans().size(), 1u);
    EXPECT_EQ(FrameCacheList::orphans().at(0).createdSerial(), 0);
    EXPECT_TRUE(list.empty());

    FrameCacheList::setRunning(&list);
    list.setUpdateSerial(1);
    list.tryDetachCache(1);
    EXPECT_TRUE(FrameCacheList::orphans().empty());
    EXPECT_EQ(CoTaskBuffCache::debugSummary().blocks, before.blocks);

    FrameCacheList::setRunning(nullptr);
    ASSERT_NE(CoTaskBuffCache::malloc(8), nullptr);
    list.forceDetachCache(); // Terminate frees orphans too.
    EXPECT_TRUE(FrameCacheList::orphans().empty());
}

TEST_F(FrameCaches, ADestroyedListStopsBeingTheRunningOneOnlyWhenItWasIt) {
    { FrameCacheList other; }
    EXPECT_EQ(FrameCacheList::running(), &list);
    {
        FrameCacheList other;
        FrameCacheList::setRunning(&other);
    }
    EXPECT_EQ(FrameCacheList::running(), nullptr);
}
