#pragma once

// TextKeyMap<V>: a hash map keyed by text that is looked up by std::string_view (or a C string)
// without building a std::string: find, count and contains take any text; only an insert copies
// the key.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace SystemUtility {

struct TextKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <class V>
using TextKeyMap = std::unordered_map<std::string, V, TextKeyHash, std::equal_to<>>;

} // namespace SystemUtility
