// The plain driver of a reader fuzzer (no libFuzzer): "NAME_replay FILE|FOLDER..." runs each input
// (a .hex file as hex text, any other as raw bytes) and exits 0 when every input ran through;
// "NAME_replay --seeds FOLDER" writes the harness's seeds into FOLDER; "NAME_replay --hex TEXT FILE"
// prints FILE as a hex text with TEXT as its first line (how findings are kept).

#include "tests/fuzz/hex_input.h"
#include "tests/fuzz/readers/reader_fuzz.h"

#include <algorithm>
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
            out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
            if (!out) {
                std::fprintf(stderr, "cannot write the seed %s\n", seed.name.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (argc == 4 && std::string_view(argv[1]) == "--hex") {
        const std::optional<std::vector<uint8_t>> bytes = nh::fuzz::readInputFile(argv[3]);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", argv[3]);
            return 1;
        }
        std::fputs(nh::fuzz::toHexText(*bytes, argv[2]).c_str(), stdout);
        return 0;
    }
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
        std::fprintf(stderr, "no input given\n");
        return 1;
    }
    for (const std::filesystem::path& file : files) {
        const std::optional<std::vector<uint8_t>> bytes = nh::fuzz::readInputFile(file);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", file.c_str());
            return 1;
        }
        std::fprintf(stderr, "replaying %s (%zu bytes)\n", file.filename().c_str(), bytes->size());
        LLVMFuzzerTestOneInput(bytes->data(), bytes->size());
    }
    return 0;
}
