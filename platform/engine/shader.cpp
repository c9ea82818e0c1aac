/*
 * Keeps shaders in a process-wide map from name to shared pointer, which the static functions
 * search and edit. The map is created with its built-ins on first use, and whoever holds a shader
 * shares ownership with it.
 */
#include "platform/engine/shader.h"

#include <map>

namespace engine {

ENGINE_DEFINE_TYPE(Shader, {.fullName = "engine.Shader", .base = &Object::staticType})

namespace {

using Registry = std::map<std::string, std::shared_ptr<Shader>, std::less<>>;

void addBuiltIns(Registry& registry) {
    for (const char* name : {"UI/Default", "Sprites/Default", "Unlit/Texture"})
        registry[name] = std::make_shared<Shader>(name, 1, true);
}

Registry& registry() {
    // Creation on first call makes this usable from other static initialisers, and the map is not
    // destroyed at exit.
    static Registry* s_registry = [] {
        auto* r = new Registry(); // lives for the process
        addBuiltIns(*r);
        return r;
    }();
    return *s_registry;
}

} // namespace

Shader::Shader(std::string name, int passCount, bool supported)
    : m_passCount(passCount < 1 ? 1 : passCount), m_supported(supported) {
    setName(std::move(name));
}

std::shared_ptr<Shader> Shader::find(std::string_view name) {
    auto& r = registry();
    // The map's std::less<> compares a string_view directly, without building a std::string.
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

std::shared_ptr<Shader> Shader::add(std::string name, int passCount, bool supported) {
    // The name is copied here because the next line still needs it as the key.
    auto shader = std::make_shared<Shader>(name, passCount, supported);
    registry()[std::move(name)] = shader;
    return shader;
}

bool Shader::remove(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    if (it == r.end())
        return false;
    r.erase(it);
    return true;
}

void Shader::clearRegistry() { registry().clear(); }

void Shader::resetRegistry() {
    registry().clear();
    addBuiltIns(registry());
}

std::vector<std::string> Shader::registeredNames() {
    std::vector<std::string> names;
    // Map order, so the names come out sorted.
    for (auto& [name, shader] : registry())
        names.push_back(name);
    return names;
}

} // namespace engine
