/*
 * Chooses shaders for monochrome drawing and soft masking through two replaceable functions kept
 * in file-level slots. While a slot is empty, its getter hands out the default function defined
 * here. The soft mask default derives a variant name from the source shader's name and looks it
 * up, with one fixed shader as the fallback.
 */
#include "assets/mask_shader_settings.h"

#include "platform/engine/shader.h"

#include <string>

namespace ExtendedComponentSettings {
namespace {

ShaderFetchFunction s_monochromeFetcher;
ShaderReindicateFunction s_softMaskReindicater;

// True when text is longer than prefix and begins with it.
bool extendsPrefix(std::string_view text, std::string_view prefix) {
    // A text equal to the prefix does not count, so stripping a prefix never leaves an empty name.
    return text.size() > prefix.size() && text.starts_with(prefix);
}

} // namespace

ShaderFetchFunction monochromeFetcher() { return s_monochromeFetcher ? s_monochromeFetcher : ShaderFetchFunction(DefaultMonochromeShader); }
// Setting an empty function brings the default back.
void setMonochromeFetcher(ShaderFetchFunction function) { s_monochromeFetcher = std::move(function); }

ShaderReindicateFunction softMaskReindicater() {
    return s_softMaskReindicater ? s_softMaskReindicater : ShaderReindicateFunction(DefaultSoftMaskShader);
}
void setSoftMaskReindicater(ShaderReindicateFunction function) { s_softMaskReindicater = std::move(function); }

std::shared_ptr<engine::Shader> DefaultMonochromeShader() { return engine::Shader::find(kMonochromeShaderName); }

std::shared_ptr<engine::Shader> DefaultSoftMaskShader(const std::shared_ptr<engine::Shader>& source) {
    if (!source)
        return engine::Shader::find(kDefaultSoftMaskShaderName);
    const std::string& name = source->name();
    // Already a soft mask shader, so the prefix is not added twice.
    if (extendsPrefix(name, kSoftMaskShaderPrefix))
        return source;
    constexpr std::string_view kUiPrefix = "Custom/UI/";
    std::string_view base = name;
    if (extendsPrefix(base, kUiPrefix))
        base.remove_prefix(kUiPrefix.size());
    // "Custom/UI/Glow" becomes the soft mask prefix plus "Glow"; "Sprites/Default" is appended
    // whole.
    std::string variant(kSoftMaskShaderPrefix);
    variant += base;
    if (auto shader = engine::Shader::find(variant))
        return shader;
    return engine::Shader::find(kDefaultSoftMaskShaderName);
}

} // namespace ExtendedComponentSettings
