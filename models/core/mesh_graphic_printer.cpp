/*
 * Keeps one render texture for the requested canvas size, places a clip rectangle onto the used
 * part of it, and builds the quad that shows that same part. resetRenderTexture works out
 * m_resolutionRect, which setInput and setOutput both read, so both have to run again after the
 * texture is remade or the matrix and the quad keep the old layout. drawRenderTexture then uses
 * the stored matrix for each sub-mesh, recording into m_commandBuffer and running it at once.
 */
#include "models/core/mesh_graphic_printer.h"

#include "platform/engine/mathf.h"
#include "platform/engine/texture.h"
#include "util/miscellaneous_utility.h"
#include "util/unity_extend_utility_matrices.h"
#include "util/unity_extend_utility_mesh.h"
#include "util/unity_extend_utility_render.h"

#include <array>
#include <cmath>

namespace {

// Requests closer than this (squared distance) keep the texture.
constexpr float kResolutionTolerance = 1e-10f;

bool positiveAndFinite(float value) { return std::isfinite(value) && value > 0.0f; }

} // namespace

// Only the texture goes; the last resolution, rectangle, matrix and vertex stream keep their old
// values, so a null m_renderTexture is the sole sign that nothing can be drawn.
void MeshGraphicPrinter::clear() {
    if (m_renderTexture) {
        engine::Object::destroy(m_renderTexture.get());
        m_renderTexture.reset();
    }
}

void MeshGraphicPrinter::setResolution(engine::Vector2 resolution, bool enableMipMap, engine::GraphicsFormat format,
                                       int depth) {
    if (m_renderTexture) {
        // m_lastResolution holds the request, not the texture's size, so asking for 300x200 with
        // mips again matches although the texture is 512x256.
        const engine::Vector2 d = resolution - m_lastResolution;
        if (d.x * d.x + d.y * d.y < kResolutionTolerance && m_renderTexture->graphicsFormat() == format &&
            m_renderTexture->useMipMap() == enableMipMap && m_renderTexture->depth() == depth)
            return;
    }
    resetRenderTexture(resolution, format, enableMipMap, depth);
}

void MeshGraphicPrinter::resetRenderTexture(engine::Vector2 resolution, engine::GraphicsFormat format,
                                            bool enableMipMap, int depth) {
    // Clearing first means a refused resolution leaves no texture instead of a stale one.
    clear();
    // Canvas sizes come from the native module: an axis that is not positive and finite (both
    // negative would pass the area test) or a texture past the engine's limits makes none.
    if (!positiveAndFinite(resolution.x) || !positiveAndFinite(resolution.y) ||
        !(resolution.x * resolution.y > engine::Mathf::Epsilon))
        return;
    const engine::Vector2 size = enableMipMap ? MiscellaneousUtility::NextPowerOfTow(resolution) : resolution;
    // The limits apply to the size after raising to powers of two. The side test short-circuits,
    // so the integer casts only see values within range.
    const double width = std::ceil(static_cast<double>(size.x));
    const double height = std::ceil(static_cast<double>(size.y));
    if (!(width <= engine::kMaxTextureSide && height <= engine::kMaxTextureSide) ||
        !engine::imageSizeFits(static_cast<int64_t>(width), static_cast<int64_t>(height)))
        return;

    m_renderTexture = UnityExtendUtility::createRenderTextureAsResolution(size, format, enableMipMap, depth);
    m_lastResolution = resolution;
    const float fx = resolution.x / static_cast<float>(m_renderTexture->width());
    const float fy = resolution.y / static_cast<float>(m_renderTexture->height());
    // Centres the used part: 300x200 in a 512x256 texture gives fx 0.586 and fy 0.781, so the
    // rectangle starts at about (0.207, 0.109).
    m_resolutionRect = {0.5f - fx / 2.0f, 0.5f - fy / 2.0f, fx, fy};
    clearTarget();
    UnityExtendUtility::ApplyImmediately(m_commandBuffer);
}

void MeshGraphicPrinter::clearTarget() {
    UnityExtendUtility::ClearForTarget(m_commandBuffer, m_renderTexture, engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
}

bool MeshGraphicPrinter::setInput(const engine::Rect& clipRect, float scale) {
    if (!m_renderTexture)
        return false;
    // The inverse sends the clip rectangle to a unit square around the origin: with centre (0, 50)
    // and size 100x100, the corner (50, 100) becomes (0.5, 0.5).
    const engine::Matrix4x4 clipToUnit =
        engine::Matrix4x4::TRS({clipRect.center().x, clipRect.center().y, 0.0f}, engine::Quaternion::identity(),
                               {clipRect.width, clipRect.height, 1.0f})
            .inverse();
    const engine::Matrix4x4 unscale = engine::Matrix4x4::scale({scale, scale, 1.0f}).inverse();
    // Reads right to left: a vertex is divided by scale, brought to the unit square, squeezed into
    // the used part of the texture, then projected.
    m_canvasMatrix = MiscellaneousUtility::Matrices::CenterOrtho *
                     UnityExtendUtility::relativeRatrixFromFullUV(m_resolutionRect) * clipToUnit * unscale;
    return true;
}

bool MeshGraphicPrinter::setOutput(engine::Vector2 size, engine::Vector2 pivot, bool flipX, bool flipY,
                                   engine::Color color) {
    if (!m_renderTexture)
        return false;
    const engine::Rect quadRect =
        MiscellaneousUtility::rectAsPivot(MiscellaneousUtility::AsFlippedPivot(pivot, flipX, flipY), size);
    std::array<engine::UIVertex, 4> quad;
    // The quad takes its texture coordinates from m_resolutionRect, so the padding around the used
    // part is not shown.
    UnityExtendUtility::fillQuadVertex(quad, quadRect, m_resolutionRect, color,
                                       MiscellaneousUtility::Matrices::PivotFlipper(flipX, flipY, false));
    std::vector<engine::UIVertex> stream;
    UnityExtendUtility::convertStreamFromQuadVertex(stream, quad);
    m_vertexStream = std::move(stream);
    return true;
}

void MeshGraphicPrinter::drawRenderTexture(const std::shared_ptr<engine::Mesh>& mesh,
                                           const std::vector<std::shared_ptr<engine::Material>>* materials,
                                           const std::vector<std::shared_ptr<engine::MaterialPropertyBlock>>* materialBlocks,
                                           int shaderPass) {
    if (!m_renderTexture)
        return;
    // Recorded before the draws, so last frame's image goes even when there are no materials.
    clearTarget();
    if (materials != nullptr)
        for (size_t i = 0; i < materials->size(); ++i) {
            const engine::MaterialPropertyBlock* block = nullptr;
            if (materialBlocks != nullptr && i < materialBlocks->size())
                block = (*materialBlocks)[i].get();
            // Until setInput has succeeded the matrix is all zeros, which collapses the mesh to
            // nothing.
            m_commandBuffer.drawMesh(mesh, m_canvasMatrix, (*materials)[i], static_cast<int>(i), shaderPass, block);
        }
    UnityExtendUtility::ApplyImmediately(m_commandBuffer);
}
