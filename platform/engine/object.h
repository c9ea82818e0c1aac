#pragma once

// engine::Object: the base of every engine object (nodes, components, assets), and
// engine::WeakRef<T>, the reference everyone but the owner holds.
//
// Identity. Every object has a signed 32-bit instance number, unique in the process and never
// reused: objects made at run time (nodes, components, assets built in code) count down from -1;
// objects of loaded data (Object(InstanceIdSign::Positive)) count up from 1. It also has a name, its
// run-time class (type()), hide flags and a slot in the object table.
//
// Liveness. An object is alive from construction until it is destroyed. destroy() asks for
// destruction at the end of the current frame: until then the object is still alive and found
// (isDestroyRequested() tells). destroyImmediate() destroys it now. Once destroyed, its slot's
// generation moves on, so every WeakRef to it reads null; using such a reference (or a null one)
// through * or -> throws MissingObjectError. Scene objects (nodes, components) are freed when
// destroyed; other objects (assets) are owned by their owner and only leave the table.

#include "platform/engine/type.h"

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// Thrown when a null or destroyed object is used through a WeakRef, or a destroyed object is used.
class MissingObjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class HideFlags : uint32_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,       // DontSaveInEditor | DontSaveInBuild | DontUnloadUnusedAsset: never saved
    HideAndDontSave = 61 // HideInHierarchy | DontSave | NotEditable
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr HideFlags operator&(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}

enum class InstanceIdSign { Negative, Positive };

namespace detail {
struct Lifecycle;

// The object table: slot index (1-based, 0 is null) plus generation. Internal to the engine.
class ObjectTable {
public:
    struct Slot {
        class Object* object = nullptr;
        uint32_t generation = 1;
        // The engine owns the object (a node or a component) and frees it when it is destroyed.
        bool owned = false;
    };
    // Inline: every liveness check of a WeakRef goes through it. Made on first use (main thread),
    // it lives for the process.
    static ObjectTable& instance() {
        if (s_instance == nullptr) [[unlikely]]
            return create();
        return *s_instance;
    }

    // A free slot for the object: the last one released, else a new one at the end.
    uint32_t acquire(Object* object) {
        uint32_t slot;
        if (!m_free.empty()) {
            slot = m_free.back();
            m_free.pop_back();
            m_slots[slot].object = object;
        } else if (m_slots.size() < m_slots.capacity() && m_slots.size() < kMaxSlots) [[likely]] {
            slot = static_cast<uint32_t>(m_slots.size());
            m_slots.push_back({object});
        } else {
            slot = grow(object);
        }
        ++m_live;
        return slot;
    }
    void release(uint32_t slot);
    Object* lookup(uint32_t slot, uint32_t generation) const {
        if (slot == 0 || slot >= m_slots.size())
            return nullptr;
        const Slot& s = m_slots[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    // True while the object given this slot at this generation is alive. The slot must be one the
    // table gave out (the table never drops a slot, and a retired one keeps generation 0, which no
    // object is given).
    bool holds(uint32_t slot, uint32_t generation) const { return m_slots[slot].generation == generation; }
    uint32_t generation(uint32_t slot) const { return m_slots[slot].generation; }
    // Whether the engine owns the object in the slot (see Lifecycle::own); a released slot is not owned.
    bool owned(uint32_t slot) const { return m_slots[slot].owned; }
    void setOwned(uint32_t slot) { m_slots[slot].owned = true; }
    size_t liveCount() const { return m_live; }
    // The number of slots released so far (see Object::destroyedCount).
    const uint64_t& releases() const { return m_releases; }

private:
    ObjectTable() { m_slots.emplace_back(); }
    static ObjectTable& create();
    static constexpr size_t kMaxSlots = std::numeric_limits<uint32_t>::max();
    // A new slot at the end for the object, the list grown.
    uint32_t grow(Object* object);
    static inline ObjectTable* s_instance = nullptr;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;
    size_t m_live = 0;
    uint64_t m_releases = 0;
};

} // namespace detail

class Object {
public:
    static const Type& staticType();
    virtual const Type& type() const { return staticType(); }
    virtual uint32_t engineCallbackMask() const { return 0; } // see ENGINE_OBJECT

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Identity.
    int32_t instanceId() const { return m_instanceId; }
    // A component's name is its node's name (setting it renames the node).
    virtual const std::string& name() const { return m_name; }
    virtual void setName(std::string name) { m_name = std::move(name); }
    HideFlags hideFlags() const { return m_hideFlags; }
    void setHideFlags(HideFlags flags) { m_hideFlags = flags; }

