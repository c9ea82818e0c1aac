/*
 * Converts text and bytes between the native boundary types and C++ values. Incoming data is
 * length-checked, cut at 0 bytes where it is text, and decoded so that ill-formed UTF-8 becomes
 * replacement characters; NativeText avoids the copy when the bytes are already well-formed.
 * Outgoing data is copied into buffers from NativeInterface::BaseConfig with a 0 byte added after
 * the counted length. A failed allocation yields a Zero result, while a size beyond the int32_t
 * range throws.
 */
#include "host/interface_register_utility.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace InterfaceRegisterUtility {
namespace {

void checkLength(StrBuff o) {
    if (o.len < 0)
        throw std::runtime_error(fmt::format("StrBuff length less than 0! ({0})", o.len));
}

// The len bytes of a buffer with a pointer; empty for len 0.
std::string_view bytesOf(StrBuff o) { return {o.ptr, static_cast<size_t>(o.len)}; }

// Copying through memcpy allows a read at any address, aligned or not.
uint64_t load64(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

std::string_view upToZero(std::string_view bytes) {
    const size_t end = bytes.find('\0');
    return end == std::string_view::npos ? bytes : bytes.substr(0, end);
}

// No byte with its high bit set; read in words (the last one overlapping) within the text.
bool isAscii(std::string_view bytes) {
    const size_t size = bytes.size();
    const char* data = bytes.data();
    uint64_t high = 0;
    if (size >= 8) {
        for (size_t i = 0; i + 8 <= size; i += 8)
            high |= load64(data + i);
        // Covers the tail without reading past the end: 11 bytes are read as words at 0 and 3.
        high |= load64(data + size - 8);
    } else {
        for (size_t i = 0; i < size; ++i)
            high |= static_cast<unsigned char>(data[i]);
    }
    // Tests the top bit of all eight bytes at once; the short path only ever fills the lowest
    // byte.
    return (high & 0x8080808080808080ull) == 0;
}

} // namespace

namespace detail {

namespace {

// The end of the UTF-8 sequence that starts at i, and whether it is well-formed; an ill-formed one
// ends after its maximal subpart.
struct Sequence {
    size_t end;
    bool wellFormed;
};
// Needs i inside the text. The returned end is always past i, so the loops that call this always
// advance.
Sequence nextSequence(std::string_view bytes, size_t i) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    const unsigned char lead = p[i];
    if (lead < 0x80)
        return {i + 1, true};
    // The number of continuation bytes and the allowed range of the first one.
    int trail = 0;
    // Some leads narrow this range for the first continuation byte: E0 and F0 to bar overlong
    // forms, ED to bar surrogates, F4 to stay within U+10FFFF. Leads 80 to C1 and F5 to FF match
    // no case, keep trail at 0 and are ill-formed alone.
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
    } else if (lead == 0xE0) {
        trail = 2, lo = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        trail = 2;
    } else if (lead == 0xED) {
        trail = 2, hi = 0x9F;
    } else if (lead == 0xF0) {
        trail = 3, lo = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        trail = 3;
    } else if (lead == 0xF4) {
        trail = 3, hi = 0x8F;
    }
    size_t j = i + 1;
    int matched = 0;
    while (matched < trail && j < n) {
        const unsigned char c = p[j];
        const unsigned char low = matched == 0 ? lo : 0x80;
        const unsigned char high = matched == 0 ? hi : 0xBF;
        // The offending byte is not consumed: E2 82 41 gives one replacement for E2 82, and 41 is
        // then read as the letter A.
        if (c < low || c > high)
            break;
        ++matched;
        ++j;
    }
    return {j, trail > 0 && matched == trail};
}

} // namespace

std::string decodeUtf8(std::string_view bytes) {
    std::string out;
    // Only a starting size: a single bad byte grows to three, so the result can be longer than the
    // input.
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const Sequence sequence = nextSequence(bytes, i);
        if (sequence.wellFormed)
            out.append(bytes.substr(i, sequence.end - i));
        else
            out.append("\xEF\xBF\xBD");
        i = sequence.end;
    }
    return out;
}

bool isWellFormedUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        // Skips the sequence check for single-byte characters.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const Sequence sequence = nextSequence(bytes, i);
        if (!sequence.wellFormed)
            return false;
        i = sequence.end;
    }
    return true;
}

