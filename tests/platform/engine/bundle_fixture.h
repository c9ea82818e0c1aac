#pragma once

// Test helpers for asset bundles: data and component classes with members, image bytes, and a
// sample bundle with one of each class.

#include "platform/engine/asset_bundle.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scriptable_asset.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"

#include "tests/platform/engine/recorder.h"
#include "tests/support/sample_bundles.h"

namespace bundletest {

// A script-defined data asset with a partner (references may form cycles).
class Stats : public engine::ScriptableAsset {
    ENGINE_OBJECT(Stats)
public:
    static void registerMembers(engine::MemberTable<Stats>& table);
    int32_t count = 0;
    float speed = 0;
    std::string label;
    engine::WeakRef<engine::ScriptableAsset> partner;
    engine::WeakRef<engine::Texture2D> texture;
    engine::Color32 tint;
};

class BossStats : public Stats {
    ENGINE_OBJECT(BossStats)
public:
    static void registerMembers(engine::MemberTable<BossStats>& table);
    int32_t rage = 0;
};

// A component of node templates; counts its awakenings.
class Marker : public engine::Behaviour {
    ENGINE_OBJECT(Marker)
public:
    static void registerMembers(engine::MemberTable<Marker>& table);
    static inline int s_awakes = 0;
    void awake() override { ++s_awakes; }
    int32_t value = 0;
    engine::WeakRef<engine::Sprite> sprite;
};

using nh::test::pngBytes;
using nh::test::rawBytes;

// The sample bundle "sample": one entry per class, under "Assets/":
//   tex.png      Texture2D 4 x 2 (id 1)
//   sprites      Sprite "left" (id 2, over 1) and sub-asset Sprite "right" (id 3)
//   font         Font "Serif" (id 4)
//   shader       Shader "Custom/Glow" (id 5)
//   glow.mat     Material (id 6, shader 5, texture 1, vector _Offset (1, 2, 3, 4))
//   hero         Node template "hero" with a Marker (value 7, sprite 2) and a child "arm"
//   stats        Stats "a" (id 8, tint (1, 2, 3, 250)) whose partner is Stats "b" (id 9, sub-asset) and back
//   boss         BossStats "boss" (id 10)
engine::BundleBuilder sampleBuilder(std::string name = "sample");

// Every log line of a level.
inline size_t errors(const engine::LogCapture& log) { return log.count(engine::LogLevel::Error); }

} // namespace bundletest
