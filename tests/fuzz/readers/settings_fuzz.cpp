// The settings file fuzzer: the input is the YAML settings file of a loose image (a valid PNG),
// loaded through the texture-with-settings entry point.
//
// Properties: refused settings give no handle and a last-error text, and leave nothing registered
// or alive; accepted settings give a texture of the image; after the caches are released nothing
// stays. Every call ends within the fuzzer's time-out
// (the reader refuses deep nesting and long files before parsing).

#include "platform/engine/texture.h"
#include "tests/fuzz/readers/loose_image_host.h"
#include "tests/fuzz/readers/reader_fuzz.h"

#include <fmt/format.h>

namespace {

using nh::fuzz::LooseImageHost;
using nh::fuzz::readerFinding;

std::vector<uint8_t> smallPng() {
    auto texture = engine::Texture2D::create(4, 2, engine::TextureFormat::RGBA32, false);
    texture->fill(engine::Color32{10, 20, 30, 255});
    std::vector<uint8_t> bytes = texture->encodeToPNG();
    engine::Object::destroyImmediate(texture.get());
    return bytes;
}

std::string settings(std::string_view guid, std::string_view time, std::string_view mip,
                     std::string_view wrap) {
    return fmt::format("fileFormatVersion: 2\nguid: {0}\ntimeCreated: {1}\nTextureImporter:\n  mipmaps:\n"
                       "    enableMipMap: {2}\n  textureSettings:\n    wrapMode: {3}\n",
                       guid, time, mip, wrap);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LooseImageHost& host = LooseImageHost::instance();
    host.resolver().reset(); // its records would grow from input to input
    static const std::vector<uint8_t> png = smallPng();
    host.resolver().files["fuzz/a.png"] = {.bytes = png};
    host.resolver().files["fuzz/a.meta"] = {.bytes = std::vector<uint8_t>(data, data + size)};
    NativeAssetManager::setLastError(std::nullopt);
    const std::string handle = host.loadTextureWithMeta("fuzz/a.png", "fuzz/a.meta");
    if (handle.empty()) {
        if (host.assets().handleCount() != 0)
            readerFinding("refused settings left a handle in the asset registry");
        if (!NativeAssetManager::lastError())
            readerFinding("refused settings left no last-error text");
    } else {
        auto texture = std::dynamic_pointer_cast<engine::Texture2D>(host.assets().findHandled(handle));
        if (!texture || texture->width() != 4 || texture->height() != 2)
            readerFinding(
                fmt::format("the handle {0} of accepted settings names no texture of the image", handle));
    }
    host.releaseAndCheck("a settings file");
    return 0;
}

std::vector<nh::fuzz::Seed> nh::fuzz::readerSeeds() {
    return {
        {"full", bytesOf(settings("1f", "1700000000", "1", "1"))},
        {"signs-and-spaces", bytesOf(settings("'a b'", "'  +7 '", "-0", "2"))},
        {"flow", bytesOf("{guid: x, timeCreated: 3, TextureImporter: {mipmaps: {enableMipMap: 0}, "
                         "textureSettings: {wrapMode: 3}}}\n")},
        {"two-documents", bytesOf(settings("a", "1", "1", "0") + "---\n- [1, {2: 3}]\n")},
        {"anchors", bytesOf("guid: &g x\ntimeCreated: 1\nTextureImporter: &t\n  mipmaps: {enableMipMap: 1}\n"
                            "  textureSettings: {wrapMode: *g}\nother: *t\n")},
        {"block-scalars",
         bytesOf("guid: |\n  line\ntimeCreated: >-\n  9\nTextureImporter: !!map\n  mipmaps:\n"
                 "    ? enableMipMap\n    : 1\n  textureSettings: {wrapMode: \"1\"}\n")}};
}
