#pragma once

// Field readers shared by the JSON file readers. Each takes an object and a key; a missing key
// leaves the output as it was and succeeds, a key of the wrong JSON type (or a number that is not
// a finite 32-bit float) fails. The readers never throw.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rigmesh::detail {

using Json = nlohmann::ordered_json;

// The parsed text; none for text that is not JSON.
std::optional<Json> parseJson(std::string_view text);

// A number as a finite 32-bit float; none for anything else.
std::optional<float> finiteFloat(const Json& value);

bool readString(const Json& object, const char* key, std::string& out);
bool readFloat(const Json& object, const char* key, float& out);
bool readStrings(const Json& object, const char* key, std::vector<std::string>& out);
// The value under key when it has the wanted type (object or array); null when the key is
// missing; ok becomes false when the key is there with another type.
const Json* findObject(const Json& object, const char* key, bool& ok);
const Json* findArray(const Json& object, const char* key, bool& ok);

} // namespace rigmesh::detail
