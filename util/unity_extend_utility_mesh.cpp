/*
 * Builds UI geometry in vertex helpers and meshes, and measures it. A fill runs in a fixed order:
 * the graphic's own mesh generation, then the modifiers on its node, then the matrix, so modifiers
 * see untransformed positions. Quads need no graphic: fillQuadVertex places four corners through
 * setUIVertexCoordinate, and convertStreamFromQuadVertex turns them into six stream entries. The
 * bounds overloads share one template and differ in how they read a position. Nothing is kept
 * between calls.
 */
#include "util/unity_extend_utility_mesh.h"

#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/texture.h"
#include "util/miscellaneous_utility.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace UnityExtendUtility {

// Filling from a UI graphic.

void getMeshVertex(engine::Graphic* graphic, engine::VertexHelper& vh) {
    // Clearing precedes the missing check, so a missing graphic leaves an empty helper instead of
    // stale vertices.
    vh.clear();
    if (engine::Object::isMissing(graphic))
        return;
    try {
        graphic->populateMesh(vh);
    } catch (const std::exception& failure) {
        // The failure stops here, so FillHelper goes on to run the modifiers and the matrix on
        // whatever part of the mesh was generated.
        engine::Log::error(std::string("UIExtendUtility can not find\"OnPopulateMesh\":") + failure.what(), graphic);
    }
}

void FillHelper(engine::Graphic& graphic, const engine::Matrix4x4& matrix, engine::VertexHelper& vertexHelper,
                bool applyModifier, bool clearBefore) {
    if (clearBefore)
        vertexHelper.clear();
    getMeshVertex(&graphic, vertexHelper);
    if (applyModifier) {
        // Weak references: a modifier may destroy the ones after it.
        std::vector<engine::WeakRef<engine::Component>> modifiers;
        // The whole list is gathered before the first modifier runs, so a component that a
        // modifier adds takes no part in this fill.
        for (engine::Component* c : graphic.node().getComponents(engine::IMeshModifier::staticType()))
            modifiers.emplace_back(c);
        // A reference whose component is gone yields null, and dynamic_cast of null is null, so
        // that entry is passed over.
        for (const auto& modifier : modifiers)
            if (auto* c = dynamic_cast<engine::IMeshModifier*>(modifier.get()))
                c->modifyMesh(vertexHelper);
    }
    if (matrix == engine::Matrix4x4::identity())
        return;
    modifyPositions(vertexHelper, matrix);
}

void FillMesh(engine::Graphic& graphic, const engine::Matrix4x4& matrix, engine::Mesh& mesh, bool applyModifier,
              bool clearBefore) {
    if (clearBefore)
        mesh.clear();
    engine::VertexHelper vh;
    FillHelper(graphic, matrix, vh, applyModifier, clearBefore);
    vh.fillMesh(mesh);
}

void modifyPositions(engine::VertexHelper& vertexHelper, const engine::Matrix4x4& matrix) {
    const int count = vertexHelper.currentVertCount();
    // Each vertex is written back whole at its own index, so the count and order stay and the
    // existing triangle indices remain valid.
    for (int i = 0; i < count; ++i) {
        engine::UIVertex vertex = vertexHelper.vertex(i);
        vertex.position = matrix.multiplyPoint(vertex.position);
        vertexHelper.setUIVertex(vertex, i);
    }
}

// UI vertices, quads and streams.

void setUIVertexCoordinate(engine::Vector2 interpolation, engine::UIVertex& uiVertex, const engine::Rect& transformRect,
                           const engine::Rect& uvRect, const std::optional<engine::Matrix4x4>& uvLerpShift) {
    const engine::Vector2 position = MiscellaneousUtility::LerpedPoint(transformRect, interpolation);
    uiVertex.position = {position.x, position.y, 0.0f};
    engine::Vector2 uvInterpolation = interpolation;
    // The shift moves only the texture lookup; the position above keeps the plain fractions. With
    // a shift of 0.5 in x, corner (1, 0) looks up (1.5, 0), which is clamped to (1, 0).
    if (uvLerpShift)
        uvInterpolation = uvLerpShift->multiplyPoint({interpolation.x, interpolation.y, 0.0f}).xy();
    const engine::Vector2 uv = MiscellaneousUtility::LerpedPoint(uvRect, uvInterpolation);
    uiVertex.uv0 = {uv.x, uv.y, 0.0f, 0.0f};
}

