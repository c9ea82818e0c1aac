#pragma once

// What each entry point takes and gives, derived from the type of its family's Implement member:
// a descriptor of every parameter and of the result (EntrySignature), and a typed invoker that
// calls the entry point through its own exact function type with argument values held as bytes.
// Nothing here is on an entry point's path: the NH_ENTRY line of host/entry_point.h stores a
// pointer to the descriptor beside the function, and the registration keeps an index of the
// registered names with their descriptors (registeredEntries), for tools that drive the boundary
// generically (the boundary fuzzer, the test that every registered name has a descriptor).
//
// Kinds: the one-byte boolean, 16/32/64-bit signed integers, the unsigned 32-bit integer (colours,
// ids), float, double, an opaque pointer (context pointers; never dereferenced), StrZeroTrmt,
// StrBuff, ArrayBuff<T>, FloatPoint2D, FloatVector3D, TypeFetcher<T> and TypeRef<T> with their T.
// Enums count as their underlying integer. Any other parameter type does not compile.

#include "host/interface_register.h"
#include "host/native_abi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace InterfaceRegister {

enum class ValueKind : uint8_t {
    Void,
    Bool,
    Int16,
    Int32,
    Int64,
    UInt32,
    Float,
    Double,
    Pointer,
    Text,    // StrZeroTrmt
    Buffer,  // StrBuff
    Array,   // ArrayBuff<element>
    Point2D, // FloatPoint2D
    Vector3D,
    Fetcher, // TypeFetcher<element>
    Ref,     // TypeRef<element>
};

// One boundary type: its kind, its size as it crosses, and for the generic kinds the record type.
struct ValueType {
    ValueKind kind = ValueKind::Void;
    uint32_t size = 0;
    const ValueType* element = nullptr;
};

// "Int32", "StrBuff", "TypeFetcher<ArrayBuff<StrZeroTrmt>>", ...
std::string describe(const ValueType& type);

namespace detail {

template <class T, class = void>
struct ValueTypeOf {
    static_assert(sizeof(T) == 0, "not a boundary type: entry points take and return boundary types only");
};
template <ValueKind K, class T>
struct ScalarValueType {
    static constexpr ValueType value{K, sizeof(T), nullptr};
};
template <>
struct ValueTypeOf<void> {
    static constexpr ValueType value{ValueKind::Void, 0, nullptr};
};
template <> struct ValueTypeOf<NativeBool> : ScalarValueType<ValueKind::Bool, NativeBool> {};
template <> struct ValueTypeOf<int16_t> : ScalarValueType<ValueKind::Int16, int16_t> {};
template <> struct ValueTypeOf<int32_t> : ScalarValueType<ValueKind::Int32, int32_t> {};
template <> struct ValueTypeOf<int64_t> : ScalarValueType<ValueKind::Int64, int64_t> {};
template <> struct ValueTypeOf<uint32_t> : ScalarValueType<ValueKind::UInt32, uint32_t> {};
template <> struct ValueTypeOf<float> : ScalarValueType<ValueKind::Float, float> {};
template <> struct ValueTypeOf<double> : ScalarValueType<ValueKind::Double, double> {};
template <> struct ValueTypeOf<StrZeroTrmt> : ScalarValueType<ValueKind::Text, StrZeroTrmt> {};
template <> struct ValueTypeOf<StrBuff> : ScalarValueType<ValueKind::Buffer, StrBuff> {};
template <> struct ValueTypeOf<FloatPoint2D> : ScalarValueType<ValueKind::Point2D, FloatPoint2D> {};
template <> struct ValueTypeOf<FloatVector3D> : ScalarValueType<ValueKind::Vector3D, FloatVector3D> {};
template <class T>
struct ValueTypeOf<T*> : ScalarValueType<ValueKind::Pointer, T*> {};
template <class T>
struct ValueTypeOf<T, std::enable_if_t<std::is_enum_v<T>>> : ValueTypeOf<std::underlying_type_t<T>> {};
template <class T>
struct ValueTypeOf<ArrayBuff<T>> {
    static constexpr ValueType value{ValueKind::Array, sizeof(ArrayBuff<T>), &ValueTypeOf<T>::value};
};
template <class T>
struct ValueTypeOf<TypeFetcher<T>> {
    static constexpr ValueType value{ValueKind::Fetcher, sizeof(TypeFetcher<T>), &ValueTypeOf<T>::value};
};
template <class T>
struct ValueTypeOf<TypeRef<T>> {
    static constexpr ValueType value{ValueKind::Ref, sizeof(TypeRef<T>), &ValueTypeOf<T>::value};
};

} // namespace detail

