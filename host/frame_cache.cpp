/*
 * Serves per-update buffers from chunks of memory and takes them back in creation order. A request
 * the inline fast path declines reaches makeSlow, which opens a run if needed, finds room or
 * carves a new chunk, and appends the record. A release cuts whole runs first and then the chunks
 * they leave behind. The cursors are raw pointers into a vector and the newest chunk, so code that
 * moves or frees that storage must reset them.
 */
#include "host/frame_cache.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#if defined(NH_FRAME_CACHE_POISONS)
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

} // namespace

CoTaskBuffCache::DebugSummary CoTaskBuffCache::s_debugStatus;

void* CoTaskBuffCache::makeOrphan(int32_t length) { return FrameCacheList::orphans().make(length); }

FrameCacheList::~FrameCacheList() {
    releaseRuns(m_runs.size());
    releaseChunks(0, true);
    // This comes after releaseChunks, which may have just moved a chunk into m_spare.
    freeChunk(m_spare);
    if (s_running == this)
        setRunning(nullptr);
}

void FrameCacheList::resetForTesting() {
    setRunning(nullptr);
    orphans().forceDetachCache();
}

FrameCacheList& FrameCacheList::orphans() {
    static FrameCacheList s_orphans;
    return s_orphans;
}

void* FrameCacheList::makeSlow(int32_t length) {
    if (!m_runOpen)
        openRun();
    std::byte* block = nullptr;
    if (length > 0) {
        const std::size_t size = aligned(static_cast<std::size_t>(length));
        if (size <= static_cast<std::size_t>(m_limit - m_cursor)) {
            block = m_cursor;
            m_cursor += size;
        } else {
            block = carveNewChunk(size);
        }
        if (block != nullptr) {
            NH_UNPOISON(block, static_cast<std::size_t>(length));
            m_madeBytes += length;
            CoTaskBuffCache::s_debugStatus.blocks += 1;
            CoTaskBuffCache::s_debugStatus.size += length;
        }
    }
    if (block == nullptr)
        m_madeEmpty += 1;
    std::size_t end = recordEnd();
    // The resize may move the array, so both pointers are set again from the index taken before
    // it. The room grows from 0 to 64, then 128, and so on.
    if (end == m_records.size()) {
        m_records.resize(std::max<std::size_t>(64, m_records.size() * 2));
        m_recordCursor = m_records.data() + end;
        m_recordLimit = m_records.data() + m_records.size();
    }
    *m_recordCursor++ = {block, block != nullptr ? length : 0};
    return block;
}

void FrameCacheList::openRun() {
    m_runs.push_back({m_updateSerial, recordEnd(), madeBlocks(), m_madeBytes});
    // The newest chunk goes on taking blocks in this run. Without the raised serial it would be
    // released along with its older blocks.
    if (!m_chunks.empty())
        m_chunks.back().lastSerial = std::max(m_chunks.back().lastSerial, m_updateSerial);
    m_runOpen = true;
    m_recordLimit = m_records.data() + m_records.size();
}

std::byte* FrameCacheList::carveNewChunk(std::size_t size) {
    Chunk chunk;
    // A held spare has exactly kChunkBytes, as releaseChunks keeps no other size. A larger request
    // gets a chunk of its own size, which it fills at once.
    if (size <= kChunkBytes && m_spare.memory != nullptr) {
        chunk = std::exchange(m_spare, Chunk{});
    } else {
        chunk.capacity = std::max(kChunkBytes, size);
        chunk.memory = static_cast<std::byte*>(std::malloc(chunk.capacity));
        if (chunk.memory == nullptr)
            return nullptr;
        NH_POISON(chunk.memory, chunk.capacity);
    }
    chunk.lastSerial = m_updateSerial;
    m_chunks.push_back(chunk);
    m_cursor = chunk.memory + size;
    m_limit = chunk.memory + chunk.capacity;
    return chunk.memory;
}

CoTaskBuffCache FrameCacheList::at(std::size_t index) const {
    const std::size_t record = m_front + index;
    // The last held run that begins at or before the record.
    const auto run = std::upper_bound(m_runs.begin() + static_cast<std::ptrdiff_t>(m_runFront), m_runs.end(), record,
                                      [](std::size_t at, const Run& r) { return at < r.begin; });
    // Requires index < size(). With runs beginning at 0 and 3, record 4 makes the search return
    // the end of m_runs, and the step back gives the run at 3.
    return {std::prev(run)->serial, m_records[record].ptr, m_records[record].length};
}

