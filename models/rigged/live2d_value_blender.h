#pragma once

// l2dfixed::Live2dValueBlender: the three ways a value is blended into a model parameter
// (override, additive, multiply; the runtime's blend modes 0, 1, 2). A weighted blend is
// (f(source, value) - source) x weight + source.
//
// l2dfixed::Live2dCubismParamGroupControl: a named group of parameters from the model
// description's "Groups", driven as one (the controller makes "EyeBlink").
//
// Main thread only.

#include "models/rigged/cubism_data_asset.h"
#include "platform/engine/mathf.h"
#include "platform/rigmesh/blend.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace l2dfixed {

class Live2dCubismCoreParameter;
class Live2dCubismParameterControl;

class Live2dValueBlender {
public:
    // In double, so that a blend of two floats never overflows; caculate brings the result back to
    // the nearest finite float (a NaN gives 0), so a blend never writes inf or NaN.
    using BlendFunction = double (*)(double source, double value);

    static double Override(double source, double value) { return value; }
    static double Additive(double source, double value) { return source + value; }
    static double Multiply(double source, double value) { return source * value; }

    // The table entry for modes 0 to 2; any other mode blends as override.
    static BlendFunction function(rigmesh::BlendMode blendMode);
    static float caculate(rigmesh::BlendMode blendMode, float source, float value) {
        return engine::saturatedFloat(function(blendMode)(source, value));
    }
    static float caculate(rigmesh::BlendMode blendMode, float source, float value, float weight) {
        return engine::saturatedFloat((function(blendMode)(source, value) - source) * weight + source);
    }
    static void blendBy(CubismDataAsset::IParameterInterface& parameter, rigmesh::BlendMode blendMode, float value) {
        parameter.setValue(caculate(blendMode, parameter.value(), value));
    }
    static void blendBy(CubismDataAsset::IParameterInterface& parameter, rigmesh::BlendMode blendMode, float value,
                        float weight) {
        parameter.setValue(caculate(blendMode, parameter.value(), value, weight));
    }

private:
    static const BlendFunction s_functions[3];
};

class Live2dCubismParamGroupControl {
public:
    static constexpr std::string_view GroupKeyEyeblink = "EyeBlink";
    static constexpr std::string_view GroupKeyLipSync = "LipSync";

    // A new group, then reinitial with the asset's group of that name.
    static std::shared_ptr<Live2dCubismParamGroupControl> create(const Live2dCubismParameterControl& parameters,
                                                                 CubismDataAsset& dataAsset, std::string_view keyCode);
    // With a definition: one parameter per id, in order (the dummy parameter for an id the model
    // lacks, whose writes are dropped); without one nothing changes.
    void reinitial(const Live2dCubismParameterControl& parameters,
                   const std::shared_ptr<CubismDataAsset::ParamGroupDefine>& groupDefine);
    void blendToParams(rigmesh::BlendMode mode, float value, float weight);
    // Null until a definition was applied.
    const std::optional<std::vector<std::shared_ptr<Live2dCubismCoreParameter>>>& parameters() const {
        return m_parameters;
    }

private:
    std::optional<std::vector<std::shared_ptr<Live2dCubismCoreParameter>>> m_parameters;
};

} // namespace l2dfixed
