#include "objects/nv_object_index.h"

#include "assets/native_asset_manager.h"

#include "platform/engine/graphic.h"
#include "util/text_key_map.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <sys/mman.h>

namespace {

// An entry names the index that registered it, so that only that index's teardown removes it
// (the pointer is compared, never followed). An entry leaves the table when its index is torn
// down, and an index is torn down before its node is freed (with its node, or alone), so the node
// of an entry in the table is alive: a lookup needs no liveness check. The entry also keeps the
// node's transform, which is the node's for its whole life, so that a by-handle move or read
// reaches it without reading the node first, and the node's first graphic once asked for, while no
// object is destroyed (engine::Object::destroyedCount()): components are only ever appended to a
// node or destroyed, so the first graphic stays the first until something is destroyed, and a
// by-handle colour change reaches it without reading the node and its index.
struct Entry {
    engine::Node* node = nullptr;
    const NvObjectIndex* index = nullptr;
    engine::Transform* transform = nullptr;
    engine::Graphic* graphic = nullptr;
    // The destroyed count when graphic was found; never reached while no graphic is kept.
    uint64_t graphicAt = ~uint64_t{0};
};

// The memory of the flat table. A table of a huge page or more (some 16,000 handles) takes whole
// huge pages, advised as such: a by-handle call reads one slot anywhere in the table, and in small
// pages a large table would cost a page-table walk on most calls.
template <class T>
struct SlotAllocator {
    static constexpr size_t kHugePage = size_t{2} << 20;
    using value_type = T;
    SlotAllocator() = default;
    template <class U>
    SlotAllocator(const SlotAllocator<U>&) {}
    static size_t hugeBytes(size_t n) { return (n * sizeof(T) + kHugePage - 1) & ~(kHugePage - 1); }
    T* allocate(size_t n) {
        if (n * sizeof(T) < kHugePage)
            return std::allocator<T>().allocate(n);
        const size_t bytes = hugeBytes(n);
        void* block = std::aligned_alloc(kHugePage, bytes);
        if (block == nullptr)
            throw std::bad_alloc();
        madvise(block, bytes, MADV_HUGEPAGE); // advice only: without huge pages the table still works
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t n) noexcept {
        if (n * sizeof(T) < kHugePage)
            std::allocator<T>().deallocate(block, n);
        else
            std::free(block);
    }
    friend bool operator==(SlotAllocator, SlotAllocator) { return true; }
};

// Handle texts to entries. Keys of up to Hash::kShortSize bytes (every handle the host issues)
// live in a flat table, open addressing with linear probing: each slot keeps its key as the
// length and the two words its hash reads (between keys of one length, equal words mean equal
// texts) beside its entry, so a lookup reads one slot, one cache line. An erase shifts the rest of
// its run back, so there are no tombstones. Longer keys live in a map of their own.
class HandleDict {
public:
    using Hash = SystemUtility::ShortTextHash;

    size_t size() const { return m_count + (m_long != nullptr ? m_long->size() : 0); }

    // The entry of the key; null when the key is not in the table. It stays valid until the next
    // emplace or erase.
    Entry* find(std::string_view key) {
        if (key.size() <= Hash::kShortSize) {
            Slot* slot = findShort(key.size(), Hash::wordsOf(key.data(), key.size()));
            return slot != nullptr ? &slot->entry : nullptr;
        }
        if (m_long == nullptr)
            return nullptr;
        auto it = m_long->find(key);
        return it != m_long->end() ? &it->second : nullptr;
    }

    // The entry of a key of up to Hash::kShortSize bytes, given by its length and words.
    [[gnu::always_inline]] Entry* findShortEntry(size_t size, Hash::Words words) {
        Slot* slot = findShort(size, words);
        return slot != nullptr ? &slot->entry : nullptr;
    }

