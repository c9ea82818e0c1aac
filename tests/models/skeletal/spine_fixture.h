#pragma once

// A parameter source with plain fields and skeletal model assets made from the runtime's test
// skeleton, for the skeletal model tests.

#include "models/core/runtime_model_implement.h"
#include "models/skeletal/model_spine_implement.h"
#include "models/skeletal/spine_data_asset.h"
#include "tests/platform/skeletal/skeletal_fixture.h"

#include <memory>
#include <string>

namespace spinetest {

struct PlainSource final : RuntimeModelImplement::ModelParameterSource {
    bool fx = false, fy = false;
    float animation = 1.0f, renderer = 1.0f; // one world unit per model pixel
    engine::Color color = engine::Color::white();
    void setFlipX(bool v) override { fx = v; }
    bool flipX() const override { return fx; }
    void setFlipY(bool v) override { fy = v; }
    bool flipY() const override { return fy; }
    void setAnimationScale(float v) override { animation = v; }
    float animationScale() const override { return animation; }
    void setRendererScale(float v) override { renderer = v; }
    float rendererScale() const override { return renderer; }
    void setExpectColor(engine::Color v) override { color = v; }
    engine::Color expectColor() const override { return color; }
};

// Clip 200 x 100, pivot (0.5, 0.5), resolution scale 1: with the plain source's renderer scale the
// skeleton is read at scale 1.
inline const ModelAssetMeshBased::CommonContract kContract{200, 100, {0.5f, 0.5f}, 1};

inline std::shared_ptr<spinefixed::SpineDataAsset> makeSpineAsset(int depth = 16) {
    return spinefixed::SpineDataAsset::create(skeletal::test::makeAsset(), kContract, nullptr, depth);
}

// A skeleton of `slots` slots, each on its own bone under the root with a 20 x 10 region
// attachment of the test atlas; its animation "turn" turns every bone once around in a second, so
// that only vertex positions change from frame to frame.
inline std::string turningSkeletonJson(int slots) {
    std::string bones = R"({"name": "root"})", slotList, attachments, timelines;
    for (int i = 0; i < slots; ++i) {
        const std::string n = std::to_string(i);
        bones += R"(, {"name": "b)" + n + R"(", "parent": "root", "x": )" + std::to_string(i % 10) + "}";
        slotList += std::string(i ? ", " : "") + R"({"name": "s)" + n + R"(", "bone": "b)" + n + R"(", "attachment": "r"})";
        attachments += std::string(i ? ", " : "") + R"("s)" + n + R"(": {"r": {"region": "body", "width": 20, "height": 10}})";
        timelines += std::string(i ? ", " : "") + R"("b)" + n +
                     R"(": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 360}]})";
    }
    return R"({"bones": [)" + bones + R"(], "slots": [)" + slotList + R"(], "skins": [{"name": "default", "attachments": {)" +
           attachments + R"(}}], "animations": [{"name": "turn", "duration": 1, "bones": {)" + timelines + "}}]}";
}

inline std::shared_ptr<spinefixed::SpineDataAsset> makeTurningAsset(int slots) {
    return spinefixed::SpineDataAsset::create(skeletal::test::makeAsset(turningSkeletonJson(slots)), kContract, nullptr, 16);
}

} // namespace spinetest
