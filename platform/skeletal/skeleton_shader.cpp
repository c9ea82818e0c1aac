/*
 * Looks the shader up by name on each call and holds no pointer of its own between calls.
 */
#include "platform/skeletal/skeleton_shader.h"

#include "platform/engine/shader.h"

#include <string>

namespace skeletal {

std::shared_ptr<engine::Shader> standardShader() {
    if (auto shader = engine::Shader::find(kStandardShaderName))
        return shader;
    return engine::Shader::add(std::string(kStandardShaderName));
}

} // namespace skeletal
