/*
 * Draws each tag's version from one process-wide atomic counter, starting at 1 because 0 means
 * dirty.
 */
#include "util/uniform_mark.h"

#include <atomic>

namespace SystemUtility {

UniformTag UniformTag::createNew() {
    static std::atomic<uint64_t> s_lastFlag{0};
    return UniformTag(s_lastFlag.fetch_add(1, std::memory_order_relaxed) + 1);
}

} // namespace SystemUtility
