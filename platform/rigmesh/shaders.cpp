/*
 * Registers two named shaders on first use and looks them up by name on each request. An atomic
 * flag lets later calls skip the mutex, which guards both registering and forgetting.
 */
#include "platform/rigmesh/shaders.h"

#include "platform/engine/shader.h"

#include <atomic>
#include <mutex>
#include <string>

namespace rigmesh {

namespace {

std::mutex s_registering;
std::atomic<bool> s_registered{false};

} // namespace

void ensureBuiltinShaders() {
    if (s_registered.load(std::memory_order_acquire))
        return;
    std::lock_guard lock(s_registering);
    // Checked again under the lock: another thread may have registered the shaders while this one
    // waited. The flag is set last, so a thread that sees it true also sees both shaders added.
    if (s_registered.load(std::memory_order_relaxed))
        return;
    engine::Shader::add(std::string(kUnlitShaderName));
    engine::Shader::add(std::string(kMaskShaderName));
    s_registered.store(true, std::memory_order_release);
}

void forgetBuiltinShadersForTesting() {
    std::lock_guard lock(s_registering);
    engine::Shader::remove(kUnlitShaderName);
    engine::Shader::remove(kMaskShaderName);
    s_registered.store(false, std::memory_order_release);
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
