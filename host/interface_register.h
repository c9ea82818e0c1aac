#pragma once

// The boundary value types as the host sees them. Each has exactly the layout of its counterpart
// in host/native_abi.h (checked below), so an entry point can take and return them by value
// where the native module passes the C shapes.
//
// Index: NativeBool; StrZeroTrmt and StrBuff; ArrayPtr and ArrayBuff; FloatPoint2D and
// FloatVector3D; TypeFetcher and TypeRef; short type names; layout checks.

#include "host/native_abi.h"
#include "platform/engine/vector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace InterfaceRegister {

// A boolean as it crosses the boundary: one byte that reads as true when it is not 0. Never
// receive a boolean as C++ bool (a byte other than 0 or 1 in a bool is undefined behaviour);
// made from a bool it holds exactly 0 or 1.
struct NativeBool {
    uint8_t value = 0;

    constexpr NativeBool() = default;
    constexpr NativeBool(bool b) : value(b ? 1 : 0) {}
    static constexpr NativeBool fromByte(uint8_t raw) {
        NativeBool b;
        b.value = raw;
        return b;
    }
    constexpr operator bool() const { return value != 0; }
};

// A zero-terminated UTF-8 text; a null pointer is a null text, a pointer to a 0 byte the empty
// text. The host reads it during the call only.
struct StrZeroTrmt {
    const char* ptr = nullptr;

    static const StrZeroTrmt Zero;

    constexpr bool isNull() const { return ptr == nullptr; }
    // The text up to the first 0 byte, invalid UTF-8 replaced; nothing for a null pointer.
    std::optional<std::string> toString() const;
};
inline constexpr StrZeroTrmt StrZeroTrmt::Zero{};

// A counted byte buffer: text, raw bytes or a list of texts each ended by a 0 byte. Host-made
// buffers carry one more 0 byte that len does not count; Zero (length 0, null pointer) is the
// result of every failed or empty host buffer.
struct StrBuff {
    int32_t len = 0;
    const char* ptr = nullptr;

    static const StrBuff Zero;

    constexpr bool isZero() const { return len == 0 && ptr == nullptr; }
    // The text form: the bytes up to the first 0 byte and never more than len, invalid UTF-8
    // replaced; nothing when len is 0 or less or the pointer is null. Never fails.
    std::optional<std::string> toString() const;
};
inline constexpr StrBuff StrBuff::Zero{};

// count records of one type one after another at ptr.
struct ArrayPtr {
    int32_t count = 0;
    const void* ptr = nullptr;

    static const ArrayPtr Zero;
};
inline constexpr ArrayPtr ArrayPtr::Zero{};

// A counted array of T records; on the wire it is its ArrayPtr. ToArray copies the records out:
// count 0 gives an empty array, a negative count fails with "Array Buff count less than 0!", and a
// positive count with a null pointer fails instead of reading address 0.
template <class T>
struct ArrayBuff {
    ArrayPtr buff;

    static const ArrayBuff Zero;

    constexpr int32_t count() const { return buff.count; }
    constexpr const void* ptr() const { return buff.ptr; }
    std::vector<T> ToArray() const;
};
template <class T>
inline constexpr ArrayBuff<T> ArrayBuff<T>::Zero{};

struct FloatPoint2D {
    float x = 0.0f;
    float y = 0.0f;

    static constexpr FloatPoint2D from(engine::Vector2 v) { return {v.x, v.y}; }
    constexpr engine::Vector2 toVector2() const { return {x, y}; }
    // "(x,y)", each float in its shortest round-trip form.
    std::string toString() const;
};

struct FloatVector3D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr FloatVector3D from(engine::Vector3 v) { return {v.x, v.y, v.z}; }
    constexpr engine::Vector3 toVector3() const { return {x, y, z}; }
    // "(x,y,z)".
    std::string toString() const;
};

// Short type names, as the text forms of optional inputs and output slots print them.
template <class T>
struct ShortTypeName; // No name: not a boundary type.
#define NH_SHORT_TYPE_NAME(type, text)                                                                       \
    template <>                                                                                              \
    struct ShortTypeName<type> {                                                                             \
        static std::string get() { return text; }                                                            \
    }
