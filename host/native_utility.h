#pragma once

// Helpers of the entry-point implementations: readers of optional inputs, and out-value binders.
//
// Out-values are never written directly. An implementation makes one collector per call, then one
// binder per output slot (each registers itself with the collector), sets each binder's `binded`
// as it computes it, and calls commitAllRegistered as the last step of its successful path. A call
// that fails or gives up before that writes no out-value at all; a successful one writes them all,
// in the order the binders were made. A binder for a null slot computes its value (a text binder
// still makes its host buffer) but writes nothing.
//
//   NativeUtility::ValueRefBindCollector collector;
//   auto size = NativeUtility::vec(collector, widthOut, heightOut);
//   auto name = NativeUtility::src(collector, nameOut);
//   size.binded = rect.size();
//   name.binded = node.name();
//   collector.commitAllRegistered();
//
// Binders live on the stack of the call, after their collector; they cannot be copied or moved.
// Nothing here allocates but a text binder's buffer (and a collector with more than 16 binders).

#include "host/interface_register.h"
#include "host/interface_register_utility.h"
#include "platform/engine/color.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace NativeUtility {

using InterfaceRegister::ArrayBuff;
using InterfaceRegister::StrBuff;
using InterfaceRegister::TypeFetcher;
using InterfaceRegister::TypeRef;

// Optional inputs.

// The value behind the pointer, or T's zero value for a null pointer.
template <class T>
T simple(TypeFetcher<T> o) {
    return InterfaceRegisterUtility::readPtr(o).value_or(T{});
}
template <class T>
T defaulted(TypeFetcher<T> o, const std::type_identity_t<T>& defaultValue) {
    return InterfaceRegisterUtility::readPtr(o).value_or(defaultValue);
}
// f of the record behind the pointer, or a default-made T for a null pointer.
template <class T, class U, class F>
T convert(TypeFetcher<U> o, F&& f) {
    std::optional<U> record = InterfaceRegisterUtility::readPtr(o);
    return record ? T(f(*record)) : T{};
}
// The records of the array behind the pointer (see ArrayBuff::ToArray for what is refused); an
// empty array for a null pointer.
template <class T>
std::vector<T> array(TypeFetcher<ArrayBuff<T>> o) {
    // An ArrayBuff is its ArrayPtr on the wire.
    const TypeFetcher<InterfaceRegister::ArrayPtr> record{reinterpret_cast<const InterfaceRegister::ArrayPtr*>(o.ptr)};
    std::optional<std::vector<T>> records =
        InterfaceRegisterUtility::readPtr(record, [](const InterfaceRegister::ArrayPtr& buff) { return ArrayBuff<T>{buff}.ToArray(); });
    return records ? std::move(*records) : std::vector<T>{};
}

// Out-value binders.

class ValueRefBindCollector;

class ValueRefBinder {
public:
    explicit ValueRefBinder(ValueRefBindCollector& owner);
    virtual ~ValueRefBinder();
    ValueRefBinder(const ValueRefBinder&) = delete;
    ValueRefBinder& operator=(const ValueRefBinder&) = delete;

    // Writes the bound value through the slot (nothing for a null slot).
    virtual void commit() = 0;

private:
    friend class ValueRefBindCollector;
    ValueRefBindCollector* m_owner = nullptr;
    uint32_t m_place = 0; // in the owner's list
};

class ValueRefBindCollector {
public:
    ValueRefBindCollector() = default;
    ~ValueRefBindCollector() {
        if (m_count != 0)
            release();
    }
    ValueRefBindCollector(const ValueRefBindCollector&) = delete;
    ValueRefBindCollector& operator=(const ValueRefBindCollector&) = delete;

    // Appends a binder (binders register themselves when made).
    void registerBinder(ValueRefBinder& binder);
    // Commits every binder in registration order. A failing commit stops the walk: the slots
    // before it are written, those after it are not; the failure propagates. A collector may be
    // committed more than once.
    void commitAllRegistered();

private:
    friend class ValueRefBinder;
    ValueRefBinder*& place(uint32_t index) {
        return index < kInPlace ? m_inPlace[index] : (*m_beyond)[index - kInPlace];
    }
    void appendBeyond(ValueRefBinder& binder);
    void release();

    // The binders in registration order, one place each; a binder that ends before its collector
    // empties its place (a store, no relinking: binders end as a call returns, all together).
    // The first places are kept here, those of a rare call with more binders on the heap; before
    // a place is added there, the empty places are squeezed out.
    static constexpr uint32_t kInPlace = 16;
    uint32_t m_count = 0;
    ValueRefBinder* m_inPlace[kInPlace];
    std::vector<ValueRefBinder*>* m_beyond = nullptr;
};

