/*
 * Writes boundary values as readable text through PrintTo overloads, which GoogleTest finds by
 * argument-dependent lookup. Each overload therefore sits in the namespace of its type, and both
 * buffer types share printBuffer.
 */
#pragma once

// GoogleTest printers for the boundary types, so a failed expectation shows both sides' values.

#include "host/interface_register.h"
#include "host/native_abi.h"

#include <ostream>

namespace nh::test::detail {
inline void printBuffer(int32_t len, const char* ptr, std::ostream* os) {
    // Null is told apart from bytes that give no text: length 0 with a null pointer prints
    // StrBuff{len 0, null}.
    const std::optional<std::string> text = InterfaceRegister::StrBuff{len, ptr}.toString();
    *os << "StrBuff{len " << len << ", " << (ptr == nullptr ? "null" : text ? "\"" + *text + "\"" : "no text") << "}";
}
} // namespace nh::test::detail

namespace InterfaceRegister {
inline void PrintTo(const StrBuff& buff, std::ostream* os) { nh::test::detail::printBuffer(buff.len, buff.ptr, os); }
// Non-null text that toString cannot convert prints as empty quotes.
inline void PrintTo(const StrZeroTrmt& text, std::ostream* os) {
    *os << (text.ptr == nullptr ? std::string("StrZeroTrmt{null}") : "StrZeroTrmt{\"" + text.toString().value_or("") + "\"}");
}
inline void PrintTo(NativeBool flag, std::ostream* os) { *os << "NativeBool{" << int(flag.value) << "}"; }
inline void PrintTo(const FloatPoint2D& point, std::ostream* os) { *os << point.toString(); }
inline void PrintTo(const FloatVector3D& vector, std::ostream* os) { *os << vector.toString(); }
} // namespace InterfaceRegister

inline void PrintTo(const NhStrBuff& buff, std::ostream* os) { nh::test::detail::printBuffer(buff.len, buff.ptr, os); }
