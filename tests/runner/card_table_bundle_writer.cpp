// card_table_bundle_writer OUT: writes the card table's bundle (the card-game tests' templates under the
// host's bundle entry root, with a GameInitializer on the table) for the card table module of the
// runner's tests.

#include "tests/support/cardgame/card_table_bundle.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: card_table_bundle_writer OUT\n");
        return 1;
    }
    const std::vector<uint8_t> bytes =
        cardtest::tableBundle(cardtest::json::object(), {cardtest::component("GameInitializer")}, "Assets/ArtResources/")
            .build();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out ? 0 : 1;
}
