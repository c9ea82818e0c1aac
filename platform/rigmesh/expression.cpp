/*
 * Turns the JSON text of an expression into a checked list of parameters and copies that list into
 * named data objects. Reading is all or nothing: the first bad entry drops the whole result, so a
 * caller gets a full list or null.
 */
#include "platform/rigmesh/expression.h"

#include "platform/rigmesh/detail/json_read.h"

#include <optional>

namespace rigmesh {

namespace {

std::optional<BlendMode> blendNamed(const std::string& name) {
    if (name == "Override")
        return BlendMode::Override;
    if (name == "Additive")
        return BlendMode::Additive;
    if (name == "Multiply")
        return BlendMode::Multiply;
    return std::nullopt;
}

} // namespace

std::shared_ptr<const ExpressionFile> ExpressionFile::read(std::string_view text) {
    using detail::Json;
    std::optional<Json> root = detail::parseJson(text);
    if (!root || !root->is_object())
        return nullptr;
    bool ok = true;
    const Json* parameters = detail::findArray(*root, "Parameters", ok);
    // A missing key and a wrong type both arrive here as null, so ok needs no look; an empty array
    // passes and gives no parameters.
    if (!parameters)
        return nullptr;
    auto file = std::make_shared<ExpressionFile>();
    for (const Json& entry : *parameters) {
        // The field readers accept a missing key, so without this test an entry lacking "Value"
        // would pass with 0.
        if (!entry.is_object() || !entry.contains("Id") || !entry.contains("Value") || !entry.contains("Blend"))
            return nullptr;
        ExpressionParameter p;
        std::string blend;
        if (!detail::readString(entry, "Id", p.id) || !detail::readFloat(entry, "Value", p.value) ||
            !detail::readString(entry, "Blend", blend))
            return nullptr;
        std::optional<BlendMode> mode = blendNamed(blend);
        if (!mode)
            return nullptr;
        p.blend = *mode;
        file->parameters.push_back(std::move(p));
    }
    return file;
}

std::shared_ptr<ExpressionData> ExpressionData::create(const ExpressionFile& file, std::string name) {
    auto data = std::make_shared<ExpressionData>();
    data->name = std::move(name);
    data->parameters = file.parameters;
    return data;
}

} // namespace rigmesh
