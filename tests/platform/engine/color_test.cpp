/*
 * Checks the conversion between float colours and bytes, the packed form and the tolerance of
 * equality. The expected bytes depend on clamping first and then rounding halves to even.
 * Comparing two Color values is approximate, so exactness is tested through bytes.
 */
#include "platform/engine/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// The float nearest to `value` / 255 whose product with 255 is exactly `value` in single precision.
float channelGiving(float value) {
    float c = value / 255.0f;
    // The division rounds, so c * 255 may miss the value slightly. Stepping to the neighbouring
    // float in the right direction corrects that. The loop gives up after eight steps, which is
    // why callers check the product.
    for (int i = 0; i < 8 && c * 255.0f != value; ++i)
        c = std::nextafter(c, c * 255.0f < value ? 2.0f : -1.0f);
    return c;
}

struct ByteCase {
    const char* name;
    float in;
    uint8_t out;
};

TEST(Color, ChannelToByteClampsAndRoundsHalvesToEven) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const ByteCase cases[] = {
        {"zero", 0.0f, 0},
        {"one", 1.0f, 255},
        {"half rounds to even 128", 0.5f, 128},
        {"126.5 rounds to even 126", channelGiving(126.5f), 126},
        {"1.5 rounds to even 2", channelGiving(1.5f), 2},
        {"below half rounds down", 100.4f / 255.0f, 100},
        {"above half rounds up", 100.6f / 255.0f, 101},
        {"above one clamps", 1.5f, 255},
        {"below zero clamps", -0.25f, 0},
        {"infinity", inf, 255},
        {"minus infinity", -inf, 0},
        {"not a number", nan, 0},
    };
    // Without an exact half these rows would test ordinary rounding and could pass for the wrong
    // reason.
    ASSERT_EQ(channelGiving(126.5f) * 255.0f, 126.5f);
    ASSERT_EQ(channelGiving(1.5f) * 255.0f, 1.5f);
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cast so that a failure prints plain numbers.
        EXPECT_EQ(int(channelToByte(c.in)), int(c.out));
    }
}

TEST(Color, ConvertsToAndFromColor32) {
    EXPECT_EQ(Color(1, 0.5f, 0, 1).toColor32(), Color32(255, 128, 0, 255));
    // 2 and -1 clamp to 255 and 0, and 0.2 * 255 is 51.
    EXPECT_EQ(Color(2, -1, 0.2f, 0).toColor32(), Color32(255, 0, 51, 0));
    EXPECT_EQ(Color32(255, 0, 51, 128).toColor(), Color(1, 0, 0.2f, 128 / 255.0f));
    // Every byte survives the trip through floats.
    for (int v = 0; v < 256; ++v) {
        uint8_t b = static_cast<uint8_t>(v);
        ASSERT_EQ(Color32(b, b, b, b).toColor().toColor32(), Color32(b, b, b, b)) << v;
    }
}

TEST(Color, PackedIsRedInTheTopByte) {
    Color32 c{0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(c.packed(), 0x12345678u);
    EXPECT_EQ(Color32::fromPacked(0x12345678u), c);
}

TEST(Color, ApproximateEquality) {
    // A difference of 0.000005 counts as equal and 0.00002 does not, so the tolerance lies between
    // them.
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1), Color(0.500005f, 0.5f, 0.5f, 1));
    EXPECT_NE(Color(0.5f, 0.5f, 0.5f, 1), Color(0.50002f, 0.5f, 0.5f, 1));
    // The factor 2 is clamped to 1. Without that, the colour channels would come out as 2.
    EXPECT_EQ(Color::lerp(Color::black(), Color::white(), 2), Color::white());
}

} // namespace
} // namespace engine
