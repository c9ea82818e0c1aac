/*
 * Reads typed values out of parsed JSON and turns missing members, wrong types and out-of-range
 * numbers into DataError messages that name the place. The functions for members look a key up
 * through member, apply the rule for a missing value, then check the type. Callers pass the path
 * of the enclosing object as where, and place appends the key to it. Returned pointers refer into
 * the caller's document, which must outlive them.
 */
#include "platform/skeletal/detail/json_read.h"

#include "platform/engine/json_number.h"

namespace skeletal::detail {

// Translates the library's syntax error, so callers of the readers can treat bad syntax like bad
// content. Empty text is a syntax error too.
Json parseJson(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw DataError(std::string("not JSON (") + e.what() + ")");
    }
}

const Json* member(const Json& object, std::string_view key) {
    // On a value that is not an object, find returns end(), so the result is null; requireObject
    // is what tells the two cases apart.
    auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

// An empty where stands for the root: "pages" stays "pages", while "name" under "pages[0]" becomes
// "pages[0].name".
static std::string place(const std::string& where, std::string_view key) {
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

// A null result is possible only with required false. A member of the wrong type is refused even
// when it is optional.
const Json* arrayMember(const Json& object, std::string_view key, const std::string& where, bool required) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        if (required)
            throw DataError(place(where, key) + " is missing");
        return nullptr;
    }
    if (!value->is_array())
        throw DataError(place(where, key) + " is not an array");
    return value;
}

const Json* objectMember(const Json& object, std::string_view key, const std::string& where, bool required) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        if (required)
            throw DataError(place(where, key) + " is missing");
        return nullptr;
    }
    if (!value->is_object())
        throw DataError(place(where, key) + " is not an object");
    return value;
}

void requireObject(const Json& value, const std::string& where) {
    if (!value.is_object())
        throw DataError(where + " is not an object");
}

float finiteFloat(const Json& value, const std::string& where, float scale) {
    if (!value.is_number())
        throw DataError(where + " is not a number");
    // The scale goes into the conversion, so the finite check covers the scaled result and not
    // just the number in the file.
    std::optional<float> number = engine::finiteJsonFloat(value, static_cast<double>(scale));
    if (!number)
        throw DataError(where + " is not a finite float");
    return *number;
}

float floatMember(const Json& object, std::string_view key, const std::string& where, float fallback, float scale) {
    const Json* value = member(object, key);
    // The fallback is given in the file's units and scaled like a value that was read: 2 with a
    // scale of 0.01 gives 0.02.
    if (value == nullptr)
        return fallback * scale;
    return finiteFloat(*value, place(where, key), scale);
}

int intValue(const Json& value, const std::string& where, int min, int max) {
    // Goes by how the number is written: 3.0 is stored as a float and refused, although its value
    // is whole.
    if (!value.is_number_integer())
        throw DataError(where + " is not an integer");
    // The library keeps non-negative integers as unsigned. Comparing with max before the signed
    // cast matters: 18446744073709551615 would turn into -1 as an int64_t.
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(max) || static_cast<int64_t>(u) < min)
            throw DataError(where + " is out of range");
        return static_cast<int>(u);
    }
    // Negative numbers arrive here. They are compared in 64 bits, since narrowing first could wrap
    // a large one into the range.
    const auto i = value.get<int64_t>();
    if (i < min || i > max)
        throw DataError(where + " is out of range");
    return static_cast<int>(i);
}

// The fallback is returned as given, without a check against min and max.
int intMember(const Json& object, std::string_view key, const std::string& where, int min, int max,
              std::optional<int> fallback) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        if (!fallback)
            throw DataError(place(where, key) + " is missing");
        return *fallback;
    }
    return intValue(*value, place(where, key), min, max);
}

// An empty string counts as present, so it is returned and does not trigger the fallback.
std::string textMember(const Json& object, std::string_view key, const std::string& where,
                       std::optional<std::string> fallback) {
    const Json* value = member(object, key);
    if (value == nullptr) {
        if (!fallback)
            throw DataError(place(where, key) + " is missing");
        return std::move(*fallback);
    }
    if (!value->is_string())
        throw DataError(place(where, key) + " is not a text");
    return value->get<std::string>();
}

// The name is not escaped, so the result suits messages and not JSON output.
std::string inQuotes(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

} // namespace skeletal::detail
