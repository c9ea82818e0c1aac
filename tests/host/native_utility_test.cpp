/*
 * Checks the readers that turn optional input pointers into values, and the binders that hold
 * results back until they are committed. A factory call such as solo or vec registers a binder
 * with a ValueRefBindCollector, the test fills its binded field, and commitAllRegistered then
 * writes through the slots in the order the binders were made. A binder may end before its
 * collector or after it, and neither may reach the other once it is gone. The tests that bind text
 * keep a BoundaryHarness alive, whose buffer list shows the text made at the commit.
 */
#include "host/native_utility.h"

#include "tests/support/boundary/boundary_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace InterfaceRegister;
using namespace NativeUtility;

namespace {
// The numbers are explicit because bind stores the enumerator as its int32_t: LowerRight must
// arrive in the slot as 3.
enum class Corner : int32_t { UpperLeft = 0, LowerRight = 3 };

// A binder whose commit fails, to show where the walk stops.
class FailingBinder final : public ValueRefBinder {
public:
    using ValueRefBinder::ValueRefBinder;
    void commit() override { throw std::runtime_error("commit failed"); }
};
} // namespace

TEST(NativeUtilityReaders, OptionalInputs) {
    const float half = 0.5f;
    const uint8_t two = 2;
    const FloatPoint2D point{1, 2};
    EXPECT_EQ(simple(TypeFetcher<float>{&half}), 0.5f);
    EXPECT_EQ(simple(TypeFetcher<float>{}), 0.0f);
    // The byte behind this pointer is 2, so a true value need not be exactly 1.
    EXPECT_TRUE(simple(TypeFetcher<NativeBool>{reinterpret_cast<const NativeBool*>(&two)}));
    EXPECT_EQ(simple(TypeFetcher<StrZeroTrmt>{}).ptr, nullptr);
    EXPECT_EQ(simple(TypeFetcher<FloatPoint2D>{}).x, 0.0f);
    // The second argument is the fallback. The point is present, so {9, 9} is ignored and y is 2;
    // the next check has no input and gets its 3.
    EXPECT_EQ(defaulted(TypeFetcher<FloatPoint2D>{&point}, {9, 9}).y, 2.0f);
    EXPECT_EQ(defaulted(TypeFetcher<float>{}, 3.0f), 3.0f);
    // With an input the converter runs: 0.5 * 10 gives "5". Without one, as in the next check, the
    // result is an empty string and not the converter's "x".
    EXPECT_EQ(convert<std::string>(TypeFetcher<float>{&half}, [](float v) { return std::to_string(int(v * 10)); }), "5");
    EXPECT_EQ(convert<std::string>(TypeFetcher<float>{}, [](float) { return "x"; }), "");

    const char* items[] = {"a", nullptr};
    // The count comes first. The null second item still counts, so the size is 2.
    const ArrayBuff<StrZeroTrmt> list{{2, items}};
    EXPECT_EQ(array(TypeFetcher<ArrayBuff<StrZeroTrmt>>{&list}).size(), 2u);
    EXPECT_TRUE(array(TypeFetcher<ArrayBuff<StrZeroTrmt>>{}).empty());
}

TEST(NativeUtilityBinders, CommitWritesAllInOrderAndNothingBefore) {
    nh::test::BoundaryHarness harness;
    // The slots start with values that differ from the committed ones, so a write before the
    // commit, or a missing one, shows.
    int32_t number = -1;
    int32_t corner = -1;
    float x = -1, y = -1, z = -1;
    StrBuff text{7, nullptr};
    // The starting byte 9 is neither 0 nor 1; committing true must leave exactly 1.
    NativeBool flag = NativeBool::fromByte(9);
    {
        ValueRefBindCollector collector;
        auto n = solo(collector, TypeRef<int32_t>{&number});
        auto c = bind<Corner>(collector, TypeRef<int32_t>{&corner});
        auto v = vec(collector, TypeRef<float>{&x}, TypeRef<float>{&y}, TypeRef<float>{&z});
        auto t = src(collector, TypeRef<StrBuff>{&text});
        auto f = solo(collector, TypeRef<NativeBool>{&flag});
        n.binded = 5;
        c.binded = Corner::LowerRight;
        v.binded = {1, 2, 3};
        t.binded = "name";
        f.binded = true;
        EXPECT_EQ(number, -1); // Nothing is written before the commit.
        EXPECT_EQ(text.len, 7);
        collector.commitAllRegistered();
    }
    EXPECT_EQ(number, 5);
    EXPECT_EQ(corner, 3);
    EXPECT_EQ(z, 3);
    // The binder and its string have ended by now, so the committed pointer must not lead into
    // them.
    EXPECT_EQ(std::string(text.ptr, text.len), "name");
    EXPECT_EQ(flag.value, 1);
}