// Inline: every call makes and ends one binder per out-value.
inline void ValueRefBindCollector::registerBinder(ValueRefBinder& binder) {
    if (binder.m_owner != nullptr)
        binder.m_owner->place(binder.m_place) = nullptr;
    if (m_count >= kInPlace) [[unlikely]] {
        appendBeyond(binder);
        return;
    }
    binder.m_owner = this;
    binder.m_place = m_count;
    m_inPlace[m_count++] = &binder;
}

inline ValueRefBinder::ValueRefBinder(ValueRefBindCollector& owner) { owner.registerBinder(*this); }

inline ValueRefBinder::~ValueRefBinder() {
    if (m_owner != nullptr)
        m_owner->place(m_place) = nullptr;
}

// A plain value (float, int32, uint32, double, NativeBool, FloatPoint2D, FloatVector3D, StrBuff).
template <class T>
class ValueTypeRefBinder final : public ValueRefBinder {
public:
    ValueTypeRefBinder(ValueRefBindCollector& owner, TypeRef<T> slot) : ValueRefBinder(owner), m_slot(slot) {}
    void commit() override { InterfaceRegisterUtility::writePtr(m_slot, binded); }

    T binded{};

private:
    TypeRef<T> m_slot;
};

// An enum, written as its int32 number.
template <class E>
class ValueConvertRefBinder final : public ValueRefBinder {
public:
    static_assert(std::is_enum_v<E>);
    ValueConvertRefBinder(ValueRefBindCollector& owner, TypeRef<int32_t> slot) : ValueRefBinder(owner), m_slot(slot) {}
    void commit() override { InterfaceRegisterUtility::writePtr(m_slot, static_cast<int32_t>(binded)); }

    E binded{};

private:
    TypeRef<int32_t> m_slot;
};

// A text, written as a new host buffer (StrBuff::Zero for an empty text).
class ValueStrBuffStringBinder final : public ValueRefBinder {
public:
    ValueStrBuffStringBinder(ValueRefBindCollector& owner, TypeRef<StrBuff> slot) : ValueRefBinder(owner), m_slot(slot) {}
    void commit() override;

    std::string binded;

private:
    TypeRef<StrBuff> m_slot;
};

// A 2- or 3-component vector, written component by component.
class ValueVector2Binder final : public ValueRefBinder {
public:
    ValueVector2Binder(ValueRefBindCollector& owner, TypeRef<float> x, TypeRef<float> y)
        : ValueRefBinder(owner), m_sourceX(x), m_sourceY(y) {}
    void commit() override;

    engine::Vector2 binded;

private:
    TypeRef<float> m_sourceX, m_sourceY;
};

class ValueVector3Binder final : public ValueRefBinder {
public:
    ValueVector3Binder(ValueRefBindCollector& owner, TypeRef<float> x, TypeRef<float> y, TypeRef<float> z)
        : ValueRefBinder(owner), m_sourceX(x), m_sourceY(y), m_sourceZ(z) {}
    void commit() override;

    engine::Vector3 binded;

private:
    TypeRef<float> m_sourceX, m_sourceY, m_sourceZ;
};

// A colour of four floats, written as 0xRRGGBBAA: each channel clamped to [0, 1] (NaN as 0), times
// 255, rounded to the nearest integer with halves to the even neighbour.
class ValueColorBinder final : public ValueRefBinder {
public:
    ValueColorBinder(ValueRefBindCollector& owner, TypeRef<uint32_t> slot) : ValueRefBinder(owner), m_slot(slot) {}
    void commit() override;

    engine::Color binded;

private:
    TypeRef<uint32_t> m_slot;
};

// The colour as it is written: 0xRRGGBBAA with the rounding above.
uint32_t packColor(engine::Color color);

// Makers; each binder is registered with the owner and returned for its `binded` to be set.
template <class T>
ValueTypeRefBinder<T> solo(ValueRefBindCollector& owner, TypeRef<T> o) {
    return ValueTypeRefBinder<T>(owner, o);
}
template <class E>
ValueConvertRefBinder<E> bind(ValueRefBindCollector& owner, TypeRef<int32_t> o) {
    return ValueConvertRefBinder<E>(owner, o);
}
inline ValueStrBuffStringBinder src(ValueRefBindCollector& owner, TypeRef<StrBuff> o) {
    return ValueStrBuffStringBinder(owner, o);
}
inline ValueVector2Binder vec(ValueRefBindCollector& owner, TypeRef<float> x, TypeRef<float> y) {
    return ValueVector2Binder(owner, x, y);
}
inline ValueVector3Binder vec(ValueRefBindCollector& owner, TypeRef<float> x, TypeRef<float> y, TypeRef<float> z) {
    return ValueVector3Binder(owner, x, y, z);
}
inline ValueColorBinder color(ValueRefBindCollector& owner, TypeRef<uint32_t> o) { return ValueColorBinder(owner, o); }

} // namespace NativeUtility
