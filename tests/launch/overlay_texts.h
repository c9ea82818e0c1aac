#pragma once

// The lines the host's overlay shows, for checks on what a launch reported.

#include "host/gui_log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace nh::test {

// The texts of the overlay's lines, oldest first.
inline std::vector<std::string> overlayTexts() {
    std::vector<std::string> out;
    for (const auto& line : GUILog::getAllItems())
        out.push_back(line->text());
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace nh::test
