/*
 * Maps a blend mode to its function and applies it to a named group of model parameters. create
 * resolves the group's ids to parameter objects through reinitial, and blendToParams then blends
 * one value into each of them. A group whose name has no definition keeps no list, and blending
 * into it does nothing.
 */
#include "models/rigged/live2d_value_blender.h"

#include "models/rigged/live2d_cubism_model.h"

namespace l2dfixed {

// The order must follow the numbers of rigmesh::BlendMode, since function uses the mode as the
// index.
const Live2dValueBlender::BlendFunction Live2dValueBlender::s_functions[3] = {&Live2dValueBlender::Override,
                                                                              &Live2dValueBlender::Additive,
                                                                              &Live2dValueBlender::Multiply};

Live2dValueBlender::BlendFunction Live2dValueBlender::function(rigmesh::BlendMode blendMode) {
    auto index = static_cast<int32_t>(blendMode);
    if (index < 0 || index > 2)
        return &Live2dValueBlender::Override;
    return s_functions[index];
}

std::shared_ptr<Live2dCubismParamGroupControl>
Live2dCubismParamGroupControl::create(const Live2dCubismParameterControl& parameters, CubismDataAsset& dataAsset,
                                      std::string_view keyCode) {
    auto group = std::make_shared<Live2dCubismParamGroupControl>();
    group->reinitial(parameters, dataAsset.findParamGroupDefine(keyCode));
    return group;
}

void Live2dCubismParamGroupControl::reinitial(const Live2dCubismParameterControl& parameters,
                                              const std::shared_ptr<CubismDataAsset::ParamGroupDefine>& groupDefine) {
    if (!groupDefine)
        return;
    std::vector<std::shared_ptr<Live2dCubismCoreParameter>> list;
    list.reserve(groupDefine->paramNames().size());
    for (const std::string& id : groupDefine->paramNames())
        list.push_back(parameters[id]);
    m_parameters = std::move(list);
}

// Each parameter is blended from its own current value: Multiply with value 0 and weight 0.5 turns
// 1.0 into 0.5 and 0.8 into 0.4.
void Live2dCubismParamGroupControl::blendToParams(rigmesh::BlendMode mode, float value, float weight) {
    if (!m_parameters)
        return;
    for (const auto& parameter : *m_parameters)
        if (parameter)
            Live2dValueBlender::blendBy(*parameter, mode, value, weight);
}

} // namespace l2dfixed
