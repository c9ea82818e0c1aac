/*
 * Gives each object its instance number and table slot, and takes the slot back on destruction.
 * The constructor copies the slot's generation into the object; release() moves the table's own
 * generation on, so a pair saved earlier stops matching. destroy() only marks and queues, while
 * destroyImmediate() goes straight to the virtual destroyNow().
 */
#include "platform/engine/object.h"

#include "platform/engine/detail/engine_state.h"

#include <fmt/format.h>

#include <limits>

namespace engine {

ENGINE_DEFINE_TYPE(Object, {.fullName = "engine.Object", .flags = TypeFlags::Abstract})

namespace detail {

ObjectTable& ObjectTable::create() {
    s_instance = new ObjectTable();
    return *s_instance;
}

uint32_t ObjectTable::grow(Object* object) {
    if (m_slots.size() >= kMaxSlots)
        throw std::length_error("the object table is full");
    const auto slot = static_cast<uint32_t>(m_slots.size());
    // The vector may reallocate here and move the slots, so a Slot reference must not be held
    // across acquire().
    m_slots.push_back({object});
    return slot;
}

void ObjectTable::release(uint32_t slot) {
    Slot& s = m_slots[slot];
    s.object = nullptr;
    s.owned = false;
    // A slot whose generation would wrap is retired instead of reused, so a stale reference can
    // never match a later object.
    if (++s.generation != 0)
        m_free.push_back(slot);
    --m_live;
    ++m_releases;
}

void throwMissing(const char* typeName, bool wasNull) {
    if (wasNull)
        throw MissingObjectError(fmt::format("the reference to a {0} is null", typeName));
    throw MissingObjectError(fmt::format("the {0} has been destroyed but is still accessed", typeName));
}

} // namespace detail

namespace {
int32_t s_nextNegative = -1;
int32_t s_nextPositive = 1;
} // namespace

Object::Object(InstanceIdSign sign) {
    if (sign == InstanceIdSign::Negative) {
        if (s_nextNegative == std::numeric_limits<int32_t>::min())
            throw std::length_error("instance numbers are exhausted");
        // The first object gets -1, the next -2. The limit itself is never handed out, so the step
        // cannot overflow.
        m_instanceId = s_nextNegative--;
    } else {
        if (s_nextPositive == std::numeric_limits<int32_t>::max())
            throw std::length_error("instance numbers are exhausted");
        m_instanceId = s_nextPositive++;
    }
    auto& table = detail::ObjectTable::instance();
    m_slot = table.acquire(this);
    m_generation = table.generation(m_slot);
}

Object::~Object() { releaseSlot(); }


void Object::releaseSlot() {
    // The destructor also runs after destroyNow(); without this test the slot would be freed
    // twice.
    if (m_slot == 0)
        return;
    detail::ObjectTable::instance().release(m_slot);
    m_slot = 0;
}

void Object::destroyNow() { releaseSlot(); }

void Object::destroy(Object* object) {
    if (isMissing(object) || object->m_destroyRequested)
        return;
    object->m_destroyRequested = true;
    detail::state().destroyQueue.emplace_back(object);
}

void Object::destroyImmediate(Object* object) {
    if (isMissing(object))
        return;
    // The flag is set but not tested, so an object already queued by destroy() can still be
    // destroyed at once.
    object->m_destroyRequested = true;
    object->destroyNow();
}

} // namespace engine
