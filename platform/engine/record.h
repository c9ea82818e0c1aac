#pragma once

// Records: plain structs that cross the reflection layer by value, field by field, so that a member
// may hold one record or a list of them (template values of components, read from bundles like any
// other member).
//
// Declaring, at global scope right after the struct (before any member of that type is registered):
//     ENGINE_DECLARE_RECORD(HandArc)
// Defining, in one .cpp:
//     ENGINE_DEFINE_RECORD(HandArc, "Game.HandArc", [](engine::RecordTable<HandArc>& t) {
//         t.field("radius", &HandArc::radius).field("center", &HandArc::center);
//     })
// The record must be default-constructible and copyable; its fields are boxable types (records and
// lists of records included). A record boxes as BoxedValue::Kind::Record holding its type and its
// field values in registration order; a std::vector of records boxes as the same kind holding the
// list type (full name "<record full name>[]") and the boxed items. A box is accepted only when its
// type and every value fit, so unboxing an accepted box never throws; unboxing builds a new value,
// so a failed read leaves the target as it was. Two fields of one record with the same name are a
// start-up failure (TypeRegistrationError).

#include "platform/engine/boxed_value.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The fields of a record type, attached to its descriptor.
class RecordLayout : public TypeExtension {
public:
    struct Field {
        std::string name;
        const Type* type = nullptr;
        bool (*accepts)(const BoxedValue&) = nullptr;
    };
    std::vector<Field> fields;
    // The box of a default-constructed record (the values a reader starts from).
    BoxedValue defaults;
    // The index of a field by name; -1 when the record has none.
    int indexOf(std::string_view name) const;
};

// The element type of a list-of-records type, attached to its descriptor.
class RecordListLayout : public TypeExtension {
public:
    const Type* element = nullptr;
};

template <class R>
struct RecordTraits {
    static constexpr bool kDefined = false;
};
template <class R>
concept Record = RecordTraits<R>::kDefined;

namespace detail {
const Type& defineRecordType(std::string fullName);
const Type& defineRecordListType(const Type& element);
void addRecordField(const Type& record, RecordLayout::Field field);

// The typed accessors of a record's fields, in registration order.
template <class R>
struct RecordAccess {
    struct Field {
        std::function<BoxedValue(const R&)> get;
        std::function<void(R&, const BoxedValue&)> set;
    };
    static std::vector<Field>& fields() {
        static std::vector<Field> s_fields;
        return s_fields;
    }
};

template <class R>
BoxedValue boxRecord(const Type& type, const R& value) {
    std::vector<BoxedValue> values;
    for (const auto& field : RecordAccess<R>::fields())
        values.push_back(field.get(value));
    return BoxedValue::fromRecord(type, std::move(values));
}
} // namespace detail

template <class R>
class RecordTable {
public:
    explicit RecordTable(const Type& type) : m_type(type) {}

    template <class T>
    RecordTable& field(std::string name, T R::*member) {
        static_assert(Boxable<T>, "a record field type without boxing");
        detail::addRecordField(m_type, {std::move(name), &typeOf<T>(), &BoxTraits<T>::accepts});
        detail::RecordAccess<R>::fields().push_back(
            {[member](const R& r) { return box(r.*member); },
             [member](R& r, const BoxedValue& v) { r.*member = BoxTraits<T>::unbox(v); }});
        return *this;
    }

private:
    const Type& m_type;
};

namespace detail {
template <class R, class F>
const Type& defineRecord(std::string fullName, F&& registerFields) {
    const Type& type = defineRecordType(std::move(fullName));
    RecordTable<R> table(type);
    registerFields(table);
    type.ensureExtension<RecordLayout>().defaults = boxRecord(type, R{});
    return type;
}
} // namespace detail

template <Record R>
struct TypeOf<std::vector<R>> {
    static const Type& get() {
        static const Type& s_type = detail::defineRecordListType(typeOf<R>());
        return s_type;
    }
};

template <Record R>
struct BoxTraits<R> {
    static constexpr bool kDefined = true;
    static bool accepts(const BoxedValue& box) {
        if (box.kind() != BoxedValue::Kind::Record || box.type() != &typeOf<R>())
            return false;
        const std::vector<BoxedValue>& values = box.recordValues();
        const auto& fields = typeOf<R>().template findExtension<RecordLayout>()->fields;
        if (values.size() != fields.size())
            return false;
        for (size_t i = 0; i < values.size(); ++i)
            if (!fields[i].accepts(values[i]))
                return false;
        return true;
    }
    static R unbox(const BoxedValue& box) {
        if (!accepts(box))
            box.throwCast(typeOf<R>());
        const std::vector<BoxedValue>& values = box.recordValues();
        const auto& fields = detail::RecordAccess<R>::fields();
        R out{};
        for (size_t i = 0; i < values.size(); ++i)
            fields[i].set(out, values[i]);
        return out;
    }
    static BoxedValue box(const R& value) { return detail::boxRecord(typeOf<R>(), value); }
};

template <Record R>
struct BoxTraits<std::vector<R>> {
    static constexpr bool kDefined = true;
    static bool accepts(const BoxedValue& box) {
        if (box.kind() != BoxedValue::Kind::Record || box.type() != &typeOf<std::vector<R>>())
            return false;
        for (const BoxedValue& item : box.recordValues())
            if (!BoxTraits<R>::accepts(item))
                return false;
        return true;
    }
    static std::vector<R> unbox(const BoxedValue& box) {
        if (!accepts(box))
            box.throwCast(typeOf<std::vector<R>>());
        std::vector<R> out;
        out.reserve(box.recordValues().size());
        for (const BoxedValue& item : box.recordValues())
            out.push_back(BoxTraits<R>::unbox(item));
        return out;
    }
    static BoxedValue box(const std::vector<R>& value) {
        std::vector<BoxedValue> items;
        items.reserve(value.size());
        for (const R& item : value)
            items.push_back(BoxTraits<R>::box(item));
        return BoxedValue::fromRecord(typeOf<std::vector<R>>(), std::move(items));
    }
};

} // namespace engine

#define ENGINE_DECLARE_RECORD(RecordStruct)                                                                          \
    template <>                                                                                                      \
    struct engine::TypeOf<RecordStruct> {                                                                            \
        static const ::engine::Type& get();                                                                          \
    };                                                                                                               \
    template <>                                                                                                      \
    struct engine::RecordTraits<RecordStruct> {                                                                      \
        static constexpr bool kDefined = true;                                                                       \
    };

#define ENGINE_DEFINE_RECORD(RecordStruct, FullName, ...)                                                            \
    const ::engine::Type& engine::TypeOf<RecordStruct>::get() {                                                      \
        static const ::engine::Type& s_type = ::engine::detail::defineRecord<RecordStruct>(FullName, __VA_ARGS__);  \
        return s_type;                                                                                               \
    }                                                                                                                \
    namespace {                                                                                                      \
    [[maybe_unused]] const ::engine::Type& ENGINE_TYPE_CAT(s_engineRecordRegistration_, __LINE__) =                  \
        ::engine::typeOf<std::vector<RecordStruct>>();                                                               \
    }
