#pragma once

// TextKeyMap<V>: a hash map keyed by text that is looked up by std::string_view (or a C string)
// without building a std::string: find, count and contains take any text; only an insert copies
// the key. ShortTextKeyMap<V> is the same with ShortTextHash, for maps probed on every call with
// short keys (handles, names).

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace SystemUtility {

struct TextKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// A hash for texts of up to 16 bytes that costs a few instructions: the first and last bytes read
// as words and mixed by one wide multiplication (every byte and the length reach every bit of the
// result). Longer texts take std::hash.
struct ShortTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept {
        const size_t size = text.size();
        const char* bytes = text.data();
        uint64_t first = 0, last = 0;
        if (size > 16)
            return std::hash<std::string_view>{}(text);
        if (size >= 8) {
            first = load<uint64_t>(bytes);
            last = load<uint64_t>(bytes + size - 8);
        } else if (size >= 4) {
            first = load<uint32_t>(bytes);
            last = load<uint32_t>(bytes + size - 4);
        } else if (size > 0) {
            first = uint64_t(static_cast<unsigned char>(bytes[0])) << 16 |
                    uint64_t(static_cast<unsigned char>(bytes[size / 2])) << 8 | static_cast<unsigned char>(bytes[size - 1]);
        }
        const unsigned __int128 product =
            static_cast<unsigned __int128>(first ^ 0xa0761d6478bd642full) * (last ^ 0xe7037ed1a0b428dbull ^ size);
        return static_cast<size_t>(static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64));
    }

private:
    template <class Word>
    static Word load(const char* bytes) {
        Word word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
};

template <class V>
using TextKeyMap = std::unordered_map<std::string, V, TextKeyHash, std::equal_to<>>;
template <class V>
using ShortTextKeyMap = std::unordered_map<std::string, V, ShortTextHash, std::equal_to<>>;

} // namespace SystemUtility
