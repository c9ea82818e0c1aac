#pragma once

// The texts of the card game's messages with the script runtime.
//
// Numbers are decimal texts, read the same in every locale: optional white space, at most one
// sign, digits, optional white space. Anything else ("", "12a", "1 2", "+-3") or a value outside the
// type's range is refused with CardWireError naming the text. Card ids and players are 32-bit,
// order values 64-bit; metrics are finite floats.
//
// The incoming lists: a hand is [player, id1 ... idN, order1 ... orderN] with N = (count - 1) / 2,
// a row or an added set is [id1 ... idN, order1 ... orderN] with N = count / 2 (an odd extra text is
// ignored). A player on the wire is 1-based and lies in 1 to kMaxPlayers.
//
// The outgoing archives: the row's ids joined by ", "; the hands' ids joined by "," and the players
// joined by "|".

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cardwire {

class CardWireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int32_t kMaxPlayers = 64;

// The two scope texts of the outgoing events.
inline constexpr std::string_view kNoScope = "";
inline constexpr std::string_view kScope = "scope";

int32_t readInt32(std::string_view text);
// A finite decimal number ("1.5", "-2", "1e3"); "nan", "inf" and overflow are refused.
float readFloat(std::string_view text);
int64_t readInt64(std::string_view text);
// A 1-based player from the wire as a 0-based index; CardWireError outside 1 to kMaxPlayers.
int32_t readPlayerIndex(std::string_view text);

struct CardPairs {
    std::vector<int32_t> ids;
    std::vector<int64_t> orders;
};
struct PlayerCards {
    int32_t playerIndex = 0;
    CardPairs cards;
};

// The lists as above; a null list or one too short for its player fails with CardWireError, before
// anything is returned.
CardPairs readCardPairs(const std::vector<std::string>* texts);
PlayerCards readPlayerCards(const std::vector<std::string>* texts);
// Every text as a card id (SetOriginalCards, ExecuteSuccess): the ids read before a bad text are
// passed to take one by one, so the caller keeps what came before the failure.
template <class Take>
void readEachId(const std::vector<std::string>* texts, Take&& take) {
    if (texts == nullptr)
        return;
    for (const std::string& text : *texts)
        take(readInt32(text));
}

std::string tableArchive(std::span<const int32_t> ids);
std::string handArchive(const std::vector<std::vector<int32_t>>& players);

} // namespace cardwire
