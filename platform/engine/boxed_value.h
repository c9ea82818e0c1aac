#pragma once

// engine::BoxedValue: one value of any kind that crosses the reflection layer (member reads and
// writes, dynamic calls, fixed arguments of value links), with its run-time type.
//
// Kinds: null, bool, 32- and 64-bit signed integers, unsigned 32-bit integers, float, double, text,
// a list of texts, the maths types (Vector2/3/4, Quaternion, Color, Color32, Rect, Matrix4x4), a
// value of a registered enum (with its type), a reference to an engine object, and a record: a value
// of a registered plain struct or a list of them (record.h). A null box is
// "none": it has no type; text is a reference type, so a null box stands for null text too.
//
// Unboxing is checked: BoxedValue::as<T>() returns the value when the box holds exactly T (an
// object reference: T* of the object's class, a base or an implemented interface) and throws
// InvalidCastError otherwise; numbers are never converted. tryAs<T>() answers empty instead.
//
// Equality (operator==) is the rule of the value synchronizer: the same object, or equal by value.
// Floating-point components compare as exact numbers, except that NaN equals NaN, so a NaN value
// read twice counts as unchanged.
//
// Enums: declare in a header with ENGINE_DECLARE_ENUM(Enum) (global scope) and define in one .cpp:
//     ENGINE_DEFINE_ENUM(Config::WidgetEventType, "Config.WidgetEventType",
//                        {{"ButtonClick", 1}, {"ToggleValueChange", 2}})

#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/type.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A value read as a type it does not have.
class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using StringList = std::vector<std::string>;

// The descriptors of the built-in kinds ("System.Int32", "engine.Vector3", ...).
#define ENGINE_BUILTIN_TYPE(T)                                                                                       \
    template <>                                                                                                      \
    struct TypeOf<T> {                                                                                               \
        static const Type& get();                                                                                    \
    };
ENGINE_BUILTIN_TYPE(void)
ENGINE_BUILTIN_TYPE(bool)
ENGINE_BUILTIN_TYPE(int32_t)
ENGINE_BUILTIN_TYPE(int64_t)
ENGINE_BUILTIN_TYPE(uint32_t)
ENGINE_BUILTIN_TYPE(float)
ENGINE_BUILTIN_TYPE(double)
ENGINE_BUILTIN_TYPE(std::string)
ENGINE_BUILTIN_TYPE(StringList)
ENGINE_BUILTIN_TYPE(Vector2)
ENGINE_BUILTIN_TYPE(Vector3)
ENGINE_BUILTIN_TYPE(Vector4)
ENGINE_BUILTIN_TYPE(Quaternion)
ENGINE_BUILTIN_TYPE(Color)
ENGINE_BUILTIN_TYPE(Color32)
ENGINE_BUILTIN_TYPE(Rect)
ENGINE_BUILTIN_TYPE(Matrix4x4)
#undef ENGINE_BUILTIN_TYPE
// Nullable text has the type of text.
template <>
struct TypeOf<std::optional<std::string>> : TypeOf<std::string> {};
template <class T>
struct TypeOf<WeakRef<T>> : TypeOf<T> {};

// The names of an enum's values, attached to its descriptor.
class EnumNames : public TypeExtension {
public:
    std::vector<std::pair<std::string, int64_t>> values; // in declaration order
    // The name of a value; empty when the value has no name.
    std::string_view nameOf(int64_t value) const;
};

struct EnumValue {
    const Type* type = nullptr;
    int64_t value = 0;
};

class BoxedValue;

// A record: the record type and its field values in the type's field order; or a list of records:
// the list type and the boxed items. Shared and never changed once boxed.
struct RecordValue {
    const Type* type = nullptr;
    std::shared_ptr<const std::vector<BoxedValue>> values;
};

class BoxedValue {
public:
    enum class Kind {
        Null, Bool, Int32, Int64, UInt32, Float, Double, String, StringList,
        Vector2, Vector3, Vector4, Quaternion, Color, Color32, Rect, Matrix4x4, Enum, Object, Record
    };

