#pragma once

// CanvasRaycastAlphaFilter: the raycast filter of a UI graphic that accepts a pointer hit only where
// the graphic's main texture is not fully transparent under the pointer. The point is mapped
// through each triangle of the graphic's own mesh (before mesh modifiers) to the texture.
//
// The cache (the readable texture and one conversion per triangle) is built at the first test and
// kept for the component's life: later changes of the mesh, sprite or texture do not change the
// tested shape. Triangles of zero area are left out of it (their inverse map is the zero matrix,
// which would accept every point at texel (0, 0)). A texture that cannot be read on the host is
// logged once when the cache is built, and every hit is refused.

#include "platform/engine/component.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/pointer_events.h"
#include "platform/engine/texture.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {
class RectTransform;
}

class CanvasRaycastAlphaFilter : public engine::Behaviour, public engine::ICanvasRaycastFilter {
    ENGINE_OBJECT(CanvasRaycastAlphaFilter)
public:
    // One triangle of the mesh: local position to unit-triangle coordinates ((0, 0), (0, 1),
    // (1, 1): 0 <= x <= y <= 1), and unit-triangle coordinates to texture uv.
    struct TextureVertexConvertion {
        engine::Matrix4x4 matrixFromPosition;
        engine::Matrix4x4 matrixToUV;
    };
    struct TextureAlphaCheckCache {
        std::shared_ptr<engine::Texture2D> texture;
        std::vector<TextureVertexConvertion> vertexConvertion;
    };

    // The cache of the node's graphic now: empty without a graphic, vertices or readable texture.
    virtual std::vector<TextureAlphaCheckCache> buildAlphaTextureCache() const;
    // The node's UI rectangle, or null.
    virtual engine::RectTransform* getAlphaRectTransform() const;
    // True when the screen point hits a texel of alpha above 0 (half-open rectangle test first).
    bool isRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const override;

    // Builds the cache when there is none yet.
    void tryBuildTextureAlphaCheckCache() const;
    // The cache, once built.
    const std::optional<std::vector<TextureAlphaCheckCache>>& textureCache() const { return m_textureCache; }

    // A host-side 2D texture for texture: a 2D texture itself; a render texture read back into a
    // new RGBA 8-bit texture (with a mip chain when it uses mips; the active render target is
    // restored afterwards); null for anything else.
    static std::shared_ptr<engine::Texture2D> buildTextureCache(const std::shared_ptr<engine::Texture>& texture);

private:
    mutable std::optional<std::vector<TextureAlphaCheckCache>> m_textureCache;
};