    // Liveness.
    bool isAlive() const { return m_slot != 0; }
    bool isDestroyRequested() const { return m_destroyRequested; }
    // True for a null pointer or an object that is destroyed.
    static bool isMissing(const Object* object) { return object == nullptr || !object->isAlive(); }

    // Destruction. Both accept null and already destroyed objects (nothing happens). destroy() twice
    // in one frame destroys the object once.
    static void destroy(Object* object);
    static void destroyImmediate(Object* object);

    // The number of objects destroyed so far in the process, as a reference that stays valid:
    // while it reads the same, every object that was alive still is (one test in place of many
    // liveness checks).
    static const uint64_t& destroyedCount() { return detail::ObjectTable::instance().releases(); }

    // The slot and generation a WeakRef keeps.
    uint32_t slot() const { return m_slot; }
    uint32_t generation() const { return m_generation; }

protected:
    explicit Object(InstanceIdSign sign = InstanceIdSign::Negative);

    // Performs the destruction. The default leaves the table (for objects owned elsewhere); nodes and
    // components override it to run their callbacks and free themselves. Runs once per object.
    virtual void destroyNow();
    // Leaves the object table: every WeakRef to this object reads null from here on.
    void releaseSlot();

private:
    friend struct detail::Lifecycle;
    std::string m_name;
    int32_t m_instanceId = 0;
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
    HideFlags m_hideFlags = HideFlags::None;
    bool m_destroyRequested = false;
};

namespace detail {
[[noreturn]] void throwMissing(const char* typeName, bool wasNull);
template <class T>
const char* typeNameOf() {
    if constexpr (requires { T::staticType(); })
        return T::staticType().name().c_str();
    else
        return "object";
}
} // namespace detail

// A weak reference: reads null once its object is destroyed. T is an Object class or an interface
// implemented by Object classes. Cheap to copy; comparing two references compares their targets.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target) { reset(target); }
    WeakRef(T& target) { reset(&target); }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    WeakRef(const WeakRef<U>& other) {
        reset(other.get());
    }

    // The target, or null when there is none or it is destroyed.
    T* get() const {
        // A target is set only while alive, so its slot is one the table gave out.
        if (m_target == nullptr || !detail::ObjectTable::instance().holds(m_slot, m_generation))
            return nullptr;
        return m_target;
    }
    // The target; throws MissingObjectError when null or destroyed.
    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when the reference was set to an object that is now destroyed.
    bool isStale() const { return m_target != nullptr && get() == nullptr; }

    void reset(T* target = nullptr) {
        m_target = target;
        m_slot = 0;
        m_generation = 0;
        if (target) {
            const Object* object;
            if constexpr (std::is_base_of_v<Object, T>)
                object = target;
            else
                object = dynamic_cast<const Object*>(target);
            if (object == nullptr || !object->isAlive()) {
                m_target = nullptr;
                return;
            }
            m_slot = object->slot();
            m_generation = object->generation();
        }
    }

    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.get() == b.get(); }

private:
    T& checked() const {
        T* p = get();
        if (p == nullptr)
            detail::throwMissing(detail::typeNameOf<T>(), m_target == nullptr);
        return *p;
    }

    T* m_target = nullptr;
    uint32_t m_slot = 0;
    uint32_t m_generation = 0;
};

} // namespace engine
