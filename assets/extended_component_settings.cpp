#include "assets/extended_component_settings.h"

#include "platform/engine/shader.h"

#include <fmt/format.h>

namespace ExtendedComponentSettings {

RequiredShaders checkRequiredShaders(bool) {
    RequiredShaders table;
    table.reserve(kMinRequiredShaders.size() + kPotentialRequiredShaders.size());
    for (std::string_view name : kMinRequiredShaders)
        table.emplace_back(std::string(name), engine::Shader::find(name));
    for (std::string_view name : kPotentialRequiredShaders)
        table.emplace_back(std::string(name), engine::Shader::find(name));
    return table;
}

bool checkResourceIntegrity(std::optional<std::vector<std::string>>& errorDescList, bool includePotential) {
    errorDescList.reset();
    for (const auto& [name, shader] : checkRequiredShaders(includePotential)) {
        if (shader != nullptr)
            continue;
        if (!errorDescList)
            errorDescList.emplace();
        errorDescList->push_back(fmt::format("Shader \"{0}\" not found!", name));
    }
    return !errorDescList.has_value();
}

} // namespace ExtendedComponentSettings
