#pragma once

// UnityExtendUtility: setting shader properties for drawing a texture into a rectangle, and
// material copies. Main thread only.

#include "platform/engine/material.h"
#include "platform/engine/math.h"
#include "platform/engine/texture.h"

#include <memory>
#include <optional>
#include <string_view>

namespace UnityExtendUtility {

// The shader property names used here.
namespace ShaderKeys {
inline constexpr std::string_view MainTexture = "_MainTex";
inline constexpr std::string_view ClipRect = "_ClipRect";
inline constexpr std::string_view TintColor = "_Color";
} // namespace ShaderKeys

// Something that holds shader property values by name.
class IMaterialProperty {
public:
    virtual ~IMaterialProperty() = default;
    virtual void SetVector(std::string_view name, engine::Vector4 value) = 0;
    virtual void SetTexture(std::string_view name, std::shared_ptr<engine::Texture> value) = 0;
    virtual void SetColor(std::string_view name, engine::Color value) = 0;
    virtual void SetFloat(std::string_view name, float value) = 0;
};

// A material property block seen as an IMaterialProperty; the block must outlive it.
class BlockProperty final : public IMaterialProperty {
public:
    explicit BlockProperty(engine::MaterialPropertyBlock& block) : m_self(&block) {}
    void SetVector(std::string_view name, engine::Vector4 value) override { m_self->setVector(name, value); }
    void SetTexture(std::string_view name, std::shared_ptr<engine::Texture> value) override {
        m_self->setTexture(name, std::move(value));
    }
    void SetColor(std::string_view name, engine::Color value) override { m_self->setColor(name, value); }
    void SetFloat(std::string_view name, float value) override { m_self->setFloat(name, value); }

private:
    engine::MaterialPropertyBlock* m_self;
};

inline BlockProperty forSetting(engine::MaterialPropertyBlock& block) { return BlockProperty(block); }

// In this order: "_ClipRect" = (xMin, yMin, xMax, yMax) of clipRect when given, else of referRect;
// "_MainTex" = source; "_Color" = opaque white.
void rectTexture(IMaterialProperty& self, const engine::Rect& referRect, std::shared_ptr<engine::Texture> source,
                 const std::optional<engine::Rect>& clipRect = {});

// A new material on the same shader with the source's keywords and then all its property values.
std::shared_ptr<engine::Material> Clone(const engine::Material& material);

} // namespace UnityExtendUtility