    // The key must not be in the table.
    void emplace(std::string_view key, Entry entry) {
        if (key.size() > Hash::kShortSize) {
            if (m_long == nullptr)
                m_long = std::make_unique<SystemUtility::TextKeyMap<Entry>>();
            m_long->emplace(std::string(key), entry);
            return;
        }
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        place(Slot{Hash::wordsOf(key.data(), key.size()), static_cast<uint32_t>(key.size()), entry});
        ++m_count;
    }

    // The key must be in the table.
    void erase(std::string_view key) {
        if (key.size() > Hash::kShortSize) {
            m_long->erase(m_long->find(key));
            return;
        }
        size_t hole = static_cast<size_t>(findShort(key.size(), Hash::wordsOf(key.data(), key.size())) - m_slots.data());
        for (size_t i = (hole + 1) & m_mask; m_slots[i].used(); i = (i + 1) & m_mask) {
            // The slot at i may fill the hole when its home is not after the hole in its run.
            const size_t home = m_slots[i].hash() & m_mask;
            if (((i - home) & m_mask) >= ((i - hole) & m_mask)) {
                m_slots[hole] = m_slots[i];
                hole = i;
            }
        }
        m_slots[hole] = Slot{};
        --m_count;
    }

private:
    struct alignas(64) Slot {
        Hash::Words words;
        uint32_t size = 0;
        Entry entry; // every entry names its index: a slot without one is free
        bool used() const { return entry.index != nullptr; }
        size_t hash() const { return Hash::mix(words, size); }
    };
    static_assert(sizeof(Slot) == 64, "a slot is one cache line");

    [[gnu::always_inline]] Slot* findShort(size_t size, Hash::Words words) {
        if (m_count == 0)
            return nullptr;
        for (size_t i = Hash::mix(words, size) & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.used())
                return nullptr;
            if (slot.size == size && slot.words == words)
                return &slot;
        }
    }

    void place(const Slot& from) {
        size_t i = from.hash() & m_mask;
        while (m_slots[i].used())
            i = (i + 1) & m_mask;
        m_slots[i] = from;
    }

    void grow() {
        std::vector<Slot, SlotAllocator<Slot>> old(std::max<size_t>(1024, m_slots.size() * 2));
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& slot : old)
            if (slot.used())
                place(slot);
    }

    std::vector<Slot, SlotAllocator<Slot>> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
    // Made with the first long key (the table itself is made before any code runs).
    std::unique_ptr<SystemUtility::TextKeyMap<Entry>> m_long;
};

// Made before any code runs and never destroyed: indexes torn down while the process exits still
// find it, and a lookup checks for no first use.
union DictStorage {
    HandleDict dict;
    constexpr DictStorage() : dict() {}
    ~DictStorage() {}
};
constinit DictStorage s_dictStorage;
HandleDict& handleDict() { return s_dictStorage.dict; }

constexpr std::string_view kNodeTag = "Go";

// The default handle of an instance number, formatted on the stack.
class DefaultHandle {
public:
    explicit DefaultHandle(int32_t instanceId) {
        const std::string_view prefix = NativeAssetManager::objectHandlePrefix();
        char* out = m_text;
        out = std::copy(prefix.begin(), prefix.end(), out);
        out = std::copy(kNodeTag.begin(), kNodeTag.end(), out);
        // to_chars writes the most negative number as it is, without negating it.
        out = std::to_chars(out, std::end(m_text), instanceId).ptr;
        m_size = static_cast<size_t>(out - m_text);
    }
    std::string_view view() const { return {m_text, m_size}; }

private:
    char m_text[3 + 2 + 11];
    size_t m_size = 0;
};

// A new index for a node that has none, kept in its cached-component slot; null when the node
// refuses it.
NvObjectIndex* addIndex(engine::Node& node) {
    NvObjectIndex* index = node.addComponent<NvObjectIndex>();
    node.setCachedComponent(index);
    return index;
}

} // namespace

NvObjectIndex::~NvObjectIndex() {
    if (!m_handleCode)
        return;
    HandleDict& dict = handleDict();
    if (const Entry* entry = dict.find(*m_handleCode); entry != nullptr && entry->index == this)
        dict.erase(*m_handleCode);
}

