/*
 * Fills a bundle builder with small linked assets and makes the pixel data they carry. An entry()
 * call opens a path, and the object() calls after it add the objects under that path. object()
 * returns an id that later objects pass to bundleRef, so whatever is referred to is added first.
 * Only the ids in the returned structs reach the caller; the others stay local. The image helpers
 * follow one pixel formula, so encoded and raw data can be compared.
 */
#include "tests/support/sample_bundles.h"

#include "platform/engine/texture.h"

namespace nh::test {

using engine::bundleRef;

std::vector<uint8_t> pngBytes(int width, int height) {
    auto texture = engine::Texture2D::create(width, height, engine::TextureFormat::RGBA32, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture->setPixel32(x, y, {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
    std::vector<uint8_t> bytes = texture->encodeToPNG();
    // The encoded bytes are in their own vector by now, so the temporary texture can go without
    // harming the result.
    engine::Object::destroyImmediate(texture.get());
    return bytes;
}

// Rows run from y = 0 with four bytes a pixel, so a 4 x 2 image takes 32 bytes and pixel (1, 1)
// starts at byte 20.
std::vector<uint8_t> rawBytes(int width, int height) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes.insert(bytes.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 255});
    return bytes;
}

SampleIds addSampleAssets(engine::BundleBuilder& b) {
    SampleIds ids;
    b.entry("Assets/tex.png");
    ids.texture = b.object("engine.Texture2D", "tex", {{"format", "png"}, {"wrapMode", 1}, {"mipmaps", false}},
                           {pngBytes(4, 2)});
    b.entry("Assets/sprites");
    ids.leftSprite = b.object(
        "engine.Sprite", "left",
        {{"texture", bundleRef(ids.texture)}, {"rect", {0, 0, 2, 2}}, {"pivot", {0, 0}}, {"pixelsPerUnit", 50}});
    // The two sprites split the 4 x 2 texture into halves. This one sets a border and mesh type
    // where the left one sets a pivot and scale, so between them they cover more fields.
    b.object("engine.Sprite", "right",
             {{"texture", bundleRef(ids.texture)}, {"rect", {2, 0, 2, 2}}, {"border", {1, 0, 0, 1}}, {"meshType", 0}});
    b.entry("Assets/font");
    b.object("engine.Font", "Serif", {{"size", 18}, {"dynamic", true}, {"fontNames", {"Serif", "Arial"}}});
    b.entry("Assets/shader");
    // The id is kept because the material, in another entry, refers to this shader.
    const uint64_t shader = b.object("engine.Shader", "Custom/Glow", {{"passCount", 2}});
    b.entry("Assets/glow.mat");
    b.object("engine.Material", "glow",
             {{"shader", bundleRef(shader)},
              {"renderQueue", 2000},
              {"colors", {{"_Color", {1, 0.5, 0, 1}}}},
              {"floats", {{"_Glow", 0.25}}},
              {"vectors", {{"_Offset", {1, 2, 3, 4}}}},
              {"textures", {{"_MainTex", bundleRef(ids.texture)}}}});
    return ids;
}

MediaIds addMediaAssets(engine::BundleBuilder& b) {
    MediaIds ids;
    b.entry("Assets/hit.wav");
    ids.clip = b.object("engine.AudioClip", "hit", {{"length", 1.25}});
    b.entry("Assets/main.mixer");
    const uint64_t mixer = b.object("engine.Audio.AudioMixer", "main",
                                    {{"groups", {"Music", "Effects"}}, {"parameters", {{"volume", -6}}}});
    // The name matches one in the mixer's groups list, and this object shares the mixer's entry.
    b.object("engine.Audio.AudioMixerGroup", "Effects", {{"mixer", bundleRef(mixer)}});
    b.entry("Assets/effects");
    // The same group name again, now as the first object of its own entry, so a group is present
    // both as a sub-asset and as a main asset.
    b.object("engine.Audio.AudioMixerGroup", "Effects", {{"mixer", bundleRef(mixer)}});
    b.entry("Assets/hero.controller");
    // The parameters cover four types; the trigger is the one without a default.
    const uint64_t controller =
        b.object("engine.RuntimeAnimatorController", "hero",
                 {{"layers",
                   {{{"name", "Base"},
                     {"states", {{{"name", "Idle"}, {"length", 1}}, {{"name", "Run"}, {"length", 0.5}}}}}}},
                  {"parameters",
                   {{{"name", "speed"}, {"type", "float"}, {"default", 0.5}},
                    {{"name", "jumps"}, {"type", "int"}, {"default", 2}},
                    {{"name", "grounded"}, {"type", "bool"}, {"default", true}},
                    {{"name", "hit"}, {"type", "trigger"}}}}});
    b.entry("Assets/boss.overrideController");
    // Holds no states of its own here, just the reference to the controller added above.
    b.object("engine.AnimatorOverrideController", "boss", {{"controller", bundleRef(controller)}});
    b.entry("Assets/ping.signal");
    ids.signal = b.object("engine.Timeline.SignalAsset", "ping");
    return ids;
}

} // namespace nh::test
