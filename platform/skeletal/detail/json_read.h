#pragma once

// Internal to platform/skeletal: reading the runtime's JSON files with errors that name the place
// ("bones[2].x is not a number"). Every failure is a DataError; nothing here is used by other
// folders.

#include "platform/skeletal/data_error.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace skeletal::detail {

using Json = nlohmann::json;

// Parses text; "not JSON (...)" when it is not.
Json parseJson(std::string_view text);

// The member key of object, or null when it is missing (an explicit JSON null counts as missing).
const Json* member(const Json& object, std::string_view key);

// A member that must be an array or an object (missing: null when optional, else a failure).
const Json* arrayMember(const Json& object, std::string_view key, const std::string& where, bool required);
const Json* objectMember(const Json& object, std::string_view key, const std::string& where, bool required);
void requireObject(const Json& value, const std::string& where);

// A number that must be a finite 32-bit float, also after multiplying by scale; fallback when
// missing.
float floatMember(const Json& object, std::string_view key, const std::string& where, float fallback,
                  float scale = 1.0f);
float finiteFloat(const Json& value, const std::string& where, float scale = 1.0f);
// An integer in [min, max].
int intValue(const Json& value, const std::string& where, int min, int max);
int intMember(const Json& object, std::string_view key, const std::string& where, int min, int max,
              std::optional<int> fallback = std::nullopt);
// A text member; fallback when missing (no fallback: required).
std::string textMember(const Json& object, std::string_view key, const std::string& where,
                       std::optional<std::string> fallback = std::nullopt);

std::string inQuotes(std::string_view name);

} // namespace skeletal::detail
