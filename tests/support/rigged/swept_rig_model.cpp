/*
 * Makes a model description by formula, packs its bytes into a data asset and derives both a
 * sweeping clip and the values expected from it. The asset, the clip and sweepValue must be given
 * the same spec, because the parameter ids and ranges are what ties them together. Nothing is
 * random, so equal arguments give equal models.
 */
#include "tests/support/rigged/swept_rig_model.h"

#include "tests/support/rigged/rigged_asset_builder.h"

#include <cmath>
#include <string>

namespace nh::test {

RigMeshModelSpec sweptRigModelSpec(int drawables, int vertices, int parameters) {
    RigMeshModelSpec spec;
    for (int p = 0; p < parameters; ++p)
        spec.parameters.push_back({"P" + std::to_string(p), -1.0f, 1.0f, 0.0f});
    spec.parts = {{"Part", 1.0f}};
    for (int d = 0; d < drawables; ++d) {
        RigMeshModelSpec::Drawable drawable;
        drawable.id = "D" + std::to_string(d);
        // Alternates between 0 and 1, the two textures that sweptRigAsset lists.
        drawable.textureIndex = d % 2;
        drawable.renderOrder = d;
        for (int v = 0; v < vertices; ++v) {
            // Vertices lie in rows of ten, and drawable d starts d units up: vertex 23 of drawable
            // 2 is at (3, 4) with uv (0.3, 0.2).
            drawable.positions.push_back(static_cast<float>(v % 10));
            drawable.positions.push_back(static_cast<float>(d + v / 10));
            drawable.uvs.push_back(static_cast<float>(v % 10) / 10.0f);
            drawable.uvs.push_back(static_cast<float>(v / 10) / 10.0f);
        }
        // A triangle fan around vertex 0: four vertices give 0,1,2 and 0,2,3, and fewer than three
        // give no triangle. Indices are 16 bits wide, which bounds the useful vertex count.
        for (int v = 1; v + 1 < vertices; ++v)
            drawable.indices.insert(drawable.indices.end(), {0, static_cast<uint16_t>(v), static_cast<uint16_t>(v + 1)});
        // The check on parameters also keeps the modulo below from dividing by zero. With 20
        // parameters, drawable 5 takes parameters 5, 2 and 19.
        for (int k = 0; k < 3 && parameters > 0; ++k) {
            RigMeshModelSpec::Deformer deformer;
            deformer.parameter = static_cast<uint32_t>((d + k * 17) % parameters);
            for (int v = 0; v < vertices; ++v) {
                deformer.deltas.push_back(0.5f + static_cast<float>(k));
                deformer.deltas.push_back(0.25f * static_cast<float>(v % 3));
            }
            drawable.deformers.push_back(std::move(deformer));
        }
        spec.drawables.push_back(std::move(drawable));
    }
    return spec;
}

std::shared_ptr<l2dfixed::CubismDataAsset> sweptRigAsset(const RigMeshModelSpec& spec) {
    return RiggedAssetBuilder()
        .modelJsonPath("swept.model.json")
        .addText("swept.model.json", R"({"FileReferences": {"Moc": "swept.moc", "Textures": ["a.png", "b.png"]}})")
        .addBinary("swept.moc", writeRigMeshModel(spec))
        .addTexture("a.png")
        .addTexture("b.png")
        .build();
}

std::shared_ptr<l2dfixed::CubismDataAsset::AnimationDefine> sweepClip(const RigMeshModelSpec& spec) {
    auto clip = std::make_shared<l2dfixed::CubismDataAsset::AnimationDefine>();
    for (const auto& parameter : spec.parameters)
        clip->channels.push_back({parameter.id, rigmesh::BlendMode::Override,
                                  engine::AnimationCurve::linear(0, parameter.minimum, 1, parameter.maximum), -1, -1});
    clip->actionLength = 1.0f;
    return clip;
}

float sweepValue(const RigMeshModelSpec::Parameter& parameter, double t) {
    // Only the fraction of t counts, so 2.25 gives 0.25, or -0.5 in a range of -1 to 1. A whole t
    // gives the minimum, not the maximum. Subtracting in double before narrowing keeps the
    // fraction exact for a large t.
    const float f = static_cast<float>(t - std::floor(t));
    return parameter.minimum + (parameter.maximum - parameter.minimum) * f;
}

} // namespace nh::test
