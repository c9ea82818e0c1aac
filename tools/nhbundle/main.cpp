// nhbundle: packs, lists and verifies asset bundles (tools/bundle_packer.h).

#include "tools/bundle_packer.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string out;
    std::string err;
    const int code = tools::runNhbundle(args, out, err);
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    return code;
}
