/*
 * Stores named shader values, and materials that join such values to a shader, keywords and a
 * render queue. Values are written through ShaderProperties::set and looked up through find; the
 * typed getters convert between related kinds and otherwise return a default. Names and keywords
 * sit in ordered containers with transparent comparison, so a string_view can be looked up without
 * building a string.
 */
#include "platform/engine/material.h"

#include "platform/engine/shader.h"
#include "platform/engine/texture.h"

namespace engine {

ENGINE_DEFINE_TYPE(Material, {.fullName = "engine.Material", .base = &Object::staticType})

void ShaderProperties::set(std::string_view name, Value value) {
    // The key string is built only when the name is new. Overwriting replaces the kind along with
    // the value, so an integer written over a float leaves an integer.
    auto it = m_values.find(name);
    if (it == m_values.end())
        m_values.emplace(std::string(name), std::move(value));
    else
        it->second = std::move(value);
}

// The pointer stays valid while other names are added or removed, as map nodes do not move;
// removing this name or clearing the set ends it.
const ShaderProperties::Value* ShaderProperties::find(std::string_view name) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? nullptr : &it->second;
}

bool ShaderProperties::remove(std::string_view name) {
    auto it = m_values.find(name);
    if (it == m_values.end())
        return false;
    m_values.erase(it);
    return true;
}

float ShaderProperties::getFloat(std::string_view name) const {
    const Value* v = find(name);
    if (!v)
        return 0.0f;
    if (auto* f = std::get_if<float>(v))
        return *f;
    if (auto* i = std::get_if<int32_t>(v))
        return static_cast<float>(*i);
    return 0.0f;
}

int32_t ShaderProperties::getInt(std::string_view name) const {
    const Value* v = find(name);
    if (!v)
        return 0;
    if (auto* i = std::get_if<int32_t>(v))
        return *i;
    // A plain cast of a float outside the int32_t range would be undefined behaviour, hence the
    // checked conversion.
    if (auto* f = std::get_if<float>(v))
        return checkedToInt32(*f);
    return 0;
}

Vector4 ShaderProperties::getVector(std::string_view name) const {
    const Value* v = find(name);
    if (!v)
        return {};
    if (auto* x = std::get_if<Vector4>(v))
        return *x;
    if (auto* c = std::get_if<Color>(v))
        return c->asVector();
    return {};
}

Color ShaderProperties::getColor(std::string_view name) const {
    const Value* v = find(name);
    if (!v)
        return {};
    if (auto* c = std::get_if<Color>(v))
        return *c;
    if (auto* x = std::get_if<Vector4>(v))
        return {x->x, x->y, x->z, x->w};
    return {};
}

// Unlike the other getters, a missing name or a value of another kind gives the identity matrix,
// not zeros.
Matrix4x4 ShaderProperties::getMatrix(std::string_view name) const {
    const Value* v = find(name);
    if (auto* m = v ? std::get_if<Matrix4x4>(v) : nullptr)
        return *m;
    return Matrix4x4::identity();
}

std::shared_ptr<Texture> ShaderProperties::getTexture(std::string_view name) const {
    const Value* v = find(name);
    if (auto* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr)
        return *t;
    return nullptr;
}

void ShaderProperties::copyFrom(const ShaderProperties& other) {
    // Copying onto itself would only rewrite each value with itself.
    if (&other == this)
        return;
    for (const auto& [name, value] : other.m_values)
        set(name, value);
}

Material::Material(std::shared_ptr<Shader> shader) : m_shader(std::move(shader)) {
    // Reads the member, not the parameter, which has been moved from and is null by now. A later
    // setShader does not change the name.
    setName(m_shader ? m_shader->name() : std::string());
}

size_t Material::liveCount() { return detail::LiveCount<Material>::live(); }

// The count drops here and not only when the memory is freed, because shared pointers can keep a
// destroyed material allocated.
void Material::destroyNow() {
    m_live.uncount();
    Object::destroyNow();
}

std::shared_ptr<Material> Material::create(std::shared_ptr<Shader> shader) {
    return std::make_shared<Material>(std::move(shader));
}

// The shader and textures are shared with the source, while the property map and keyword set are
// copies, so later writes to one material do not show in the other.
std::shared_ptr<Material> Material::copyOf(const Material& source) {
    auto copy = create(source.m_shader);
    copy->setName(source.name());
    copy->m_keywords = source.m_keywords;
    copy->m_renderQueue = source.m_renderQueue;
    copy->m_properties = source.m_properties;
    return copy;
}

int Material::passCount() const { return m_shader ? m_shader->passCount() : 0; }

// The presence test is needed because getColor alone gives a default Color for a missing name, not
// white.
Color Material::color() const { return hasProperty(kColor) ? getColor(kColor) : Color::white(); }

// An empty keyword is ignored, and enabling one twice has no further effect because the keywords
// form a set.
void Material::enableKeyword(std::string_view keyword) {
    if (!keyword.empty())
        m_keywords.emplace(keyword);
}

void Material::disableKeyword(std::string_view keyword) {
    auto it = m_keywords.find(keyword);
    // Erases by iterator, which works with the string_view lookup and needs no temporary string.
    if (it != m_keywords.end())
        m_keywords.erase(it);
}

bool Material::isKeywordEnabled(std::string_view keyword) const { return m_keywords.find(keyword) != m_keywords.end(); }

std::vector<std::string> Material::shaderKeywords() const { return {m_keywords.begin(), m_keywords.end()}; }

// Replaces the whole set; order and duplicates are not kept, so {"B", "A", "B"} reads back as
// {"A", "B"}.
void Material::setShaderKeywords(const std::vector<std::string>& keywords) {
    m_keywords.clear();
    for (const auto& k : keywords)
        enableKeyword(k);
}

} // namespace engine
