#pragma once

// The bundle packer behind the nhbundle tool: packs a recipe into a bundle, lists a bundle and
// verifies one. A recipe is a bundle manifest (bundle_format.h) whose payloads are
// {"file": "name"} (read relative to the recipe's folder, and never from outside it: an absolute
// name, a ".." or a link that leads out is refused naming the entry) in place of ranges. Every operation
// throws BundleFormatError with a message for the user on any fault.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tools {

// The bundle bytes of a recipe, checked as the loader checks them.
std::vector<uint8_t> packRecipe(const std::filesystem::path& recipe);
// One line per object: "<path>\t<class>\t<name>\t<payload bytes>", entries in order.
std::vector<std::string> listBundle(const std::filesystem::path& bundle);
// Every check of the loader, and every outside reference naming a bundle among the dependencies.
// Returns a one-line summary.
std::string verifyBundle(const std::filesystem::path& bundle);

// The command line: "pack RECIPE -o OUT", "list FILE", "verify FILE". Writes results to out and
// faults to err ("nhbundle: ..."); returns the exit code (0, 1 for a fault, 2 for a usage error).
int runNhbundle(const std::vector<std::string>& args, std::string& out, std::string& err);

} // namespace tools
