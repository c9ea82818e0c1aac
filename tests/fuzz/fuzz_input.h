#pragma once

// The fuzzer's input, read with the fuzzed-data provider, and its mirror image, the writer that
// the seed encoder and the decoder tests use to make inputs that decode to chosen values.
//
// The provider takes choices (pick, flag, word) from the end of the data and byte strings (bytes)
// from the front; the writer keeps the two ends apart and joins them when done, so that what it
// wrote in order is read back in the same order. When the data runs out every choice reads 0 and
// every byte string is empty, so any input, however short, decodes.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace nh::fuzz {

class FuzzReader {
public:
    FuzzReader(const uint8_t* data, size_t size) : m_provider(data, size) {}

    // A choice in [0, count); count must be 1 or more.
    uint32_t pick(uint32_t count) { return m_provider.ConsumeIntegralInRange<uint32_t>(0, count - 1); }
    bool flag() { return m_provider.ConsumeBool(); }
    uint16_t word() { return m_provider.ConsumeIntegral<uint16_t>(); }
    uint32_t raw32() { return m_provider.ConsumeIntegral<uint32_t>(); }
    uint64_t raw64() { return m_provider.ConsumeIntegral<uint64_t>(); }
    // Up to count bytes from the front.
    std::string bytes(size_t count) { return m_provider.ConsumeBytesAsString(count); }
    bool empty() { return m_provider.remaining_bytes() == 0; }

private:
    FuzzedDataProvider m_provider;
};

class FuzzWriter {
public:
    void pick(uint32_t value, uint32_t count) { integral(value, count - 1); }
    void flag(bool value) { integral(value ? 1 : 0, 0xFF); }
    void word(uint16_t value) { integral(value, 0xFFFF); }
    void raw32(uint32_t value) { integral(value, 0xFFFFFFFFu); }
    void raw64(uint64_t value) { integral(value, ~uint64_t(0)); }
    void bytes(const std::string& value) { m_front.insert(m_front.end(), value.begin(), value.end()); }

    std::vector<uint8_t> finish() const {
        std::vector<uint8_t> out = m_front;
        out.insert(out.end(), m_back.rbegin(), m_back.rend());
        return out;
    }

private:
    // As the provider reads an integral of range `range`: one byte for every 8 bits the range
    // needs, the most significant byte read first, from the end of the data.
    void integral(uint64_t value, uint64_t range) {
        int count = 0;
        while (count < 8 && (range >> (8 * count)) > 0)
            ++count;
        for (int i = count - 1; i >= 0; --i)
            m_back.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }

    std::vector<uint8_t> m_front;
    std::vector<uint8_t> m_back;
};

} // namespace nh::fuzz
