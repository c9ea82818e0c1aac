/*
 * Exercises a map that keeps several values per key, walked with keys ascending and each key's
 * values oldest first. A key exists only while it has values, so removing the last one also drops
 * the key. Enumerators are tied to the state of the map: after a change they throw instead of
 * continuing, while a lookup or removal that finds nothing leaves them valid. The removal tests
 * pin down when user callbacks run relative to the change, and what remains if a callback throws
 * or changes the map itself.
 */
#include "util/sorted_multimap.h"

#include "util/null_tolerant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using SystemUtility::InvalidOperationError;
using Multimap = SystemUtility::SortedMutipleDictionary<int, std::string>;
using Pairs = std::vector<std::pair<int, std::string>>;

// Copies the pairs in walking order, so a comparison checks order as well as content. It needs
// copyable values.
template <typename K, typename V>
std::vector<std::pair<K, V>> walk(const SystemUtility::SortedMutipleDictionary<K, V>& map) {
    std::vector<std::pair<K, V>> out;
    for (auto [key, value] : map)
        out.emplace_back(key, value);
    return out;
}

// Keys are added out of order and 5 appears twice, so one sample shows both orders: the walk gives
// 1b, 5a, 5c.
Multimap sample() {
    Multimap map;
    map.Add(5, "a");
    map.Add(1, "b");
    map.Add(5, "c");
    return map;
}

TEST(SortedMutipleDictionary, EmptyMapYieldsNothing) {
    Multimap map;
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Keys().Count(), 0);
    EXPECT_TRUE(walk(map).empty());
    EXPECT_FALSE(map.IsReadOnly());
    // Starts non-empty to show that a failed lookup overwrites the output with a default value
    // instead of leaving it alone.
    std::string first = "untouched";
    EXPECT_FALSE(map.AnyInKey(3, first));
    EXPECT_EQ(first, "");
    EXPECT_EQ(map.CountInKey(3), 0);
    // The callback fails the test if it is called at all, since an absent key has no values to
    // report.
    EXPECT_EQ(map.RemoveAllInKey(3, [](std::string&) { FAIL(); }), 0);
    EXPECT_FALSE(map.Remove(3, "x"));
}

TEST(SortedMutipleDictionary, WalksKeysAscendingAndValuesOldestFirst) {
    Multimap map = sample();
    EXPECT_EQ(walk(map), (Pairs{{1, "b"}, {5, "a"}, {5, "c"}}));
    EXPECT_EQ(map.Count(), 3);
    EXPECT_EQ(map.CountInKey(5), 2);
    std::vector<int> keys;
    for (int key : map.Keys())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{1, 5}));

    std::string joined;
    SystemUtility::ForEach(map, [&](auto pair) { joined += std::to_string(pair.first) + pair.second; });
    EXPECT_EQ(joined, "1b5a5c");
}

TEST(SortedMutipleDictionary, RemoveFirstInKeyDrainsOldestFirstThenDropsKey) {
    Multimap map = sample();
    std::string removed;
    ASSERT_TRUE(map.RemoveFirstInKey(5, removed));
    EXPECT_EQ(removed, "a");
    EXPECT_EQ(walk(map), (Pairs{{1, "b"}, {5, "c"}}));
    ASSERT_TRUE(map.RemoveFirstInKey(5, removed));
    EXPECT_EQ(removed, "c");
    // Taking the last value under 5 removed the key as well, leaving only key 1.
    EXPECT_EQ(map.Keys().Count(), 1);
    EXPECT_FALSE(map.RemoveFirstInKey(5, removed));
    // The failed call replaced the "c" left by the previous removal, so callers must check the
    // return value before using the output.
    EXPECT_EQ(removed, "");
    EXPECT_EQ(map.Count(), 1);
}

