/*
 * Checks sequence and collection helpers that accept a null source and treat it as empty.
 * Sequences are walked either by range-for or through a walker, where MoveNext has to succeed
 * before Current is read. Much of the file is about sources that change during a walk: a changed
 * size is an error, a change that keeps the size is not noticed but must not harm the walk, and
 * NullableIndexForEach follows growth on purpose.
 */
#include "util/null_tolerant.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using SystemUtility::InvalidOperationError;

// Takes a forwarding reference so that temporaries can be passed straight in: they live until the
// call ends, and the result holds copies.
template <typename S>
std::vector<int> collect(S&& sequence) {
    std::vector<int> out;
    for (int value : sequence)
        out.push_back(value);
    return out;
}

TEST(RangedCounter, YieldsTable) {
    struct Row {
        const char* name;
        SystemUtility::RangedCounter counter;
        std::vector<int> expected;
    };
    // The arguments are a count and then an offset, and a negative count yields nothing. The last
    // row must wrap from the largest int to the smallest, which plain signed addition may not do,
    // since overflow there is undefined. The smallest int is written as a subtraction because
    // 2147483648 does not fit an int.
    const Row rows[] = {
        {"rangedTo(3)", SystemUtility::rangedTo(3), {0, 1, 2}},
        {"rangedTo(0)", SystemUtility::rangedTo(0), {}},
        {"rangedTo(-2)", SystemUtility::rangedTo(-2), {}},
        {"count 3 offset 10", SystemUtility::RangedCounter(3, 10), {10, 11, 12}},
        {"default", SystemUtility::RangedCounter(), {}},
        {"wraps past the top", SystemUtility::RangedCounter(2, 2147483647), {2147483647, -2147483647 - 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(collect(row.counter), row.expected);
    }
}

TEST(RangedCounter, WalkersKeepTheirCopyAndReset) {
    SystemUtility::RangedCounter counter(2, 0);
    auto before = counter.GetEnumerator();
    // The first walker took its count of 2 when it was created, so this change only affects
    // walkers made afterwards.
    counter.setCount(5, 0);
    auto after = counter.GetEnumerator();
    int countBefore = 0;
    while (before.MoveNext())
        ++countBefore;
    int countAfter = 0;
    while (after.MoveNext())
        ++countAfter;
    EXPECT_EQ(countBefore, 2);
    EXPECT_EQ(countAfter, 5);

    SystemUtility::RangedCounter two(2, 0);
    auto walker = two.GetEnumerator();
    while (walker.MoveNext()) {
    }
    // Asking again after the end must keep returning false and not start over.
    EXPECT_FALSE(walker.MoveNext());
    // Goes back to before the first element, so MoveNext has to be called again before Current
    // means anything.
    SystemUtility::CallReset(walker);
    ASSERT_TRUE(walker.MoveNext());
    EXPECT_EQ(walker.Current(), 0);
    ASSERT_TRUE(walker.MoveNext());
    EXPECT_EQ(walker.Current(), 1);
    EXPECT_FALSE(walker.MoveNext());
}

TEST(EmptyEnumerable, YieldsNothing) {
    SystemUtility::EmptyEnumerable<std::shared_ptr<int>> empty;
    auto walker = empty.GetEnumerator();
    EXPECT_FALSE(walker.MoveNext());
    // There is no element to read, so Current gives a default value, here a null pointer.
    EXPECT_EQ(walker.Current(), nullptr);
    int calls = 0;
    SystemUtility::ForEach(empty, [&](const std::shared_ptr<int>&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST(NullableHelpers, NullSourcesAreEmptyAndNeverCallTheAction) {
    const std::vector<int>* none = nullptr;
    int calls = 0;
    // Accepts any arguments, so the same counter serves the one-argument and the indexed loops. It
    // returns 0 so that NullableSelect can use it as a projection too.
    auto count = [&](auto&&...) {
        ++calls;
        return 0;
    };
    SystemUtility::NullableForEach(none, count);
    SystemUtility::NullableIndexForEach(none, count);
    EXPECT_TRUE(collect(SystemUtility::NullableSelect(none, count)).empty());
    EXPECT_TRUE(collect(SystemUtility::NullableEnumerable(none)).empty());
    // Needs an action of its own because the projection has to return a sequence.
    EXPECT_TRUE(collect(SystemUtility::NullableSelectMany(none, [&](int) {
        ++calls;
        return std::vector<int>{};
    })).empty());
    EXPECT_EQ(calls, 0);
}

TEST(NullableHelpers, ProjectionsAreLazyAndFollowTheSource) {
    std::vector<int> source = {1, 2, 3};
    int selected = 0;
    auto doubled = SystemUtility::NullableSelect(&source, [&](int v) {
        ++selected;
        return v * 2;
    });
    // Building the projection calls nothing; the three calls happen when collect walks it.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(collect(doubled), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(collect(SystemUtility::NullableEnumerable(&source)), source);
    // The parentheses make a vector of v copies of v, so 3 becomes 3, 3, 3; braces would make the
    // two elements v and v.
    auto flattened = SystemUtility::NullableSelectMany(&source, [](int v) { return std::vector<int>(v, v); });
    EXPECT_EQ(collect(flattened), (std::vector<int>{1, 2, 2, 3, 3, 3}));

    // The library's own sequences project the same way.
    SystemUtility::RangedCounter counter(3, 1);
    EXPECT_EQ(collect(SystemUtility::NullableSelect(&counter, [](int v) { return v * 10; })),
        (std::vector<int>{10, 20, 30}));
    const SystemUtility::RangedCounter* noCounter = nullptr;
    EXPECT_TRUE(collect(SystemUtility::NullableEnumerable(noCounter)).empty());
}

TEST(NullableHelpers, NullableAtTable) {
    std::vector<std::string> list = {"a", "b", "c"};
    const std::vector<std::string>* none = nullptr;
    EXPECT_EQ(SystemUtility::NullableAt(&list, 0), "a");
    EXPECT_EQ(SystemUtility::NullableAt(&list, 2), "c");
    EXPECT_EQ(SystemUtility::NullableAt(&list, 3), "");
    EXPECT_EQ(SystemUtility::NullableAt(none, 0), "");
    // The null check comes before the index check, so -1 is harmless without a list but throws
    // with one. An index past the end is no error and gives an empty string.
    EXPECT_EQ(SystemUtility::NullableAt(none, -1), "");
    EXPECT_THROW(SystemUtility::NullableAt(&list, -1), std::out_of_range);
}

TEST(NullableHelpers, IndexForEachFollowsAGrowingList) {
    std::vector<std::shared_ptr<int>> list = {std::make_shared<int>(10), std::make_shared<int>(11)};
    std::vector<int> indexes;
    std::vector<int> values;
    // The size is read again at each step, so the element added during index 0 is visited as index
    // 2.
    SystemUtility::NullableIndexForEach(&list, [&](int32_t index, const std::shared_ptr<int>& element) {
        if (index == 0)
            list.push_back(std::make_shared<int>(12)); // May move the storage under `element`'s feet.
        indexes.push_back(index);
        // Reads element after the list may have been reallocated, so the helper has to pass
        // something that does not live in the list's storage, such as a copy of the pointer.
        values.push_back(*element);
    });
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(values, (std::vector<int>{10, 11, 12}));
}

TEST(ForEach, VisitsInOrderAndFailsWhenTheSourceChanges) {
    std::vector<int> vector = {1, 2, 3};
    std::vector<int> seen;
    SystemUtility::ForEach(vector, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, vector);

    struct Row {
        const char* name;
        std::function<void()> run;
    };
    std::vector<int> growing = {1, 2, 3};
    std::list<int> shrinking = {1, 2, 3};
    std::map<int, int> map = {{1, 1}, {2, 2}};
    std::vector<int> nullable = {1, 2};
    // Each action changes the size of the container being walked, and the walk reports that by
    // throwing. The lists and counters are captured by reference, so a row can only be run once
    // with its starting contents.
    const Row rows[] = {
        {"vector grows", [&] { SystemUtility::ForEach(growing, [&](int) { growing.push_back(0); }); }},
        {"list loses the current node",
            [&] { SystemUtility::ForEach(shrinking, [&](int v) { shrinking.remove(v); }); }},
        {"map gains a key", [&] { SystemUtility::ForEach(map, [&](auto& kv) { map[kv.first + 10] = 0; }); }},
        {"nullable vector shrinks",
            [&] { SystemUtility::NullableForEach(&nullable, [&](int) { nullable.pop_back(); }); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(row.run(), InvalidOperationError);
    }
}

// One node erased and another inserted keeps the size: the walk must not step from the erased
// node (the sanitizer build reports it if it does); it visits what the container held at the start.
TEST(ForEach, NodeContainerChangedAtTheSameSizeNeverStepsFromAStaleNode) {
    std::list<int> list = {1, 2, 3};
    std::vector<int> seen;
    // Removing 2 and adding 4 leaves three elements, so no error is raised. The walk still sees 2
    // and never sees 4, although the list has become 1, 3, 4.
    SystemUtility::ForEach(list, [&](int v) {
        seen.push_back(v);
        if (v == 1) {
            list.remove(2);
            list.push_back(4);
        }
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    std::set<int> set = {1, 2, 3};
    seen.clear();
    SystemUtility::NullableForEach(&set, [&](int v) {
        seen.push_back(v);
        // Swaps the visited value for one ten higher, which keeps the size at 3. The new values
        // sort behind the old ones but must not be visited.
        if (set.erase(v) == 1)
            set.insert(v + 10);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(ForEach, NullableForEachDisposesItsWalkerAlsoOnFailure) {
    // A sequence written by hand in the library's walker style. All walkers share one counter
    // through the pointer, so it adds up across walks and copies.
    struct Sequence {
        int* disposed;
        struct Walker {
            int* disposed;
            int index = -1;
            // Starts from -1, so the walk yields 0 and 1 and ends at 2, which makes the sum 1.
            bool MoveNext() { return ++index < 2; }
            int Current() const { return index; }
            void Reset() { index = -1; }
            void Dispose() { ++*disposed; }
        };
        Walker GetEnumerator() const { return Walker{disposed}; }
    };
    int disposed = 0;
    Sequence sequence{&disposed};
    int sum = 0;
    SystemUtility::NullableForEach(&sequence, [&](int v) { sum += v; });
    EXPECT_EQ(sum, 1);
    EXPECT_EQ(disposed, 1);
    // The action fails on the first element, and the walker must still be disposed before the
    // exception reaches the caller.
    EXPECT_THROW(SystemUtility::NullableForEach(&sequence, [](int) { throw std::runtime_error("actor"); }),
        std::runtime_error);
    EXPECT_EQ(disposed, 2);
    SystemUtility::ForEach(sequence, [](int) {});
    EXPECT_EQ(disposed, 2) << "ForEach does not dispose";
}

TEST(CollectionHelpers, AddAppendsUnderAKey) {
    std::map<int, std::vector<std::string>> lists;
    // The key is new, so this call creates its list; the second one appends to it.
    SystemUtility::Add(lists, 4, "first");
    SystemUtility::Add(lists, 4, "second");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[4], (std::vector<std::string>{"first", "second"}));
}

TEST(CollectionHelpers, GetReferenceTable) {
    struct Base {
        virtual ~Base() = default;
    };
    struct Derived : Base {};
    struct Other : Base {};
    auto derived = std::make_shared<Derived>();
    std::weak_ptr<Base> live = derived;
    std::weak_ptr<Base> empty;
    // The only owner is a temporary that dies at the end of this statement, so the reference is
    // already expired when it is used.
    std::weak_ptr<Base> gone = std::make_shared<Derived>();
    EXPECT_EQ(SystemUtility::GetReference<Derived>(live), derived);
    // The target is alive but of another type, which gives null just like a missing target.
    EXPECT_EQ(SystemUtility::GetReference<Other>(live), nullptr);
    EXPECT_EQ(SystemUtility::GetReference<Derived>(empty), nullptr);
    EXPECT_EQ(SystemUtility::GetReference<Derived>(gone), nullptr);

    // A weak reference of the engine's kind: get() gives the live target or null.
    struct SceneRef {
        Base* target;
        Base* get() const { return target; }
    };
    Derived object;
    // A reference with get() owns nothing, so the result is a plain pointer to the object and not
    // a shared_ptr.
    EXPECT_EQ(SystemUtility::GetReference<Derived>(SceneRef{&object}), &object);
    EXPECT_EQ(SystemUtility::GetReference<Other>(SceneRef{&object}), nullptr);
    EXPECT_EQ(SystemUtility::GetReference<Base>(SceneRef{nullptr}), nullptr);
}

TEST(CollectionHelpers, DoCloneCopiesArraysAndChecksTheCopysType) {
    std::vector<int> array = {1, 2};
    std::vector<int> copy = SystemUtility::DoClone(array);
    EXPECT_EQ(copy, array);

    struct Shape {
        virtual ~Shape() = default;
        // Returns the base type, so DoClone has to cast the copy back to the type of its argument.
        virtual std::unique_ptr<Shape> clone() const = 0;
    };
    struct Square : Shape {
        std::unique_ptr<Shape> clone() const override { return std::make_unique<Square>(); }
    };
    struct Odd : Square {
        // Copies itself as a plain Shape of another kind.
        std::unique_ptr<Shape> clone() const override { return std::make_unique<Square>(); }
    };
    EXPECT_NE(SystemUtility::DoClone(Square()), nullptr);
    // The copy made here is a Square and not an Odd, so the cast back fails and the caller gets
    // null, not an object of the wrong type.
    EXPECT_EQ(SystemUtility::DoClone(Odd()), nullptr);
}

TEST(ValueStorage, OptionalTellsSettledNoneFromUnsettled) {
    std::optional<SystemUtility::ValueStorage<std::shared_ptr<int>>> slot;
    EXPECT_FALSE(slot.has_value());
    // The stored content is null, but the slot itself is now filled. That is how a lookup that
    // found nothing differs from one that has not been made.
    slot = SystemUtility::ValueStorage<std::shared_ptr<int>>::defaulted;
    ASSERT_TRUE(slot.has_value());
    EXPECT_EQ(slot->content, nullptr);
}

} // namespace
