/*
 * Holds the part of an event that does not depend on its argument types: the list of stored
 * listeners, and the helpers the Event template calls while it fires. Listeners are added, copied
 * and removed here, and firing then looks up each method by name, warns when there is none, and
 * logs what a listener throws. Targets are weak references, so an entry outlives its object and is
 * passed over from then on.
 */
#include "platform/engine/engine_event.h"

#include "platform/engine/log.h"
#include "platform/engine/node.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

namespace {
void checkIndex(int index, size_t count) {
    if (index < 0 || static_cast<size_t>(index) >= count)
        throw std::out_of_range(fmt::format("stored listener {0} of an event with {1}", index, count));
}
} // namespace

const EventBase::StoredListener& EventBase::storedListener(int index) const {
    checkIndex(index, m_stored.size());
    return m_stored[static_cast<size_t>(index)];
}

// The method name is not looked up here; a wrong one shows only as a warning when the event fires.
void EventBase::addStoredListener(Object& target, std::string methodName) {
    if (!target.isAlive())
        throw MissingObjectError("a stored listener names a destroyed object");
    m_stored.push_back(StoredListener{WeakRef<Object>(target), std::move(methodName)});
}

void EventBase::removeStoredListener(int index) {
    checkIndex(index, m_stored.size());
    m_stored.erase(m_stored.begin() + index);
}

void EventBase::copyStoredListenersTo(EventBase& clone, const Component::CloneMap& remap) const {
    std::vector<StoredListener> copied;
    copied.reserve(m_stored.size());
    for (const StoredListener& s : m_stored) {
        Object* target = s.target.get();
        // A destroyed target is copied as an empty entry, so indices in the clone match those in
        // this event.
        copied.push_back(StoredListener{WeakRef<Object>(target ? remap.map(target) : nullptr), s.methodName});
    }
    clone.m_stored = std::move(copied);
}

// With no argument types the exact search would equal the fallback, so it is passed over.
const MemberInfo* EventBase::resolveStored(const Object& target, const std::string& name,
                                           std::span<const Type* const> argumentTypes) {
    constexpr BindingFlags kFlags = BindingFlags::Instance | BindingFlags::Public;
    if (!argumentTypes.empty())
        if (const MemberInfo* exact = findMethod(target.type(), name, kFlags, argumentTypes))
            return exact;
    return findMethod(target.type(), name, kFlags, {});
}

void EventBase::warnUnresolved(const StoredListener& listener) {
    Object* target = listener.target.get();
    std::string name;
    if (auto* component = dynamic_cast<Component*>(target))
        name = component->node().name();
    else if (target != nullptr)
        name = target->name();
    Log::warning(fmt::format("stored listener '{0}' of {1} '{2}': no such public method", listener.methodName,
                             target ? target->type().name() : "object", name),
                 target);
}

void EventBase::logFailure(const Object* context) {
    try {
        // Rethrows the exception being handled to learn its type, so this may be called only from
        // inside a catch block; elsewhere the bare throw ends the program.
        throw;
    } catch (const std::exception& e) {
        Log::exception(e, context);
    } catch (...) {
        Log::unknownException(context);
    }
}

} // namespace engine
