#pragma once

// The one reading of "a JSON number that must be a finite float", shared by the file readers of the
// model runtimes. Works on any nlohmann JSON type (ordered or not).

#include <cmath>
#include <limits>
#include <optional>

namespace engine {

// The number as a finite 32-bit float after multiplying by scale (in double); none for a value that
// is not a number, or whose scaled value is not finite or lies beyond the float range (it is never
// rounded into range).
template <typename Json>
std::optional<float> finiteJsonFloat(const Json& value, double scale = 1.0) {
    if (!value.is_number())
        return std::nullopt;
    const double d = value.template get<double>() * scale;
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return std::nullopt;
    return static_cast<float>(d);
}

} // namespace engine
