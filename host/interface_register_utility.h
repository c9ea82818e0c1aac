#pragma once

// Readers and writers of the boundary value types.
//
// Readers copy what they need out of the native module's memory during the call; they never read
// past a counted buffer's length, and they tell a null text (nothing) from an empty one. Text is
// decoded as UTF-8 with every ill-formed sequence replaced by U+FFFD, so what the host keeps is
// always valid UTF-8.
//
// Writers put what the host hands out into per-update buffers (host/frame_cache.h) through the
// host configuration; a failed allocation gives StrBuff::Zero (or a null pointer), never a failure.

#include "host/base_config.h"
#include "host/interface_register.h"
#include "platform/engine/color.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace InterfaceRegisterUtility {

using InterfaceRegister::ArrayBuff;
using InterfaceRegister::NativeBool;
using InterfaceRegister::StrBuff;
using InterfaceRegister::StrZeroTrmt;
using InterfaceRegister::TypeFetcher;
using InterfaceRegister::TypeRef;

// Readers.

// Null pointer, or its first byte is 0.
bool isEmpty(StrZeroTrmt o);
// The bytes up to the first 0 byte as UTF-8; nothing for a null pointer.
std::optional<std::string> ToString(StrZeroTrmt o);
// The same text without a copy where it can be: a view of the native bytes when they are
// well-formed UTF-8 (valid for the call), else of its own decoded copy, which it owns and carries
// along when copied or moved, so no view of a decoded text outlives the text. It converts to the
// optional view the host's routines take; clang warns when such a view is kept past a temporary.
class NativeText {
public:
    NativeText() = default; // nothing, as for a null pointer
    explicit NativeText(StrZeroTrmt o);
    NativeText(const NativeText& other) { *this = other; }
    NativeText(NativeText&& other) noexcept { *this = std::move(other); }
    NativeText& operator=(const NativeText& other);
    NativeText& operator=(NativeText&& other) noexcept;

    bool has_value() const { return m_view.has_value(); }
    explicit operator bool() const { return m_view.has_value(); }
    std::string_view operator*() const [[clang::lifetimebound]] { return *m_view; }
    const std::string_view* operator->() const [[clang::lifetimebound]] { return &*m_view; }
    std::string_view value_or(std::string_view fallback) const [[clang::lifetimebound]] {
        return m_view.value_or(fallback);
    }
    const std::optional<std::string_view>& view() const [[clang::lifetimebound]] { return m_view; }
    operator std::optional<std::string_view>() const [[clang::lifetimebound]] { return m_view; }
    // A copy of the text, nothing for none.
    std::optional<std::string> owned() const { return m_view ? std::optional<std::string>(*m_view) : std::nullopt; }

private:
    std::optional<std::string_view> m_view;
    std::string m_decoded;
    bool m_viewsDecoded = false;
};
inline NativeText ToText(StrZeroTrmt o) { return NativeText(o); }
// The text of a buffer: the bytes up to the first 0 byte, never more than len; nothing when len is
// 0 or the pointer is null. A negative len fails.
std::optional<std::string> ToString(StrBuff o);
// A list of texts each ended by a 0 byte, split within len bytes: two 0 bytes in a row give an
// empty text, a last text without its 0 byte still counts. A null pointer gives nothing (not an
// empty list); a negative len fails.
std::optional<std::vector<std::string>> ToZeroTrmtList(StrBuff o);
// Exactly len bytes; nothing for a null pointer. A negative len fails.
std::optional<std::vector<uint8_t>> ToBuffer(StrBuff o);
// ptr when len > 0, else the null pointer.
StrZeroTrmt toPtr(StrBuff o);
// Wraps an address without copying (texts that native callbacks return).
inline StrZeroTrmt asStrZeroTrmt(const void* o) { return {static_cast<const char*>(o)}; }

