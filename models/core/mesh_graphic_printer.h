#pragma once

// MeshGraphicPrinter: prints a model's mesh into a render texture for a UI host, and offers that
// texture with a four-corner quad (as a UI vertex stream) through the canvas and graphic facets.
// Base of the skeletal and rigged graphic implements.
//
// Order of use: setResolution when the printer is made and whenever the model is reinitialised;
// setInput and setOutput (again whenever flip or renderer scale change); drawRenderTexture once per
// late frame with the freshly built mesh.
//
// The printer owns its render texture and destroys the old one whenever it makes a new one (and on
// clear or disposal); meshes, materials and blocks it draws belong to the caller. A resolution
// that makes no texture (an axis not positive and finite, a zero area, or a texture past the
// engine's size limits once raised to powers of two) leaves none: setInput and setOutput give
// false and the UI host falls back to its white texture. Each clear and draw runs at once through
// the printer's one command buffer. Main thread only.

#include "models/core/runtime_model_implement.h"
#include "platform/engine/command_buffer.h"
#include "platform/engine/matrix4x4.h"
#include "platform/engine/rect.h"
#include "platform/engine/render_texture.h"

#include <memory>
#include <vector>

class MeshGraphicPrinter : public RuntimeModelImplement::IGraphicImplement {
public:
    MeshGraphicPrinter() = default;
    MeshGraphicPrinter(const MeshGraphicPrinter&) = delete;
    MeshGraphicPrinter& operator=(const MeshGraphicPrinter&) = delete;
    ~MeshGraphicPrinter() override { clear(); }

    // Facets.
    const std::vector<engine::UIVertex>& vertexStream() override { return m_vertexStream; }
    // The render texture; null before the first productive setResolution.
    std::shared_ptr<engine::Texture> texture() override { return m_renderTexture; }
    void dispose() { clear(); }
    // Destroys the render texture (if any).
    void clear();

    // Texture.
    // Re-makes the texture unless one exists for a resolution within a squared distance of 1e-10
    // with the same format, mip flag and depth.
    void setResolution(engine::Vector2 resolution, bool enableMipMap, engine::GraphicsFormat format, int depth);
    // Replaces the texture: with mips each axis is truncated and raised to a power of two; the
    // requested part is centred in it (resolutionRect) and the texture cleared to transparent black.
    void resetRenderTexture(engine::Vector2 resolution, engine::GraphicsFormat format, bool enableMipMap, int depth);

    // Placement. False, with nothing changed, without a texture.
    // The matrix that maps the clip rectangle (in world units divided by scale) onto the used part
    // of the texture in clip space.
    bool setInput(const engine::Rect& clipRect, float scale);
    // The quad of size at the flipped pivot, showing the used part (mirrored on flipped axes).
    bool setOutput(engine::Vector2 size, engine::Vector2 pivot, bool flipX, bool flipY, engine::Color color);

    // Drawing: clears the texture and draws sub-mesh i with material i (and block i, none past the
    // blocks or for a null one); nothing without a texture. Null materials: no draws.
    void drawRenderTexture(const std::shared_ptr<engine::Mesh>& mesh,
                           const std::vector<std::shared_ptr<engine::Material>>* materials,
                           const std::vector<std::shared_ptr<engine::MaterialPropertyBlock>>* materialBlocks,
                           int shaderPass = -1);

    // State, for the implements built on the printer.
    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return m_renderTexture; }
    engine::Vector2 lastResolution() const { return m_lastResolution; }
    const engine::Rect& resolutionRect() const { return m_resolutionRect; }
    const engine::Matrix4x4& canvasMatrix() const { return m_canvasMatrix; }

protected:
    void clearTarget();

    engine::CommandBuffer m_commandBuffer{"MeshGraphicPrinter"};
    engine::Vector2 m_lastResolution;
    engine::Rect m_resolutionRect{0.0f, 0.0f, 1.0f, 1.0f};
    engine::Matrix4x4 m_canvasMatrix = engine::Matrix4x4::zero();
    std::shared_ptr<engine::RenderTexture> m_renderTexture;
    std::vector<engine::UIVertex> m_vertexStream;
};
