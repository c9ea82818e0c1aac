#include "host/native_utility.h"

#include "host/interface_utility.h"

#include <cmath>

namespace NativeUtility {

ValueRefBindCollector::~ValueRefBindCollector() {
    for (ValueRefBinder* binder = m_first; binder != nullptr;) {
        ValueRefBinder* next = binder->m_next;
        binder->m_owner = nullptr;
        binder->m_previous = binder->m_next = nullptr;
        binder = next;
    }
}

void ValueRefBindCollector::commitAllRegistered() {
    for (ValueRefBinder* binder = m_first; binder != nullptr; binder = binder->m_next)
        binder->commit();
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
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(std::nearbyint(value * 255.0f));
}

} // namespace

uint32_t packColor(engine::Color color) {
    return InterfaceUtility::ToUInt({channel(color.r), channel(color.g), channel(color.b), channel(color.a)});
}

void ValueColorBinder::commit() { InterfaceRegisterUtility::writePtr(m_slot, packColor(binded)); }

} // namespace NativeUtility