namespace detail {
// The boundary's generic types, which are read through their records (ArrayBuff as its ArrayPtr).
template <class T>
inline constexpr bool isGenericRecord = false;
template <class T>
inline constexpr bool isGenericRecord<ArrayBuff<T>> = true;
template <class T>
inline constexpr bool isGenericRecord<TypeFetcher<T>> = true;
template <class T>
inline constexpr bool isGenericRecord<TypeRef<T>> = true;
[[noreturn]] void throwGenericRead(const std::string& typeName);
} // namespace detail

// The value behind an optional input, copied by its bytes; nothing for a null pointer. A
// NativeBool reads one byte, true when it is not 0. A generic T (ArrayBuff, TypeFetcher, TypeRef)
// fails with "InterfaceRegisterUtility.readPtr: structure {0} can not be generic!"; an array input
// is read through the converting form below.
template <class T>
std::optional<T> readPtr(TypeFetcher<T> o) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain boundary records can be read");
    if (o.ptr == nullptr)
        return std::nullopt;
    if constexpr (detail::isGenericRecord<T>)
        detail::throwGenericRead(InterfaceRegister::ShortTypeName<T>::get());
    T value;
    std::memcpy(&value, o.ptr, sizeof(T));
    return value;
}
// Reads a record U behind the pointer and returns f of it; nothing for a null pointer.
template <class U, class F>
auto readPtr(TypeFetcher<U> o, F&& f) -> std::optional<decltype(f(std::declval<U>()))> {
    std::optional<U> record = readPtr(o);
    if (!record)
        return std::nullopt;
    return f(*record);
}

// count records copied out; count 0 gives an empty array. A negative count fails with "Array Buff
// count less than 0!", a positive count with a null pointer fails too.
template <class T>
std::vector<T> ToArray(const ArrayBuff<T>& o) {
    return o.ToArray();
}

// A packed 0xRRGGBBAA argument as an engine colour.
inline engine::Color colorOf(uint32_t color32) { return engine::Color32::fromPacked(color32).toColor(); }

// Writers.

// Copies the value's bytes to the slot; nothing for a null slot. A NativeBool is written as
// exactly 0 or 1.
template <class T>
void writePtr(TypeRef<T> o, const std::type_identity_t<T>& value) {
    static_assert(std::is_trivially_copyable_v<T>, "only plain boundary records can be written");
    if (o.ptr == nullptr)
        return;
    if constexpr (std::is_same_v<T, NativeBool>) {
        const uint8_t byte = value ? 1 : 0;
        std::memcpy(o.ptr, &byte, 1);
    } else {
        std::memcpy(o.ptr, &value, sizeof(T));
    }
}

// The bytes in a new host buffer of length + 1 with a closing 0 byte; StrBuff::Zero for no bytes
// or a failed allocation. More bytes than a 32-bit length can count fail.
StrBuff mallocFromBuff(std::span<const uint8_t> buff);
// The text's UTF-8 bytes in a host buffer; a null or empty text gives StrBuff::Zero.
inline StrBuff mallocBuff(std::string_view o) {
    return mallocFromBuff({reinterpret_cast<const uint8_t*>(o.data()), o.size()});
}
StrBuff mallocBuff(const char* o);
// The texts, each followed by a 0 byte, in one host buffer (len counts those 0 bytes; one more 0
// byte follows). A list that gives no bytes at all gives StrBuff::Zero.
StrBuff mallocZeroTrmtBuff(std::span<const std::string_view> o);
StrBuff mallocZeroTrmtBuff(std::span<const std::string> o);
// The address of a host buffer holding the text with its closing 0 byte; the null pointer for a
// null or empty text.
StrZeroTrmt mallocPtr(std::string_view o);

namespace detail {
// UTF-8 with every ill-formed subsequence replaced by U+FFFD (one per maximal subpart).
std::string decodeUtf8(std::string_view bytes);
bool isWellFormedUtf8(std::string_view bytes);
} // namespace detail

} // namespace InterfaceRegisterUtility
