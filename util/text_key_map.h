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
    static constexpr size_t kShortSize = 16;

    // The two words a text of up to kShortSize bytes is read as. Between texts of one length, equal
    // words mean equal texts.
    struct Words {
        uint64_t first = 0, last = 0;
        friend bool operator==(const Words&, const Words&) = default;
        // No byte has its top bit set.
        bool ascii() const { return ((first | last) & 0x8080808080808080ull) == 0; }
    };
    static Words wordsOf(const char* bytes, size_t size) noexcept {
        Words words;
        if (size >= 8) {
            words.first = load<uint64_t>(bytes);
            words.last = load<uint64_t>(bytes + size - 8);
        } else if (size >= 4) {
            words.first = load<uint32_t>(bytes);
            words.last = load<uint32_t>(bytes + size - 4);
        } else if (size > 0) {
            words.first = uint64_t(static_cast<unsigned char>(bytes[0])) << 16 |
                          uint64_t(static_cast<unsigned char>(bytes[size / 2])) << 8 |
                          static_cast<unsigned char>(bytes[size - 1]);
        }
        return words;
    }
    // The hash of a short text from its words and length.
    static size_t mix(Words words, size_t size) noexcept {
        const unsigned __int128 product = static_cast<unsigned __int128>(words.first ^ 0xa0761d6478bd642full) *
                                          (words.last ^ 0xe7037ed1a0b428dbull ^ size);
        return static_cast<size_t>(static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64));
    }

    size_t operator()(std::string_view text) const noexcept {
        if (text.size() > kShortSize)
            return std::hash<std::string_view>{}(text);
        return mix(wordsOf(text.data(), text.size()), text.size());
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