void FrameCacheList::releaseRuns(std::size_t end) {
    if (end <= m_runFront)
        return;
    const Run& first = m_runs[m_runFront];
    const bool all = end == m_runs.size();
    const std::size_t heldEnd = this->recordEnd();
    const std::size_t releasedEnd = all ? heldEnd : m_runs[end].begin;
    // The released amounts are differences of running totals: if the first run has blocksBefore 10
    // and the first one kept has 14, four blocks go. Empty records are already left out.
    const int64_t blocksAfter = all ? madeBlocks() : m_runs[end].blocksBefore;
    const int64_t bytesAfter = all ? m_madeBytes : m_runs[end].bytesBefore;
    CoTaskBuffCache::s_debugStatus.blocks -= static_cast<int32_t>(blocksAfter - first.blocksBefore);
    CoTaskBuffCache::s_debugStatus.size -= bytesAfter - first.bytesBefore;
#if defined(NH_FRAME_CACHE_POISONS)
    for (std::size_t i = m_front; i < releasedEnd; ++i)
        NH_POISON(m_records[i].ptr, static_cast<std::size_t>(m_records[i].length));
#endif
    m_front = releasedEnd;
    m_runFront = end;
    if (all) {
        m_runs.clear();
        m_droppedRecords += static_cast<int64_t>(heldEnd);
        m_recordCursor = m_records.data();
        m_front = 0;
        m_runFront = 0;
        closeRun();
    } else if (m_front > heldEnd / 2) {
        // Waiting until the front is past the middle means fewer records are moved than dropped:
        // with 10 records and the front at 6, four move and six go.
        std::copy(m_records.begin() + static_cast<std::ptrdiff_t>(m_front),
                  m_records.begin() + static_cast<std::ptrdiff_t>(heldEnd), m_records.begin());
        m_droppedRecords += static_cast<int64_t>(m_front);
        m_recordCursor -= m_front;
        if (!m_runOpen)
            m_recordLimit = m_recordCursor;
        m_runs.erase(m_runs.begin(), m_runs.begin() + static_cast<std::ptrdiff_t>(m_runFront));
        for (Run& run : m_runs)
            run.begin -= m_front;
        m_front = 0;
        m_runFront = 0;
    }
}

void FrameCacheList::tryDetachCache(int64_t considerSerial) {
    std::size_t end = m_runFront;
    while (end < m_runs.size() && m_runs[end].serial + 1 <= considerSerial)
        ++end;
    // Runs go before chunks because sanitizer builds poison the released blocks, whose memory must
    // still be allocated. With considerSerial 5, serial 4 goes and serial 5 stays.
    releaseRuns(end);
    releaseChunks(considerSerial, false);
    releaseOrphans();
}

void FrameCacheList::forceDetachCache() {
    releaseRuns(m_runs.size());
    releaseChunks(0, true);
    releaseOrphans();
}

void FrameCacheList::releaseChunks(int64_t considerSerial, bool all) {
    std::size_t released = 0;
    while (released < m_chunks.size() && (all || m_chunks[released].lastSerial + 1 <= considerSerial))
        ++released;
    if (released == 0)
        return;
    for (std::size_t i = 0; i < released; ++i) {
        Chunk& chunk = m_chunks[i];
        if (m_spare.memory == nullptr && chunk.capacity == kChunkBytes) {
            NH_POISON(chunk.memory, chunk.capacity);
            chunk.lastSerial = 0;
            m_spare = chunk;
        } else {
            freeChunk(chunk);
        }
    }
    // The newest chunk is gone too, so the cursor would point into released memory. Two null
    // pointers give zero room, which makes the next block take a new chunk.
    if (released == m_chunks.size()) {
        m_cursor = nullptr;
        m_limit = nullptr;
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
    // forceDetachCache calls back into this method, so the comparison with the orphan list ends
    // the recursion when that list is the one being released.
    if (this != &orphanList && !orphanList.empty())
        orphanList.forceDetachCache();
}

} // namespace NativeImplement
