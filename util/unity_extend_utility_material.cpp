/*
 * Sets the shader properties for drawing a texture into a rectangle through IMaterialProperty, and
 * duplicates materials.
 */
#include "util/unity_extend_utility_material.h"

namespace UnityExtendUtility {

void rectTexture(IMaterialProperty& self, const engine::Rect& referRect, std::shared_ptr<engine::Texture> source,
                 const std::optional<engine::Rect>& clipRect) {
    const engine::Rect& clip = clipRect ? *clipRect : referRect;
    // The vector holds two corners, not a corner and a size: x 10 with width 30 is passed as 10
    // and 40.
    self.SetVector(ShaderKeys::ClipRect, {clip.xMin(), clip.yMin(), clip.xMax(), clip.yMax()});
    self.SetTexture(ShaderKeys::MainTexture, std::move(source));
    self.SetColor(ShaderKeys::TintColor, engine::Color::white());
}

std::shared_ptr<engine::Material> Clone(const engine::Material& material) {
    auto clone = engine::Material::create(material.shader());
    clone->setShaderKeywords(material.shaderKeywords());
    clone->copyPropertiesFromMaterial(material);
    return clone;
}

} // namespace UnityExtendUtility