TEST(SortedMutipleDictionary, RemoveWhereInKeyTable) {
    struct Row {
        const char* name;
        std::vector<int> values;
        bool nullPredicate;
        int expectedRemoved;
        std::vector<int> expectedLeft;
    };
    const Row rows[] = {
        {"evens of 1..4", {1, 2, 3, 4}, false, 2, {1, 3}},
        {"only evens drops the key", {2, 4}, false, 2, {}},
        {"no match keeps the key", {1, 3}, false, 0, {1, 3}},
        {"null predicate removes all", {1, 2, 3}, true, 3, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SystemUtility::SortedMutipleDictionary<int, int> map;
        for (int v : row.values)
            map.Add(7, v);
        // A value under another key shows that the removal stays within key 7; it accounts for the
        // extra 1 in the total count below.
        map.Add(8, 100);
        // Left empty for the null row, where a missing predicate means that all values match.
        std::function<bool(const int&)> predicate;
        if (!row.nullPredicate)
            predicate = [](const int& v) { return v % 2 == 0; };
        EXPECT_EQ(map.RemoveWhereInKey(7, predicate), row.expectedRemoved);
        // Sized from the count, so the copy fits exactly. When the key was dropped both are empty
        // and the copy does nothing.
        std::vector<int> left(static_cast<std::size_t>(map.CountInKey(7)));
        map.CopyInKeyTo(7, left, 0);
        EXPECT_EQ(left, row.expectedLeft);
        EXPECT_EQ(map.AnyInKey(7), !row.expectedLeft.empty());
        EXPECT_EQ(map.Count(), static_cast<int>(row.expectedLeft.size()) + 1);
    }
}

TEST(SortedMutipleDictionary, RemoveAllInKeyReportsAfterKeyIsGoneAndCallbackMayReAdd) {
    Multimap map = sample();
    std::vector<std::string> seen;
    int countDuringCallback = -1;
    // Both values leave the map before the first callback. For "a" the count is 1, then "again" is
    // added; for "c" it is 2, which is the value kept. The added value is neither reported nor
    // included in the returned 2.
    const int removed = map.RemoveAllInKey(5, [&](std::string& value) {
        seen.push_back(value);
        countDuringCallback = map.Count();
        if (value == "a")
            map.Add(5, "again");
    });
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(countDuringCallback, 2); // 1 left + "again"
    EXPECT_EQ(walk(map), (Pairs{{1, "b"}, {5, "again"}}));
}

TEST(SortedMutipleDictionary, RemoveAllInKeyFailingCallbackLeavesKeyRemoved) {
    Multimap map = sample();
    // The callback throws on "a", so "c" is never reported, yet both values are gone. Cleanup done
    // in such a callback can therefore be skipped for the remaining values.
    EXPECT_THROW(map.RemoveAllInKey(5, [](std::string&) { throw std::runtime_error("boom"); }), std::runtime_error);
    EXPECT_EQ(map.CountInKey(5), 0);
    EXPECT_EQ(map.Count(), 1);
}

TEST(SortedMutipleDictionary, DuplicatePairsAndRemoveTakesOlderOccurrence) {
    SystemUtility::SortedMutipleDictionary<int, std::string> map;
    map.Add(1, "v");
    map.Add(1, "w");
    map.Add(1, "v");
    EXPECT_TRUE(map.Contains(1, "v"));
    EXPECT_TRUE(map.Remove({1, "v"}));
    // From v, w, v the first v went, so the remaining one stands after w. Removing the newer one
    // would have left v, w.
    EXPECT_EQ(walk(map), (Pairs{{1, "w"}, {1, "v"}}));
    EXPECT_TRUE(map.Contains({1, "v"}));
    EXPECT_TRUE(map.Remove(1, "v"));
    EXPECT_FALSE(map.Contains(1, "v"));
    EXPECT_FALSE(map.Remove(1, "v"));
    EXPECT_EQ(map.Count(), 1);
    map.Clear();
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Keys().Count(), 0);
}

