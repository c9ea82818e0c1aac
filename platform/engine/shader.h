#pragma once

// engine::Shader: a shader known by name. The engine draws nothing, so a shader is a name with a
// pass count and a supported flag. Shader::find looks the name up in a registry that starts with
// the engine's built-in shaders ("UI/Default", "Sprites/Default", "Unlit/Texture") and that tests
// fill and empty to inject a missing shader. Shaders live for the process once registered; a
// registry change never invalidates a shader a material already holds.

#include "platform/engine/object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Shader final : public Object {
    ENGINE_OBJECT(Shader)
public:
    Shader(std::string name, int passCount, bool supported);

    // Registry.
    // The shader registered under name; null when there is none (a missing shader is an ordinary
    // answer: callers decide what to do without it).
    static std::shared_ptr<Shader> find(std::string_view name);
    // Registers (or replaces) a shader under its name and returns it. passCount below 1 is 1.
    static std::shared_ptr<Shader> add(std::string name, int passCount = 1, bool supported = true);
    // Removes one name; false when it was not registered.
    static bool remove(std::string_view name);
    // Empties the registry (built-ins included), or restores just the built-ins.
    static void clearRegistry();
    static void resetRegistry();
    static std::vector<std::string> registeredNames();

    // Properties.
    int passCount() const { return m_passCount; }
    bool isSupported() const { return m_supported; }
    void setSupported(bool supported) { m_supported = supported; }

private:
    int m_passCount = 1;
    bool m_supported = true;
};

} // namespace engine
