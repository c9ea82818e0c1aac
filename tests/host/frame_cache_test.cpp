#include "host/frame_cache.h"

#include <gtest/gtest.h>

#if defined(NH_FRAME_CACHE_POISONS)
#include <sanitizer/asan_interface.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

TEST_F(FrameCaches, EveryHeldRecordAnswersAsMadeAcrossReleases) {
    // Runs of serials with empty requests among them; each release cuts whole serials at the front
    // and the records behind keep their serial, address, length and bytes (also when the storage
    // behind the list is compacted).
    struct Made {
        int64_t serial;
        int32_t bytes;
        void* address = nullptr;
    };
    std::vector<Made> made = {{2, 5}, {2, 0}, {2, 17}, {3, 1}, {3, -1}, {3, 40}, {3, 3}, {4, 9}};
    for (Made& m : made) {
        m.address = makeAt(m.serial, m.bytes);
        if (m.address != nullptr)
            std::memset(m.address, 'a' + m.bytes % 26, static_cast<size_t>(m.bytes));
    }
    auto expectHeld = [&] {
        ASSERT_EQ(list.size(), made.size());
        int32_t blocks = 0;
        int64_t bytes = 0;
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(i);
            const CoTaskBuffCache record = list.at(i);
            EXPECT_EQ(record.createdSerial(), made[i].serial);
            EXPECT_EQ(record.intPtr(), made[i].address);
            EXPECT_EQ(record.isNull(), made[i].bytes <= 0);
            EXPECT_EQ(record.length(), std::max(made[i].bytes, 0));
            if (made[i].bytes > 0) {
                blocks += 1;
                bytes += made[i].bytes;
                const auto* text = static_cast<const char*>(made[i].address);
                EXPECT_EQ(std::string(text, static_cast<size_t>(made[i].bytes)),
                          std::string(static_cast<size_t>(made[i].bytes), char('a' + made[i].bytes % 26)));
            }
        }
        EXPECT_EQ(CoTaskBuffCache::debugSummary().blocks, before.blocks + blocks);
        EXPECT_EQ(CoTaskBuffCache::debugSummary().size, before.size + bytes);
    };
    expectHeld();
    list.tryDetachCache(2); // nothing is old enough
    expectHeld();
    list.tryDetachCache(3); // serial 2 goes, its empty record with it
    made.erase(made.begin(), made.begin() + 3);
    expectHeld();
    list.tryDetachCache(4); // serial 3 goes, past the middle of the storage; 4 stays
    made.erase(made.begin(), made.begin() + 4);
    expectHeld();

    // The serial 4 run takes more records after the releases, then serial 5 starts a run of its own.
    list.setUpdateSerial(4);
    for (Made more : {Made{4, 2}, Made{4, 0}, Made{5, 30}}) {
        more.address = makeAt(more.serial, more.bytes);
        if (more.address != nullptr)
            std::memset(more.address, 'a' + more.bytes % 26, static_cast<size_t>(more.bytes));
        made.push_back(more);
    }
    expectHeld();
    list.tryDetachCache(5); // the whole serial 4 run, the records made before and after the cut
    made.erase(made.begin(), made.begin() + 3);
    expectHeld();
    list.forceDetachCache();
    made.clear();
    expectHeld();
}

#if defined(NH_FRAME_CACHE_POISONS)
TEST_F(FrameCaches, AReleasedBlockIsPoisonedWhileItsChunkLives) {
    // The second block keeps the chunk both are in; the first one's release poisons its bytes.
    auto* first = static_cast<char*>(makeAt(1, 24));
    auto* second = static_cast<char*>(makeAt(2, 24));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(__asan_address_is_poisoned(first + 23));
    list.tryDetachCache(2);
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    EXPECT_TRUE(__asan_address_is_poisoned(first + 23));
    EXPECT_FALSE(__asan_address_is_poisoned(second + 23));
}
#endif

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
