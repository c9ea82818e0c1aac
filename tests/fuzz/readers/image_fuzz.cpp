// The image fuzzer: the input is a loose image file (PNG or JPEG) that the module serves, loaded
// through the texture entry point with a mip-chain flag and a wrap mode taken from the input's
// length.
//
// Properties: a refused image gives no handle and leaves nothing registered or alive; an accepted
// one is a readable texture of a size the decoder's budget allows, holding one pixel per texel;
// after the caches are released nothing stays.
//
// Declared sizes: a JPEG's frame header may declare any size up to the decoder's budget (64 Mi
// pixels) in a few hundred bytes, and the decoder then makes the whole image out of the little
// data there is (12288 x 4096 from 535 bytes: 200 MB and seconds under the sanitizers). That is
// right, but once such an input is in the corpus its mutants take the fixed-seed run past its time
// limit, and which run finds one changes with any change to the code linked in. So the harness
// cuts a declared size of more than kFuzzPixels, within the budget, to at most kFuzzSide a side
// before loading; a size past the budget stays as it is, since its refusal before anything is
// allocated is one of the things checked. A PNG's declared size lies under its header's checksum,
// so a mutated one is refused before anything is allocated.

#include "platform/engine/texture.h"
#include "tests/fuzz/readers/loose_image_host.h"
#include "tests/fuzz/readers/reader_fuzz.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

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

constexpr int kFuzzSide = 256;
constexpr int64_t kFuzzPixels = int64_t{kFuzzSide} * kFuzzSide;

// Cuts the size in a JPEG's frame header (see above), found as the decoder's marker reader finds
// it: after the start marker, each marker is the byte after a run of 0xFF bytes (bytes before the
// run and a 0xFF 0x00 pair are skipped), and every marker but the restart ones is followed by the
// length of its segment; the first frame header before the scan counts.
void cutDeclaredSize(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return;
    size_t at = 2;
    for (;;) {
        while (at < bytes.size() && bytes[at] != 0xFF)
            ++at;
        while (at < bytes.size() && bytes[at] == 0xFF)
            ++at;
        if (at + 2 >= bytes.size())
            return;
        const uint8_t marker = bytes[at++];
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA)
            return;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (!frame) {
            at += size_t{bytes[at]} << 8 | bytes[at + 1];
            continue;
        }
        // Length (2 bytes), precision (1), height (2), width (2).
        if (at + 7 > bytes.size())
            return;
        uint8_t* height = &bytes[at + 3];
        uint8_t* width = &bytes[at + 5];
        const int h = height[0] << 8 | height[1], w = width[0] << 8 | width[1];
        if (engine::imageSizeFits(w, h) && int64_t{w} * h > kFuzzPixels) {
            const auto put = [](uint8_t* side, int value) {
                side[0] = static_cast<uint8_t>(value >> 8);
                side[1] = static_cast<uint8_t>(value & 0xFF);
            };
            put(height, std::min(h, kFuzzSide));
            put(width, std::min(w, kFuzzSide));
        }
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LooseImageHost& host = LooseImageHost::instance();
    host.resolver().reset(); // its records would grow from input to input
    std::vector<uint8_t> bytes(data, data + size);
    cutDeclaredSize(bytes);
    host.resolver().files["fuzz/image"] = {.bytes = std::move(bytes)};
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
