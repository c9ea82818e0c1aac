#pragma once

// A rigged model for steady-frame measurements: drawables of a given number of vertices, each
// deformed by three of the model's parameters, and a clip that sweeps every parameter over its
// range in one second (played looped, only the vertices change from frame to frame).

#include "models/rigged/cubism_data_asset.h"
#include "tests/support/rigmesh_model_writer.h"

#include <memory>

namespace nh::test {

// Parameters "P0".. in [-1, 1] (default 0), one part, drawables "D0".. of `vertices` vertices each.
RigMeshModelSpec sweptRigModelSpec(int drawables, int vertices, int parameters);
// The spec's model bytes with two textures in a data asset.
std::shared_ptr<l2dfixed::CubismDataAsset> sweptRigAsset(const RigMeshModelSpec& spec);
// Every parameter linearly from its minimum to its maximum over one second.
std::shared_ptr<l2dfixed::CubismDataAsset::AnimationDefine> sweepClip(const RigMeshModelSpec& spec);
// The clip's value of every parameter at time t (looped), as the sweep gives it.
float sweepValue(const RigMeshModelSpec::Parameter& parameter, double t);

} // namespace nh::test
