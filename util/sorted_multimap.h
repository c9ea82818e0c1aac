#pragma once

// SortedMutipleDictionary: several values under each key, keys in ascending order, the values of
// one key in the order they were added (oldest first), and the total number of values known
// without counting.
//
// Invariants: no key has an empty list (an operation that empties one removes the key); `Count()`
// is the sum of all list sizes; keys that the order finds equal are one key.
//
// Keys are ordered by `KeyOrder`, a total order: for floating-point keys NaN sorts before every
// number and all NaNs are one key, and -0 and +0 are one key. A null pointer key is refused with
// std::invalid_argument.
//
// Walking: the pair walker (`GetEnumerator()`, or range-for, yielding (key, value) references)
// and the key view (`Keys()`) fail with InvalidOperationError at their next step once the
// multimap has changed; so does `RemoveWhereInKey` when its predicate changes the key it tests
// (other keys it may change).
// Copy the keys first to remove while visiting. Main thread only.

#include "util/collection_walk.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace SystemUtility {

// A total order on keys (see above); std::less for non-floating keys.
template <typename K>
struct KeyOrder {
    bool operator()(const K& a, const K& b) const {
        if constexpr (std::is_floating_point_v<K>) {
            if (a != a)
                return b == b;
            if (b != b)
                return false;
            return a < b;
        } else {
            return std::less<K>{}(a, b);
        }
    }
};

template <typename TKey, typename TValue, typename Compare = KeyOrder<TKey>>
class SortedMutipleDictionary {
    using Container = std::map<TKey, std::vector<TValue>, Compare>;

public:
    // A (key, value) pair as the collection-of-pairs operations take and write it.
    using Pair = std::pair<TKey, TValue>;
    // A (key, value) pair as walks yield it: references valid until the multimap changes.
    using PairRef = std::pair<const TKey&, const TValue&>;

    // A walker over the keys in ascending order: of each key's values oldest first (the pair
    // walker), or of the keys alone.
    template <bool KeysOnly>
    class Walk {
    public:
        Walk() = default;

        bool MoveNext() {
            if (m_owner == nullptr)
                return false;
            checkVersion();
            const Container& container = m_owner->m_container;
            if (!m_started) {
                m_started = true;
                m_key = container.begin();
                m_index = 0;
            } else if (m_key != container.end() && (KeysOnly || ++m_index >= m_key->second.size())) {
                ++m_key;
                m_index = 0;
            }
            return m_key != container.end();
        }
        std::conditional_t<KeysOnly, const TKey&, PairRef> Current() const {
            if (m_owner == nullptr || !m_started || m_key == m_owner->m_container.end())
                throw InvalidOperationError("the walker is not on an element");
            checkVersion();
            if constexpr (KeysOnly)
                return m_key->first;
            else
                return {m_key->first, m_key->second[m_index]};
        }
        void Reset() { m_started = false; }
        void Dispose() { m_owner = nullptr; }

    private:
        friend class SortedMutipleDictionary;
        explicit Walk(const SortedMutipleDictionary& owner) : m_owner(&owner), m_version(owner.m_version) {}
        void checkVersion() const {
            if (m_owner->m_version != m_version)
                throw InvalidOperationError(kCollectionModifiedMessage);
        }

        const SortedMutipleDictionary* m_owner = nullptr;
        uint64_t m_version = 0;
        typename Container::const_iterator m_key{};
        std::size_t m_index = 0;
        bool m_started = false;
    };

    // The pair walker.
    using Enumerator = Walk<false>;

    // A live view of the keys in ascending order.
    class KeyCollection {
    public:
        using Enumerator = Walk<true>;

        int32_t Count() const { return static_cast<int32_t>(m_owner->m_container.size()); }
        Enumerator GetEnumerator() const { return m_owner->keyWalk(); }
        WalkerIterator<Enumerator> begin() const { return WalkerIterator<Enumerator>(GetEnumerator()); }
        std::default_sentinel_t end() const { return {}; }

    private:
        friend class SortedMutipleDictionary;
        explicit KeyCollection(const SortedMutipleDictionary& owner) : m_owner(&owner) {}
        const SortedMutipleDictionary* m_owner;
    };

