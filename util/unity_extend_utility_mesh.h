#pragma once

// UnityExtendUtility: helpers that build UI meshes. Filling a vertex helper or a mesh from a UI
// graphic, transforming positions, UI vertices placed at fractions of a rectangle, quads and
// triangle streams, bounding boxes, triangles with a chosen winding, and sprite texture rectangles.
// Main thread only.
//
// To transform a point is to multiply (x, y, z, 1) by the matrix and divide by the result's w.

#include "platform/engine/graphic.h"
#include "platform/engine/math.h"
#include "platform/engine/mesh.h"
#include "platform/engine/sprite.h"
#include "platform/engine/vertex_helper.h"

#include <optional>
#include <span>
#include <vector>

namespace UnityExtendUtility {

// Filling from a UI graphic.

// Clears vh; for a missing graphic that is all. Otherwise the graphic's own mesh generation runs
// into vh (what the graphic draws before any mesh modifier). A failure of the generation is logged
// as an error with the graphic as context ("UIExtendUtility can not find\"OnPopulateMesh\":" and
// the failure's message) and vh keeps what the graphic had added before it.
void getMeshVertex(engine::Graphic* graphic, engine::VertexHelper& vh);

// Fills vertexHelper with the graphic's own mesh (cleared first when clearBefore), then, with
// applyModifier, lets every mesh modifier on the graphic's node change it in component order (each
// decides itself whether it is active; one destroyed by an earlier one is skipped), then transforms
// every position by matrix unless it equals the identity (the engine's tolerant comparison).
void FillHelper(engine::Graphic& graphic, const engine::Matrix4x4& matrix, engine::VertexHelper& vertexHelper,
                bool applyModifier, bool clearBefore);
// FillHelper into a temporary vertex helper, written into mesh (cleared first when clearBefore).
void FillMesh(engine::Graphic& graphic, const engine::Matrix4x4& matrix, engine::Mesh& mesh, bool applyModifier,
              bool clearBefore);
// Every vertex position transformed as a point by matrix; the other attributes stay.
void modifyPositions(engine::VertexHelper& vertexHelper, const engine::Matrix4x4& matrix);

// UI vertices, quads and streams.

// The position becomes the point of transformRect at interpolation (each fraction clamped to
// [0, 1]) with z 0; uv0 the point of uvRect at interpolation, first transformed as the point
// (x, y, 0) by uvLerpShift when given and then clamped, with z and w 0. Nothing else changes.
void setUIVertexCoordinate(engine::Vector2 interpolation, engine::UIVertex& uiVertex, const engine::Rect& transformRect,
                           const engine::Rect& uvRect, const std::optional<engine::Matrix4x4>& uvLerpShift = {});
// The first four entries reset to the default UI vertex (colour: color in 8 bits when given) and
// placed by setUIVertexCoordinate at (0, 0), (0, 1), (1, 1) and (1, 0). Fewer than four entries
// throw std::invalid_argument.
void fillQuadVertex(std::span<engine::UIVertex> quadVertex, const engine::Rect& transformRect, const engine::Rect& uvRect,
                    const std::optional<engine::Color>& color = {},
                    const std::optional<engine::Matrix4x4>& uvLerpShift = {});
// stream becomes the quad's two triangles, entries 0, 1, 2, 2, 3, 0, with uv2 and uv3 zeroed.
// Reads the first four entries; fewer throw std::invalid_argument (stream unchanged).
void convertStreamFromQuadVertex(std::vector<engine::UIVertex>& stream, std::span<const engine::UIVertex> quadVertex);
// The helper's vertex at index (std::out_of_range outside its vertices).
engine::UIVertex getPopulateUIVertex(const engine::VertexHelper& vertexHelper, int index);

// Bounds. False and the zero box for no points; else the smallest box holding every point.
bool calculateBounds(std::span<const engine::Vector3> points, engine::Bounds& bounds);
bool calculateBounds(std::span<const engine::UIVertex> stream, engine::Bounds& bounds);
bool calculateBounds(const engine::VertexHelper& vertexHelper, engine::Bounds& bounds);

// Triangles and sprites.

// (idx0, idx1, idx2), or (idx0, idx2, idx1) when isInversed.
void AddTriangle(engine::VertexHelper& vh, int idx0, int idx1, int idx2, bool isInversed);
// True when the triangle's winding normal, (point2 - point1) x (point3 - point2), points against
// forward (negative dot product); 0 and NaN give false.
bool IsFaceToTriangle(engine::Vector3 forward, engine::Vector3 point1, engine::Vector3 point2, engine::Vector3 point3);
// The sprite's rectangle in its texture as fractions of the texture's size; (0, 0, 1, 1) for none.
engine::Rect TextureUVRect(const engine::Sprite* sprite);

} // namespace UnityExtendUtility
