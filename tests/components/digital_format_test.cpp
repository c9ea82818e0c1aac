#include "components/digital_format.h"

#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/text.h"
#include "tests/platform/engine/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace engine;
using Cast = DigitalFormatRule::ValueCastRule;
using Entry = DigitalFormatRule::Entry;
using Filter = DigitalFormatRule::DisplayFilter;
using Mode = DigitalCalculateFactor::FactorCalculateMode;
namespace Fmt = DigitalFormatUntility;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DigitalFormatTest, Casts) {
    struct Row {
        Cast cast;
        double value;
        double expected;
    } rows[] = {
        {{0, 1, 60, 1, 0}, 125.7, 5},
        {{0, 1, 60, -1, 0}, 125.7, 6},
        {{0, 1, 0, 0, 0}, 125.7, 125.7},
        {{3, 0, 60, 1, 7}, 125.7, 7},      // divider 0: the last offset
        {{0, 1, 60, 1, 0}, -125.7, -6},    // truncated remainder keeps the sign, then floor
        {{10, 2, 0, 5, 1}, 20, 16},        // (30 / 2) = 15 -> 15 + 1
        {Cast::preserve, 3.25, 3.25},
        {Cast::zero, 3.25, 0},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(Fmt::arithmetic(r.cast, r.value), r.expected) << r.value;
}

TEST(DigitalFormatTest, FactorModes) {
    auto f = [](Mode m, double b, double v) { return DigitalCalculateFactor{m, v}.calculate(b); };
    EXPECT_EQ(f(Mode::Plus, 2, 3), 5);
    EXPECT_EQ(f(Mode::Minus, 2, 3), -1);
    EXPECT_EQ(f(Mode::Multiply, 2, 3), 6);
    EXPECT_EQ(f(Mode::Divid, 3, 2), 1.5);
    EXPECT_EQ(f(Mode::Exponent, 2, 3), 8);
    EXPECT_DOUBLE_EQ(f(Mode::Extract, 27, 3), 3);
    EXPECT_EQ(f(Mode::Divid, 1, 0), kInf);
    EXPECT_TRUE(std::isnan(f(Mode::Divid, 0, 0)));
    EXPECT_EQ(f(Mode::Extract, 2, 0), kInf); // 2^inf
    EXPECT_EQ(f(Mode::Extract, 0.5, 0), 0);
    EXPECT_EQ(f(static_cast<Mode>(9), 4, 3), 4);
    EXPECT_EQ(DigitalCalculateUntility::caculateByFactor(4, DigitalCalculateFactor::preserve), 4);
}

TEST(DigitalFormatTest, Patterns) {
    struct Row {
        std::optional<std::string> pattern;
        double value;
        std::string expected;
    } rows[] = {
        {"{0}", 1.5, "1.5"},
        {"{0}", 0.1 + 0.2, "0.3"},                       // 15 significant digits
        {"{0}", 123456789012345.0, "123456789012345"},
        {"{0}", 1e15, "1E+15"},
        {"{0}", 0.00001, "1E-05"},
        {"{0}", 0.0001, "0.0001"},
        {"{0:}", 2, "2"},
        {"{0:F2}", 3.14159, "3.14"},
        {"{0:F0}", 2.5, "3"},
        {"{0:F4}", 0, "0.0000"},
        {"{0:F99}", 1, "1." + std::string(99, '0')},
        {"{0:F100}", 1, "{0:F100}"},                      // above 99: cannot be formatted
        {"{0:00}", 5.4, "05"},
        {"{0:00}", -5.5, "-06"},
        {"{0:000}", 1234, "1234"},
        {"{0:00}", -0.2, "00"},
        {"{0:" + std::string(100, '0') + "}", 1, "{0:" + std::string(100, '0') + "}"},
        {"a{{b}}c {0}", 1, "a{b}c 1"},
        {"{0}h{0:00}", 3, "3h03"},
        {"{1}", 1, "{1}"},
        {"{0", 1, "{0"},
        {"x}", 1, "x}"},
        {"{0:X}", 1, "{0:X}"},
        {"{0,5}", 1, "{0,5}"},
        {"", 1, ""},
        {std::nullopt, 1, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Fmt::display(Entry{r.pattern, Cast::preserve, Filter::always}, r.value), r.expected)
            << r.pattern.value_or("(null)");

    // Non-finite values in every form; the "always" filter itself admits finite values only.
    const std::pair<double, const char*> nonFinite[] = {
        {kNaN, "NaN|NaN|NaN"}, {kInf, "Infinity|Infinity|Infinity"}, {-kInf, "-Infinity|-Infinity|-Infinity"}};
    for (const auto& [value, expected] : nonFinite) {
        std::string out;
        EXPECT_TRUE(Fmt::formatPattern("{0}|{0:F2}|{0:00}", value, out));
        EXPECT_EQ(out, expected);
        EXPECT_EQ(Fmt::display(Entry::direct, value), "");
    }

    // A pattern that cannot be formatted leaves what the output held, also after a part it formatted.
    for (const char* bad : {"a{0", "{0}{", "{0} }", "{0:F2", "{0}{1}"}) {
        std::string out = "kept";
        EXPECT_FALSE(Fmt::formatPattern(bad, 1.5, out)) << bad;
        EXPECT_EQ(out, "kept") << bad;
    }
}

// One rounding rule: an exact half goes away from zero in every form, whatever pattern a template
// picked; anything else rounds by its exact binary value.
TEST(DigitalFormatTest, HalvesRoundAwayFromZeroInEveryPattern) {
    const struct {
        double value;
        const char* expected; // "{0:F0}|{0:00}|{0:F1}|{0}"
    } rows[] = {
        {0.5, "1|01|0.5|0.5"},
        {1.5, "2|02|1.5|1.5"},
        {2.5, "3|03|2.5|2.5"},
        {-2.5, "-3|-03|-2.5|-2.5"},
        {-0.5, "-1|-01|-0.5|-0.5"},
        {0.25, "0|00|0.3|0.25"},
        {0.15, "0|00|0.1|0.15"},            // 0.1499999... in binary: no half
        {2.4999999999999996, "2|02|2.5|2.5"}, // just below the half
    };
    for (const auto& r : rows) {
        std::string out;
        EXPECT_TRUE(Fmt::formatPattern("{0:F0}|{0:00}|{0:F1}|{0}", r.value, out));
        EXPECT_EQ(out, r.expected) << r.value;
    }
    // Halves at the fifteenth significant digit of the general form, above and below the point.
    const std::pair<double, const char*> general[] = {
        {1000000000000002.5, "1E+15"}, // below the half at 10^1
        {1000000000000005.0, "1.00000000000001E+15"},
        {-1000000000000005.0, "-1.00000000000001E+15"},
        {10000000000000.25, "10000000000000.3"},
    };
    for (const auto& [value, expected] : general) {
        std::string out;
        EXPECT_TRUE(Fmt::formatPattern("{0}", value, out));
        EXPECT_EQ(out, expected) << value;
    }
    std::string big;
    EXPECT_TRUE(Fmt::formatPattern("{0:F2}", 1e300, big));
    EXPECT_EQ(big.substr(big.size() - 3), ".00");
}

TEST(DigitalFormatTest, FiltersOnSourceOrCast) {
    double cast = 0;
    const Entry source{"{0}", {0, 10, 0, 0, 0}, {Filter::TargetPattern::DisplaySource, 0, 100}};
    EXPECT_EQ(Fmt::display(source, 50, cast), "5");
    EXPECT_EQ(Fmt::display(source, 100, cast), "");
    EXPECT_EQ(cast, 10); // computed for the caller all the same
    const Entry result{"{0}", {0, 10, 0, 0, 0}, {Filter::TargetPattern::CastResult, 0, 100}};
    EXPECT_EQ(Fmt::display(result, 100, cast), "10");
    EXPECT_EQ(Fmt::display(result, 1000, cast), "");
    EXPECT_EQ(DigitalFormatRule().ToString(1.5), "1.5000");
    EXPECT_EQ(DigitalFormatRule::ToString(std::vector<Entry>{Entry::direct, Entry::empty, source}, 20), "20.00002");
}

TEST(DigitalFormatTest, TimerRule) {
    const std::optional<std::string> s = "s", m = "m", h = "h", d = "d";
    struct Row {
        int n;
        double seconds;
        const char* expected;
    } rows[] = {
        {2, 90000, "1d01h"}, {2, 4000, "01h06m"}, {2, 100, "01m40s"}, {2, 30, "00m30s"},
        {0, 100, "01m40s"},  {0, 30, "30s"},      {0, 90061, "1d01h01m01s"},
        {-2, 90000, "1d01h"}, {-2, 4000, "01h06m"}, {-2, 100, "01m40s"}, {-2, 30, "30s"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Fmt::caculateRuleForTimer(s, m, h, d, r.n).ToString(r.seconds), r.expected)
            << r.n << " " << r.seconds;
    EXPECT_EQ(*Fmt::entryOfDividedModulo("x", 1440, 1, 1).textFormater, "{0:0000}x");
    EXPECT_EQ(*Fmt::entryOfDividedModulo("x", 60, 60, 1).textFormater, "{0:}x");
    EXPECT_EQ(*Fmt::entryOfDividedModulo("x", 0, 60, 1).textFormater, "{0}x");
    EXPECT_EQ(Fmt::caculateRuleForTimer(std::nullopt, m, std::nullopt, std::nullopt, 0).ToString(125), "2m");
}

class ShifterTest : public enginetest::EngineTest {};

TEST_F(ShifterTest, ResultIsHeardWhenItChanges) {
    Node& n = Node::create("shifter");
    auto* shifter = n.addComponent<DigitalCalculateShifter>();
    std::vector<float> heard;
    shifter->onResultChanged().addListener([&](float v) { heard.push_back(v); });
    shifter->setCastBeforeFactor({0, 1, 60, 1, 0});
    shifter->setFactorMode(Mode::Multiply);
    shifter->setbaseAndFactorValue(125.7, 2);
    EXPECT_EQ(shifter->result(), 10);
    shifter->setbaseAndFactorValue(125.7, 2); // the same: not heard
    shifter->refreshResult(); // unchanged: not heard
    shifter->setFactorValueAsSingle(2.0f);
    EXPECT_EQ(heard, (std::vector<float>{10})); // (the forced one on wake came before the listener)
    shifter->setCastAfterFactor({1, 1, 0, 0, 0}); // one more after the factor
    EXPECT_EQ(heard, (std::vector<float>{10, 11}));
    shifter->setCastBeforeFactor({0, 1, 60, 2, 0}); // 5.7 stepped down to 4, times 2, plus 1
    EXPECT_EQ(heard, (std::vector<float>{10, 11, 9}));
    shifter->onEditorReset(); // forced
    EXPECT_EQ(heard.size(), 4u);
}

// A formatter with a UI text on its node.
class FormaterTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Node& n = Node::create("digits");
        text = n.addComponent<Text>();
        formater = n.addComponent<DigitalCountableFormater>();
        formater->onBoundReached().addListener([this](double b) { bounds.push_back(b); });
        formater->onDisplayChanged().addListener([this](float v) { displays.push_back(v); });
        Engine::step(kDt);
    }
    static constexpr float kDt = 1.0f / 60.0f;
    Text* text = nullptr;
    DigitalCountableFormater* formater = nullptr;
    std::vector<double> bounds;
    std::vector<float> displays;
};

TEST_F(FormaterTest, DefaultShowsFourDecimalsWithinTheBounds) {
    EXPECT_EQ(text->text(), "0.0000");
    formater->setValue(-5);
    EXPECT_EQ(formater->value(), 0);
    EXPECT_TRUE(bounds.empty()); // bounded back to the value it had: not a change
    formater->setValue(1e10);
    formater->setValue(1e10);
    EXPECT_EQ(bounds, (std::vector<double>{1e10})); // once
    formater->resetValue(1e10, true);
    EXPECT_EQ(bounds, (std::vector<double>{1e10, 1e10})); // again through resetValue
    formater->setValue(kInf);
    EXPECT_EQ(formater->value(), 1e10);
    Engine::step(kDt);
    EXPECT_EQ(text->text(), "10000000000.0000");
}

TEST_F(FormaterTest, ReversedBoundsEndAtTheSuperior) {
    formater->setInferiorBound(10);
    formater->setSuperiorBound(5);
    formater->setValue(7);
    EXPECT_EQ(formater->value(), 5);
}

TEST_F(FormaterTest, NaNIsIgnoredBySetters) {
    formater->resetValue(3, true);
    displays.clear();
    const std::string shown = text->text();
    formater->setValue(kNaN);
    formater->resetValue(kNaN, true);
    formater->resetAsFloatValue(std::numeric_limits<float>::quiet_NaN());
    formater->setSpeedPerSec(kNaN);
    for (int i = 0; i < 5; ++i)
        Engine::step(kDt);
    EXPECT_EQ(formater->value(), 3);
    EXPECT_EQ(text->text(), shown);
    EXPECT_TRUE(displays.empty());
}

TEST_F(FormaterTest, DelayChaseReachesTheValueWithinTheDelay) {
    formater->setDisplayMaxDelaySec(1.0f);
    formater->setDisplayMinSpeedPerSec(30);
    formater->setValue(100);
    int frames = 0;
    double last = 0;
    while (formater->displayValue() < 100 && frames < 200) {
        Engine::step(kDt);
        ++frames;
        const double shown = formater->displayValue();
        if (shown < 100)
            EXPECT_GE(shown - last, 30.0 * kDt - 1e-9) << frames;
        last = shown;
    }
    EXPECT_LE(frames, 61);
    EXPECT_EQ(text->text(), "100.0000");
}

// Chases at a minimum speed of 64 per second over frames of 1/64 s (a long maximum delay keeps
// the minimum the speed): one unit a frame until the gap is within what the speed covers in the
// frame and a millisecond more, which jumps to the value. The display cast's step holds the shown
// value, and only shown changes are heard.
TEST_F(FormaterTest, ChaseAtTheMinimumSpeedLandsOnTheValue) {
    constexpr float dt = 1.0f / 64.0f;
    const double reach = 64.0 * (double(dt) + 0.001); // exactly what one frame jumps over
    struct Row {
        const char* name;
        double value;
        double step;
        std::vector<float> heard;
    } rows[] = {
        {"unit steps, then the last half jumps", 5.5, 0, {1, 2, 3, 4, 5, 5.5f}},
        {"a gap equal to the reach jumps at once", reach, 0, {float(reach)}},
        {"a step of 2 is heard only when the shown value moves", 5.5, 2, {2, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        formater->setDisplayMaxDelaySec(0);
        formater->setDisplayStep(0);
        formater->resetValue(0, true);
        formater->setDisplayMaxDelaySec(100);
        formater->setDisplayMinSpeedPerSec(64);
        formater->setDisplayStep(row.step);
        displays.clear();
        formater->setValue(row.value);
        for (int i = 0; i < 8; ++i)
            Engine::step(dt);
        EXPECT_EQ(displays, row.heard);
        EXPECT_EQ(formater->displayValue(), row.step == 0 ? row.value : 4.0);
    }
}

// A display cast can make the shown value NaN (the remainder of an infinite value): the change to
// NaN and the change back are both heard.
TEST_F(FormaterTest, ShownValueTurningNaNAndBackIsHeard) {
    formater->setSuperiorBound(kInf);
    formater->setDisplayCast({0, 1, 60, 0, 0});
    formater->resetValue(5, true);
    displays.clear();
    formater->resetValue(kInf, true);
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_TRUE(std::isnan(displays[0]));
    formater->resetValue(7, true);
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[1], 7.0f);
}

// resetAsFloatValue: the bound check that reports even an unchanged bound, the restarted delay and
// a display update; a NaN changes nothing, not even a display that is due.
TEST_F(FormaterTest, FloatResetReportsTheBoundRestartsTheDelayAndShows) {
    displays.clear();
    formater->onEditorReset(); // a forced display: heard although nothing changed
    EXPECT_EQ(displays, (std::vector<float>{0}));
    displays.clear();
    formater->resetAsFloatValue(7.5f);
    EXPECT_EQ(formater->value(), 7.5);
    EXPECT_EQ(text->text(), "7.5000") << "shown without waiting for a frame";
    EXPECT_EQ(displays, (std::vector<float>{7.5f}));
    formater->setValue(1e10);
    formater->resetAsFloatValue(1e10f);
    EXPECT_EQ(bounds, (std::vector<double>{1e10, 1e10})) << "the same bound again is reported";

    formater->resetValue(0, true);
    formater->setDisplayMaxDelaySec(1.0f);
    formater->resetAsFloatValue(100);
    EXPECT_EQ(formater->displayValue(), 0) << "the delay restarts: the display chases";
    Engine::step(kDt);
    EXPECT_GT(formater->displayValue(), 0);
    EXPECT_LT(formater->displayValue(), 100);

    formater->setValue(50); // due, not yet shown
    formater->setDisplayMinSpeedPerSec(1e6);
    displays.clear();
    const double shown = formater->displayValue();
    formater->resetAsFloatValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(formater->displayValue(), shown);
    EXPECT_TRUE(displays.empty());
}

TEST_F(FormaterTest, SpeedRunsOnTheChosenClock) {
    formater->setSpeedPerSec(6);
    Time::setTimeScale(0.0f);
    Engine::step(0.5f);
    EXPECT_DOUBLE_EQ(formater->value(), 3); // unscaled
    formater->setSpeedUseRealtime(false);
    Engine::step(0.5f);
    EXPECT_DOUBLE_EQ(formater->value(), 3);
    Time::setTimeScale(1.0f);
    formater->updateForSpeed(1.0);
    EXPECT_DOUBLE_EQ(formater->value(), 9);
}

TEST_F(FormaterTest, SectionCallbacksOnFirstRenderAndOnChange) {
    formater->setDisplayStep(1);
    std::vector<Entry> rules = Fmt::caculateRuleForTimer("s", "m", std::nullopt, std::nullopt, 2).sections();
    formater->resetFormat(rules);
    std::vector<float> minutes, seconds;
    auto& sections = formater->innerFormat().sections();
    ASSERT_EQ(sections.size(), 2u);
    sections[0].callbacks.onSectionChanged().addListener([&](float v) { minutes.push_back(v); });
    sections[1].callbacks.onSectionChanged().addListener([&](float v) { seconds.push_back(v); });
    formater->resetValue(61, true);
    EXPECT_EQ(text->text(), "1m01s"); // the largest unit shows its total
    formater->resetValue(62, true);
    formater->resetValue(62, true);
    EXPECT_EQ(minutes, (std::vector<float>{1}));
    EXPECT_EQ(seconds, (std::vector<float>{1, 2}));
    formater->resetFormat(std::nullopt);
    EXPECT_EQ(text->text(), "");
    EXPECT_TRUE(formater->displayFormat().empty());
}

TEST_F(FormaterTest, ListenerDestroyingTheNodeIsSafe) {
    formater->onDisplayChanged().addListener([this](float) { Object::destroyImmediate(&formater->node()); });
    formater->resetValue(5, true);
    Engine::step(kDt);
}

} // namespace
