#pragma once

// ExtendedComponentSettings: the two shader functions of the mask components, the monochrome
// shader and the mapping of a shader to its soft-mask variant. They stand on the engine alone, so
// that a lower layer of the component library can take them over as they are.

#include <functional>
#include <memory>
#include <string_view>

namespace engine {
class Shader;
}

namespace ExtendedComponentSettings {

using ShaderFetchFunction = std::function<std::shared_ptr<engine::Shader>()>;
using ShaderReindicateFunction = std::function<std::shared_ptr<engine::Shader>(const std::shared_ptr<engine::Shader>&)>;

inline constexpr std::string_view kMonochromeShaderName = "Custom/UI/Monochrome";
inline constexpr std::string_view kSoftMaskShaderPrefix = "Custom/UI/SoftMask(LocalTransform)/";
inline constexpr std::string_view kDefaultSoftMaskShaderName = "Custom/UI/SoftMask(LocalTransform)/Default";

// The stored function, or DefaultMonochromeShader when none is stored (the getter stores nothing).
ShaderFetchFunction monochromeFetcher();
void setMonochromeFetcher(ShaderFetchFunction function);
// The stored function, or DefaultSoftMaskShader when none is stored.
ShaderReindicateFunction softMaskReindicater();
void setSoftMaskReindicater(ShaderReindicateFunction function);

// The shader named "Custom/UI/Monochrome", or null.
std::shared_ptr<engine::Shader> DefaultMonochromeShader();
// The soft-mask variant of a shader: a soft-mask shader itself unchanged; else the shader named
// "Custom/UI/SoftMask(LocalTransform)/" + the name without a leading "Custom/UI/", when it exists;
// else (and for no source) the default soft-mask shader (null when that is missing too).
std::shared_ptr<engine::Shader> DefaultSoftMaskShader(const std::shared_ptr<engine::Shader>& source);

} // namespace ExtendedComponentSettings
