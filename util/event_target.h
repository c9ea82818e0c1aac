#pragma once

// UnityExtendUtility::EventTarget<T> and its Listener: a one-to-many notification in which every
// subscription is an object of its own. A target knows the listener it is registered with and can
// leave it by itself; a listener calls the callbacks of its targets with a value of T.
//
//     EventTarget<int>::Listener changed;
//     EventTarget<int> follower;
//     follower.setFunction([](int value) { ... });
//     changed.registerTarget(follower);
//     changed.invoke(42);
//
// Neither object owns the other. A target is registered with at most one listener; destroying
// either side removes the link (a target leaves its listener, a listener lets go of all its
// targets), so neither is left pointing at the other. Neither can be copied or moved.
//
// Re-entrancy: invoke calls the targets that were registered when it started, in registration
// order. A callback may register, unregister or destroy targets, invoke again, or destroy the
// listener: a target that left (or was destroyed) before its turn is not called, one registered
// during the walk is first called by the next invoke, and a destroyed listener ends the walk. A
// failure thrown by a callback ends the walk and reaches the caller of invoke. Main thread only.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace UnityExtendUtility {

template <class T>
class EventTarget {
public:
    using Callback = std::function<void(T)>;
    class Listener;

    EventTarget() = default;
    EventTarget(const EventTarget&) = delete;
    EventTarget& operator=(const EventTarget&) = delete;
    ~EventTarget() { detachOwner(); }

    // The callback; none makes invoke skip this target.
    void setFunction(Callback function) { m_function = std::move(function); }
    bool hasFunction() const { return static_cast<bool>(m_function); }

    // The listener this target is registered with, or null.
    Listener* owner() const { return m_owner; }
    // Leaves the owner, when there is one.
    void detachOwner() {
        if (m_owner != nullptr)
            m_owner->unregister(*this);
    }

private:
    friend class Listener;
    Callback m_function;
    Listener* m_owner = nullptr;
};

template <class T>
class EventTarget<T>::Listener {
public:
    Listener() = default;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    ~Listener() {
        unregisterAll();
        for (Walk* walk = m_walks; walk != nullptr; walk = walk->outer)
            walk->listenerGone = true;
    }

    // Registration.
    // Takes the target out of its previous listener (this one included) and adds it here.
    void registerTarget(EventTarget& target) {
        target.detachOwner();
        m_targets.push_back(&target);
        ++m_count;
        target.m_owner = this;
    }
    // Removes the target; nothing when it is not registered here (its owner stays as it is).
    void unregister(EventTarget& target) {
        for (EventTarget*& entry : m_targets) {
            if (entry != &target)
                continue;
            if (m_walks != nullptr)
                entry = nullptr; // a walk is running: compacted when the outermost walk ends
            else
                m_targets.erase(m_targets.begin() + (&entry - m_targets.data()));
            --m_count;
            break;
        }
        if (target.m_owner == this)
            target.m_owner = nullptr;
    }
    // Afterwards no target has this listener as owner.
    void unregisterAll() {
        for (EventTarget* target : m_targets)
            if (target != nullptr)
                target->m_owner = nullptr;
        if (m_walks != nullptr)
            std::fill(m_targets.begin(), m_targets.end(), nullptr);
        else
            m_targets.clear();
        m_count = 0;
    }

    size_t count() const { return m_count; }
    bool isRegistered(const EventTarget& target) const { return target.m_owner == this; }

    // Notification.
    // Calls every target registered now that has a callback, in registration order.
    void invoke(const T& source) {
        Walk walk{m_walks};
        m_walks = &walk;
        struct Guard {
            Listener& self;
            Walk& walk;
            ~Guard() {
                if (!walk.listenerGone)
                    self.endWalk(walk);
            }
        } guard{*this, walk};
        const size_t end = m_targets.size();
        for (size_t i = 0; i < end; ++i) {
            EventTarget* target = m_targets[i];
            if (target == nullptr || !target->m_function)
                continue;
            // A copy: the callback may replace its own function or destroy its target.
            Callback function = target->m_function;
            function(source);
            if (walk.listenerGone)
                return;
        }
    }

private:
    struct Walk {
        Walk* outer = nullptr;
        bool listenerGone = false;
    };

    void endWalk(Walk& walk) {
        m_walks = walk.outer;
        if (m_walks == nullptr && m_count != m_targets.size())
            std::erase(m_targets, nullptr);
    }

    std::vector<EventTarget*> m_targets; // registration order; null entries only while walking
    size_t m_count = 0;                  // non-null entries
    Walk* m_walks = nullptr;             // the running invokes, innermost first
};

} // namespace UnityExtendUtility
