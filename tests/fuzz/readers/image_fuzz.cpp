// The image fuzzer: the input is a loose image file (PNG or JPEG) that the module serves, loaded
// through the texture entry point with a mip-chain flag and a wrap mode taken from the input's
// length.
//
// Properties: a refused image gives no handle and leaves nothing registered or alive; an accepted
// one is a readable texture of a size the decoder's budget allows, holding one pixel per texel;
// after the caches are released nothing stays.

#include "platform/engine/texture.h"
#include "tests/fuzz/readers/loose_image_host.h"
#include "tests/fuzz/readers/reader_fuzz.h"

#include <fmt/format.h>

namespace {

using nh::fuzz::LooseImageHost;
using nh::fuzz::readerFinding;

std::vector<uint8_t> encoded(int width, int height, bool jpeg) {
    auto texture = engine::Texture2D::create(width, height, engine::TextureFormat::RGBA32, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture->setPixel32(
                x, y, engine::Color32{uint8_t(x * 40), uint8_t(y * 40), uint8_t(x ^ y), uint8_t(128 + x)});
    std::vector<uint8_t> bytes = jpeg ? texture->encodeToJPG(60) : texture->encodeToPNG();
    engine::Object::destroyImmediate(texture.get());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LooseImageHost& host = LooseImageHost::instance();
    host.resolver().reset(); // its records would grow from input to input
    host.resolver().files["fuzz/image"] = {.bytes = std::vector<uint8_t>(data, data + size)};
    const std::string handle =
        host.loadTexture("fuzz/image", static_cast<int32_t>(size & 1), static_cast<int32_t>((size >> 1) & 3));
    if (handle.empty()) {
        if (host.assets().handleCount() != 0)
            readerFinding("a refused image left a handle in the asset registry");
    } else {
        auto texture = std::dynamic_pointer_cast<engine::Texture2D>(host.assets().findHandled(handle));
        if (!texture)
            readerFinding(fmt::format("the handle {0} of an accepted image names no texture", handle));
        const int w = texture->width(), h = texture->height();
        if (!engine::imageSizeFits(w, h))
            readerFinding(fmt::format("an accepted image is {0} x {1}", w, h));
        if (!texture->isReadable() || texture->getPixels32().size() != size_t(w) * size_t(h))
            readerFinding(
                fmt::format("an accepted image of {0} x {1} holds no readable pixel per texel", w, h));
    }
    host.releaseAndCheck("an image");
    return 0;
}

std::vector<nh::fuzz::Seed> nh::fuzz::readerSeeds() {
    return {{"png-1x1", encoded(1, 1, false)},     {"png-5x3", encoded(5, 3, false)},
            {"jpeg-1x1", encoded(1, 1, true)},     {"jpeg-9x7", encoded(9, 7, true)},
            {"jpeg-16x16", encoded(16, 16, true)}, {"not-an-image", bytesOf("GIF89a")}};
}
