#pragma once

// engine::ShaderProperties: named shader values (float, integer, vector, colour, matrix, texture).
// engine::MaterialPropertyBlock: such values set per renderer on top of its materials.
// engine::Material: a shader with property values and enabled keywords.
//
// A property has one kind, that of its last write. Reads of a missing property give the zero value
// (hasProperty tells them apart); reading a float as an integer truncates toward zero (checked),
// an integer as a float converts. Well-known names: "_MainTex" (mainTexture), "_Color" (color).
//
// Live materials are counted (Material::liveCount: made and neither destroyed nor freed).

#include "platform/engine/detail/live_count.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Shader;
class Texture;

class ShaderProperties {
public:
    using Value = std::variant<float, int32_t, Vector4, Color, Matrix4x4, std::shared_ptr<Texture>>;

    void setFloat(std::string_view name, float value) { set(name, value); }
    void setInt(std::string_view name, int32_t value) { set(name, value); }
    void setVector(std::string_view name, Vector4 value) { set(name, value); }
    void setColor(std::string_view name, Color value) { set(name, value); }
    void setMatrix(std::string_view name, const Matrix4x4& value) { set(name, value); }
    void setTexture(std::string_view name, std::shared_ptr<Texture> value) { set(name, std::move(value)); }

    float getFloat(std::string_view name) const;
    int32_t getInt(std::string_view name) const;
    Vector4 getVector(std::string_view name) const; // a colour reads as (r, g, b, a)
    Color getColor(std::string_view name) const;    // a vector reads as a colour
    Matrix4x4 getMatrix(std::string_view name) const;
    std::shared_ptr<Texture> getTexture(std::string_view name) const;

    bool hasProperty(std::string_view name) const { return m_values.find(name) != m_values.end(); }
    const Value* find(std::string_view name) const;
    bool remove(std::string_view name);
    bool isEmpty() const { return m_values.empty(); }
    size_t size() const { return m_values.size(); }
    void clear() { m_values.clear(); }
    // Every value of other is written here (existing names are overwritten, others kept).
    void copyFrom(const ShaderProperties& other);
    const std::map<std::string, Value, std::less<>>& values() const { return m_values; }

    friend bool operator==(const ShaderProperties& a, const ShaderProperties& b) { return a.m_values == b.m_values; }

private:
    void set(std::string_view name, Value value);
    std::map<std::string, Value, std::less<>> m_values;
};

class MaterialPropertyBlock : public ShaderProperties {};

class Material final : public Object {
    ENGINE_OBJECT(Material)
public:
    static constexpr std::string_view kMainTex = "_MainTex";
    static constexpr std::string_view kColor = "_Color";

    // A material on shader (null: a material without a shader, which draws nothing). The name is
    // the shader's name.
    explicit Material(std::shared_ptr<Shader> shader);
    static std::shared_ptr<Material> create(std::shared_ptr<Shader> shader);
    // A new material with source's shader, name, keywords, render queue and every property.
    static std::shared_ptr<Material> copyOf(const Material& source);
    static size_t liveCount();

    // Shader.
    const std::shared_ptr<Shader>& shader() const { return m_shader; }
    void setShader(std::shared_ptr<Shader> shader) { m_shader = std::move(shader); }
    int passCount() const;
    int renderQueue() const { return m_renderQueue; }
    void setRenderQueue(int queue) { m_renderQueue = queue; }

    // Properties.
    ShaderProperties& properties() { return m_properties; }
    const ShaderProperties& properties() const { return m_properties; }
    void setFloat(std::string_view name, float v) { m_properties.setFloat(name, v); }
    void setInt(std::string_view name, int32_t v) { m_properties.setInt(name, v); }
    void setVector(std::string_view name, Vector4 v) { m_properties.setVector(name, v); }
    void setColor(std::string_view name, Color v) { m_properties.setColor(name, v); }
    void setMatrix(std::string_view name, const Matrix4x4& v) { m_properties.setMatrix(name, v); }
    void setTexture(std::string_view name, std::shared_ptr<Texture> v) { m_properties.setTexture(name, std::move(v)); }
    float getFloat(std::string_view name) const { return m_properties.getFloat(name); }
    int32_t getInt(std::string_view name) const { return m_properties.getInt(name); }
    Vector4 getVector(std::string_view name) const { return m_properties.getVector(name); }
    Color getColor(std::string_view name) const { return m_properties.getColor(name); }
    Matrix4x4 getMatrix(std::string_view name) const { return m_properties.getMatrix(name); }
    std::shared_ptr<Texture> getTexture(std::string_view name) const { return m_properties.getTexture(name); }
    bool hasProperty(std::string_view name) const { return m_properties.hasProperty(name); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture(kMainTex); }
    void setMainTexture(std::shared_ptr<Texture> texture) { setTexture(kMainTex, std::move(texture)); }
    // "_Color", opaque white when the material has none.
    Color color() const;
    void setColor(Color color) { setColor(kColor, color); }
    // Writes every property of source into this material (the shader and keywords stay).
    void copyPropertiesFromMaterial(const Material& source) { m_properties.copyFrom(source.m_properties); }

    // Keywords.
    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    // Enabled keywords in name order.
    std::vector<std::string> shaderKeywords() const;
    void setShaderKeywords(const std::vector<std::string>& keywords);

protected:
    void destroyNow() override;

private:
    std::shared_ptr<Shader> m_shader;
    ShaderProperties m_properties;
    std::set<std::string, std::less<>> m_keywords;
    int m_renderQueue = 3000;
    detail::LiveCount<Material> m_live;
};

} // namespace engine
