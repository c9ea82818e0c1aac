#include "platform/engine/detail/scene_memory.h"

#include "platform/engine/detail/sanitizers.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

#ifdef NH_ADDRESS_SANITIZER
#define NH_SCENE_MEMORY_FROM_HEAP 1
#endif

namespace engine::detail {

#ifndef NH_SCENE_MEMORY_FROM_HEAP
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestBlock = 2048;
constexpr std::size_t kChunkBytes = 256 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Constant-initialised: objects made during static initialisation find it ready.
struct Pool {
    FreeBlock* free[kLargestBlock / kGrain + 1] = {};
    char* next = nullptr;
    char* end = nullptr;
    // Every chunk, linked through its first block, so that the memory stays reachable.
    FreeBlock* chunks = nullptr;
};
constinit Pool s_pool;

std::size_t sizeClass(std::size_t size) { return size == 0 ? 1 : (size + kGrain - 1) / kGrain; }

// A chunk is populated as it is mapped: the objects made in it then touch memory that is already
// there, where a page fault on each new page would cost more than making the objects.
char* mapChunk() {
    void* chunk =
        mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (chunk == MAP_FAILED)
        throw std::bad_alloc();
    return static_cast<char*>(chunk);
}

void* carve(std::size_t bytes) {
    if (static_cast<std::size_t>(s_pool.end - s_pool.next) < bytes) {
        // The rest of the old chunk (less than one largest block) stays unused.
        char* chunk = mapChunk();
        auto* link = reinterpret_cast<FreeBlock*>(chunk);
        link->next = s_pool.chunks;
        s_pool.chunks = link;
        s_pool.next = chunk + kGrain;
        s_pool.end = chunk + kChunkBytes;
    }
    void* block = s_pool.next;
    s_pool.next += bytes;
    return block;
}

} // namespace
#endif

void* takeSceneBlock(std::size_t size) {
#ifndef NH_SCENE_MEMORY_FROM_HEAP
    if (size <= kLargestBlock) {
        const std::size_t cls = sizeClass(size);
        if (FreeBlock* block = s_pool.free[cls]) {
            s_pool.free[cls] = block->next;
            return block;
        }
        return carve(cls * kGrain);
    }
#endif
    return ::operator new(size);
}

void giveSceneBlock(void* block, std::size_t size) noexcept {
    if (block == nullptr)
        return;
#ifndef NH_SCENE_MEMORY_FROM_HEAP
    if (size <= kLargestBlock) {
        const std::size_t cls = sizeClass(size);
        auto* freed = static_cast<FreeBlock*>(block);
        freed->next = s_pool.free[cls];
        s_pool.free[cls] = freed;
        return;
    }
#endif
    ::operator delete(block);
}

} // namespace engine::detail
