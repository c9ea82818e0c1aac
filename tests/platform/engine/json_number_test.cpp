#include "platform/engine/json_number.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>

namespace engine {
namespace {

TEST(JsonNumber, FiniteFloatOrNothing) {
    constexpr float kMax = std::numeric_limits<float>::max();
    const struct {
        const char* json;
        double scale;
        std::optional<float> out;
    } cases[] = {
        {"1.5", 1.0, 1.5f},
        {"-7", 1.0, -7.0f},
        {"18446744073709551615", 1.0, 18446744073709551615.0f},
        {"3.4028234663852886e38", 1.0, kMax},
        {"-3.4028234663852886e38", 1.0, -kMax},
        {"3.40282357e38", 1.0, std::nullopt}, // past the largest float: refused, not rounded
        {"1e39", 1.0, std::nullopt},
        {"3e38", 2.0, std::nullopt},        // in range, but not after scaling
        {"2", 0.5, 1.0f},
        {"1e-50", 1.0, 0.0f},
        {"\"1\"", 1.0, std::nullopt},
        {"true", 1.0, std::nullopt},
        {"null", 1.0, std::nullopt},
        {"[1]", 1.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(finiteJsonFloat(nlohmann::json::parse(c.json), c.scale), c.out);
        EXPECT_EQ(finiteJsonFloat(nlohmann::ordered_json::parse(c.json), c.scale), c.out);
    }
    // Values that no parsed text gives, but a built document may hold.
    EXPECT_EQ(finiteJsonFloat(nlohmann::json(std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ(finiteJsonFloat(nlohmann::json(std::numeric_limits<double>::quiet_NaN())), std::nullopt);
}

} // namespace
} // namespace engine
