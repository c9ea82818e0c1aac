// Replays inputs without libFuzzer: each argument is a file or a folder of files, read as a hex
// text (a first line starting with '#' says what it found; the rest are hex digits, blanks
// ignored) when its name ends in .hex, else as raw bytes. Exits 0 when every input ran through.
// With --hex TEXT FILE it prints FILE as such a hex text, with TEXT as its first line, instead.

#include "tests/fuzz/hex_input.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--hex") {
        const std::optional<std::vector<uint8_t>> bytes = nh::fuzz::readInputFile(argv[3]);
        if (!bytes) {
            std::fprintf(stderr, "boundary_fuzz_replay: cannot read %s\n", argv[3]);
            return 1;
        }
        std::fputs(nh::fuzz::toHexText(*bytes, argv[2]).c_str(), stdout);
        return 0;
    }
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else {
            files.push_back(path);
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "boundary_fuzz_replay: no input given\n");
        return 1;
    }
    for (const std::filesystem::path& file : files) {
        const std::optional<std::vector<uint8_t>> bytes = nh::fuzz::readInputFile(file);
        if (!bytes) {
            std::fprintf(stderr, "boundary_fuzz_replay: cannot read %s\n", file.c_str());
            return 1;
        }
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", file.filename().c_str(), bytes->size());
        LLVMFuzzerTestOneInput(bytes->data(), bytes->size());
    }
    return 0;
}
