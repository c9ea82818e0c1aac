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

#include <cstddef>
#include <cstdint>
#include <vector>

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

// The record of one block handed out: its serial, address and length. The block itself lives in
// the memory of the list that holds the record (see FrameCacheList); recycling the record releases
// the block, after which the address must not be used (address-sanitizer builds poison it).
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

    CoTaskBuffCache(int64_t createdSerial, void* ptr, int32_t length);
    CoTaskBuffCache(CoTaskBuffCache&& other) noexcept;
    CoTaskBuffCache& operator=(CoTaskBuffCache&& other) noexcept;
    ~CoTaskBuffCache() { recycle(); }

    // Releases the block; running it twice is harmless.
    void recycle();

    void* intPtr() const { return m_ptr; }
    int32_t length() const { return m_length; }
    bool isNull() const { return m_ptr == nullptr; }

    // Statistics only.
    static DebugSummary debugSummary() { return s_debugStatus; }

private:
    void* m_ptr = nullptr;
    int32_t m_length = 0;

    static DebugSummary s_debugStatus;
};

// The per-update buffers of one running interface, in creation order, with its update serial.
//
// Blocks are carved one after another out of large chunks of memory, since they are released in
// the order they were made: a chunk is freed (or kept for reuse) once every block in it has been
// released. So making a buffer costs a pointer bump and releasing it a record update.
class FrameCacheList {
public:
    FrameCacheList() = default;
    ~FrameCacheList();
    FrameCacheList(const FrameCacheList&) = delete;
    FrameCacheList& operator=(const FrameCacheList&) = delete;

    // The list of the running interface, or null when none runs. The interface runtime sets it
    // when an interface starts and clears it when the interface ends.
    static FrameCacheList* running() { return s_running; }
    static void setRunning(FrameCacheList* list) { s_running = list; }
    // Holds the buffers made while no interface runs.
    static FrameCacheList& orphans();
    // For tests: no running list and no orphans.
    static void resetForTesting();

    // The serial that new buffers are stamped with. It never decreases while the interface runs.
    int64_t updateSerial() const { return m_updateSerial; }
    void setUpdateSerial(int64_t serial) { m_updateSerial = serial; }

    // Makes a buffer stamped with the current serial and holds it; the reference is good until the
    // next change of the list. A failed allocation leaves the buffer empty.
    CoTaskBuffCache& make(int32_t length);

    // Releases, from the front, every buffer whose created serial + 1 <= considerSerial, and every
    // orphan; stops at the first buffer that must stay.
    void tryDetachCache(int64_t considerSerial);
    // Releases every buffer (and every orphan); called when the interface terminates.
    void forceDetachCache();

    std::size_t size() const { return m_caches.size() - m_front; }
    bool empty() const { return size() == 0; }
    const CoTaskBuffCache& at(std::size_t index) const { return m_caches[m_front + index]; }

private:
    struct Chunk {
        std::byte* memory = nullptr;
        std::size_t capacity = 0;
        std::size_t used = 0;
        int64_t lastSerial = 0; // The serial of the newest block in it.
    };

    // The next block of the newest chunk (or of a new one); null when memory cannot be had.
    void* carve(std::size_t bytes);
    void releaseChunks(int64_t considerSerial, bool all);
    void releaseOrphans();
    static void freeChunk(Chunk& chunk);

    // Held records are m_caches[m_front..]; released ones before m_front are dropped when the front
    // passes the middle, so the storage is reused from one update to the next. The serials along
    // the list never decrease.
    std::vector<CoTaskBuffCache> m_caches;
    std::size_t m_front = 0;
    std::vector<Chunk> m_chunks; // In creation order; the last one takes new blocks.
    Chunk m_spare;               // A chunk kept for reuse.
    int64_t m_updateSerial = 0;

    static inline FrameCacheList* s_running = nullptr;
};

} // namespace NativeImplement
