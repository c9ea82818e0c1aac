#include "host/frame_cache.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define NH_POISON(ptr, size) ASAN_POISON_MEMORY_REGION(ptr, size)
#define NH_UNPOISON(ptr, size) ASAN_UNPOISON_MEMORY_REGION(ptr, size)
#else
#define NH_POISON(ptr, size) ((void)(ptr), (void)(size))
#define NH_UNPOISON(ptr, size) ((void)(ptr), (void)(size))
#endif

namespace NativeImplement {
namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t aligned(std::size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

} // namespace

CoTaskBuffCache::DebugSummary CoTaskBuffCache::s_debugStatus;

void* CoTaskBuffCache::malloc(int32_t length) {
    FrameCacheList* list = FrameCacheList::running();
    return (list != nullptr ? *list : FrameCacheList::orphans()).make(length).intPtr();
}

CoTaskBuffCache::CoTaskBuffCache(int64_t createdSerial, void* ptr, int32_t length)
    : FrameCache(createdSerial), m_ptr(ptr), m_length(ptr != nullptr ? length : 0) {
    if (m_ptr == nullptr)
        return;
    s_debugStatus.blocks += 1;
    s_debugStatus.size += m_length;
}

CoTaskBuffCache::CoTaskBuffCache(CoTaskBuffCache&& other) noexcept
    : FrameCache(other), m_ptr(std::exchange(other.m_ptr, nullptr)), m_length(std::exchange(other.m_length, 0)) {}

CoTaskBuffCache& CoTaskBuffCache::operator=(CoTaskBuffCache&& other) noexcept {
    if (this != &other) {
        recycle();
        FrameCache::operator=(other);
        m_ptr = std::exchange(other.m_ptr, nullptr);
        m_length = std::exchange(other.m_length, 0);
    }
    return *this;
}

void CoTaskBuffCache::recycle() {
    if (m_ptr == nullptr)
        return;
    NH_POISON(m_ptr, static_cast<std::size_t>(m_length));
    s_debugStatus.blocks -= 1;
    s_debugStatus.size -= m_length;
    m_ptr = nullptr;
    m_length = 0;
}

FrameCacheList::~FrameCacheList() {
    m_caches.clear();
    releaseChunks(0, true);
    freeChunk(m_spare);
    if (s_running == this)
        s_running = nullptr;
}

void FrameCacheList::resetForTesting() {
    s_running = nullptr;
    orphans().forceDetachCache();
}

FrameCacheList& FrameCacheList::orphans() {
    static FrameCacheList s_orphans;
    return s_orphans;
}

CoTaskBuffCache& FrameCacheList::make(int32_t length) {
    void* block = length > 0 ? carve(static_cast<std::size_t>(length)) : nullptr;
    return m_caches.emplace_back(m_updateSerial, block, length);
}

void* FrameCacheList::carve(std::size_t bytes) {
    const std::size_t size = aligned(bytes);
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < size) {
        Chunk chunk;
        if (size <= kChunkBytes && m_spare.memory != nullptr) {
            chunk = std::exchange(m_spare, Chunk{});
        } else {
            chunk.capacity = std::max(kChunkBytes, size);
            chunk.memory = static_cast<std::byte*>(std::malloc(chunk.capacity));
            if (chunk.memory == nullptr)
                return nullptr;
            NH_POISON(chunk.memory, chunk.capacity);
        }
        m_chunks.push_back(chunk);
    }
    Chunk& chunk = m_chunks.back();
    std::byte* block = chunk.memory + chunk.used;
    chunk.used += size;
    chunk.lastSerial = std::max(chunk.lastSerial, m_updateSerial);
    NH_UNPOISON(block, bytes);
    return block;
}

void FrameCacheList::tryDetachCache(int64_t considerSerial) {
    while (m_front < m_caches.size() && m_caches[m_front].createdSerial() + 1 <= considerSerial)
        m_caches[m_front++].recycle();
    if (m_front == m_caches.size()) {
        m_caches.clear();
        m_front = 0;
    } else if (m_front > m_caches.size() / 2) {
        m_caches.erase(m_caches.begin(), m_caches.begin() + static_cast<std::ptrdiff_t>(m_front));
        m_front = 0;
    }
    releaseChunks(considerSerial, false);
    releaseOrphans();
}

void FrameCacheList::forceDetachCache() {
    m_caches.clear();
    m_front = 0;
    releaseChunks(0, true);
    releaseOrphans();
}

void FrameCacheList::releaseChunks(int64_t considerSerial, bool all) {
    std::size_t released = 0;
    while (released < m_chunks.size() && (all || m_chunks[released].lastSerial + 1 <= considerSerial))
        ++released;
    for (std::size_t i = 0; i < released; ++i) {
        Chunk& chunk = m_chunks[i];
        if (m_spare.memory == nullptr && chunk.capacity == kChunkBytes) {
            chunk.used = 0;
            chunk.lastSerial = 0;
            m_spare = chunk;
        } else {
            freeChunk(chunk);
        }
    }
    m_chunks.erase(m_chunks.begin(), m_chunks.begin() + static_cast<std::ptrdiff_t>(released));
}

void FrameCacheList::freeChunk(Chunk& chunk) {
    if (chunk.memory == nullptr)
        return;
    NH_UNPOISON(chunk.memory, chunk.capacity);
    std::free(chunk.memory);
    chunk = Chunk{};
}

void FrameCacheList::releaseOrphans() {
    FrameCacheList& orphanList = orphans();
    if (this != &orphanList && !orphanList.m_caches.empty())
        orphanList.forceDetachCache();
}

} // namespace NativeImplement
