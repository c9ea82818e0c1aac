/*
 * Holds the less common paths of the out-value binders: growing a full collector, committing it
 * and detaching its binders, along with the commits of text, vector and colour slots. Commits
 * write through InterfaceRegisterUtility::writePtr.
 */
#include "host/native_utility.h"

#include "host/interface_utility.h"

#include <cmath>

namespace NativeUtility {

void ValueRefBindCollector::appendBeyond(ValueRefBinder& binder) {
    uint32_t live = 0;
    // Moves live binders down in order; live never passes i, so no unread place is overwritten.
    // With 16 places of which 2 are empty, 14 remain and the new binder takes place 14 without
    // using the heap list.
    for (uint32_t i = 0; i < m_count; ++i)
        if (ValueRefBinder* kept = place(i)) {
            kept->m_place = live;
            place(live++) = kept;
        }
    if (m_beyond == nullptr)
        m_beyond = new std::vector<ValueRefBinder*>();
    // Must follow the walk, which still reads the old heap places.
    m_beyond->resize(live > kInPlace ? live - kInPlace : 0);
    binder.m_owner = this;
    binder.m_place = live;
    if (live < kInPlace)
        m_inPlace[live] = &binder;
    else
        m_beyond->push_back(&binder);
    m_count = live + 1;
}

void ValueRefBindCollector::commitAllRegistered() {
    // A commit may not make or end binders of this collector, so the count holds for the walk.
    for (uint32_t i = 0; i < m_count; ++i)
        if (ValueRefBinder* binder = place(i))
            binder->commit();
}

void ValueRefBindCollector::release() {
    // Binders that outlive the collector lose their owner here, so their destructors do not write
    // into it.
    for (uint32_t i = 0; i < m_count; ++i)
        if (ValueRefBinder* binder = place(i))
            binder->m_owner = nullptr;
    delete m_beyond;
}

void ValueStrBuffStringBinder::commit() {
    // The buffer is made also for a null slot.
    InterfaceRegisterUtility::writePtr(m_slot, InterfaceRegisterUtility::mallocBuff(binded));
}

void ValueVector2Binder::commit() {
    InterfaceRegisterUtility::writePtr(m_sourceX, binded.x);
    InterfaceRegisterUtility::writePtr(m_sourceY, binded.y);
}

void ValueVector3Binder::commit() {
    InterfaceRegisterUtility::writePtr(m_sourceX, binded.x);
    InterfaceRegisterUtility::writePtr(m_sourceY, binded.y);
    InterfaceRegisterUtility::writePtr(m_sourceZ, binded.z);
}

namespace {

uint8_t channel(float value) {
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // In the default rounding mode 0.5 gives 127.5, which rounds to the even 128.
    return static_cast<uint8_t>(std::nearbyint(value * 255.0f));
}

} // namespace

uint32_t packColor(engine::Color color) {
    return InterfaceUtility::ToUInt({channel(color.r), channel(color.g), channel(color.b), channel(color.a)});
}

void ValueColorBinder::commit() { InterfaceRegisterUtility::writePtr(m_slot, packColor(binded)); }

} // namespace NativeUtility