void throwGenericRead(const std::string& typeName) {
    throw std::runtime_error(
        fmt::format("InterfaceRegisterUtility.readPtr: structure {0} can not be generic!", typeName));
}

} // namespace detail

// Treats null and empty alike, whereas ToString keeps them apart.
bool isEmpty(StrZeroTrmt o) { return o.ptr == nullptr || o.ptr[0] == '\0'; }

std::optional<std::string> ToString(StrZeroTrmt o) {
    if (o.ptr == nullptr)
        return std::nullopt;
    return detail::decodeUtf8(std::string_view(o.ptr));
}

// The view points either at the caller's memory, which must then outlive this object, or at
// m_decoded; m_viewsDecoded records which. A null pointer sets neither.
NativeText::NativeText(StrZeroTrmt o) {
    if (o.ptr == nullptr)
        return;
    // Most texts are plain ASCII, seen eight bytes at a time: they need no further check.
    const std::string_view bytes(o.ptr);
    if (isAscii(bytes) || detail::isWellFormedUtf8(bytes)) {
        m_view = bytes;
        return;
    }
    m_decoded = detail::decodeUtf8(bytes);
    m_view = std::string_view(m_decoded);
    m_viewsDecoded = true;
}

NativeText& NativeText::operator=(const NativeText& other) {
    if (this == &other)
        return *this;
    m_viewsDecoded = other.m_viewsDecoded;
    if (m_viewsDecoded) {
        m_decoded = other.m_decoded;
        // The view must be made over this object's own copy, or it would dangle once the other
        // object goes.
        m_view = std::string_view(m_decoded);
    } else {
        m_decoded.clear();
        m_view = other.m_view;
    }
    return *this;
}

NativeText& NativeText::operator=(NativeText&& other) noexcept {
    // Without this test a self-move would wipe its own text in the resets below.
    if (this == &other)
        return *this;
    m_viewsDecoded = other.m_viewsDecoded;
    m_decoded = std::move(other.m_decoded); // a short text moves by copy: the view is made anew
    m_view = m_viewsDecoded ? std::optional<std::string_view>(std::string_view(m_decoded)) : other.m_view;
    other.m_view.reset();
    other.m_decoded.clear();
    other.m_viewsDecoded = false;
    return *this;
}

// A buffer of length 5 holding "ab", a 0 byte and "cd" gives "ab".
std::optional<std::string> ToString(StrBuff o) {
    checkLength(o);
    if (o.len == 0 || o.ptr == nullptr)
        return std::nullopt;
    return detail::decodeUtf8(upToZero(bytesOf(o)));
}

// A null pointer gives no list, but length 0 with a pointer gives an empty one. A closing 0 byte
// adds no extra entry, while two in a row give an empty text.
std::optional<std::vector<std::string>> ToZeroTrmtList(StrBuff o) {
    checkLength(o);
    if (o.ptr == nullptr)
        return std::nullopt;
    std::vector<std::string> texts;
    std::string_view rest = bytesOf(o);
    while (!rest.empty()) {
        const size_t end = rest.find('\0');
        // The last text may lack its 0 byte; the length ends it.
        if (end == std::string_view::npos) {
            texts.push_back(detail::decodeUtf8(rest));
            break;
        }
        texts.push_back(detail::decodeUtf8(rest.substr(0, end)));
        rest.remove_prefix(end + 1);
    }
    return texts;
}

// Copies all len bytes, 0 bytes included, without decoding.
std::optional<std::vector<uint8_t>> ToBuffer(StrBuff o) {
    checkLength(o);
    if (o.ptr == nullptr)
        return std::nullopt;
    const auto* first = reinterpret_cast<const uint8_t*>(o.ptr);
    return std::vector<uint8_t>(first, first + o.len);
}

// Shares the buffer rather than copying it. The length is lost, so the reader depends on a 0 byte,
// which buffers made here carry after their text.
StrZeroTrmt toPtr(StrBuff o) { return o.len > 0 ? StrZeroTrmt{o.ptr} : StrZeroTrmt::Zero; }

