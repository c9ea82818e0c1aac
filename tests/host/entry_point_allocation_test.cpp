// The success path of an entry point allocates nothing: counted with a replaced global operator new.

#include "host/entry_point.h"

#include "tests/support/boundary/boundary_harness.h"
#include "tests/support/boundary/probe_family.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
} // namespace

// Every unaligned form is replaced, so that each allocation and its release meet in malloc and free.
namespace {
void* countedAllocation(std::size_t size) noexcept {
    if (g_counting)
        ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* countedAllocationOrThrow(std::size_t size) {
    if (void* p = countedAllocation(size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new[](std::size_t size) { return countedAllocationOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAllocation(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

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

    g_allocations = 0;
    g_counting = true;
    const int32_t sum = add(2, 3);
    const NhBool written = write(NhBool{0}, &number, nullptr, nullptr, &color, &x, nullptr);
    g_counting = false;

    EXPECT_EQ(sum, 5);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(g_allocations, 0);

    g_counting = true; // The failure path does allocate (its report), as the check shows.
    harness.game().call<float(int32_t)>("NativeInterface.ProbeInvoke.RaiseNonStandard", 1);
    g_counting = false;
    EXPECT_GT(g_allocations, 0);
}