void fillQuadVertex(std::span<engine::UIVertex> quadVertex, const engine::Rect& transformRect, const engine::Rect& uvRect,
                    const std::optional<engine::Color>& color, const std::optional<engine::Matrix4x4>& uvLerpShift) {
    // Checked before the first write, so a span that is too short is left as it was.
    if (quadVertex.size() < 4)
        throw std::invalid_argument("fillQuadVertex: " + std::to_string(quadVertex.size()) +
                                    " vertices given, a quad needs 4");
    // The corners go round the rectangle, which convertStreamFromQuadVertex relies on when it
    // splits the quad along 0-2. A rectangle at (10, 20) of size 100 x 50 gives (10, 20), (10,
    // 70), (110, 70), (110, 20).
    static constexpr engine::Vector2 kCorners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        engine::UIVertex& vertex = quadVertex[i];
        vertex = engine::UIVertex::simpleVert();
        if (color)
            vertex.color = color->toColor32();
        setUIVertexCoordinate(kCorners[i], vertex, transformRect, uvRect, uvLerpShift);
    }
}

void convertStreamFromQuadVertex(std::vector<engine::UIVertex>& stream, std::span<const engine::UIVertex> quadVertex) {
    if (quadVertex.size() < 4)
        throw std::invalid_argument("convertStreamFromQuadVertex: " + std::to_string(quadVertex.size()) +
                                    " vertices given, a quad needs 4");
    // Both triangles share the diagonal 0-2 and have the same winding: clockwise with y up for the
    // corners of fillQuadVertex.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
    // Read before stream is cleared: the two may share storage.
    std::array<engine::UIVertex, 4> quad;
    for (int i = 0; i < 4; ++i) {
        quad[i] = quadVertex[i];
        quad[i].uv2 = {};
        quad[i].uv3 = {};
    }
    stream.clear();
    for (int index : kOrder)
        stream.push_back(quad[index]);
}

engine::UIVertex getPopulateUIVertex(const engine::VertexHelper& vertexHelper, int index) {
    engine::UIVertex vertex = engine::UIVertex::simpleVert();
    vertexHelper.populateUIVertex(vertex, index);
    return vertex;
}

// Bounds.

namespace {

// The box starts from the first point, not from zero, so the origin is not pulled in: (2, 1, 0)
// and (4, 5, 0) give exactly that minimum and maximum. A single point gives a box of size zero and
// true. bounds is overwritten even when the result is false.
template <class Points, class Position>
bool boundsOf(const Points& points, Position position, engine::Bounds& bounds) {
    bounds = engine::Bounds();
    if (points.empty())
        return false;
    engine::Vector3 min = position(points[0]);
    engine::Vector3 max = min;
    for (size_t i = 1; i < points.size(); ++i) {
        const engine::Vector3 p = position(points[i]);
        min = engine::Vector3::min(min, p);
        max = engine::Vector3::max(max, p);
    }
    bounds.setMinMax(min, max);
    return true;
}

} // namespace

bool calculateBounds(std::span<const engine::Vector3> points, engine::Bounds& bounds) {
    return boundsOf(points, [](engine::Vector3 p) { return p; }, bounds);
}

bool calculateBounds(std::span<const engine::UIVertex> stream, engine::Bounds& bounds) {
    return boundsOf(stream, [](const engine::UIVertex& v) { return v.position; }, bounds);
}

// Measures the vertex list, not the triangles, so a vertex that no triangle uses still widens the
// box.
bool calculateBounds(const engine::VertexHelper& vertexHelper, engine::Bounds& bounds) {
    return calculateBounds(std::span<const engine::UIVertex>(vertexHelper.vertices()), bounds);
}

// Triangles and sprites.

void AddTriangle(engine::VertexHelper& vh, int idx0, int idx1, int idx2, bool isInversed) {
    if (isInversed)
        vh.addTriangle(idx0, idx2, idx1);
    else
        vh.addTriangle(idx0, idx1, idx2);
}

bool IsFaceToTriangle(engine::Vector3 forward, engine::Vector3 point1, engine::Vector3 point2, engine::Vector3 point3) {
    // For forward (0, 0, 1) and points (0, 0, 0), (0, 1, 0), (1, 1, 0) the edges are (0, 1, 0) and
    // (1, 0, 0), their cross product is (0, 0, -1) and the dot product -1, so the result is true.
    return engine::Vector3::dot(forward, engine::Vector3::cross(point2 - point1, point3 - point2)) < 0.0f;
}

engine::Rect TextureUVRect(const engine::Sprite* sprite) {
    if (engine::Object::isMissing(sprite))
        return {0.0f, 0.0f, 1.0f, 1.0f};
    // A 64 x 32 rectangle at (128, 0) in a 256 x 128 texture gives (0.5, 0, 0.25, 0.25).
    const engine::Rect r = sprite->textureRect();
    const float width = static_cast<float>(sprite->texture()->width());
    const float height = static_cast<float>(sprite->texture()->height());
    return {r.x / width, r.y / height, r.width / width, r.height / height};
}

} // namespace UnityExtendUtility