// NaN compares false with everything under the built-in operator, which would break the ordering
// that sorted lookup depends on. Here NaN sorts before the numbers and both NaN signs share one
// key, so seven values fall under five keys.
TEST(SortedMutipleDictionary, FloatKeysHaveATotalOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SystemUtility::SortedMutipleDictionary<float, int> map;
    map.Add(0.5f, 1);
    map.Add(2.0f, 2);
    map.Add(nan, 3);
    map.Add(1.0f, 4);
    map.Add(-0.0f, 5);
    map.Add(0.0f, 6);
    map.Add(-nan, 7);
    std::vector<float> keys;
    for (float key : map.Keys())
        keys.push_back(key);
    ASSERT_EQ(keys.size(), 5u);
    // Checked apart from the others because NaN is unequal to itself and would fail the vector
    // comparison.
    EXPECT_TRUE(std::isnan(keys[0]));
    EXPECT_EQ(std::vector<float>(keys.begin() + 1, keys.end()), (std::vector<float>{0.0f, 0.5f, 1.0f, 2.0f}));
    EXPECT_EQ(map.CountInKey(nan), 2);
    EXPECT_EQ(map.CountInKey(0.0f), 2) << "-0 and +0 are one key";
    EXPECT_EQ(map.Count(), 7);
}

TEST(SortedMutipleDictionary, NullPointerKeyIsRefused) {
    SystemUtility::SortedMutipleDictionary<std::shared_ptr<int>, int> map;
    EXPECT_THROW(map.Add(nullptr, 1), std::invalid_argument);
    // Lookups refuse a null key just as adding does, rather than reporting zero values.
    EXPECT_THROW(map.CountInKey(nullptr), std::invalid_argument);
    EXPECT_EQ(map.Count(), 0);
}

