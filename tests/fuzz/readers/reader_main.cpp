// The plain driver of a reader fuzzer (no libFuzzer): "NAME_replay FILE|FOLDER..." runs each input
// (a .hex file as hex text, any other as raw bytes) and exits 0 when every input ran through;
// "NAME_replay --seeds FOLDER" writes the harness's seeds into FOLDER; "NAME_replay --hex TEXT FILE"
// prints FILE as a hex text with TEXT as its first line (how findings are kept).

#include "tests/fuzz/hex_input.h"
#include "tests/fuzz/readers/reader_fuzz.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--seeds") {
        const std::filesystem::path folder = argv[2];
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const nh::fuzz::Seed& seed : nh::fuzz::readerSeeds()) {
            std::ofstream out(folder / seed.name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()),
                      static_cast<std::streamsize>(seed.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write the seed %s\n", seed.name.c_str());
                return 1;
            }
        }
        return 0;
    }
    return nh::fuzz::replayArguments(
        argc, argv, [](const uint8_t* data, size_t size) { LLVMFuzzerTestOneInput(data, size); });
}
