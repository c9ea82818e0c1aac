#pragma once

// The native module's unknown-shortcut callback as the tests answer it: every question is recorded
// ("null" for a null name), then the test's answer, when one is set, runs with the name. reset()
// before each test.

#include "host/native_abi.h"

#include <functional>
#include <string>
#include <vector>

namespace nh::test {

struct UnknownShortcutQuestions {
    static inline std::vector<std::string> asked;
    static inline std::function<void(const char*)> answer;

    static void reset() {
        asked.clear();
        answer = nullptr;
    }
    static void callback(NhStrZeroTrmt name) {
        asked.push_back(name.ptr ? name.ptr : "null");
        if (answer)
            answer(name.ptr);
    }
};

} // namespace nh::test
