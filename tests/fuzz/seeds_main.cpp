// boundary_fuzz_seeds FOLDER: writes the seed inputs of this build into FOLDER (one file per seed,
// named after it), leaving out seeds that name entry points the build lacks.

#include "host/entry_signature.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/seed_encoder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: boundary_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const auto seeds = nh::fuzz::buildSeeds(nh::fuzz::registeredEntriesOfBuild());
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::printf("boundary_fuzz_seeds: %zu seeds in %s\n", seeds.size(), folder.c_str());
    return seeds.empty() ? 1 : 0;
}
