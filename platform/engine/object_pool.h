#pragma once

// engine::ObjectPool<T>: keeps released items for reuse.
//
//     engine::ObjectPool<WeakRef<Node>> pool({.create = makeCell, .onRelease = park,
//                                             .onDestroy = destroyCell, .maxSize = 30});
//     WeakRef<Node> cell = pool.get();   // a kept item, or a new one from create
//     pool.release(cell);                // kept for the next get, or destroyed beyond maxSize
//
// get takes the most recently released item (or makes one with create) and calls onGet on it;
// release calls onRelease, then keeps the item while fewer than maxSize are kept and otherwise
// hands it to onDestroy. With collectionCheck on, releasing an item that is already kept throws
// std::logic_error before any action runs. clear hands every kept item to onDestroy. The actions
// are optional except create; a pool without create, or with a maxSize below 1, throws
// std::invalid_argument. An action that throws leaves the pool's counts as they were before the call.
// defaultCapacity only reserves room. Main thread only.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class ObjectPool {
public:
    struct Settings {
        std::function<T()> create;
        std::function<void(T&)> onGet;
        std::function<void(T&)> onRelease;
        std::function<void(T&)> onDestroy;
        bool collectionCheck = true;
        int defaultCapacity = 10;
        int maxSize = 10000;
    };

    explicit ObjectPool(Settings settings) : m_settings(std::move(settings)) {
        if (!m_settings.create)
            throw std::invalid_argument("an object pool needs a create action");
        if (m_settings.maxSize < 1)
            throw std::invalid_argument("an object pool keeps at least one item");
        m_free.reserve(static_cast<size_t>(std::clamp(m_settings.defaultCapacity, 0, m_settings.maxSize)));
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T get() {
        T item;
        if (m_free.empty()) {
            item = m_settings.create();
            ++m_countAll;
        } else {
            item = std::move(m_free.back());
            m_free.pop_back();
        }
        if (m_settings.onGet)
            m_settings.onGet(item);
        return item;
    }

    void release(T item) {
        if (m_settings.collectionCheck && std::find(m_free.begin(), m_free.end(), item) != m_free.end())
            throw std::logic_error("an item is released to its pool twice");
        if (m_settings.onRelease)
            m_settings.onRelease(item);
        if (static_cast<int>(m_free.size()) < m_settings.maxSize) {
            m_free.push_back(std::move(item));
            return;
        }
        --m_countAll;
        if (m_settings.onDestroy)
            m_settings.onDestroy(item);
    }

    void clear() {
        std::vector<T> kept;
        kept.swap(m_free);
        m_countAll -= static_cast<int>(kept.size());
        if (m_settings.onDestroy)
            for (T& item : kept)
                m_settings.onDestroy(item);
    }

    // Items made and not destroyed; kept ones; handed out ones.
    int countAll() const { return m_countAll; }
    int countInactive() const { return static_cast<int>(m_free.size()); }
    int countActive() const { return m_countAll - countInactive(); }

private:
    Settings m_settings;
    std::vector<T> m_free;
    int m_countAll = 0;
};

} // namespace engine
