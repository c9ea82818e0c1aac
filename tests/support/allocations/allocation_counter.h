#pragma once

// Counts heap allocations made through operator new while counting is on. Linking this library
// (nh_test_allocations) replaces the global operator new and delete of the whole test or benchmark
// program that links it (malloc and free inside).

namespace nh::test {

void startCountingAllocations(); // resets the count
long stopCountingAllocations();  // the allocations since the start

} // namespace nh::test