// Each row runs with a pair walk and a key walk both standing on their first item. Any change to
// the map ends both, even one that leaves the set of keys as it was or touches a key not yet
// reached.
TEST(SortedMutipleDictionary, WalksFailAfterAChange) {
    struct Row {
        const char* name;
        std::function<void(Multimap&)> change;
    };
    const Row rows[] = {
        {"add under a new key", [](Multimap& m) { m.Add(9, "z"); }},
        {"add under an existing key", [](Multimap& m) { m.Add(1, "z"); }},
        {"remove the current pair", [](Multimap& m) { m.Remove(1, "b"); }},
        {"remove a whole key", [](Multimap& m) { m.RemoveAllInKey(5); }},
        {"remove a key's passing values", [](Multimap& m) {
             m.RemoveWhereInKey(5, [](const std::string& v) { return v == "a"; });
         }},
        {"clear", [](Multimap& m) { m.Clear(); }},
        {"assign a copy of itself", [](Multimap& m) {
             // The content ends up equal to what it was, but assignment still counts as a change.
             const Multimap copy = m;
             m = copy;
         }},
        {"move out of it", [](Multimap& m) { Multimap taken = std::move(m); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Multimap map = sample();
        auto pairs = map.GetEnumerator();
        ASSERT_TRUE(pairs.MoveNext());
        auto keys = map.Keys().GetEnumerator();
        ASSERT_TRUE(keys.MoveNext());
        row.change(map);
        EXPECT_THROW(pairs.MoveNext(), InvalidOperationError);
        // Reading the current pair fails too, not only advancing, because the pair may no longer
        // exist.
        EXPECT_THROW(pairs.Current(), InvalidOperationError);
        EXPECT_THROW(keys.MoveNext(), InvalidOperationError);
    }
    Multimap map = sample();
    // The first pass adds key 101, and the loop then throws when it advances.
    EXPECT_THROW(
        {
            for (auto pair : map)
                map.Add(pair.first + 100, "more");
        },
        InvalidOperationError);
    // A failed lookup changes nothing, so the walk goes on.
    map = sample();
    auto pairs = map.GetEnumerator();
    ASSERT_TRUE(pairs.MoveNext());
    std::string none;
    // Neither call finds anything: key 42 does not exist, and key 5 has no such value.
    map.RemoveFirstInKey(42, none);
    map.Remove(5, "absent");
    EXPECT_TRUE(pairs.MoveNext());
}

TEST(SortedMutipleDictionary, PredicateThatChangesTheMapFailsAndRemovesNothing) {
    SystemUtility::SortedMutipleDictionary<int, int> map;
    map.Add(1, 1);
    map.Add(1, 2);
    // The predicate is called once, for value 1, and adds a 3. The call then fails before any
    // removal, so the count is the two original values plus that one; a second predicate call
    // would have added another.
    EXPECT_THROW(map.RemoveWhereInKey(1, [&](const int&) { map.Add(1, 3); return true; }), InvalidOperationError);
    EXPECT_EQ(map.CountInKey(1), 3);
    EXPECT_THROW(map.RemoveWhereInKey(1, [](const int&) -> bool { throw std::runtime_error("x"); }), std::runtime_error);
    // A predicate that throws by itself also leaves the values untouched, so the count is still 3.
    EXPECT_EQ(map.CountInKey(1), 3);

    struct Row {
        const char* name;
        std::function<void(SystemUtility::SortedMutipleDictionary<int, int>&)> change;
    };
    const Row testedKeyChanges[] = {
        {"the tested key loses its values", [](auto& m) { m.RemoveAllInKey(1); }},
        {"the tested key loses one value", [](auto& m) { m.Remove(1, 3); }},
        {"clear", [](auto& m) { m.Clear(); }},
    };
    // Here the predicate shrinks or empties the very list being tested, so the removal must notice
    // the change before it touches the next value.
    for (const Row& row : testedKeyChanges) {
        SCOPED_TRACE(row.name);
        SystemUtility::SortedMutipleDictionary<int, int> changed;
        changed.Add(1, 2);
        changed.Add(1, 3);
        bool once = true;
        EXPECT_THROW(changed.RemoveWhereInKey(1, [&](const int&) {
            // The exchange makes the change happen in the first predicate call only; later calls
            // would simply accept the value.
            if (std::exchange(once, false))
                row.change(changed);
            return true;
        }),
            InvalidOperationError);
    }
}

// Only changes to the tested key make the removal fail. Other keys may be added or dropped from
// inside the predicate.
TEST(SortedMutipleDictionary, PredicateMayChangeOtherKeys) {
    SystemUtility::SortedMutipleDictionary<int, int> map;
    for (int v : {1, 2, 3, 4})
        map.Add(1, v);
    map.Add(9, 0);
    // Finished values move to another key, as the pipeline's sweep moves finished requests.
    EXPECT_EQ(map.RemoveWhereInKey(1,
                  [&](const int& v) {
                      if (v % 2 != 0)
                          return false;
                      // Value 2 goes to key 20 and 4 to key 40, while 1 and 3 stay. Key 9
                      // disappears on the first match, and on the second its removal finds
                      // nothing.
                      map.Add(v * 10, v);
                      map.RemoveAllInKey(9);
                      return true;
                  }),
        2);
    EXPECT_EQ(walk(map), (std::vector<std::pair<int, int>>{{1, 1}, {1, 3}, {20, 2}, {40, 4}}));
    EXPECT_EQ(map.Count(), 4);

    // The other key named by the map's own key object, which its removal frees.
    EXPECT_EQ(map.RemoveWhereInKey(1,
                  [&](const int&) {
                      // A new enumerator is needed in each call, because the removal below
                      // invalidates the previous one. The two calls, for values 1 and 3, drop key
                      // 20 and then key 40.
                      auto keys = map.Keys().GetEnumerator();
                      // Steps past the key under test, since removing from that one would make the
                      // outer call fail.
                      while (keys.MoveNext() && keys.Current() == 1) {
                      }
                      const int& own = keys.Current();
                      int removed = 0;
                      // The argument refers to the key stored in the map, and taking its only
                      // value frees that key. The removal must therefore not read its argument
                      // after the key is gone.
                      map.RemoveFirstInKey(own, removed);
                      return false;
                  }),
        0);
    EXPECT_EQ(walk(map), (std::vector<std::pair<int, int>>{{1, 1}, {1, 3}}));
}

TEST(SortedMutipleDictionary, ResetStartsTheWalkAgain) {
    Multimap map = sample();
    auto walker = map.GetEnumerator();
    ASSERT_TRUE(walker.MoveNext());
    ASSERT_TRUE(walker.MoveNext());
    EXPECT_EQ(walker.Current().second, "a");
    walker.Reset();
    // After a reset the walker stands before the first pair, so it has to advance before Current
    // is read.
    ASSERT_TRUE(walker.MoveNext());
    EXPECT_EQ(walker.Current().first, 1);
    EXPECT_EQ(walker.Current().second, "b");
    ASSERT_TRUE(walker.MoveNext());
    ASSERT_TRUE(walker.MoveNext());
    EXPECT_FALSE(walker.MoveNext());
    // Advancing past the end stays false on repeated calls, but there is no current pair to read
    // any more.
    EXPECT_FALSE(walker.MoveNext());
    EXPECT_THROW(walker.Current(), InvalidOperationError);
}

TEST(SortedMutipleDictionary, CopyToTable) {
    struct Row {
        const char* name;
        std::size_t arraySize;
        int arrayIndex;
        bool fails;
        std::size_t written;
    };
    // The sample has three pairs. With three slots and index 1, two pairs land in slots 1 and 2
    // and the third throws, so a failed copy can leave the array partly written. A negative index
    // fails before anything is written.
    const Row rows[] = {
        {"fits exactly", 3, 0, false, 3},
        {"fits from an offset", 5, 2, false, 3},
        {"runs past the end after writing two", 3, 1, true, 2},
        {"negative index", 5, -1, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Multimap map = sample();
        // The "-" marks slots that were not written, so counting the others tells how far the copy
        // got.
        std::vector<Multimap::Pair> array(row.arraySize, {0, "-"});
        if (row.fails)
            EXPECT_THROW(map.CopyTo(array, row.arrayIndex), std::out_of_range);
        else
            map.CopyTo(array, row.arrayIndex);
        std::size_t written = 0;
        for (const auto& pair : array)
            written += pair.second != "-";
        EXPECT_EQ(written, row.written);
        if (written > 0) {
            EXPECT_EQ(array[static_cast<std::size_t>(row.arrayIndex)], (Multimap::Pair{1, "b"}));
        }
    }
    Multimap empty;
    std::vector<Multimap::Pair> none;
    // With no pairs to place, even a negative index goes unnoticed.
    EXPECT_NO_THROW(empty.CopyTo(none, -4));
}

TEST(SortedMutipleDictionary, CopyInKeyToRefusesTooSmallArrays) {
    Multimap map = sample();
    std::vector<std::string> array(2, "-");
    // Two values from index 1 would need three slots. Unlike CopyTo, this checks the room first
    // and leaves the array untouched; a negative index gives a different exception type.
    EXPECT_THROW(map.CopyInKeyTo(5, array, 1), std::invalid_argument);
    EXPECT_EQ(array, (std::vector<std::string>{"-", "-"}));
    EXPECT_THROW(map.CopyInKeyTo(5, array, -1), std::out_of_range);
    map.CopyInKeyTo(5, array, 0);
    EXPECT_EQ(array, (std::vector<std::string>{"a", "c"}));
    // An absent key has nothing to copy, so an index beyond the end of the array is accepted.
    EXPECT_NO_THROW(map.CopyInKeyTo(42, array, 9));
}

TEST(SortedMutipleDictionary, HoldsMoveOnlyValues) {
    SystemUtility::SortedMutipleDictionary<double, std::unique_ptr<int>> map;
    map.Add(2.0, std::make_unique<int>(2));
    map.Add(1.0, std::make_unique<int>(1));
    std::unique_ptr<int> first;
    // The value is moved out to the caller, who owns it from here on.
    ASSERT_TRUE(map.RemoveFirstInKey(1.0, first));
    EXPECT_EQ(*first, 1);
    int disposed = 0;
    // The callback gets a mutable reference to a value already out of the map, so it may release
    // or take over what the value owns.
    map.RemoveAllInKey(2.0, [&](std::unique_ptr<int>& value) { disposed += *value; value.reset(); });
    EXPECT_EQ(disposed, 2);
    EXPECT_EQ(map.Count(), 0);
}

} // namespace
