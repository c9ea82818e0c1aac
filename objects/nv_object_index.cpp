#include "objects/nv_object_index.h"

#include "assets/native_asset_manager.h"

#include "util/text_key_map.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// An entry names the index that registered it, so that only that index's teardown removes it
// (the pointer is compared, never followed), and keeps the node's transform, which is the node's
// for its whole life, so that a by-handle move or read reaches it without reading the node first.
struct Entry {
    engine::WeakRef<engine::Node> node;
    const NvObjectIndex* index = nullptr;
    engine::Transform* transform = nullptr;
};

// Handle texts to entries, open addressing with linear probing: each slot keeps its key (short
// handles stay inside the string) beside its entry, so a lookup reads one slot, one cache line; a
// short key is compared by the words its hash read, a long one as a text. An erase shifts the rest
// of its run back, so there are no tombstones. A slot pointer is the iterator; null is the end. It
// stays valid until the next emplace or erase.
class HandleDict {
public:
    using Hash = SystemUtility::ShortTextHash;
    struct alignas(64) Slot {
        std::string first;
        Entry second; // every entry names its index: a slot without one is free
        bool used() const { return second.index != nullptr; }
    };
    static_assert(sizeof(Slot) == 64, "a slot is one cache line");
    using iterator = Slot*;

    iterator end() { return nullptr; }
    size_t size() const { return m_count; }

    iterator find(std::string_view key) {
        if (key.size() <= Hash::kShortSize)
            return findShort(key.size(), Hash::wordsOf(key.data(), key.size()));
        if (m_count == 0)
            return end();
        const uint64_t hash = Hash{}(key);
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.used())
                return end();
            if (slot.first == key)
                return &slot;
        }
    }

    // The slot of a key of up to Hash::kShortSize bytes, given by its length and words.
    [[gnu::always_inline]] iterator findShort(size_t size, Hash::Words words) {
        if (m_count == 0)
            return end();
        const uint64_t hash = Hash::mix(words, size);
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.used())
                return end();
            if (slot.first.size() == size && Hash::wordsOf(slot.first.data(), size) == words)
                return &slot;
        }
    }

    // The key must not be in the table.
    void emplace(std::string_view key, Entry entry) {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        place(Hash{}(key), std::string(key), std::move(entry));
        ++m_count;
    }

    void erase(iterator at) {
        size_t hole = static_cast<size_t>(at - m_slots.data());
        for (size_t i = (hole + 1) & m_mask; m_slots[i].used(); i = (i + 1) & m_mask) {
            // The slot at i may fill the hole when its home is not after the hole in its run.
            const size_t home = Hash{}(m_slots[i].first) & m_mask;
            if (((i - home) & m_mask) >= ((i - hole) & m_mask)) {
                m_slots[hole] = std::move(m_slots[i]);
                hole = i;
            }
        }
        m_slots[hole] = Slot{};
        --m_count;
    }

private:
    void place(uint64_t hash, std::string key, Entry entry) {
        size_t i = hash & m_mask;
        while (m_slots[i].used())
            i = (i + 1) & m_mask;
        Slot& slot = m_slots[i];
        slot.first = std::move(key);
        slot.second = std::move(entry);
    }

    void grow() {
        std::vector<Slot> old(std::max<size_t>(1024, m_slots.size() * 2));
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (Slot& slot : old)
            if (slot.used())
                place(Hash{}(slot.first), std::move(slot.first), std::move(slot.second));
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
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

HandleDict::iterator findLive(std::optional<std::string_view> keyname) {
    HandleDict& dict = handleDict();
    if (!keyname)
        return dict.end();
    auto it = dict.find(*keyname);
    if (it != dict.end() && !it->second.node) {
        dict.erase(it);
        return dict.end();
    }
    return it;
}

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
    auto it = dict.find(*m_handleCode);
    if (it != dict.end() && it->second.index == this)
        dict.erase(it);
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
    auto it = findLive(key);
    if (it != dict.end() && it->second.node.get() != &node)
        return nullptr;
    index.m_handleCode.emplace(key);
    if (it != dict.end())
        it->second = Entry{&node, &index, &node.transform()};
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
    if (auto it = dict.find(handle); it != dict.end())
        it->second = Entry{node, index, &node->transform()};
    else
        dict.emplace(handle, Entry{node, index, &node->transform()});
    index->m_entryWritten = true;
    return std::string_view(handle);
}

// findLive, with the node read once.
engine::Node* NvObjectIndex::findRegisteredHandle(std::optional<std::string_view> keyname) {
    if (!keyname)
        return nullptr;
    HandleDict& dict = handleDict();
    auto it = dict.find(*keyname);
    if (it == dict.end())
        return nullptr;
    if (engine::Node* node = it->second.node.get())
        return node;
    dict.erase(it);
    return nullptr;
}

namespace {
// The entry of a plain-ASCII key of up to 16 bytes, byte for byte; null for any other text or an
// unknown key.
[[gnu::always_inline]] inline const Entry* findPlainEntry(const char* text) {
    using Hash = HandleDict::Hash;
    const size_t size = std::strlen(text);
    if (size - 1 >= Hash::kShortSize) // empty or long
        return nullptr;
    const Hash::Words words = Hash::wordsOf(text, size);
    if (!words.ascii())
        return nullptr;
    auto it = handleDict().findShort(size, words);
    return it != nullptr ? &it->second : nullptr;
}
} // namespace

engine::Node* NvObjectIndex::findPlainHandle(const char* text) {
    const Entry* entry = findPlainEntry(text);
    return entry != nullptr ? entry->node.get() : nullptr;
}

engine::Transform* NvObjectIndex::findPlainHandleTransform(const char* text) {
    const Entry* entry = findPlainEntry(text);
    return entry != nullptr && entry->node ? entry->transform : nullptr;
}

bool NvObjectIndex::detachRegisteredHandle(std::optional<std::string_view> keyname) {
    HandleDict& dict = handleDict();
    auto it = findLive(keyname);
    if (it == dict.end())
        return false;
    engine::Node* node = it->second.node.get();
    dict.erase(it);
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
