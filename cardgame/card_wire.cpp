/*
 * Turns message texts into numbers and card lists, and card ids back into archive texts. Integers
 * of both widths go through one range-checked reader, and the list readers build on it, so a bad
 * text anywhere in a list throws and no partial list is returned. The functions share no state and
 * may be called in any order.
 */
#include "cardgame/card_wire.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace cardwire {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

[[noreturn]] void refuse(std::string_view text, std::string_view what) {
    throw CardWireError(fmt::format("\"{0}\" is not {1}", text, what));
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The value with its sign, in [lowest, highest].
int64_t readDecimal(std::string_view text, int64_t lowest, int64_t highest, std::string_view what) {
    std::string_view rest = trimmed(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // Demanding a digit right after the sign refuses a second sign and a blank between sign and
    // number. A text of blanks alone is empty by now and fails here too.
    if (rest.empty() || rest.front() < '0' || rest.front() > '9')
        refuse(text, what);
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
    if (end != rest.data() + rest.size())
        refuse(text, what);
    // The magnitude of lowest is one more than that of highest. Adding 1 before negating avoids
    // signed overflow: for 32 bits, -(-2147483648 + 1) + 1 gives 2147483648.
    const uint64_t limit = negative ? static_cast<uint64_t>(-(lowest + 1)) + 1 : static_cast<uint64_t>(highest);
    // The error is tested as well because from_chars leaves magnitude at 0 when the digits
    // overflow 64 bits.
    if (error == std::errc::result_out_of_range || magnitude > limit)
        refuse(text, what);
    if (!negative)
        return static_cast<int64_t>(magnitude);
    // A magnitude of 2^63 does not fit int64_t, so 1 is taken off before the cast and again after
    // negating. Zero is kept apart because magnitude - 1 would wrap.
    return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
}

} // namespace

int32_t readInt32(std::string_view text) {
    return static_cast<int32_t>(readDecimal(text, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max(), "a 32-bit decimal integer"));
}

int64_t readInt64(std::string_view text) {
    return readDecimal(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                       "a 64-bit decimal integer");
}

float readFloat(std::string_view text) {
    std::string_view rest = trimmed(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // from_chars would itself accept "nan", "inf" and a second minus sign, so the first character
    // is checked beforehand.
    if (rest.empty() || !((rest.front() >= '0' && rest.front() <= '9') || rest.front() == '.'))
        refuse(text, "a finite decimal number");
    float value = 0.0f;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (error != std::errc() || end != rest.data() + rest.size() || !std::isfinite(value))
        refuse(text, "a finite decimal number");
    return negative ? -value : value;
}

int32_t readPlayerIndex(std::string_view text) {
    const int32_t player = readInt32(text);
    if (player < 1 || player > kMaxPlayers)
        throw CardWireError(fmt::format("player {0} is not in 1 to {1}", player, kMaxPlayers));
    return player - 1;
}

namespace {

// The caller must ensure that first + 2 * count does not pass the end of texts, as the indexing is
// unchecked. Ids and orders come back with equal lengths, paired by position.
CardPairs readPairsFrom(const std::vector<std::string>& texts, size_t first, size_t count) {
    CardPairs out;
    out.ids.reserve(count);
    out.orders.reserve(count);
    for (size_t k = 0; k < count; ++k)
        out.ids.push_back(readInt32(texts[first + k]));
    for (size_t k = 0; k < count; ++k)
        out.orders.push_back(readInt64(texts[first + count + k]));
    return out;
}

} // namespace

CardPairs readCardPairs(const std::vector<std::string>* texts) {
    if (texts == nullptr)
        throw CardWireError("the card list is missing");
    return readPairsFrom(*texts, 0, texts->size() / 2);
}

PlayerCards readPlayerCards(const std::vector<std::string>* texts) {
    if (texts == nullptr || texts->empty())
        throw CardWireError("the hand list has no player");
    PlayerCards out;
    out.playerIndex = readPlayerIndex((*texts)[0]);
    // For ["2", "11", "12", "5", "6"] the count is 2: player index 1, ids 11 and 12, orders 5 and
    // 6. A list with just a player gives no cards.
    out.cards = readPairsFrom(*texts, 1, (texts->size() - 1) / 2);
    return out;
}

std::string tableArchive(std::span<const int32_t> ids) {
    return fmt::format("{0}", fmt::join(ids, ", "));
}

// A player without cards keeps an empty place, so positions still identify players: {{1, 2}, {},
// {3}} becomes "1,2||3".
std::string handArchive(const std::vector<std::vector<int32_t>>& players) {
    std::string out;
    for (size_t p = 0; p < players.size(); ++p) {
        if (p > 0)
            out += '|';
        out += fmt::format("{0}", fmt::join(players[p], ","));
    }
    return out;
}

} // namespace cardwire
