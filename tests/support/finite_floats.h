#pragma once

// Random finite floats for property tests of the file readers: ordinary values, the ends of the
// float range, tiny normals and denormals, zeros, and values of any exponent, from a fixed seed.

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace nh::test {

class FiniteFloats {
public:
    explicit FiniteFloats(uint32_t seed) : m_random(seed) {}

    float next() {
        constexpr float kMax = std::numeric_limits<float>::max();
        constexpr float kEdges[] = {0.0f, -0.0f, 1.0f, -1.0f, kMax, -kMax, std::numeric_limits<float>::min(),
                                    std::numeric_limits<float>::denorm_min(), 1e-40f, 3e38f, -3e38f, 1e9f};
        switch (std::uniform_int_distribution<int>(0, 3)(m_random)) {
        case 0:
            return kEdges[std::uniform_int_distribution<size_t>(0, std::size(kEdges) - 1)(m_random)];
        case 1: { // any exponent
            const float mantissa = std::uniform_real_distribution<float>(-1.0f, 1.0f)(m_random);
            return std::ldexp(mantissa, std::uniform_int_distribution<int>(-149, 127)(m_random));
        }
        default: // an ordinary value
            return std::uniform_real_distribution<float>(-100.0f, 100.0f)(m_random);
        }
    }
    // True with the given chance.
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

private:
    std::mt19937 m_random;
};

} // namespace nh::test
