#pragma once

// Per-update buffers: the native memory behind every text, byte buffer or list that the host
// hands to the native module.
//
// Each buffer is stamped with the update serial of the running interface when it is made and is
// held, in creation order, by that interface's FrameCacheList, its only holder in the host (the
// code that fills a buffer keeps just its address and length). After a productive update the
// interface runtime releases, in one cut at the front, every buffer whose serial + 1 is at most
// the current serial, then advances the serial. So a buffer stays valid at least until the end of
// the productive update after the one that made it; buffers made during the initial call
// (serial 0) go at the end of the first productive update (serial 1).
//
// A buffer made while no interface runs is held by a list of its own (the orphan list), which the
// next release of any running interface, or its terminate, frees; it neither leaks nor dangles.
//
// Main thread only: nothing here has a lock.

#include "platform/engine/detail/sanitizers.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Address-sanitizer builds poison the memory of released blocks.
#ifdef NH_ADDRESS_SANITIZER
#define NH_FRAME_CACHE_POISONS 1
#endif

namespace NativeImplement {

// What every per-update object has: the update serial at its creation (0 when no interface ran).
class FrameCache {
public:
    int64_t createdSerial() const { return m_createdSerial; }

protected:
    explicit FrameCache(int64_t createdSerial) : m_createdSerial(createdSerial) {}

private:
    int64_t m_createdSerial = -1;
};

// The record of one block handed out: its serial, address and length, as the list that holds it
// gives it back (FrameCacheList::at). The block lives in the memory of that list, which releases
// it; after its release the address must not be used (address-sanitizer builds poison it).
class CoTaskBuffCache final : public FrameCache {
public:
    struct DebugSummary {
        int32_t blocks = 0; // Live blocks.
        int64_t size = 0;   // Live bytes.
    };

    // The address of a new block of length bytes, held by the running interface's list (or the
    // orphan list) and stamped with its serial; null when length <= 0 or the memory cannot be had
    // (an empty record is still held and released like the others).
    static void* malloc(int32_t length);

    CoTaskBuffCache(int64_t createdSerial, void* ptr, int32_t length)
        : FrameCache(createdSerial), m_ptr(ptr), m_length(ptr != nullptr ? length : 0) {}

    void* intPtr() const { return m_ptr; }
    int32_t length() const { return m_length; }
    bool isNull() const { return m_ptr == nullptr; }

    // Statistics only.
    static DebugSummary debugSummary() { return s_debugStatus; }

private:
    friend class FrameCacheList;

    [[gnu::noinline]] static void* makeOrphan(int32_t length);

    void* m_ptr = nullptr;
    int32_t m_length = 0;

    static DebugSummary s_debugStatus;
};

// The per-update buffers of one running interface, in creation order, with its update serial.
//
// Blocks are carved one after another out of large chunks of memory (an arena), since they are
// released in the order they were made: a chunk is freed (or kept for reuse) once every block in
// it has been released. The records of the blocks (address and length) are kept in one array, and
// their serials once per run of records made with the same serial, with the run's count of blocks
// and bytes. A release cuts whole runs at the front. So making a buffer costs a pointer bump and a
// record, and releasing it nothing of its own.
class FrameCacheList {
public:
    FrameCacheList() = default;
    ~FrameCacheList();
    FrameCacheList(const FrameCacheList&) = delete;
    FrameCacheList& operator=(const FrameCacheList&) = delete;

    // The list of the running interface, or null when none runs. The interface runtime sets it
    // when an interface starts and clears it when the interface ends.
    static FrameCacheList* running() { return s_running; }
    static void setRunning(FrameCacheList* list) {
        s_running = list;
        s_runningForHost = s_hostBuffersHere ? list : nullptr;
    }
    // The running list while the registered host configuration's buffers are these lists' own
    // (NativeInterface::MainFunctions::madeInFrameCaches), else null; one read for the host's
    // buffers. The configuration's registration says which it is.
    static FrameCacheList* runningForHost() { return s_runningForHost; }
    static void setHostBuffersHere(bool here) {
        s_hostBuffersHere = here;
        s_runningForHost = here ? s_running : nullptr;
    }
    // Holds the buffers made while no interface runs.
    static FrameCacheList& orphans();
    // For tests: no running list and no orphans.
    static void resetForTesting();

    // The serial that new buffers are stamped with. It never decreases while the interface runs.
    int64_t updateSerial() const { return m_updateSerial; }
    void setUpdateSerial(int64_t serial) {
        if (serial != m_updateSerial)
            closeRun();
        m_updateSerial = serial;
    }

    // Makes a buffer stamped with the current serial and holds it: the address of its block, or
    // null when length <= 0 or the memory cannot be had (the empty record is held all the same).
    void* make(int32_t length);
    // make when the block fits at once (1 <= length, room in the newest chunk and the records, an
    // open run; never in address-sanitizer builds); otherwise null, with nothing made or held.
    void* tryMakeAtOnce(int32_t length);

