#pragma once

// The runtime's standard skeleton shader: the shader of every atlas page material, registered in
// the engine's shader registry under kStandardShaderName. Hosts that substitute materials keep
// those on this shader (a white list compares shader names against it).

#include <memory>
#include <string_view>

namespace engine {
class Shader;
}

namespace skeletal {

inline constexpr std::string_view kStandardShaderName = "Skeletal/Skeleton";

// The registered standard shader; registered again when the registry no longer has it (tests
// empty the registry).
std::shared_ptr<engine::Shader> standardShader();

} // namespace skeletal