template <class T>
inline constexpr const ValueType& valueTypeOf = detail::ValueTypeOf<T>::value;

// The bytes of one argument or result: every boundary value fits, by value, as it crosses.
struct ValueSlot {
    alignas(8) unsigned char bytes[16] = {};

    template <class T>
    static ValueSlot of(const T& value) {
        static_assert(sizeof(T) <= sizeof(bytes) && std::is_trivially_copyable_v<T>);
        ValueSlot slot;
        std::memcpy(slot.bytes, &value, sizeof(T));
        return slot;
    }
    template <class T>
    T as() const {
        static_assert(sizeof(T) <= sizeof(bytes) && std::is_trivially_copyable_v<T>);
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
};

// Calls function, which must be the entry point of this signature, with the arguments' bytes
// (one slot per parameter, in order) and writes the result's bytes, as returned, to result (left
// alone for a void result). A NativeBool result is written as its one raw byte.
using EntryInvoker = void (*)(NhFunction function, const ValueSlot* arguments, ValueSlot* result);

struct EntrySignature {
    const ValueType* result = nullptr;
    std::span<const ValueType* const> parameters;
    EntryInvoker invoke = nullptr;
};

namespace detail {

template <class Signature>
struct SignatureOf;

template <class R, class... Args>
struct SignatureOf<R(Args...)> {
    using Function = R (*)(Args...) noexcept;

    static void invoke(NhFunction function, const ValueSlot* arguments, ValueSlot* result) {
        const auto typed = reinterpret_cast<Function>(function);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            if constexpr (std::is_void_v<R>)
                typed(arguments[I].template as<Args>()...);
            else
                *result = ValueSlot::of(typed(arguments[I].template as<Args>()...));
        }(std::index_sequence_for<Args...>{});
    }

    static constexpr std::array<const ValueType*, sizeof...(Args)> parameters{&valueTypeOf<Args>...};
    static constexpr EntrySignature value{&valueTypeOf<R>, parameters, &invoke};
};

template <auto Method>
struct MethodSignature;
template <class Impl, class R, class... Args, R (Impl::*Method)(Args...)>
struct MethodSignature<Method> : SignatureOf<R(Args...)> {};

} // namespace detail

// The descriptor of the entry point made from an Implement member function.
template <auto Method>
inline constexpr const EntrySignature* entrySignature = &detail::MethodSignature<Method>::value;

// The descriptor of a function type written out, such as a native callback's.
template <class Signature>
inline constexpr const EntrySignature* signatureOf = &detail::SignatureOf<Signature>::value;

// Every entry point registered since start (or since the last clear), in registration order: its
// full registered name, the function registered and its descriptor. A name registered again keeps
// its place and takes the newer function.
struct RegisteredEntry {
    std::string name;
    NhFunction function = nullptr;
    const EntrySignature* signature = nullptr;
};
std::span<const RegisteredEntry> registeredEntries();
// The entry registered under that full name, or null.
const RegisteredEntry* findRegisteredEntry(std::string_view name);
// For tests: forgets the index (the process-start state).
void clearRegisteredEntries();

} // namespace InterfaceRegister
