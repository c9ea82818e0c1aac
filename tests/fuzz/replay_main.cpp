// Replays inputs without libFuzzer: each argument is a file or a folder of files, read as a hex
// text (a first line starting with '#' says what it found; the rest are hex digits, blanks
// ignored) when its name ends in .hex, else as raw bytes. Exits 0 when every input ran through.
// With --hex TEXT FILE it prints FILE as such a hex text, with TEXT as its first line, instead.

#include "tests/fuzz/hex_input.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    const bool hex = argc == 4 && std::string_view(argv[1]) == "--hex";
    if (!hex)
        LLVMFuzzerInitialize(&argc, &argv);
    return nh::fuzz::replayArguments(
        argc, argv, [](const uint8_t* data, size_t size) { LLVMFuzzerTestOneInput(data, size); });
}