NvObjectIndex* NvObjectIndex::of(engine::Node& node) {
    if (engine::Component* cached = node.cachedComponent())
        return static_cast<NvObjectIndex*>(cached);
    NvObjectIndex* index = node.getComponent<NvObjectIndex>();
    node.setCachedComponent(index);
    return index;
}

// Handles.

std::optional<std::string> NvObjectIndex::caculateHandleCode(const engine::Node* node) {
    if (node == nullptr)
        return std::nullopt;
    return std::string(DefaultHandle(node->instanceId()).view());
}

NvObjectIndex* NvObjectIndex::specifyHandleCode(engine::Node* node, std::optional<std::string_view> keyname) {
    if (engine::Object::isMissing(node) || !keyname)
        return nullptr;
    NvObjectIndex* index = of(*node);
    if (index == nullptr)
        index = addIndex(*node);
    if (index == nullptr || index->m_handleCode)
        return nullptr;
    if (keyname->starts_with(NativeAssetManager::objectHandlePrefix()) &&
        *keyname != DefaultHandle(node->instanceId()).view())
        return nullptr;
    return imposeHandle(*node, *index, *keyname);
}

NvObjectIndex* NvObjectIndex::imposeHandle(engine::Node& node, NvObjectIndex& index, std::string_view key) {
    HandleDict& dict = handleDict();
    Entry* entry = dict.find(key);
    if (entry != nullptr && entry->node != &node)
        return nullptr;
    index.m_handleCode.emplace(key);
    if (entry != nullptr)
        *entry = Entry{&node, &index, &node.transform()};
    else
        dict.emplace(*index.m_handleCode, Entry{&node, &index, &node.transform()});
    index.m_entryWritten = true;
    return &index;
}

std::optional<std::string_view> NvObjectIndex::ensureHandleCode(engine::Node* node) {
    if (engine::Object::isMissing(node))
        return std::nullopt;
    NvObjectIndex* index = of(*node);
    if (index == nullptr || !index->m_handleCode) {
        // As specifyHandleCode with the default handle, which always passes the prefix rule.
        if (index == nullptr)
            index = addIndex(*node);
        if (index == nullptr || imposeHandle(*node, *index, DefaultHandle(node->instanceId()).view()) == nullptr)
            return std::nullopt;
    }
    const std::string& handle = *index->m_handleCode;
    if (index->m_entryWritten)
        return std::string_view(handle);
    HandleDict& dict = handleDict();
    if (Entry* entry = dict.find(handle))
        *entry = Entry{node, index, &node->transform()};
    else
        dict.emplace(handle, Entry{node, index, &node->transform()});
    index->m_entryWritten = true;
    return std::string_view(handle);
}

engine::Node* NvObjectIndex::findRegisteredHandle(std::optional<std::string_view> keyname) {
    if (!keyname)
        return nullptr;
    const Entry* entry = handleDict().find(*keyname);
    return entry != nullptr ? entry->node : nullptr;
}

namespace {
// The entry of a plain-ASCII key of up to 16 bytes, byte for byte; null for any other text or an
// unknown key.
[[gnu::always_inline]] inline Entry* findPlainEntry(const char* text) {
    using Hash = HandleDict::Hash;
    const size_t size = std::strlen(text);
    if (size - 1 >= Hash::kShortSize) // empty or long
        return nullptr;
    const Hash::Words words = Hash::wordsOf(text, size);
    if (!words.ascii())
        return nullptr;
    return handleDict().findShortEntry(size, words);
}

// The node's first graphic, searched and kept in its entry.
[[gnu::noinline]] engine::Graphic* rememberGraphic(Entry& entry) {
    entry.graphic = entry.node->getComponent<engine::Graphic>();
    entry.graphicAt = entry.graphic != nullptr ? engine::Object::destroyedCount() : ~uint64_t{0};
    return entry.graphic;
}
} // namespace