    SortedMutipleDictionary() = default;
    // A copy or move starts without walks. Assigning to a multimap, or moving out of it, is a
    // change of every key: its running walks fail at their next step.
    SortedMutipleDictionary(const SortedMutipleDictionary& other)
        : m_container(other.m_container), m_rapidCount(other.m_rapidCount) {}
    SortedMutipleDictionary(SortedMutipleDictionary&& other) noexcept
        : m_container(std::move(other.m_container)), m_rapidCount(std::exchange(other.m_rapidCount, 0)) {
        other.m_container.clear();
        other.changedAll();
    }
    SortedMutipleDictionary& operator=(const SortedMutipleDictionary& other) {
        if (this != &other) {
            changedAll();
            m_container = other.m_container;
            m_rapidCount = other.m_rapidCount;
        }
        return *this;
    }
    SortedMutipleDictionary& operator=(SortedMutipleDictionary&& other) noexcept {
        if (this != &other) {
            m_container = std::move(other.m_container);
            m_rapidCount = std::exchange(other.m_rapidCount, 0);
            other.m_container.clear();
            changedAll();
            other.changedAll();
        }
        return *this;
    }

    // Values under one key.

    // Appends the value to the key's list, entering the key on first use.
    void Add(const TKey& key, TValue value) {
        checkKey(key);
        if (m_rapidCount == std::numeric_limits<int32_t>::max())
            throw std::length_error("SortedMutipleDictionary is full");
        ensureKey(key).push_back(std::move(value));
        ++m_rapidCount;
        changed(key);
    }
    // 0 for a missing key.
    int32_t CountInKey(const TKey& key) const {
        const std::vector<TValue>* list = findKey(key);
        return list ? static_cast<int32_t>(list->size()) : 0;
    }
    // True with the key's oldest value in `outFirstOne`; else false with the default value.
    bool AnyInKey(const TKey& key, TValue& outFirstOne) const {
        const std::vector<TValue>* list = findKey(key);
        if (list == nullptr || list->empty()) {
            outFirstOne = TValue{};
            return false;
        }
        outFirstOne = list->front();
        return true;
    }
    bool AnyInKey(const TKey& key) const {
        const std::vector<TValue>* list = findKey(key);
        return list != nullptr && !list->empty();
    }
    // Copies the key's values, oldest first, into `array` from `arrayIndex` on; a missing key
    // copies nothing. Too little room fails with std::invalid_argument and copies nothing; a
    // negative index fails with std::out_of_range.
    void CopyInKeyTo(const TKey& key, std::span<TValue> array, int32_t arrayIndex) const {
        const std::vector<TValue>* list = findKey(key);
        if (list == nullptr)
            return;
        if (arrayIndex < 0)
            throw std::out_of_range("arrayIndex " + std::to_string(arrayIndex) + " is negative");
        if (array.size() < static_cast<std::size_t>(arrayIndex) || array.size() - arrayIndex < list->size())
            throw std::invalid_argument("the array has no room for " + std::to_string(list->size()) + " values from index " +
                std::to_string(arrayIndex));
        std::copy(list->begin(), list->end(), array.begin() + arrayIndex);
    }
    // Removes the key's oldest value into `outRemoved`; false with the default value when the key
    // is missing.
    bool RemoveFirstInKey(const TKey& key, TValue& outRemoved) {
        auto it = findPosition(key);
        if (it == m_container.end() || it->second.empty()) {
            outRemoved = TValue{};
            return false;
        }
        outRemoved = std::move(it->second.front());
        it->second.erase(it->second.begin());
        --m_rapidCount;
        // Before the erase: `key` may be the erased node's own key.
        changed(key);
        if (it->second.empty())
            m_container.erase(it);
        return true;
    }
    // Removes the key with all its values and then calls `onRemoved` (when given) for each of
    // them, oldest first. The key is gone before the first call, so a call may add under the same
    // key again. A failing call leaves the key removed and the count lowered. Returns the number
    // of values removed; 0 for a missing key.
    int32_t RemoveAllInKey(const TKey& key, const std::function<void(TValue&)>& onRemoved = {}) {
        auto it = findPosition(key);
        if (it == m_container.end())
            return 0;
        std::vector<TValue> detached = std::move(it->second);
        changed(key); // before the erase: `key` may be the erased node's own key
        m_container.erase(it);
        const auto removed = static_cast<int32_t>(detached.size());
        m_rapidCount -= removed;
        if (onRemoved) {
            for (TValue& value : detached)
                onRemoved(value);
        }
        return removed;
    }
    // Removes the key's values that pass `predicate` (all of them when it is null), keeping the
    // others in order; returns how many were removed. The predicate runs once per value before
    // anything is removed; a failing predicate removes nothing.
    int32_t RemoveWhereInKey(const TKey& key, const std::function<bool(const TValue&)>& predicate) {
        if (!predicate)
            return RemoveAllInKey(key);
        auto it = findPosition(key);
        if (it == m_container.end())
            return 0;
        // The predicate may change other keys (map positions stay valid), not the one it tests.
        KeyWatch watch(*this, key);
        std::vector<std::size_t> positions;
        for (std::size_t i = 0; i < it->second.size(); ++i) {
            const bool passes = predicate(it->second[i]);
            if (watch.changed)
                throw InvalidOperationError(kCollectionModifiedMessage);
            if (passes)
                positions.push_back(i);
        }
        if (positions.empty())
            return 0;
        std::vector<TValue>& list = it->second;
        for (auto position = positions.rbegin(); position != positions.rend(); ++position)
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(*position));
        const auto removed = static_cast<int32_t>(positions.size());
        m_rapidCount -= removed;
        // Before the erase: `key` may be the erased node's own key.
        changed(key);
        if (list.empty())
            m_container.erase(it);
        return removed;
    }
    // Whether the key's list holds the value.
    bool Contains(const TKey& key, const TValue& value) const {
        const std::vector<TValue>* list = findKey(key);
        return list != nullptr && std::find(list->begin(), list->end(), value) != list->end();
    }
    // Removes the first (oldest) occurrence of the value under the key.
    bool Remove(const TKey& key, const TValue& value) {
        auto it = findPosition(key);
        if (it == m_container.end())
            return false;
        auto position = std::find(it->second.begin(), it->second.end(), value);
        if (position == it->second.end())
            return false;
        it->second.erase(position);
        --m_rapidCount;
        // Before the erase: `key` may be the erased node's own key.
        changed(key);
        if (it->second.empty())
            m_container.erase(it);
        return true;
    }

    // Walks.

    KeyCollection Keys() const { return KeyCollection(*this); }
    Enumerator GetEnumerator() const { return Enumerator(*this); }
    WalkerIterator<Enumerator> begin() const { return WalkerIterator<Enumerator>(GetEnumerator()); }
    std::default_sentinel_t end() const { return {}; }

    // Collection of pairs.

    int32_t Count() const { return m_rapidCount; }
    bool IsReadOnly() const { return false; }
    void Add(const Pair& pair) { Add(pair.first, pair.second); }
    void Clear() {
        m_container.clear();
        m_rapidCount = 0;
        changedAll();
    }
    bool Contains(const Pair& pair) const { return Contains(pair.first, pair.second); }
    bool Remove(const Pair& pair) { return Remove(pair.first, pair.second); }
    // Writes every pair, in walk order, to consecutive slots from `arrayIndex` on. Reaching a slot
    // outside the array fails with std::out_of_range, after the pairs before it were written; an
    // empty multimap writes nothing and checks nothing.
    void CopyTo(std::span<Pair> array, int32_t arrayIndex) const {
        int64_t index = arrayIndex;
        for (auto [key, value] : *this) {
            if (index < 0 || static_cast<uint64_t>(index) >= array.size())
                throw std::out_of_range("index " + std::to_string(index) + " is outside the array of " +
                    std::to_string(array.size()));
            array[static_cast<std::size_t>(index++)] = Pair(key, value);
        }
    }

