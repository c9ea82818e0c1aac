/*
 * Parses JSON text and reads optional members from an object. A missing key counts as success and
 * a member of the wrong kind as failure; in both cases the output keeps its old value, so defaults
 * set beforehand survive.
 */
#include "platform/rigmesh/detail/json_read.h"

#include "platform/engine/json_number.h"

namespace rigmesh::detail {

std::optional<Json> parseJson(std::string_view text) {
    Json parsed = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    // With exceptions off, the parser reports bad text through a discarded value, which is turned
    // into nullopt here.
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

std::optional<float> finiteFloat(const Json& value) { return engine::finiteJsonFloat(value); }

bool readString(const Json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    if (!it->is_string())
        return false;
    out = it->get<std::string>();
    return true;
}

bool readFloat(const Json& object, const char* key, float& out) {
    auto it = object.find(key);
    if (it == object.end())
        return true;
    std::optional<float> value = finiteFloat(*it);
    if (!value)
        return false;
    out = *value;
    return true;
}

bool readStrings(const Json& object, const char* key, std::vector<std::string>& out) {
    bool ok = true;
    const Json* array = findArray(object, key, ok);
    // A null result has two meanings, told apart by ok: still true for a missing key, false for a
    // member that is not an array.
    if (!array)
        return ok;
    // Collected aside first, so a list such as ["a", 1] fails without leaving "a" in out.
    std::vector<std::string> values;
    values.reserve(array->size());
    for (const Json& element : *array) {
        if (!element.is_string())
            return false;
        values.push_back(element.get<std::string>());
    }
    out = std::move(values);
    return true;
}

// ok is only ever lowered, so it must start as true, and one flag can serve several lookups before
// it is tested. The pointer refers into object and must not outlive it.
const Json* findObject(const Json& object, const char* key, bool& ok) {
    auto it = object.find(key);
    if (it == object.end())
        return nullptr;
    if (!it->is_object()) {
        ok = false;
        return nullptr;
    }
    return &*it;
}

const Json* findArray(const Json& object, const char* key, bool& ok) {
    auto it = object.find(key);
    if (it == object.end())
        return nullptr;
    if (!it->is_array()) {
        ok = false;
        return nullptr;
    }
    return &*it;
}

} // namespace rigmesh::detail
