#pragma once

// engine::Event<Args...>: an engine event (a button's click, a slider's value change, a scene
// component's custom event).
//
// Runtime listeners are delegates (callable.h). addListener returns an id; a listener is removed by
// that id or by an equal delegate (same object and member function, or a copy of the same lambda)
// and tested for presence either way. The same delegate may be added twice and is then called
// twice; removing by delegate removes the latest one added.
//
// Stored listeners are the event's saved settings: a target object and the name of a public
// method of it, called with the event's arguments (a method whose parameters are exactly the
// event's argument types), or else with none (a method without parameters). Instantiating a node
// template copies them, pointing at the clone when the target lies inside the copied tree
// (copyStoredListenersTo, for Component::copyTo). A stored listener whose target is destroyed is
// skipped; one whose method is not found is skipped with a warning.
//
// invoke() calls the stored listeners, then the runtime listeners, each in the order added, over
// a snapshot: listeners added or removed while the event fires (by a listener, or by a nested
// firing) take effect from the next firing. A listener that throws is logged (LogLevel::Exception,
// its target as context) and the others are still called. Main thread only.

#include "platform/engine/callable.h"
#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class EventBase {
public:
    using ListenerId = uint64_t;
    struct StoredListener {
        WeakRef<Object> target;
        std::string methodName;
    };

    EventBase() = default;
    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;
    virtual ~EventBase() = default;

    // Runtime listeners.
    virtual int listenerCount() const = 0;
    virtual void removeAllListeners() = 0;

    // Stored listeners.
    int storedListenerCount() const { return static_cast<int>(m_stored.size()); }
    const StoredListener& storedListener(int index) const; // std::out_of_range
    void addStoredListener(Object& target, std::string methodName);
    void removeStoredListener(int index); // std::out_of_range
    // Replaces clone's stored listeners by these, each target mapped through remap.
    void copyStoredListenersTo(EventBase& clone, const Component::CloneMap& remap) const;

protected:
    // The method a stored listener calls: exact argument types first, else no parameters.
    static const MemberInfo* resolveStored(const Object& target, const std::string& name,
                                           std::span<const Type* const> argumentTypes);
    static void warnUnresolved(const StoredListener& listener);
    static void logFailure(const Object* context);

    std::vector<StoredListener> m_stored;
};

template <class... Args>
class Event : public EventBase {
public:
    using Listener = Delegate<void(Args...)>;

    // Runtime listeners. A null delegate is refused with std::invalid_argument.
    ListenerId addListener(Listener listener);
    bool removeListener(ListenerId id);
    bool removeListener(const Listener& listener);
    bool hasListener(ListenerId id) const;
    bool hasListener(const Listener& listener) const;
    int listenerCount() const override { return m_listeners ? static_cast<int>(m_listeners->size()) : 0; }
    void removeAllListeners() override { m_listeners.reset(); }

    // Firing.
    void invoke(Args... args);

private:
    struct Entry {
        ListenerId id;
        Listener listener;
    };
    // In scene blocks (detail/scene_memory.h), as most lists hold one or two listeners.
    using List = std::vector<Entry, detail::SceneAllocator<Entry>>;
    // Copy-on-write: a firing holds the list it started with, so changes during it make a new one.
    List& writableList();
    void invokeStored(const Args&... args);

    std::shared_ptr<List> m_listeners;
    ListenerId m_nextId = 0;
};

// Templates.

template <class... Args>
typename Event<Args...>::List& Event<Args...>::writableList() {
    if (!m_listeners)
        m_listeners = std::allocate_shared<List>(detail::SceneAllocator<List>());
    else if (m_listeners.use_count() > 1)
        m_listeners = std::allocate_shared<List>(detail::SceneAllocator<List>(), *m_listeners);
    return *m_listeners;
}

template <class... Args>
EventBase::ListenerId Event<Args...>::addListener(Listener listener) {
    if (!listener)
        throw std::invalid_argument("a null listener is added to an event");
    writableList().push_back(Entry{++m_nextId, std::move(listener)});
    return m_nextId;
}

template <class... Args>
bool Event<Args...>::removeListener(ListenerId id) {
    if (!hasListener(id))
        return false;
    List& list = writableList();
    std::erase_if(list, [id](const Entry& e) { return e.id == id; });
    return true;
}

template <class... Args>
bool Event<Args...>::removeListener(const Listener& listener) {
    if (!m_listeners)
        return false;
    for (size_t i = m_listeners->size(); i-- > 0;)
        if ((*m_listeners)[i].listener == listener) {
            List& list = writableList();
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    return false;
}

template <class... Args>
bool Event<Args...>::hasListener(ListenerId id) const {
    if (m_listeners)
        for (const Entry& e : *m_listeners)
            if (e.id == id)
                return true;
    return false;
}

template <class... Args>
bool Event<Args...>::hasListener(const Listener& listener) const {
    if (m_listeners)
        for (const Entry& e : *m_listeners)
            if (e.listener == listener)
                return true;
    return false;
}

template <class... Args>
void Event<Args...>::invokeStored(const Args&... args) {
    if (m_stored.empty())
        return;
    const std::vector<StoredListener> stored = m_stored; // a listener may edit them
    for (const StoredListener& s : stored) {
        Object* target = s.target.get();
        if (target == nullptr)
            continue;
        try {
            if constexpr ((Boxable<Args> && ...)) {
                const Type* types[] = {&typeOf<std::remove_cvref_t<Args>>()..., nullptr};
                const MemberInfo* method = resolveStored(*target, s.methodName, std::span(types, sizeof...(Args)));
                if (method == nullptr) {
                    warnUnresolved(s);
                    continue;
                }
                if (method->parameters().empty()) {
                    method->invoke(BoxedValue(target), {});
                } else {
                    const BoxedValue boxed[] = {box(args)..., BoxedValue()};
                    method->invoke(BoxedValue(target), std::span<const BoxedValue>(boxed, sizeof...(Args)));
                }
            } else {
                const MemberInfo* method = resolveStored(*target, s.methodName, {});
                if (method == nullptr) {
                    warnUnresolved(s);
                    continue;
                }
                method->invoke(BoxedValue(target), {});
            }
        } catch (...) {
            logFailure(target);
        }
    }
}

template <class... Args>
void Event<Args...>::invoke(Args... args) {
    invokeStored(args...);
    if (!m_listeners)
        return;
    const std::shared_ptr<List> snapshot = m_listeners;
    for (const Entry& e : *snapshot) {
        try {
            e.listener(args...);
        } catch (...) {
            logFailure(e.listener.target());
        }
    }
}

} // namespace engine
