#pragma once

// The assets the sample bundles of the tests and the bundle fuzzer's seeds start with, and the
// image bytes they hold.

#include "platform/engine/bundle_format.h"

#include <cstdint>
#include <vector>

namespace nh::test {

// PNG bytes of a width x height image whose pixel (x, y) is (x, y, 7, 255).
std::vector<uint8_t> pngBytes(int width, int height);
// Raw RGBA bytes of the same image.
std::vector<uint8_t> rawBytes(int width, int height);

// Adds one entry per class of picture and look, under "Assets/" (the ids as in a fresh builder):
//   tex.png   Texture2D 4 x 2 (id 1)
//   sprites   Sprite "left" (id 2, over 1) and sub-asset Sprite "right" (id 3)
//   font      Font "Serif" (id 4)
//   shader    Shader "Custom/Glow" (id 5)
//   glow.mat  Material (id 6, shader 5, texture 1)
struct SampleIds {
    uint64_t texture = 0;
    uint64_t leftSprite = 0;
};
SampleIds addSampleAssets(engine::BundleBuilder& b);

// Adds one entry per class of sound, animation and signal, under "Assets/":
//   hit.wav                   AudioClip "hit" (1.25 s)
//   main.mixer                AudioMixer "main" (groups Music, Effects) and its group "Effects"
//   effects                   AudioMixerGroup "Effects" of that mixer
//   hero.controller           RuntimeAnimatorController "hero" (states Idle, Run; four parameters)
//   boss.overrideController   AnimatorOverrideController "boss" over it
//   ping.signal               SignalAsset "ping"
struct MediaIds {
    uint64_t clip = 0;
    uint64_t signal = 0;
};
MediaIds addMediaAssets(engine::BundleBuilder& b);

} // namespace nh::test
