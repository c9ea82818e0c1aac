// The success path of an entry point allocates nothing: counted with a replaced global operator new.

#include "host/entry_point.h"

#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/boundary/probe_family.h"
#include "tests/support/allocations/allocation_counter.h"

#include <gtest/gtest.h>

TEST(EntryPointAllocation, SuccessPathAllocatesNothing) {
    nh::test::BoundaryHarness harness;
    nh::test::registerProbeFamily();
    auto add = harness.game().entry<int32_t(int32_t, int32_t)>("NativeInterface.ProbeInvoke.Add");
    using Write = NhBool(NhBool, int32_t*, NhBool*, NhStrBuff*, uint32_t*, float*, float*);
    auto write = harness.game().entry<Write>("NativeInterface.ProbeInvoke.WriteOutValues");
    int32_t number = 0;
    uint32_t color = 0;
    float x = 0;

    // Warm up: the first buffer grows the per-update list; the release keeps its storage.
    write(NhBool{0}, &number, nullptr, nullptr, &color, &x, nullptr);
    harness.endProductiveUpdate();
    harness.endProductiveUpdate();
    ASSERT_TRUE(harness.buffers().empty());

    nh::test::startCountingAllocations();
    const int32_t sum = add(2, 3);
    const NhBool written = write(NhBool{0}, &number, nullptr, nullptr, &color, &x, nullptr);
    const long allocations = nh::test::stopCountingAllocations();

    EXPECT_EQ(sum, 5);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(allocations, 0);

    nh::test::startCountingAllocations(); // The failure path does allocate (its report), as the check shows.
    harness.game().call<float(int32_t)>("NativeInterface.ProbeInvoke.RaiseNonStandard", 1);
    EXPECT_GT(nh::test::stopCountingAllocations(), 0);
}