    // Construction.
    BoxedValue() = default;
    BoxedValue(std::nullptr_t) {}
    BoxedValue(bool v) : m_value(v) {}
    BoxedValue(int32_t v) : m_value(v) {}
    BoxedValue(int64_t v) : m_value(v) {}
    BoxedValue(uint32_t v) : m_value(v) {}
    BoxedValue(float v) : m_value(v) {}
    BoxedValue(double v) : m_value(v) {}
    BoxedValue(std::string v) : m_value(std::move(v)) {}
    BoxedValue(const char* v); // null gives a null box
    BoxedValue(std::optional<std::string> v);
    BoxedValue(engine::StringList v) : m_value(std::move(v)) {}
    BoxedValue(engine::Vector2 v) : m_value(v) {}
    BoxedValue(engine::Vector3 v) : m_value(v) {}
    BoxedValue(engine::Vector4 v) : m_value(v) {}
    BoxedValue(engine::Quaternion v) : m_value(v) {}
    BoxedValue(engine::Color v) : m_value(v) {}
    BoxedValue(engine::Color32 v) : m_value(v) {}
    BoxedValue(engine::Rect v) : m_value(v) {}
    BoxedValue(const engine::Matrix4x4& v) : m_value(v) {}
    // An engine object reference; null gives a null box. The box keeps the object's class, also
    // once the object is destroyed (object() then reads null).
    BoxedValue(const engine::Object* object);
    template <class E>
        requires std::is_enum_v<E>
    BoxedValue(E value) : m_value(EnumValue{&typeOf<E>(), static_cast<int64_t>(value)}) {}
    static BoxedValue fromEnum(const Type& enumType, int64_t value);
    // A record of a registered record type (its field values in field order) or a list of records
    // of a registered list type (its items); record.h checks the values against the type.
    static BoxedValue fromRecord(const Type& recordType, std::vector<BoxedValue> values);

    // What it holds.
    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    // The run-time type; null for a null box. An object reference answers the object's class.
    const Type* type() const;
    // The object of an object reference (null when destroyed or not an object reference).
    Object* object() const;
    // The number of an enum value (InvalidCastError for any other kind).
    int64_t enumValue() const;
    // The field values of a record, the items of a list of records (InvalidCastError for any other
    // kind).
    const std::vector<BoxedValue>& recordValues() const;

    // Checked unboxing (see the header comment).
    template <class T>
    T as() const;
    template <class T>
    std::optional<T> tryAs() const;
    template <class T>
    bool is() const;

    // Same object, or equal by value.
    friend bool operator==(const BoxedValue& a, const BoxedValue& b);
    // A short readable form for messages: "42", "\"text\"", "Node 'Root'", "null".
    std::string toString() const;

private:
    struct ObjectRef {
        WeakRef<Object> ref;
        const Type* type = nullptr;
        int32_t instanceId = 0;
    };
    template <class T>
    friend struct BoxTraits;
    [[noreturn]] void throwCast(const Type& wanted) const;

    std::variant<std::monostate, bool, int32_t, int64_t, uint32_t, float, double, std::string, engine::StringList,
                 engine::Vector2, engine::Vector3, engine::Vector4, engine::Quaternion, engine::Color, engine::Color32,
                 engine::Rect, engine::Matrix4x4, EnumValue, ObjectRef, RecordValue>
        m_value;
};

// How a C++ type is boxed and unboxed; the reflection registry reads member signatures through it.
// Defined for the built-in kinds, nullable text, registered enums and pointers or weak references
// to engine objects and interfaces. Boxable<T> tells whether a type has it.
template <class T>
struct BoxTraits {
    static constexpr bool kDefined = false;
};

template <class T>
concept Boxable = BoxTraits<std::remove_cvref_t<T>>::kDefined;

namespace detail {
template <class T>
concept PlainKind = std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                    std::is_same_v<T, uint32_t> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                    std::is_same_v<T, std::string> || std::is_same_v<T, StringList> ||
                    std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
                    std::is_same_v<T, Quaternion> || std::is_same_v<T, Color> || std::is_same_v<T, Color32> ||
                    std::is_same_v<T, Rect> || std::is_same_v<T, Matrix4x4>;
template <class T>
concept ObjectLike = requires { T::staticType(); } && std::is_class_v<T>;
} // namespace detail

template <detail::PlainKind T>
struct BoxTraits<T> {
    static constexpr bool kDefined = true;
    static bool accepts(const BoxedValue& box) { return std::holds_alternative<T>(box.m_value); }
    static T unbox(const BoxedValue& box) {
        if (const T* v = std::get_if<T>(&box.m_value))
            return *v;
        box.throwCast(typeOf<T>());
    }
    static BoxedValue box(T value) { return BoxedValue(std::move(value)); }
};

