#pragma once

// The sections of tests/launch/registered_names.txt (NH_REGISTERED_NAMES_FILE): the names the host
// registers, in order, and the callbacks it looks up.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// One section of the file ("entry points", "callbacks"): its names, in order.
inline std::vector<std::string> namesOfSection(std::string_view section) {
    std::ifstream file(NH_REGISTERED_NAMES_FILE);
    EXPECT_TRUE(file) << "cannot read " << NH_REGISTERED_NAMES_FILE;
    std::vector<std::string> names;
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inSection = line == "[" + std::string(section) + "]";
            continue;
        }
        if (inSection)
            names.push_back(line);
    }
    return names;
}
