/*
 * Gives the boundary types their text forms and the check that guards array copies. Text decoding
 * is left to InterfaceRegisterUtility.
 */
#include "host/interface_register.h"

#include "host/interface_register_utility.h"

#include <fmt/format.h>

#include <stdexcept>

namespace InterfaceRegister {

std::optional<std::string> StrZeroTrmt::toString() const { return InterfaceRegisterUtility::ToString(*this); }

// Filters out a negative length first, because the utility's ToString throws for it.
std::optional<std::string> StrBuff::toString() const {
    if (len <= 0 || ptr == nullptr)
        return std::nullopt;
    return InterfaceRegisterUtility::ToString(*this);
}

std::string FloatPoint2D::toString() const { return fmt::format("({0},{1})", x, y); }
std::string FloatVector3D::toString() const { return fmt::format("({0},{1},{2})", x, y, z); }

namespace detail {

// The cast makes the address print in decimal; fmt prints a pointer in hexadecimal.
std::string pointerText(const void* ptr) { return fmt::format("{0}", reinterpret_cast<uintptr_t>(ptr)); }

// Count 0 passes even with a null pointer; count 3 with null throws.
void checkArray(const ArrayPtr& buff) {
    if (buff.count < 0)
        throw std::runtime_error("Array Buff count less than 0!");
    if (buff.count > 0 && buff.ptr == nullptr)
        throw std::runtime_error(fmt::format("Array Buff pointer is null for {0} records!", buff.count));
}

} // namespace detail

} // namespace InterfaceRegister
