/*
 * Defines the runtime types of the built-in values and implements a box that holds one such value,
 * an enum value, a record, a weak object reference, or nothing. type(), equality and toString()
 * visit the stored alternative and pick their branch at compile time, so a new alternative must
 * fit the last branch of each or get its own. Enum names are kept as an extension on the enum's
 * Type, written by defineEnumType and read back by toString(). Reading a box as an enum or record
 * it does not hold throws InvalidCastError, whereas object() answers null.
 */
#include "platform/engine/boxed_value.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

// Each type is defined by the first call of its get(), because a function-local static is
// initialized once, on first use. That makes it available to other static initializers whatever
// order they run in.
#define ENGINE_BUILTIN_TYPE(T, FullName, Flags)                                                                      \
    const Type& TypeOf<T>::get() {                                                                                   \
        static const Type& s_type = Type::define(TypeSpec{.fullName = FullName, .flags = Flags}, {});                \
        return s_type;                                                                                               \
    }

// The specs name only fullName and flags, and GCC can warn about the fields left out. The push and
// pop limit the silencing to these definitions.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"")
ENGINE_BUILTIN_TYPE(void, "System.Void", TypeFlags::ValueType | TypeFlags::Abstract)
ENGINE_BUILTIN_TYPE(bool, "System.Boolean", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(int32_t, "System.Int32", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(int64_t, "System.Int64", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(uint32_t, "System.UInt32", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(float, "System.Single", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(double, "System.Double", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(std::string, "System.String", TypeFlags::None)
ENGINE_BUILTIN_TYPE(StringList, "System.String[]", TypeFlags::None)
ENGINE_BUILTIN_TYPE(Vector2, "engine.Vector2", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(Vector3, "engine.Vector3", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(Vector4, "engine.Vector4", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(Quaternion, "engine.Quaternion", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(Color, "engine.Color", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(Color32, "engine.Color32", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(Rect, "engine.Rect", TypeFlags::ValueType)
ENGINE_BUILTIN_TYPE(Matrix4x4, "engine.Matrix4x4", TypeFlags::ValueType)
_Pragma("GCC diagnostic pop")
#undef ENGINE_BUILTIN_TYPE

namespace {
// Known to Type::find from the start, like the classes.
[[maybe_unused]] const bool s_builtinsRegistered = [] {
    // Each call forces the definition of its type during static initialization; otherwise the type
    // would stay undefined until some code first asked for it. A type added to the list above
    // needs a call here too.
    typeOf<void>(), typeOf<bool>(), typeOf<int32_t>(), typeOf<int64_t>(), typeOf<uint32_t>(), typeOf<float>(),
        typeOf<double>(), typeOf<std::string>(), typeOf<StringList>(), typeOf<Vector2>(), typeOf<Vector3>(),
        typeOf<Vector4>(), typeOf<Quaternion>(), typeOf<Color>(), typeOf<Color32>(), typeOf<Rect>(),
        typeOf<Matrix4x4>();
    return true;
}();

// Object.Equals of boxed numbers: exact, NaN equal to NaN.
bool sameNumber(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// Plain == makes NaN differ from itself, so a box holding NaN would not equal its own copy. Zero
// and negative zero still count as equal.
bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// Taking arrays by reference lets callers pass braced lists of components, with N deduced from
// them. Two lists of different lengths do not compile.
template <size_t N>
bool sameNumbers(const float (&a)[N], const float (&b)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (!sameNumber(a[i], b[i]))
            return false;
    return true;
}
} // namespace

namespace detail {
// Names must be unique within the enum, but several names may share one number; nameOf then
// answers the one listed first.
const Type& defineEnumType(TypeSpec spec, std::vector<std::pair<std::string, int64_t>> values) {
    const Type& type = Type::define(std::move(spec), {});
    // Compares each name with those before it, so the error reports the later of the two equal
    // entries.
    for (size_t i = 0; i < values.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (values[i].first == values[j].first)
                throw TypeRegistrationError(
                    fmt::format("enum '{0}' names the value '{1}' twice", type.fullName(), values[i].first));
    type.ensureExtension<EnumNames>().values = std::move(values);
    return type;
}
} // namespace detail

// Gives an empty view for a number without a name, which toString() takes as the sign to print the
// number. The view points into the stored names and must not outlive them.
std::string_view EnumNames::nameOf(int64_t value) const {
    for (const auto& [name, v] : values)
        if (v == value)
            return name;
    return {};
}

// A null pointer leaves the box empty, since building a std::string from null is undefined. An
// empty string is still a string, not an empty box.
BoxedValue::BoxedValue(const char* v) {
    if (v != nullptr)
        m_value = std::string(v);
}

// An optional without a value gives the empty box, the same as a null character pointer.
BoxedValue::BoxedValue(std::optional<std::string> v) {
    if (v)
        m_value = std::move(*v);
}

// Type and instance id are stored beside the weak reference, so type(), equality and toString()
// still work after the object is destroyed. The const is cast away because object() hands out a
// non-const pointer.
BoxedValue::BoxedValue(const Object* object) {
    if (object != nullptr)
        m_value = ObjectRef{WeakRef<Object>(const_cast<Object*>(object)), &object->type(), object->instanceId()};
}

// Only the type is checked. A number that has no name in the enum is accepted and prints as a
// number, as combined flags need.
BoxedValue BoxedValue::fromEnum(const Type& enumType, int64_t value) {
    if (!enumType.isEnum())
        throw InvalidCastError(fmt::format("'{0}' is not an enum", enumType.fullName()));
    BoxedValue box;
    box.m_value = EnumValue{&enumType, value};
    return box;
}

BoxedValue BoxedValue::fromRecord(const Type& recordType, std::vector<BoxedValue> values) {
    BoxedValue box;
    // The values sit behind a shared pointer to a const vector, so they cannot be changed through
    // the box once it is made.
    box.m_value = RecordValue{&recordType, std::make_shared<const std::vector<BoxedValue>>(std::move(values))};
    return box;
}

// The reference leads into the shared vector and stays valid only while something still holds that
// vector, such as this box with its value unchanged.
const std::vector<BoxedValue>& BoxedValue::recordValues() const {
    const auto* v = std::get_if<RecordValue>(&m_value);
    if (v == nullptr)
        throw InvalidCastError(fmt::format("{0} is not a record", toString()));
    return *v->values;
}

// Null stands for the empty box, so callers must check before using the result. For an object it
// is the type noted when it was boxed, which remains available after the object is gone.
const Type* BoxedValue::type() const {
    return std::visit(
        [](const auto& v) -> const Type* {
            using V = std::decay_t<decltype(v)>;
            // Enums, object references and records carry their type at run time, because one C++
            // alternative serves many types. For the other alternatives the C++ type alone
            // decides.
            if constexpr (std::is_same_v<V, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<V, EnumValue>)
                return v.type;
            else if constexpr (std::is_same_v<V, ObjectRef> || std::is_same_v<V, RecordValue>)
                return v.type;
            else
                return &typeOf<V>();
        },
        m_value);
}

// Null has several meanings here: the box is empty, holds something other than an object, or
// refers to an object that is gone. type() tells the last case apart, as it still answers the
// object's type.
Object* BoxedValue::object() const {
    const auto* ref = std::get_if<ObjectRef>(&m_value);
    return ref ? ref->ref.get() : nullptr;
}

int64_t BoxedValue::enumValue() const {
    const auto* v = std::get_if<EnumValue>(&m_value);
    if (v == nullptr)
        throw InvalidCastError(fmt::format("{0} is not an enum value", toString()));
    return v->value;
}

// Reading a boxed true as an int32_t gives "cannot read true (System.Boolean) as System.Int32".
// The type is checked for null because an empty box has none.
void BoxedValue::throwCast(const Type& wanted) const {
    const Type* have = type();
    throw InvalidCastError(fmt::format("cannot read {0} ({1}) as {2}", toString(), have ? have->fullName() : "null",
                                       wanted.fullName()));
}

// Enums and records are equal only when their types match too, so the same number in two enums
// differs. Object references compare by instance id, which still works once the object is
// destroyed. Records compare value by value through this operator, so the NaN rule holds inside
// them as well.
bool operator==(const BoxedValue& a, const BoxedValue& b) {
    // No conversion between kinds of number: a boxed int32_t 1 does not equal a boxed int64_t 1,
    // nor does a float equal a double.
    if (a.m_value.index() != b.m_value.index())
        return false;
    return std::visit(
        [&b](const auto& x) -> bool {
            using V = std::decay_t<decltype(x)>;
            // Cannot throw, since the indexes were found equal above and b therefore holds the
            // same alternative.
            const V& y = std::get<V>(b.m_value);
            if constexpr (std::is_same_v<V, std::monostate>)
                return true;
            else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>)
                return sameNumber(x, y);
            else if constexpr (std::is_same_v<V, Vector2>)
                return sameNumbers({x.x, x.y}, {y.x, y.y});
            else if constexpr (std::is_same_v<V, Vector3>)
                return sameNumbers({x.x, x.y, x.z}, {y.x, y.y, y.z});
            else if constexpr (std::is_same_v<V, Vector4> || std::is_same_v<V, Quaternion>)
                return sameNumbers({x.x, x.y, x.z, x.w}, {y.x, y.y, y.z, y.w});
            else if constexpr (std::is_same_v<V, Color>)
                return sameNumbers({x.r, x.g, x.b, x.a}, {y.r, y.g, y.b, y.a});
            else if constexpr (std::is_same_v<V, Rect>)
                return sameNumbers({x.x, x.y, x.width, x.height}, {y.x, y.y, y.width, y.height});
            else if constexpr (std::is_same_v<V, Matrix4x4>) {
                // Compared element by element so that NaN entries match, as for the vectors.
                for (size_t i = 0; i < x.m.size(); ++i)
                    if (!sameNumber(x.m[i], y.m[i]))
                        return false;
                return true;
            } else if constexpr (std::is_same_v<V, EnumValue>)
                return x.type == y.type && x.value == y.value;
            else if constexpr (std::is_same_v<V, BoxedValue::ObjectRef>)
                return x.instanceId == y.instanceId;
            else if constexpr (std::is_same_v<V, RecordValue>)
                return x.type == y.type && *x.values == *y.values;
            else
                return x == y;
        },
        a.m_value);
}

// Text for messages and logs. Strings are quoted, so a string with the text null can be told from
// the empty box, and a list shows only its size: three strings print as String[3].
std::string BoxedValue::toString() const {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return "null";
            else if constexpr (std::is_same_v<V, bool>)
                return v ? "true" : "false";
            else if constexpr (std::is_arithmetic_v<V>)
                return fmt::format("{0}", v);
            else if constexpr (std::is_same_v<V, std::string>)
                return fmt::format("\"{0}\"", v);
            else if constexpr (std::is_same_v<V, StringList>)
                return fmt::format("String[{0}]", v.size());
            else if constexpr (std::is_same_v<V, EnumValue>) {
                // The names may be missing when the type has no such extension. For a type Mode, a
                // value named Fast prints as Mode.Fast, and an unnamed 7 as Mode(7).
                const EnumNames* names = v.type->template findExtension<EnumNames>();
                std::string_view name = names ? names->nameOf(v.value) : std::string_view();
                return name.empty() ? fmt::format("{0}({1})", v.type->name(), v.value)
                                    : fmt::format("{0}.{1}", v.type->name(), name);
            } else if constexpr (std::is_same_v<V, ObjectRef>) {
                // The weak reference is resolved once and the name read only if the object still
                // exists; otherwise the stored type supplies the text.
                Object* object = v.ref.get();
                return object ? fmt::format("{0} '{1}'", v.type->name(), object->name())
                              : fmt::format("{0} (destroyed)", v.type->name());
            } else if constexpr (std::is_same_v<V, RecordValue>) {
                // Values print in order through their own toString(), so nested records nest in
                // the text: a record type Pair holding 1 and true gives Pair{1, true}, and one
                // without values gives Pair{}.
                std::string out = v.type->name() + "{";
                for (size_t i = 0; i < v.values->size(); ++i)
                    out += (i == 0 ? "" : ", ") + (*v.values)[i].toString();
                return out + "}";
            } else
                return typeOf<V>().name();
        },
        m_value);
}

} // namespace engine
