#pragma once

// UnityExtendUtility: drawing a mesh, a triangle stream of UI vertices or a whole texture into a
// render texture at once, outside the camera pipeline, through a command buffer of its own that
// the engine executes before the call returns. Each draw makes and releases its own command buffer
// (and, for the stream and texture forms, its own mesh and vertex helper), on every path, also
// when it fails. Main thread only.

#include "platform/engine/command_buffer.h"
#include "platform/engine/material.h"
#include "platform/engine/math.h"
#include "platform/engine/mesh.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/vertex_helper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace UnityExtendUtility {

// A two-dimensional render texture of ceil(resolution.x) x ceil(resolution.y) pixels in format with
// a depth buffer of depth bits; mipmaps when enableMipMap (then with mipmap bias 0), automatic mip
// generation always on. Its storage is made on first use. The sizes convert as the engine's checked
// conversion (NaN 0, beyond 32 bits the nearest end); a negative size throws std::invalid_argument.
std::shared_ptr<engine::RenderTexture> createRenderTextureAsResolution(engine::Vector2 resolution,
                                                                       engine::GraphicsFormat format,
                                                                       bool enableMipMap, int32_t depth);

// The engine executes the buffer now.
void ApplyImmediately(const engine::CommandBuffer& commandBuffer);

// In this order: the buffer is emptied; the target set; with clearColor a clear of depth and colour
// to it; the view matrix the identity and the projection projection (the identity when not given).
void ClearForTarget(engine::CommandBuffer& commandBuffer, std::shared_ptr<engine::RenderTexture> target,
                    const std::optional<engine::Color>& clearColor = {},
                    const std::optional<engine::Matrix4x4>& projection = {});

// Draws mesh (sub-mesh 0, every pass) with matrix, material and propertyBlock (may be null) after
// ClearForTarget with target and clearColor. matrix maps the mesh into clip space (x, y in -1..1).
void DrawFrom(std::shared_ptr<engine::RenderTexture> target, const engine::Matrix4x4& matrix,
              std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
              const engine::MaterialPropertyBlock* propertyBlock, const std::optional<engine::Color>& clearColor = {});
// Draws a triangle stream given in the coordinates of referRect, textured with source: the block
// gets "_ClipRect" = referRect's corners, "_MainTex" = source and "_Color" = white; the stream
// becomes a temporary mesh drawn with the projection of referRect onto clip space. The mesh is
// cleared and destroyed (at the end of the frame while playing) whatever happens.
void DrawFrom(std::shared_ptr<engine::RenderTexture> target, const engine::Rect& referRect,
              std::span<const engine::UIVertex> verticesForRect, std::shared_ptr<engine::Material> material,
              std::shared_ptr<engine::Texture> source, const std::optional<engine::Color>& clearColor = {});
// Copies source through material onto the whole target, which is cleared to transparent black
// first.
void DrawFrom(std::shared_ptr<engine::RenderTexture> target, std::shared_ptr<engine::Texture> source,
              std::shared_ptr<engine::Material> material);

} // namespace UnityExtendUtility