namespace {

// Out of the copy's way, so that its path needs no frame for the report.
[[noreturn, gnu::cold, gnu::noinline]] void throwTooLong(size_t bytes) {
    throw std::length_error(fmt::format("StrBuff can not hold {0} bytes", bytes));
}

// Texts up to this long are copied in place.
constexpr size_t kShortText = 32;

// Copies 1 to kShortText bytes: the first and the last bytes of the widest size that fits,
// overlapping in the middle.
inline void copyShort(char* to, const uint8_t* from, size_t count) {
    // The two copies may overlap: for 11 bytes at width 8 they cover 0 to 7 and 3 to 10.
    const auto copyEnds = [&](size_t width) {
        std::memcpy(to, from, width);
        std::memcpy(to + count - width, from + count - width, width);
    };
    if (count >= 16)
        copyEnds(16);
    else if (count >= 8)
        copyEnds(8);
    else if (count >= 4)
        copyEnds(4);
    else {
        // Three writes serve lengths 1 to 3 without branching; for length 2 the middle and last
        // are the same byte.
        to[0] = static_cast<char>(from[0]);
        to[count / 2] = static_cast<char>(from[count / 2]);
        to[count - 1] = static_cast<char>(from[count - 1]);
    }
}

// mallocFromBuff for every text that is not a short one made at once.
[[gnu::noinline]] StrBuff copyIntoNewBuffer(std::span<const uint8_t> buff) {
    if (buff.empty())
        return StrBuff::Zero;
    // The maximum itself is refused too, because length + 1 must still fit an int32_t.
    if (buff.size() >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throwTooLong(buff.size());
    const auto length = static_cast<int32_t>(buff.size());
    auto* bytes = static_cast<char*>(NativeInterface::BaseConfig::MallocCoTaskBuffer(length + 1));
    if (bytes == nullptr)
        return StrBuff::Zero;
    std::memcpy(bytes, buff.data(), buff.size());
    bytes[length] = '\0';
    return {length, bytes};
}

} // namespace

// A short text whose buffer the running interface's list makes at once takes no call.
StrBuff mallocFromBuff(std::span<const uint8_t> buff) {
    const size_t count = buff.size();
    // For an empty input count - 1 wraps to the largest size_t, so one comparison sends both empty
    // and long inputs to the general path.
    if (count - 1 < kShortText) [[likely]] {
        const auto length = static_cast<int32_t>(count);
        if (auto* bytes = static_cast<char*>(NativeInterface::BaseConfig::MallocCoTaskBufferAtOnce(length + 1)))
            [[likely]] {
            copyShort(bytes, buff.data(), count);
            bytes[length] = '\0';
            return {length, bytes};
        }
    }
    // Also reached when the quick allocation returned null, which gives a short text a second try.
    return copyIntoNewBuffer(buff);
}

// Null is caught first because a string_view must not be built from a null pointer.
StrBuff mallocBuff(const char* o) { return o == nullptr ? StrBuff::Zero : mallocBuff(std::string_view(o)); }

namespace {

template <class Text>
StrBuff packZeroTrmtList(std::span<const Text> texts) {
    // Each text counts one more byte for its terminator, so only an empty list totals 0. "a" and
    // "" total 3, and the closing 0 byte beyond the length makes 4 allocated. A 0 byte inside a
    // text would split it when read back.
    size_t total = 0;
    for (const Text& text : texts)
        total += std::string_view(text).size() + 1;
    if (total == 0)
        return StrBuff::Zero;
    if (total >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throwTooLong(total);
    const auto length = static_cast<int32_t>(total);
    auto* bytes = static_cast<char*>(NativeInterface::BaseConfig::MallocCoTaskBuffer(length + 1));
    if (bytes == nullptr)
        return StrBuff::Zero;
    char* at = bytes;
    for (const Text& text : texts) {
        const std::string_view view(text);
        std::memcpy(at, view.data(), view.size());
        at += view.size();
        *at++ = '\0';
    }
    *at = '\0';
    return {length, bytes};
}

} // namespace

StrBuff mallocZeroTrmtBuff(std::span<const std::string_view> o) { return packZeroTrmtList(o); }
StrBuff mallocZeroTrmtBuff(std::span<const std::string> o) { return packZeroTrmtList(o); }

// The result is the start of the allocated buffer, so it also serves to release it; a buffer of
// length 0 comes back as null.
StrZeroTrmt mallocPtr(std::string_view o) { return toPtr(mallocBuff(o)); }

} // namespace InterfaceRegisterUtility
