#pragma once

// The input of the bundle fuzzer: a plan byte and two bundles, the main one and the one it depends
// on, laid out as
//   u8   plan (kPlan* bits)
//   u32  length of the main bundle (little-endian; more than what follows takes what follows)
//   ...  the main bundle's bytes, then the dependence's bytes
// and the structure-aware mutator that changes them (bundle_mutator.cpp).

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace nh::fuzz {

// How the main bundle is loaded (two bits).
inline constexpr uint8_t kPlanCourseMask = 0x03;
inline constexpr uint8_t kPlanPreload = 0;         // PreloadAssetBundle, then a fetch of each entry
inline constexpr uint8_t kPlanStepwise = 1;        // AssetBundleAsynchronousLoad and frames, then the fetches
inline constexpr uint8_t kPlanEntryCourses = 2;    // an AsyncBundle<Kind> course per entry, and frames
inline constexpr uint8_t kPlanDependenceFirst = 3; // the dependence preloaded alone, then the stepwise load
// The resolver's blocks: 61 bytes each, else the whole file in one.
inline constexpr uint8_t kPlanSmallBlocks = 0x04;
// The dependences the module answers (two bits): main on dep, none, main on dep on main, main on
// itself.
inline constexpr uint8_t kPlanDependenceShift = 3;
inline constexpr uint8_t kPlanDependenceMask = 0x03;
// Each entry also fetched under a kind it is not.
inline constexpr uint8_t kPlanWrongKinds = 0x20;
// The release: the main bundle released with recursion before everything is unloaded.
inline constexpr uint8_t kPlanReleaseFirst = 0x40;

struct BundlePair {
    uint8_t plan = 0;
    std::vector<uint8_t> main;
    std::vector<uint8_t> dependence;
};

BundlePair readBundlePair(std::span<const uint8_t> input);
std::vector<uint8_t> writeBundlePair(const BundlePair& pair);

} // namespace nh::fuzz
