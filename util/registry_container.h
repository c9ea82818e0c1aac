#pragma once

// A set of registered entries, each at most once under the entry type's own equality (identity
// for std::shared_ptr entries). Registering hands back a `Remover` that takes the entry out
// again later.
//
// Ownership: the container owns its entries. A remover refers to the container weakly, so a
// registrant that keeps its remover does not keep the container alive; and it refers to a
// std::shared_ptr entry weakly too, so an entry that keeps its own remover in a field forms no
// cycle. A remover whose container or entry is gone has nothing to remove and returns false.
//
// Walking: `ForEach` walks the live set and fails with InvalidOperationError at its next step
// when the action added or removed entries; `ListEntries` gives a copy that may be walked while
// the set changes. Main thread only.

#include "util/collection_walk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace SystemUtility {

namespace detail {

// How a remover holds its entry: a std::shared_ptr weakly, anything else by value.
template <typename T>
struct RemoverEntry {
    using Held = T;
    static const T& hold(const T& entry) { return entry; }
    static std::optional<T> get(const Held& held) { return held; }
};
template <typename U>
struct RemoverEntry<std::shared_ptr<U>> {
    using Held = std::weak_ptr<U>;
    static Held hold(const std::shared_ptr<U>& entry) { return entry; }
    static std::optional<std::shared_ptr<U>> get(const Held& held) {
        std::shared_ptr<U> entry = held.lock();
        if (!entry)
            return std::nullopt;
        return entry;
    }
};

} // namespace detail

template <typename T, typename Hash = std::hash<T>, typename Equal = std::equal_to<T>>
class RegistryContainer {
    struct Core {
        std::unordered_set<T, Hash, Equal> entries;
        uint64_t version = 0;
    };

public:
    // Takes its entry out of its container. Copyable; every copy names the same container and
    // entry.
    class Remover {
    public:
        // True only when this call took the entry out of a live container.
        bool operator()() const {
            std::optional<T> entry = detail::RemoverEntry<T>::get(m_entry);
            return entry && removeEntry(m_match, *entry);
        }

    private:
        friend class RegistryContainer;
        Remover(std::weak_ptr<Core> match, const T& entry)
            : m_match(std::move(match)), m_entry(detail::RemoverEntry<T>::hold(entry)) {}

        std::weak_ptr<Core> m_match;
        typename detail::RemoverEntry<T>::Held m_entry;
    };

    RegistryContainer() = default;
    RegistryContainer(const RegistryContainer&) = delete;
    RegistryContainer& operator=(const RegistryContainer&) = delete;

    // Adds the entry. True with a remover in `outRemover` when it was new; false with an empty
    // `outRemover` when it was already registered (nothing changes).
    bool AddEntry(T entry, std::optional<Remover>& outRemover) {
        outRemover.reset();
        auto [position, inserted] = m_core->entries.insert(std::move(entry));
        if (!inserted)
            return false;
        ++m_core->version;
        outRemover = createMover(m_core, *position);
        return true;
    }
    // True when the entry was registered.
    bool RemoveEntry(const T& entry) { return removeEntry(m_core, entry); }

    // Calls the action once per entry of the live set, in the set's own order. The container
    // stays alive for the walk even when the action drops its owner.
    template <typename Action>
    void ForEach(Action&& action) const {
        std::shared_ptr<Core> core = m_core;
        const uint64_t version = core->version;
        for (auto it = core->entries.begin(); it != core->entries.end();) {
            T entry = *it;
            action(entry);
            if (core->version != version)
                throw InvalidOperationError(kCollectionModifiedMessage);
            ++it;
        }
    }
    // A copy of the entries, in the set's own order.
    std::vector<T> ListEntries() const { return {m_core->entries.begin(), m_core->entries.end()}; }

    int32_t count() const { return static_cast<int32_t>(m_core->entries.size()); }

private:
    static Remover createMover(std::weak_ptr<Core> match, const T& entry) { return Remover(std::move(match), entry); }
    static bool removeEntry(const std::weak_ptr<Core>& match, const T& entry) {
        std::shared_ptr<Core> core = match.lock();
        if (!core || core->entries.erase(entry) == 0)
            return false;
        ++core->version;
        return true;
    }

    std::shared_ptr<Core> m_core = std::make_shared<Core>();
};

} // namespace SystemUtility
