/*
 * Turns a pointer test into a texture lookup in two stages. The build pass reads the graphic's
 * mesh as a triangle stream and stores two matrices for each triangle that has an area, one from
 * local position to a unit triangle and one from there to uv. The test brings the screen point
 * into local space, rejects it outside the rectangle, and samples the texture through the
 * triangles that contain it. The first point inside the rectangle triggers the build unless
 * tryBuildTextureAlphaCheckCache was called earlier.
 */
#include "components/canvas_raycast_alpha_filter.h"

#include "platform/engine/canvas.h"
#include "platform/engine/graphic.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/vertex_helper.h"
#include "util/unity_extend_utility_matrices.h"
#include "util/unity_extend_utility_mesh.h"

ENGINE_DEFINE_TYPE(CanvasRaycastAlphaFilter,
                   {.fullName = "CanvasRaycastAlphaFilter", .base = &engine::Behaviour::staticType,
                    .interfaces = {&engine::ICanvasRaycastFilter::staticType}})

namespace {

engine::Vector2 xy(engine::Vector3 v) { return {v.x, v.y}; }
engine::Vector2 xy(engine::Vector4 v) { return {v.x, v.y}; }

// False for collinear corners (and non-finite ones): the triangle covers no point.
bool hasArea(engine::Vector2 a, engine::Vector2 b, engine::Vector2 c) {
    // Twice the signed area, computed in double so that products of large float differences cannot
    // overflow. Corners (0, 0), (0, 2), (2, 2) give 0 * 2 - 2 * 2 = -4; the sign only tells the
    // winding, so both windings pass. NaN differs from 0, which is why finiteness is tested as
    // well.
    const double cross = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    return cross != 0.0 && std::isfinite(cross);
}

} // namespace

std::shared_ptr<engine::Texture2D>
CanvasRaycastAlphaFilter::buildTextureCache(const std::shared_ptr<engine::Texture>& texture) {
    if (!texture)
        return nullptr;
    if (auto t2d = std::dynamic_pointer_cast<engine::Texture2D>(texture))
        return t2d;
    auto rt = std::dynamic_pointer_cast<engine::RenderTexture>(texture);
    if (!rt)
        return nullptr;
    auto copy = engine::Texture2D::create(rt->width(), rt->height(), engine::TextureFormat::RGBA32, rt->useMipMap());
    const std::shared_ptr<engine::RenderTexture> previous = engine::RenderTexture::active();
    // readPixels is given no source: it reads the active render target, so rt has to be active
    // before the call.
    engine::RenderTexture::setActive(rt);
    copy->readPixels(engine::Rect(0, 0, float(rt->width()), float(rt->height())), 0, 0);
    engine::RenderTexture::setActive(previous);
    copy->apply();
    return copy;
}

std::vector<CanvasRaycastAlphaFilter::TextureAlphaCheckCache> CanvasRaycastAlphaFilter::buildAlphaTextureCache() const {
    engine::Graphic* graphic = getComponent<engine::Graphic>();
    if (graphic == nullptr)
        return {};
    engine::VertexHelper vh;
    UnityExtendUtility::getMeshVertex(graphic, vh);
    if (vh.currentVertCount() == 0)
        return {};
    std::shared_ptr<engine::Texture2D> texture = buildTextureCache(graphic->mainTexture());
    if (!texture)
        return {};
    if (!texture->isReadable()) {
        // The engine's own refusal of a pixel read, logged once for this build.
        try {
            // Called only for the exception it raises on such a texture; the colour is dropped.
            texture->getPixelBilinear(0, 0);
        } catch (const engine::TextureNotReadableError& e) {
            engine::Log::error(e.what(), texture.get());
        }
        return {};
    }
    std::vector<engine::UIVertex> stream;
    vh.getUIVertexStream(stream);
    TextureAlphaCheckCache cache;
    cache.texture = std::move(texture);
    cache.vertexConvertion.reserve(stream.size() / 3);
    // Three consecutive vertices form a triangle. The bound i + 2 < size skips an incomplete tail
    // (7 vertices give triangles at 0 and 3) and, unlike size - 2, cannot wrap around on an empty
    // stream.
    for (size_t i = 0; i + 2 < stream.size(); i += 3) {
        const engine::Vector2 a = xy(stream[i].position), b = xy(stream[i + 1].position), c = xy(stream[i + 2].position);
        if (!hasArea(a, b, c))
            continue;
        // Both matrices take the corners in the same order, so a place within the triangle leads
        // to the matching place in the texture.
        cache.vertexConvertion.push_back(
            {UnityExtendUtility::MatrixTriangleToUnitUV(a, b, c),
             UnityExtendUtility::MatrixUnitUVToTriangle(xy(stream[i].uv0), xy(stream[i + 1].uv0), xy(stream[i + 2].uv0))});
    }
    std::vector<TextureAlphaCheckCache> out;
    out.push_back(std::move(cache));
    return out;
}

engine::RectTransform* CanvasRaycastAlphaFilter::getAlphaRectTransform() const {
    return getComponent<engine::RectTransform>();
}

void CanvasRaycastAlphaFilter::tryBuildTextureAlphaCheckCache() const {
    // The optional separates "not built yet" from "built and empty". An empty result therefore
    // counts as built, and neither the build nor its error log is repeated at each test.
    if (!m_textureCache)
        m_textureCache = buildAlphaTextureCache();
}

bool CanvasRaycastAlphaFilter::isRaycastLocationValid(engine::Vector2 screenPoint,
                                                      const engine::Camera* eventCamera) const {
    engine::RectTransform* rect = getAlphaRectTransform();
    engine::Vector2 local;
    if (rect == nullptr ||
        !engine::RectTransformUtility::screenPointToLocalPointInRectangle(*rect, screenPoint, eventCamera, local))
        return false;
    const engine::Rect r = rect->rect();
    if (r.width < 0 || r.height < 0)
        return false;
    // Written as a negated conjunction so that a NaN coordinate is refused too. With x = -50 and
    // width 100, -50 is inside and 50 is outside.
    if (!(local.x >= r.x && local.x < r.x + r.width && local.y >= r.y && local.y < r.y + r.height))
        return false;
    tryBuildTextureAlphaCheckCache();
    for (const TextureAlphaCheckCache& cache : *m_textureCache) {
        for (const TextureVertexConvertion& conv : cache.vertexConvertion) {
            const engine::Vector4 t = conv.matrixFromPosition * engine::Vector4(local.x, local.y, 0, 1);
            // (0.25, 0.5) is inside; (0.5, 0.25) lies in the other half of the unit square and is
            // skipped. Edges count as inside, so a point on an edge shared by two triangles is
            // tried with both.
            if (!(0 <= t.x && t.x <= t.y && t.y <= 1))
                continue;
            const engine::Vector4 uv = conv.matrixToUV * t;
            // A transparent texel does not end the search, because another triangle may overlap
            // this one and show an opaque texel at the same point.
            if (cache.texture->getPixelBilinear(uv.x, uv.y).a > 0)
                return true;
        }
    }
    return false;
}