NH_SHORT_TYPE_NAME(float, "Single");
NH_SHORT_TYPE_NAME(double, "Double");
NH_SHORT_TYPE_NAME(int16_t, "Int16");
NH_SHORT_TYPE_NAME(int32_t, "Int32");
NH_SHORT_TYPE_NAME(int64_t, "Int64");
NH_SHORT_TYPE_NAME(uint32_t, "UInt32");
NH_SHORT_TYPE_NAME(NativeBool, "Boolean");
NH_SHORT_TYPE_NAME(StrZeroTrmt, "StrZeroTrmt");
NH_SHORT_TYPE_NAME(StrBuff, "StrBuff");
NH_SHORT_TYPE_NAME(FloatPoint2D, "FloatPoint2D");
NH_SHORT_TYPE_NAME(FloatVector3D, "FloatVector3D");
#undef NH_SHORT_TYPE_NAME
template <class T>
struct ShortTypeName<ArrayBuff<T>> {
    static std::string get() { return "ArrayBuff<" + ShortTypeName<T>::get() + ">"; }
};
template <class T>
struct TypeFetcher;
template <class T>
struct TypeRef;
template <class T>
struct ShortTypeName<TypeFetcher<T>> {
    static std::string get() { return "TypeFetcher<" + ShortTypeName<T>::get() + ">"; }
};
template <class T>
struct ShortTypeName<TypeRef<T>> {
    static std::string get() { return "TypeRef<" + ShortTypeName<T>::get() + ">"; }
};

namespace detail {
std::string pointerText(const void* ptr);
// Throws for a negative count ("Array Buff count less than 0!") and for a positive count with a
// null pointer.
void checkArray(const ArrayPtr& buff);
} // namespace detail

// An optional input: a pointer to one T, or null when the value is not given.
template <class T>
struct TypeFetcher {
    const T* ptr = nullptr;

    static const TypeFetcher Zero;

    constexpr bool isNull() const { return ptr == nullptr; }
    // "TypeFetcher<Int32>(140737488346112)": the short name of T and the pointer in decimal.
    std::string toString() const { return "TypeFetcher<" + ShortTypeName<T>::get() + ">(" + detail::pointerText(ptr) + ")"; }
};
template <class T>
inline constexpr TypeFetcher<T> TypeFetcher<T>::Zero{};

// An output slot: a pointer to one T that the host writes when the call succeeds, or null when
// the value is not wanted.
template <class T>
struct TypeRef {
    T* ptr = nullptr;

    static const TypeRef Zero;

    constexpr bool isNull() const { return ptr == nullptr; }
    // "TypeRef<Single>(140737488346112)".
    std::string toString() const { return "TypeRef<" + ShortTypeName<T>::get() + ">(" + detail::pointerText(ptr) + ")"; }
};
template <class T>
inline constexpr TypeRef<T> TypeRef<T>::Zero{};

// Layout checks: each type matches its C shape.
#define NH_SAME_LAYOUT(cxx, c)                                                                               \
    static_assert(sizeof(cxx) == sizeof(c) && alignof(cxx) == alignof(c), #cxx " must match " #c);          \
    static_assert(std::is_trivially_copyable_v<cxx> && std::is_standard_layout_v<cxx>, #cxx " must be plain")
NH_SAME_LAYOUT(NativeBool, NhBool);
NH_SAME_LAYOUT(StrZeroTrmt, NhStrZeroTrmt);
NH_SAME_LAYOUT(StrBuff, NhStrBuff);
NH_SAME_LAYOUT(ArrayPtr, NhArrayPtr);
NH_SAME_LAYOUT(ArrayBuff<StrZeroTrmt>, NhArrayPtr);
NH_SAME_LAYOUT(FloatPoint2D, NhFloatPoint2D);
NH_SAME_LAYOUT(FloatVector3D, NhFloatVector3D);
NH_SAME_LAYOUT(TypeFetcher<int32_t>, NhTypeFetcher);
NH_SAME_LAYOUT(TypeRef<int32_t>, NhTypeRef);
#undef NH_SAME_LAYOUT
static_assert(offsetof(StrBuff, len) == offsetof(NhStrBuff, len) && offsetof(StrBuff, ptr) == offsetof(NhStrBuff, ptr));
static_assert(offsetof(ArrayPtr, count) == offsetof(NhArrayPtr, count) &&
              offsetof(ArrayPtr, ptr) == offsetof(NhArrayPtr, ptr));
static_assert(offsetof(FloatVector3D, z) == offsetof(NhFloatVector3D, z));

template <class T>
std::vector<T> ArrayBuff<T>::ToArray() const {
    static_assert(std::is_trivially_copyable_v<T>, "array records are copied by their bytes");
    detail::checkArray(buff);
    std::vector<T> out(static_cast<size_t>(buff.count));
    if (!out.empty())
        std::memcpy(out.data(), buff.ptr, out.size() * sizeof(T));
    return out;
}

} // namespace InterfaceRegister