template <>
struct BoxTraits<std::optional<std::string>> {
    static constexpr bool kDefined = true;
    static bool accepts(const BoxedValue& box) { return box.isNull() || BoxTraits<std::string>::accepts(box); }
    static std::optional<std::string> unbox(const BoxedValue& box) {
        if (box.isNull())
            return std::nullopt;
        return BoxTraits<std::string>::unbox(box);
    }
    static BoxedValue box(std::optional<std::string> value) { return BoxedValue(std::move(value)); }
};

template <class E>
    requires std::is_enum_v<E>
struct BoxTraits<E> {
    static constexpr bool kDefined = true;
    static bool accepts(const BoxedValue& box) {
        const EnumValue* v = std::get_if<EnumValue>(&box.m_value);
        return v != nullptr && v->type == &typeOf<E>();
    }
    static E unbox(const BoxedValue& box) {
        if (!accepts(box))
            box.throwCast(typeOf<E>());
        return static_cast<E>(std::get<EnumValue>(box.m_value).value);
    }
    static BoxedValue box(E value) { return BoxedValue(value); }
};

// T* to an engine object class or an interface: a null box reads as null; a destroyed object reads
// as null too (using it is the callee's failure, as with any stale reference).
template <detail::ObjectLike T>
struct BoxTraits<T*> {
    static constexpr bool kDefined = true;
    static bool accepts(const BoxedValue& box) {
        if (box.isNull())
            return true;
        const auto* ref = std::get_if<BoxedValue::ObjectRef>(&box.m_value);
        return ref != nullptr && typeOf<T>().isAssignableFrom(*ref->type);
    }
    static T* unbox(const BoxedValue& box) {
        if (!accepts(box))
            box.throwCast(typeOf<T>());
        Object* object = box.object();
        if (object == nullptr)
            return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(object);
        else {
            auto* cast = dynamic_cast<T*>(object);
            if (cast == nullptr)
                box.throwCast(typeOf<T>());
            return cast;
        }
    }
    static BoxedValue box(const T* value) {
        if constexpr (std::is_base_of_v<Object, T>)
            return BoxedValue(static_cast<const Object*>(value));
        else
            return BoxedValue(dynamic_cast<const Object*>(value));
    }
};

template <detail::ObjectLike T>
struct BoxTraits<WeakRef<T>> {
    static constexpr bool kDefined = true;
    static bool accepts(const BoxedValue& box) { return BoxTraits<T*>::accepts(box); }
    static WeakRef<T> unbox(const BoxedValue& box) { return WeakRef<T>(BoxTraits<T*>::unbox(box)); }
    static BoxedValue box(const WeakRef<T>& value) { return BoxTraits<T*>::box(value.get()); }
};

// Boxing and unboxing by C++ type (references and const are looked through).
template <Boxable T>
BoxedValue box(T&& value) {
    return BoxTraits<std::remove_cvref_t<T>>::box(std::forward<T>(value));
}

template <class T>
T BoxedValue::as() const {
    static_assert(Boxable<T>, "no boxing is defined for this type");
    return BoxTraits<T>::unbox(*this);
}
template <class T>
std::optional<T> BoxedValue::tryAs() const {
    if (!BoxTraits<T>::accepts(*this))
        return std::nullopt;
    return BoxTraits<T>::unbox(*this);
}
template <class T>
bool BoxedValue::is() const {
    return BoxTraits<T>::accepts(*this);
}

namespace detail {
const Type& defineEnumType(TypeSpec spec, std::vector<std::pair<std::string, int64_t>> values);
}

} // namespace engine

#define ENGINE_DECLARE_ENUM(EnumClass)                                                                                    \
    template <>                                                                                                      \
    struct engine::TypeOf<EnumClass> {                                                                                    \
        static const ::engine::Type& get();                                                                          \
    };

#define ENGINE_DEFINE_ENUM(EnumClass, FullName, ...)                                                                      \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"")                \
    const ::engine::Type& engine::TypeOf<EnumClass>::get() {                                                              \
        static const ::engine::Type& s_type = ::engine::detail::defineEnumType(                                      \
            ::engine::TypeSpec{.fullName = FullName, .flags = ::engine::TypeFlags::Enum | ::engine::TypeFlags::ValueType}, \
            __VA_ARGS__);                                                                                            \
        return s_type;                                                                                               \
    }                                                                                                                \
    _Pragma("GCC diagnostic pop")                                                                                    \
    namespace {                                                                                                      \
    [[maybe_unused]] const ::engine::Type& ENGINE_TYPE_CAT(s_engineEnumRegistration_, __LINE__) =                    \
        ::engine::TypeOf<EnumClass>::get();                                                                               \
    }