    // Releases, from the front, every buffer whose created serial + 1 <= considerSerial, and every
    // orphan; stops at the first buffer that must stay.
    void tryDetachCache(int64_t considerSerial);
    // Releases every buffer (and every orphan); called when the interface terminates.
    void forceDetachCache();

    std::size_t size() const { return recordEnd() - m_front; }
    bool empty() const { return size() == 0; }
    // The record of the held buffer at index (0 is the oldest).
    CoTaskBuffCache at(std::size_t index) const;

private:
    struct Record {
        std::byte* ptr = nullptr;
        int32_t length = 0;
    };
    // The records made one after another with one serial, from m_records[begin] to the next run's
    // begin (or the end); with the list's counts of blocks and bytes made before it.
    struct Run {
        int64_t serial = 0;
        std::size_t begin = 0;
        int64_t blocksBefore = 0;
        int64_t bytesBefore = 0;
    };
    // The room a block of that many bytes takes: every block is aligned as malloc's are.
    static constexpr std::size_t aligned(std::size_t bytes) {
        constexpr std::size_t alignment = alignof(std::max_align_t);
        return (bytes + alignment - 1) & ~(alignment - 1);
    }

    struct Chunk {
        std::byte* memory = nullptr;
        std::size_t capacity = 0;
        int64_t lastSerial = 0; // At least the serial of every block in it.
    };

    // make when the fast path cannot: no open run, no room in the newest chunk or in the records,
    // or an empty request (and always in address-sanitizer builds, which poison what is released).
    [[gnu::noinline]] void* makeSlow(int32_t length);
    void openRun();
    void closeRun() {
        m_runOpen = false;
        m_recordLimit = m_recordCursor;
    }
    // The index in m_records after the last held record.
    std::size_t recordEnd() const { return static_cast<std::size_t>(m_recordCursor - m_records.data()); }
    // The blocks the list has made (records made, less the empty ones).
    int64_t madeBlocks() const { return m_droppedRecords + static_cast<int64_t>(recordEnd()) - m_madeEmpty; }
    // A block of size bytes at the start of a new chunk; null when memory cannot be had.
    std::byte* carveNewChunk(std::size_t size);
    // Releases the held runs before index end of m_runs.
    void releaseRuns(std::size_t end);
    void releaseChunks(int64_t considerSerial, bool all);
    void releaseOrphans();
    static void freeChunk(Chunk& chunk);

    // What a block made at once reads and writes comes first, in one cache line: the free room
    // of the newest chunk, the records' cursor and limit, the bytes made.
    std::byte* m_cursor = nullptr;
    std::byte* m_limit = nullptr;
    // Held records are m_records[m_front] up to m_recordCursor (the vector's size is the room for
    // records), held runs m_runs[m_runFront..]; released ones are dropped when the front passes
    // the middle, so the storage is reused from one update to the next. New records go up to
    // m_recordLimit: the vector's end while a run is open, m_recordCursor otherwise, so that the
    // fast path of make needs no check of its own for an open run.
    Record* m_recordCursor = nullptr;
    Record* m_recordLimit = nullptr;
    int64_t m_madeBytes = 0;
    std::vector<Record> m_records;
    std::size_t m_front = 0;
    std::vector<Run> m_runs;
    std::size_t m_runFront = 0;
    bool m_runOpen = false;       // The last held run takes new records (its serial is the current one).
    int64_t m_droppedRecords = 0; // Made and dropped from m_records.
    int64_t m_madeEmpty = 0;      // Empty records made.
    std::vector<Chunk> m_chunks; // In creation order; the last one takes new blocks.
    Chunk m_spare;               // A chunk kept for reuse.
    int64_t m_updateSerial = 0;

    static inline FrameCacheList* s_running = nullptr;
    static inline FrameCacheList* s_runningForHost = nullptr;
    static inline bool s_hostBuffersHere = false;
};

inline void* FrameCacheList::tryMakeAtOnce(int32_t length) {
#if defined(NH_FRAME_CACHE_POISONS)
    (void)length;
    return nullptr;
#else
    // 1 <= length <= the room: the room is a whole number of aligned sizes (every chunk's capacity
    // and every block's room are), so the block's aligned size fits too.
    const auto room = static_cast<std::size_t>(m_limit - m_cursor);
    if (static_cast<std::size_t>(static_cast<int64_t>(length) - 1) >= room || m_recordCursor == m_recordLimit)
        [[unlikely]]
        return nullptr;
    std::byte* block = m_cursor;
    m_cursor += aligned(static_cast<std::size_t>(length));
    *m_recordCursor++ = {block, length};
    m_madeBytes += length;
    CoTaskBuffCache::s_debugStatus.blocks += 1;
    CoTaskBuffCache::s_debugStatus.size += length;
    return block;
#endif
}

inline void* FrameCacheList::make(int32_t length) {
    if (void* block = tryMakeAtOnce(length)) [[likely]]
        return block;
    return makeSlow(length);
}

inline void* CoTaskBuffCache::malloc(int32_t length) {
    FrameCacheList* list = FrameCacheList::running();
    if (list == nullptr) [[unlikely]]
        return makeOrphan(length);
    return list->make(length);
}

} // namespace NativeImplement
