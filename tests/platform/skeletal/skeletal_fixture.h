#pragma once

// Small skeletons and atlases for the skeletal runtime's tests.

#include "platform/skeletal/atlas.h"
#include "platform/skeletal/skeleton_data.h"
#include "platform/skeletal/skeleton_data_asset.h"

#include <memory>
#include <string>

namespace skeletal::test {

// Two pages: "p0" 64 x 32 with a full mip chain (body, head, cloth), "p1" 16 x 16 without (hat).
inline const char* const kAtlasJson = R"({"pages": [
  {"name": "p0", "width": 64, "height": 32, "mipCount": 7, "regions": [
    {"name": "body", "x": 0, "y": 0, "width": 32, "height": 32},
    {"name": "head", "x": 32, "y": 16, "width": 16, "height": 16},
    {"name": "cloth", "x": 48, "y": 0, "width": 16, "height": 32}]},
  {"name": "p1", "width": 16, "height": 16, "regions": [
    {"name": "hat", "x": 0, "y": 0, "width": 16, "height": 16}]}]})";

// Bones root > arm; slots body (root), head (arm), hat (arm), cloth (root) in draw order.
// Skins: default (body, head, cloth mesh), red (its own head and a hat), blue (a hat).
// Animations: "wave" rotates arm 0 -> 90 over 1 s; "slide" moves root by (10, 0) over 2 s and hides
// the hat at 1 s.
inline const char* const kSkeletonJson = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "y": 0}],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "head", "bone": "arm", "attachment": "head", "color": [1, 0.5, 0.5, 1]},
    {"name": "hat", "bone": "arm", "attachment": "hat"},
    {"name": "cloth", "bone": "root", "attachment": "cloth"}],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"body": {"width": 20, "height": 10}},
      "head": {"head": {"x": 2, "width": 4, "height": 4}},
      "cloth": {"cloth": {"type": "mesh", "vertices": [0, 0, 10, 0, 10, 20], "uvs": [0, 0, 1, 0, 1, 1],
                          "triangles": [0, 1, 2]}}}},
    {"name": "red", "attachments": {
      "head": {"head": {"region": "head", "width": 8, "height": 8}},
      "hat": {"hat": {"width": 6, "height": 6}}}},
    {"name": "blue", "attachments": {"hat": {"hat": {"width": 7, "height": 7}}}}],
  "animations": [
    {"name": "wave", "duration": 1, "bones": {"arm": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}},
    {"name": "slide", "duration": 2,
     "bones": {"root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 10, "y": 0}]}},
     "slots": {"hat": {"attachment": [{"time": 1, "name": null}]}}}]})";

inline std::shared_ptr<AtlasAsset> makeAtlas(std::string json = kAtlasJson) {
    return AtlasAsset::create("hero-atlas", std::move(json));
}

inline std::shared_ptr<SkeletonDataAsset> makeAsset(std::string json = kSkeletonJson, std::string atlas = kAtlasJson,
                                                    float defaultMix = 0.2f) {
    return SkeletonDataAsset::create("hero", std::move(json), {makeAtlas(std::move(atlas))}, defaultMix);
}

} // namespace skeletal::test
