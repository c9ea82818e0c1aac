#pragma once

// A rigged model folder made in code: "chara/rig.model.json" with the given extra file references
// and groups, the model bytes of a spec, two textures and any further texts.

#include "models/rigged/live2d_cubism_model.h"
#include "platform/engine/engine.h"
#include "tests/support/rigged/rigged_asset_builder.h"
#include "tests/support/rigmesh_model_writer.h"

#include <map>
#include <memory>
#include <string>

namespace nh::test {

struct RigFolder {
    RigMeshModelSpec spec;
    std::string extraFileReferences; // e.g. R"(, "Pose": "rig.pose.json")"
    std::string groups = "[]";
    std::map<std::string, std::string> texts; // by path in the asset (files the description names: under "chara/")

    std::shared_ptr<l2dfixed::CubismDataAsset> asset() const {
        RiggedAssetBuilder builder;
        builder.modelJsonPath("chara/rig.model.json")
            .addText("chara/rig.model.json",
                     R"({"FileReferences": {"Moc": "rig.moc", "Textures": ["a.png", "b.png"])" + extraFileReferences +
                         R"(}, "Groups": )" + groups + "}")
            .addBinary("chara/rig.moc", writeRigMeshModel(spec))
            .addTexture("a.png")
            .addTexture("b.png");
        for (const auto& [path, text] : texts)
            builder.addText(path, text);
        return builder.build();
    }
    std::shared_ptr<l2dfixed::Live2dCubismModel> load() const {
        return l2dfixed::Live2dCubismModel::loadModel(asset(), engine::Matrix4x4::identity(), false);
    }
};

// Advances the engine's clock (the fade clock) by dt.
inline void advance(float dt) { engine::Engine::step(dt); }

} // namespace nh::test