TEST(NativeUtilityBinders, NullSlotsAndEmptyTexts) {
    nh::test::BoundaryHarness harness;
    StrBuff text{7, "x"};
    float y = -1;
    ValueRefBindCollector collector;
    auto nullText = src(collector, TypeRef<StrBuff>{});
    // Its binded text is never set, so the commit replaces {7, "x"} with a zero buffer.
    auto empty = src(collector, TypeRef<StrBuff>{&text});
    // The first of the two slots is null: its 4 is dropped, and the 5 still reaches y.
    auto v = vec(collector, TypeRef<float>{}, TypeRef<float>{&y});
    nullText.binded = "made anyway";
    v.binded = {4, 5};
    collector.commitAllRegistered();
    EXPECT_TRUE(text.isZero());
    EXPECT_EQ(y, 5);
    EXPECT_EQ(harness.buffers().size(), 1u); // The null slot's text still made its buffer.
}

TEST(NativeUtilityBinders, FailingCommitStopsTheWalk) {
    int32_t before = 0, after = 0;
    ValueRefBindCollector collector;
    auto first = solo(collector, TypeRef<int32_t>{&before});
    // Registered between the two others, so the walk meets first, then the failure, then last.
    FailingBinder failing(collector);
    auto last = solo(collector, TypeRef<int32_t>{&after});
    first.binded = 1;
    last.binded = 2;
    EXPECT_THROW(collector.commitAllRegistered(), std::runtime_error);
    // What was written before the failure stays written; nothing is rolled back.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
}

TEST(NativeUtilityBinders, ABinderThatEndsEarlyLeavesTheCollector) {
    int32_t kept = 0;
    ValueRefBindCollector collector;
    auto outer = solo(collector, TypeRef<int32_t>{&kept});
    outer.binded = 3;
    {
        int32_t gone = 0;
        // The slot and its binder both end at the closing brace. A binder still listed after that
        // would make the commits below write 4 into a dead variable.
        auto inner = solo(collector, TypeRef<int32_t>{&gone});
        inner.binded = 4;
    }
    collector.commitAllRegistered(); // Must not touch the ended binder.
    collector.commitAllRegistered(); // Committing twice writes again.
    EXPECT_EQ(kept, 3);
}

TEST(NativeUtilityBinders, ManyBindersEndingInAnyOrder) {
    // More binders than a collector keeps in place, some ending early, then more made after them:
    // the rest still commit in the order they were made.
    constexpr int kCount = 40;
    // Sized once and never grown, so the slot addresses given to the binders stay valid.
    std::vector<int32_t> slots(kCount, -1);
    ValueRefBindCollector collector;
    std::vector<std::unique_ptr<ValueTypeRefBinder<int32_t>>> binders;
    for (int i = 0; i < kCount; ++i) {
        binders.push_back(std::make_unique<ValueTypeRefBinder<int32_t>>(collector, TypeRef<int32_t>{&slots[i]}));
        binders.back()->binded = i;
        // Ends binder i / 2, which exists already: i = 0 ends 0, 3 ends 1, 6 ends 3, up to 39
        // ending 19. Their slots must keep -1.
        if (i % 3 == 0)
            binders[i / 2].reset();
    }
    std::vector<int> order;
    class Recording final : public ValueRefBinder {
    public:
        Recording(ValueRefBindCollector& owner, std::vector<int>& order, int id)
            : ValueRefBinder(owner), m_order(order), m_id(id) {}
        // Records its id instead of writing a slot, which makes the order of the walk visible.
        void commit() override { m_order.push_back(m_id); }

    private:
        std::vector<int>& m_order;
        int m_id;
    };
    Recording first(collector, order, 1), second(collector, order, 2);
    collector.commitAllRegistered();
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(slots[i], binders[i] ? i : -1) << i;
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    binders.clear(); // first made, first ended
    collector.commitAllRegistered();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST(NativeUtilityBinders, ABinderOutlivingItsCollectorIsLeftAlone) {
    int32_t slot = 0;
    auto collector = std::make_unique<ValueRefBindCollector>();
    ValueTypeRefBinder<int32_t> binder(*collector, TypeRef<int32_t>{&slot});
    collector.reset(); // the binder's end must not reach the gone collector
}

TEST(NativeUtilityBinders, ColourRounding) {
    struct Row {
        engine::Color color;
        // Red is the highest byte and alpha the lowest: {1, 0.5, 0, 1} packs to FF, 80, 00, FF.
        uint32_t packed;
    };
    const Row rows[] = {
        {{1, 0.5f, 0, 1}, 0xFF8000FF},             // 127.5 goes to the even 128.
        {{2.5f / 255, 0, 0, 0}, 0x02000000},       // 2.5 goes to the even 2.
        {{3.5f / 255, 0, 0, 0}, 0x04000000},       // 3.5 goes to the even 4.
        {{-1, 2, std::nanf(""), 0.25f}, 0x00FF0040}, // Clamped; NaN as 0; 63.75 to 64.
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.packed);
        EXPECT_EQ(packColor(row.color), row.packed);
        uint32_t slot = 0;
        ValueRefBindCollector collector;
        // The same colour goes through the binder too, which must store what packColor returns.
        auto c = color(collector, TypeRef<uint32_t>{&slot});
        c.binded = row.color;
        collector.commitAllRegistered();
        EXPECT_EQ(slot, row.packed);
    }
}
