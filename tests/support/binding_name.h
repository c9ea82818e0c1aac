#pragma once

// The test name of a suite parameter that says how the fake module is bound, for any of the test
// harnesses' binding enums (each has InProcess and Library): "Library" or "InProcess".

#include <gtest/gtest.h>

#include <string>

namespace nh::test {

inline constexpr auto bindingName =
    []<class Binding>(const ::testing::TestParamInfo<Binding>& info) -> std::string {
    return info.param == Binding::Library ? "Library" : "InProcess";
};

} // namespace nh::test