private:
    static void checkKey(const TKey& key) {
        if constexpr (PointerLike<TKey>) {
            if (!key)
                throw std::invalid_argument("key is null");
        }
    }
    typename Container::iterator findPosition(const TKey& key) {
        checkKey(key);
        return m_container.find(key);
    }
    const std::vector<TValue>* findKey(const TKey& key) const {
        checkKey(key);
        auto it = m_container.find(key);
        return it == m_container.end() ? nullptr : &it->second;
    }
    std::vector<TValue>& ensureKey(const TKey& key) { return m_container.try_emplace(key).first->second; }
    // A key that a running `RemoveWhereInKey` tests; set when an operation changes that key.
    struct KeyWatch {
        KeyWatch(SortedMutipleDictionary& owner, const TKey& watched)
            : owner(owner), key(watched), outer(owner.m_watches) {
            owner.m_watches = this;
        }
        ~KeyWatch() { owner.m_watches = outer; }
        KeyWatch(const KeyWatch&) = delete;
        KeyWatch& operator=(const KeyWatch&) = delete;

        SortedMutipleDictionary& owner;
        TKey key;
        KeyWatch* outer;
        bool changed = false;
    };

    void changedAll() {
        ++m_version;
        for (KeyWatch* watch = m_watches; watch != nullptr; watch = watch->outer)
            watch->changed = true;
    }
    void changed(const TKey& key) {
        ++m_version;
        for (KeyWatch* watch = m_watches; watch != nullptr; watch = watch->outer) {
            if (!m_container.key_comp()(key, watch->key) && !m_container.key_comp()(watch->key, key))
                watch->changed = true;
        }
    }
    Walk<true> keyWalk() const { return Walk<true>(*this); }

    Container m_container;
    int32_t m_rapidCount = 0;
    uint64_t m_version = 0;
    KeyWatch* m_watches = nullptr;
};

} // namespace SystemUtility
