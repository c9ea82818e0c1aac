#pragma once

// The sample files of the rig-mesh tests (tests/platform/rigmesh/files).

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace rigmesh {

// The whole text of the sample file name; a file that does not open fails the test and reads as
// empty.
inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(NH_RIGMESH_FILES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace rigmesh
