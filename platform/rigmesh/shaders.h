#pragma once

// The runtime's built-in shaders: the unlit shader that draws drawables and the mask shader that
// draws mask drawables into the mask texture. They are registered in the engine's shader registry
// under the names below when the runtime is first used (model data made, a mask texture made, or
// one of these functions called) and looked up by name on every call, so a test that removes a
// name sees the shader as missing (null).

#include <memory>
#include <string_view>

namespace engine {
class Shader;
}

namespace rigmesh {

inline constexpr std::string_view kUnlitShaderName = "RigMesh/Unlit";
inline constexpr std::string_view kMaskShaderName = "RigMesh/Mask";

// Registers both shaders once per process; later calls do nothing.
void ensureBuiltinShaders();
// For tests: removes both names and lets the next use register them again, as in a new process.
void forgetBuiltinShadersForTesting();

// The registered shaders; null when a name was removed from the registry.
std::shared_ptr<engine::Shader> unlitShader();
std::shared_ptr<engine::Shader> maskShader();

} // namespace rigmesh
