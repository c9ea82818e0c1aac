#pragma once

// l2dfixed::Pool<T>: keeps released objects for reuse, up to a fixed number. Obtain gives the most
// recently freed object (or a new one); Free keeps the object while fewer than max are held and
// resets it (IPoolable::Reset) in every case. Peak is the most free objects held at once.
// Main thread only.

#include "models/rigged/live2d_argument_error.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace l2dfixed {

class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void Reset() = 0;
};

template <typename T>
class Pool {
public:
    using IPoolable = l2dfixed::IPoolable;

    explicit Pool(int32_t initialCapacity = 16, int32_t max = INT32_MAX) : m_max(max) {
        m_freeObjects.reserve(static_cast<size_t>(std::max<int32_t>(initialCapacity, 0)));
    }

    int32_t Count() const { return static_cast<int32_t>(m_freeObjects.size()); }
    int32_t Peak() const { return m_peak; }
    void setPeak(int32_t peak) { m_peak = peak; }

    std::shared_ptr<T> Obtain() {
        if (m_freeObjects.empty()) {
            return std::make_shared<T>();
        }
        std::shared_ptr<T> object = std::move(m_freeObjects.back());
        m_freeObjects.pop_back();
        return object;
    }

    void Free(std::shared_ptr<T> obj) {
        if (!obj) {
            throw ArgumentNullError("obj cannot be null", "obj");
        }
        T& kept = *obj;
        if (Count() < m_max) {
            m_freeObjects.push_back(std::move(obj));
            m_peak = std::max(m_peak, Count());
        }
        Reset(kept);
    }

    void Clear() { m_freeObjects.clear(); }

protected:
    static void Reset(T& obj) {
        if constexpr (std::is_base_of_v<IPoolable, T>) {
            obj.Reset();
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (auto* poolable = dynamic_cast<IPoolable*>(&obj)) {
                poolable->Reset();
            }
        }
    }

private:
    int32_t m_max;
    std::vector<std::shared_ptr<T>> m_freeObjects;
    int32_t m_peak = 0;
};

} // namespace l2dfixed
