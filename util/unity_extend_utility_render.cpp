/*
 * Draws into render textures through command buffers that live for one call. The draws are
 * layered: the texture copy builds a unit quad as a stream, the stream form turns that into a
 * mesh, a property block and a projection, and the mesh form records and executes. Execution
 * happens inside the innermost call, so the temporaries of the outer ones are still alive when
 * they are used.
 */
#include "util/unity_extend_utility_render.h"

#include "platform/engine/mathf.h"
#include "util/miscellaneous_utility.h"
#include "util/unity_extend_utility_material.h"
#include "util/unity_extend_utility_matrices.h"
#include "util/unity_extend_utility_mesh.h"
#include "util/unity_extend_utility_nodes.h"

#include <array>

namespace UnityExtendUtility {

std::shared_ptr<engine::RenderTexture> createRenderTextureAsResolution(engine::Vector2 resolution,
                                                                       engine::GraphicsFormat format,
                                                                       bool enableMipMap, int32_t depth) {
    engine::RenderTextureDescriptor descriptor;
    // Rounding up keeps a partly covered pixel: 100.2 x 50 becomes 101 x 50.
    descriptor.width = engine::Mathf::ceilToInt(resolution.x);
    descriptor.height = engine::Mathf::ceilToInt(resolution.y);
    descriptor.graphicsFormat = format;
    descriptor.depthBufferBits = depth;
    descriptor.useMipMap = enableMipMap;
    descriptor.autoGenerateMips = true;
    auto texture = engine::RenderTexture::create(descriptor);
    if (enableMipMap)
        texture->setMipMapBias(0.0f);
    return texture;
}

void ApplyImmediately(const engine::CommandBuffer& commandBuffer) {
    engine::Graphics::executeCommandBuffer(commandBuffer);
}

void ClearForTarget(engine::CommandBuffer& commandBuffer, std::shared_ptr<engine::RenderTexture> target,
                    const std::optional<engine::Color>& clearColor, const std::optional<engine::Matrix4x4>& projection) {
    // Drops everything recorded so far, so draw commands have to be added after this call.
    commandBuffer.clear();
    commandBuffer.setRenderTarget(std::move(target));
    // Without a colour neither depth nor colour is cleared, and the next draw lands on the
    // target's present contents.
    if (clearColor)
        commandBuffer.clearRenderTarget(true, true, *clearColor);
    commandBuffer.setViewMatrix(engine::Matrix4x4::identity());
    commandBuffer.setProjectionMatrix(projection.value_or(engine::Matrix4x4::identity()));
}

void DrawFrom(std::shared_ptr<engine::RenderTexture> target, const engine::Matrix4x4& matrix,
              std::shared_ptr<engine::Mesh> mesh, std::shared_ptr<engine::Material> material,
              const engine::MaterialPropertyBlock* propertyBlock, const std::optional<engine::Color>& clearColor) {
    engine::CommandBuffer commandBuffer; // released when the scope ends, on every path
    ClearForTarget(commandBuffer, std::move(target), clearColor);
    commandBuffer.drawMesh(std::move(mesh), matrix, std::move(material), 0, -1, propertyBlock);
    ApplyImmediately(commandBuffer);
}

void DrawFrom(std::shared_ptr<engine::RenderTexture> target, const engine::Rect& referRect,
              std::span<const engine::UIVertex> verticesForRect, std::shared_ptr<engine::Material> material,
              std::shared_ptr<engine::Texture> source, const std::optional<engine::Color>& clearColor) {
    engine::MaterialPropertyBlock block;
    BlockProperty property = forSetting(block);
    rectTexture(property, referRect, std::move(source));
    // For a referRect of (0, 0, 200, 100) the point (50, 100) lands at x = 2 * 50 / 200 - 1 = -0.5
    // and y = 1.
    const engine::Matrix4x4 matrix = matrixForProjectFrom(referRect);

    engine::VertexHelper vertexHelper;
    auto mesh = engine::Mesh::create();
    // The temporary mesh and helper go on every path, a failed fill or draw included.
    struct Release {
        // The guard is declared after the helper and the mesh, so it is destroyed before them and
        // its references are still valid when its destructor runs.
        engine::VertexHelper& vertexHelper;
        engine::Mesh& mesh;
        ~Release() {
            mesh.clear();
            NullableAutoDestroy(&mesh);
            vertexHelper.dispose();
        }
    } release{vertexHelper, *mesh};
    vertexHelper.addUIVertexTriangleStream(verticesForRect);
    vertexHelper.fillMesh(*mesh);
    // mesh is passed as a copy, not moved: the guard refers to the object, and this function's
    // pointer must keep it alive until the guard has run.
    DrawFrom(std::move(target), matrix, mesh, std::move(material), &block, clearColor);
}

void DrawFrom(std::shared_ptr<engine::RenderTexture> target, std::shared_ptr<engine::Texture> source,
              std::shared_ptr<engine::Material> material) {
    std::array<engine::UIVertex, 4> quad;
    // One unit rectangle serves as both position and texture area. Used again as referRect below,
    // it sends corner (0, 0) to (-1, -1) and (1, 1) to (1, 1) in clip space, so the quad covers
    // the target.
    fillQuadVertex(quad, MiscellaneousUtility::Rects::FullUV, MiscellaneousUtility::Rects::FullUV);
    std::vector<engine::UIVertex> stream;
    convertStreamFromQuadVertex(stream, quad);
    DrawFrom(std::move(target), MiscellaneousUtility::Rects::FullUV, stream, std::move(material), std::move(source),
             engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
}

} // namespace UnityExtendUtility
