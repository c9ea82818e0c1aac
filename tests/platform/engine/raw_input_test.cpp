/*
 * Feeds raw mouse, touch, axis and wheel input to the engine and checks what a frame sees of it.
 * Mouse, touch and wheel changes made between frames become visible in the next Engine::step, so
 * the tests read them from a hook in the Update phase. Input is static state shared by all cases,
 * which is why the fixture resets it on both sides of each test.
 */
#include "platform/engine/raw_input.h"

#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class RawInputTest : public enginetest::EngineTest {
protected:
    // EngineTest clears the recorded calls; the input state needs its own reset.
    void SetUp() override {
        EngineTest::SetUp();
        Input::reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Input::reset();
    }
    // Reads the primary button inside the next frame as "held/down/up".
    static std::string buttonInNextFrame() {
        // Down and up are tested apart from held, so one frame can report both edges with the
        // button no longer held.
        std::string seen;
        Engine::HookId id = Engine::addHook(FramePhase::Update, [&] {
            seen = std::string(Input::getMouseButton(0) ? "held" : "-") + (Input::getMouseButtonDown(0) ? "/down" : "") +
                   (Input::getMouseButtonUp(0) ? "/up" : "");
        });
        Engine::step(0.016f);
        // The hook writes to the local seen by reference, so it has to go before this function
        // returns.
        Engine::removeHook(id);
        return seen;
    }
};

TEST_F(RawInputTest, ButtonChangesBelongToTheNextFrame) {
    struct Step {
        const char* name;
        std::function<void()> change;
        const char* expected;
    };
    // The steps build on each other: "kept" relies on the press before it, and "released" on the
    // button still being held.
    const Step steps[] = {
        {"idle", [] {}, "-"},
        {"pressed", [] { Input::setMouseButton(0, true); }, "held/down"},
        {"kept", [] {}, "held"},
        {"released", [] { Input::setMouseButton(0, false); }, "-/up"},
        {"pressed and released between two frames",
         [] {
             Input::setMouseButton(0, true);
             Input::setMouseButton(0, false);
         },
         "-/down/up"},
        {"after that", [] {}, "-"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(buttonInNextFrame(), s.expected);
    }
    // Writing an unknown button throws, while reading one just gives false.
    EXPECT_THROW(Input::setMouseButton(3, true), std::out_of_range);
    EXPECT_FALSE(Input::getMouseButton(7));
}

TEST_F(RawInputTest, TouchPhasesAndDeltas) {
    std::vector<Touch> seen;
    Engine::addHook(FramePhase::Update, [&] { seen = Input::touches(); });
    Input::beginTouch(4, {10, 10});
    EXPECT_EQ(Input::touchCount(), 0); // not before its frame
    Engine::step(0.016f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].phase, TouchPhase::Began);
    // The delta is the new position less the old one: 13 - 10 and 14 - 10.
    Input::moveTouch(4, {13, 14});
    Engine::step(0.016f);
    EXPECT_EQ(seen[0].phase, TouchPhase::Moved);
    EXPECT_EQ(seen[0].deltaPosition, Vector2(3, 4));
    // A step without a move keeps the touch alive but clears its delta.
    Engine::step(0.016f);
    EXPECT_EQ(seen[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(seen[0].deltaPosition, Vector2(0, 0));
    // An ended touch is shown for one more frame; after that its id is unknown, so moving it
    // throws.
    Input::endTouch(4);
    Engine::step(0.016f);
    EXPECT_EQ(seen[0].phase, TouchPhase::Ended);
    Engine::step(0.016f);
    EXPECT_TRUE(seen.empty());
    EXPECT_THROW(Input::moveTouch(4, {0, 0}), std::invalid_argument);
    Input::beginTouch(5, {0, 0});
    // Id 5 counts as taken at once, before any frame has shown it.
    EXPECT_THROW(Input::beginTouch(5, {1, 1}), std::invalid_argument);
}

TEST_F(RawInputTest, AxesAndWheel) {
    EXPECT_FLOAT_EQ(Input::getAxis("Cancel"), 0);
    EXPECT_THROW(Input::getAxis("Nope"), std::invalid_argument);
    // Setting an unknown axis creates it, so the name that threw a moment ago can now be read.
    Input::setAxis("Nope", 0.5f);
    EXPECT_FLOAT_EQ(Input::getAxis("Nope"), 0.5f);
    // Starts at a value no step produces, so a hook that never ran would be noticed.
    Vector2 wheel{9, 9};
    Engine::HookId id = Engine::addHook(FramePhase::Update, [&] { wheel = Input::mouseScrollDelta(); });
    Input::setMouseScrollDelta({0, 2});
    Engine::step(0.016f);
    EXPECT_EQ(wheel, Vector2(0, 2));
    // The wheel delta lasts for a single frame.
    Engine::step(0.016f);
    EXPECT_EQ(wheel, Vector2(0, 0));
    Engine::removeHook(id);
}

} // namespace
