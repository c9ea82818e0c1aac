#pragma once

// Change-notifying setters: store a value into a field and tell the owner only when the value
// really differs, so a property write that changes nothing triggers no rebuild.
//
//   ModifyValueTo(value, onModified, target)  value types, exact equality (ValueEquality)
//   ModifyClassTo(value, onModified, target)  reference types (pointers, handles, texts), the
//                                             type's own == (the same object; the same characters)
//   SetValueTo / SetClassTo                   the same tests; store and return whether they stored
//
// The test comes first; only on a difference is the target written, and `onModified` runs after
// the write, so it sees the new value. For reference types null is a value like any other: a
// null over a non-null target is a change (the field is cleared), a null over a null is none.

#include "platform/engine/math.h"

#include <cmath>
#include <concepts>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace SystemUtility {

// Exact equality of value types: floats are equal when the numbers are (+0 equals -0) or when
// both are NaN; vectors, colours, rectangles and quaternions compare their components so. Other
// types use their own ==; specialise this for a structure whose == is not exact.
template <typename T>
struct ValueEquality {
    static constexpr bool equal(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (a != a && b != b);
        else
            return a == b;
    }
};

namespace detail {

constexpr bool sameFloat(float a, float b) { return ValueEquality<float>::equal(a, b); }

} // namespace detail

template <>
struct ValueEquality<engine::Vector2> {
    static constexpr bool equal(engine::Vector2 a, engine::Vector2 b) {
        return detail::sameFloat(a.x, b.x) && detail::sameFloat(a.y, b.y);
    }
};
template <>
struct ValueEquality<engine::Vector3> {
    static constexpr bool equal(engine::Vector3 a, engine::Vector3 b) {
        return detail::sameFloat(a.x, b.x) && detail::sameFloat(a.y, b.y) && detail::sameFloat(a.z, b.z);
    }
};
template <>
struct ValueEquality<engine::Vector4> {
    static constexpr bool equal(engine::Vector4 a, engine::Vector4 b) {
        return detail::sameFloat(a.x, b.x) && detail::sameFloat(a.y, b.y) && detail::sameFloat(a.z, b.z) &&
            detail::sameFloat(a.w, b.w);
    }
};
template <>
struct ValueEquality<engine::Quaternion> {
    static constexpr bool equal(engine::Quaternion a, engine::Quaternion b) {
        return detail::sameFloat(a.x, b.x) && detail::sameFloat(a.y, b.y) && detail::sameFloat(a.z, b.z) &&
            detail::sameFloat(a.w, b.w);
    }
};
template <>
struct ValueEquality<engine::Color> {
    static constexpr bool equal(engine::Color a, engine::Color b) {
        return detail::sameFloat(a.r, b.r) && detail::sameFloat(a.g, b.g) && detail::sameFloat(a.b, b.b) &&
            detail::sameFloat(a.a, b.a);
    }
};
template <>
struct ValueEquality<engine::Rect> {
    static constexpr bool equal(const engine::Rect& a, const engine::Rect& b) {
        return detail::sameFloat(a.x, b.x) && detail::sameFloat(a.y, b.y) && detail::sameFloat(a.width, b.width) &&
            detail::sameFloat(a.height, b.height);
    }
};

namespace detail {

template <typename F>
void requireAction(const F& onModified) {
    if constexpr (std::is_constructible_v<bool, const F&>) {
        if (!static_cast<bool>(onModified))
            throw std::invalid_argument("onModified is required");
    }
}

} // namespace detail

// Stores `value` and returns true when it differs from `target` exactly; else returns false.
template <typename T>
bool SetValueTo(std::type_identity_t<T> value, T& target) {
    if (ValueEquality<T>::equal(value, target))
        return false;
    target = std::move(value);
    return true;
}

// Stores `value` and calls `onModified` once when it differs from `target` exactly.
template <typename T, typename F>
void ModifyValueTo(std::type_identity_t<T> value, F&& onModified, T& target) {
    detail::requireAction(onModified);
    if (SetValueTo<T>(std::move(value), target))
        onModified();
}

// Stores `value` and returns true when it differs from `target` under the type's == (null equals
// only null); else returns false.
template <typename T>
bool SetClassTo(std::type_identity_t<T> value, T& target) {
    if (value == target)
        return false;
    target = std::move(value);
    return true;
}

// Stores `value` and calls `onModified` once when it differs from `target` under the type's ==.
template <typename T, typename F>
void ModifyClassTo(std::type_identity_t<T> value, F&& onModified, T& target) {
    detail::requireAction(onModified);
    if (SetClassTo<T>(std::move(value), target))
        onModified();
}

} // namespace SystemUtility
