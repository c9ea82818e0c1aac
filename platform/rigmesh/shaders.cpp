#include "platform/rigmesh/shaders.h"

#include "platform/engine/shader.h"

#include <mutex>
#include <string>

namespace rigmesh {

void ensureBuiltinShaders() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::Shader::add(std::string(kUnlitShaderName));
        engine::Shader::add(std::string(kMaskShaderName));
    });
}

std::shared_ptr<engine::Shader> unlitShader() {
    ensureBuiltinShaders();
    return engine::Shader::find(kUnlitShaderName);
}

std::shared_ptr<engine::Shader> maskShader() {
    ensureBuiltinShaders();
    return engine::Shader::find(kMaskShaderName);
}

} // namespace rigmesh
