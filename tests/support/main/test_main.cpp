// The main of every test program. Besides running the tests, it puts the engine back to its start
// after each test (its scenes and their nodes, routines, hooks, settings, clocks, draw log and
// input), so a test program passes as one process, in any order, as it does with one process per
// test.

#include "platform/engine/engine.h"
#include "platform/engine/raw_input.h"

#include <gtest/gtest.h>

namespace {

class EngineReset final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::Engine::shutdown();
        engine::Input::reset();
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EngineReset);
    return RUN_ALL_TESTS();
}
