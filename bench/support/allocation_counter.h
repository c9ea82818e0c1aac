#pragma once

// Counts heap allocations made through operator new while counting is on. Linking this library
// replaces the global operator new and delete of the benchmark program (malloc and free inside).

namespace nh::bench {

void startCountingAllocations(); // resets the count
long stopCountingAllocations();  // the allocations since the start

} // namespace nh::bench
