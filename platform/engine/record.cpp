/*
 * Creates the type descriptors for records and record lists and fills in record layouts. A record
 * type starts with an empty layout, and addRecordField appends to it, so call order sets the field
 * indexes.
 */
#include "platform/engine/record.h"

#include <fmt/format.h>

namespace engine {

int RecordLayout::indexOf(std::string_view name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return static_cast<int>(i);
    return -1;
}

namespace detail {

const Type& defineRecordType(std::string fullName) {
    const Type& type = Type::define(TypeSpec{.fullName = std::move(fullName), .flags = TypeFlags::ValueType}, {});
    type.ensureExtension<RecordLayout>();
    return type;
}

const Type& defineRecordListType(const Type& element) {
    const Type& type = Type::define(TypeSpec{.fullName = element.fullName() + "[]"}, {});
    // Keeps the address of element, which must therefore outlive the list type.
    type.ensureExtension<RecordListLayout>().element = &element;
    return type;
}

void addRecordField(const Type& record, RecordLayout::Field field) {
    RecordLayout& layout = record.ensureExtension<RecordLayout>();
    // Checked before the push, so a refused duplicate leaves the layout unchanged.
    if (layout.indexOf(field.name) >= 0)
        throw TypeRegistrationError(fmt::format("record '{0}' has two fields named '{1}'", record.fullName(), field.name));
    layout.fields.push_back(std::move(field));
}

} // namespace detail

} // namespace engine
