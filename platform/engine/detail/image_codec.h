#pragma once

// Internal to platform/engine: PNG and JPEG decoding and encoding. Pixels are RGBA bytes, rows
// bottom to top (the texture order). No compatibility promise.

#include "platform/engine/color.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine::detail {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

// PNG or JPEG by their signatures; false for anything else or a damaged file.
bool decodeImage(std::span<const uint8_t> bytes, DecodedImage& out);
// Empty for an empty image.
std::vector<uint8_t> encodePng(int width, int height, const std::vector<Color32>& pixels);
std::vector<uint8_t> encodeJpeg(int width, int height, const std::vector<Color32>& pixels, int quality);

} // namespace engine::detail