engine::Node* NvObjectIndex::findPlainHandle(const char* text) {
    const Entry* entry = findPlainEntry(text);
    return entry != nullptr ? entry->node : nullptr;
}

engine::Transform* NvObjectIndex::findPlainHandleTransform(const char* text) {
    const Entry* entry = findPlainEntry(text);
    return entry != nullptr ? entry->transform : nullptr;
}

engine::Graphic* NvObjectIndex::findPlainHandleGraphic(const char* text) {
    Entry* entry = findPlainEntry(text);
    if (entry == nullptr)
        return nullptr;
    if (entry->graphicAt == engine::Object::destroyedCount())
        return entry->graphic;
    return rememberGraphic(*entry);
}

bool NvObjectIndex::detachRegisteredHandle(std::optional<std::string_view> keyname) {
    if (!keyname)
        return false;
    HandleDict& dict = handleDict();
    const Entry* entry = dict.find(*keyname);
    if (entry == nullptr)
        return false;
    engine::Node* node = entry->node;
    dict.erase(*keyname);
    if (NvObjectIndex* index = of(*node); index != nullptr && index->m_handleCode == keyname) {
        index->m_handleCode.reset();
        index->m_entryWritten = false;
    }
    return true;
}

size_t NvObjectIndex::registeredCount() { return handleDict().size(); }

// Tracing.

NvObjectIndex::TracingStatus NvObjectIndex::tracingStatus() {
    if (m_tracingStatus == TracingStatus::Defaulted)
        m_tracingStatus = node().parent() != nullptr ? TracingStatus::Affiliated : TracingStatus::Trunk;
    return m_tracingStatus;
}

engine::Node* NvObjectIndex::serachBeAffiliatedTrunk(engine::Node* node, bool seenAffiliatedRootAsTrunk) {
    if (engine::Object::isMissing(node))
        return nullptr;
    engine::Node* topmost = node;
    for (engine::Node* at = node; at != nullptr; at = at->parent()) {
        topmost = at;
        NvObjectIndex* index = at->getComponent<NvObjectIndex>();
        if (index == nullptr)
            continue;
        const TracingStatus status = index->tracingStatus();
        if (status != TracingStatus::Affiliated)
            return status == TracingStatus::Trunk || seenAffiliatedRootAsTrunk ? at : nullptr;
    }
    return seenAffiliatedRootAsTrunk ? topmost : nullptr;
}

NvObjectIndex::AffiliatedErgodic NvObjectIndex::affiliatedChildren() { return AffiliatedErgodic(this); }

// The affiliated walk.

NvObjectIndex::AffiliatedEnumerator::AffiliatedEnumerator(NvObjectIndex* parent) : m_parent(parent) { reset(); }

void NvObjectIndex::AffiliatedEnumerator::reset() {
    NvObjectIndex* parent = m_parent.get();
    m_current = parent != nullptr ? &parent->node() : nullptr;
    m_nextChild = 0;
    m_ended = false;
}

bool NvObjectIndex::AffiliatedEnumerator::moveNext() {
    NvObjectIndex* parent = m_parent.get();
    engine::Node* node = m_current.get();
    if (m_ended || parent == nullptr || node == nullptr) {
        m_ended = true;
        return false;
    }
    const engine::Node* start = &parent->node();
    int nextChild = m_nextChild;
    while (true) {
        for (; nextChild < node->childCount(); ++nextChild) {
            engine::Node& child = node->child(nextChild);
            NvObjectIndex* index = child.getComponent<NvObjectIndex>();
            if (index != nullptr && index->tracingStatus() != TracingStatus::Affiliated)
                continue;
            m_current = &child;
            m_nextChild = 0;
            return true;
        }
        if (node == start || node->parent() == nullptr) {
            m_ended = true;
            return false;
        }
        nextChild = node->siblingIndex() + 1;
        node = node->parent();
    }
}

ENGINE_DEFINE_TYPE(NvObjectIndex, {.fullName = "NvObjectIndex", .base = &engine::Component::staticType})
