/*
 * Builds a textured board from a few settings and scrolls its texture to follow a speed, an offset
 * and a camera. In RawSpriteRenderer a changed setting marks the object dirty, and a rebuild, at
 * once or some frames later, makes a new material and mesh and gives them to the node's mesh
 * renderer and filter. ViewPorjectorForRawSprite compares each frame with the state kept in its
 * runtime cache, turns the difference into a shift of the uv rectangle and writes it through
 * setUvRect, which rebuilds the board immediately. It therefore needs a RawSpriteRenderer on the
 * same node as soon as something has to move.
 */
#include "components/raw_sprite_renderer.h"

#include "util/modify_setters.h"
#include "util/unity_extend_utility_mesh.h"

#include "platform/engine/engine.h"
#include "platform/engine/mathf.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/shader.h"
#include "platform/engine/vector_finite.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

ENGINE_DEFINE_TYPE(RawSpriteRenderer, {.fullName = "RawSpriteRenderer", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(ViewPorjectorForRawSprite,
                   {.fullName = "ViewPorjectorForRawSprite",
                    .base = &engine::Behaviour::staticType,
                    .interfaces = {&UnityExtendUtility::ITransformConstraintSource::staticType}})

void RawSpriteRenderer::registerMembers(MemberTable<RawSpriteRenderer>& table) {
    // The property entries use the setters, which rebuild the board. The field entries name the
    // bare members, so a change made that way shows up only after a rebuild, for which setDirty
    // and updateRenderer are registered too.
    table.field("m_isDirty", &RawSpriteRenderer::m_isDirty, Access::Private)
        .field("m_color", &RawSpriteRenderer::m_color, Access::Private)
        .field("m_uvRect", &RawSpriteRenderer::m_uvRect, Access::Private)
        .field("m_expectSize", &RawSpriteRenderer::m_expectSize, Access::Private)
        .field("m_flipX", &RawSpriteRenderer::m_flipX, Access::Private)
        .field("m_flipY", &RawSpriteRenderer::m_flipY, Access::Private)
        .field("m_pivot", &RawSpriteRenderer::m_pivot, Access::Private)
        .field("m_orderInLayer", &RawSpriteRenderer::m_orderInLayer, Access::Private)
        .property("color", &RawSpriteRenderer::color, &RawSpriteRenderer::setColor)
        .property("uvRect", &RawSpriteRenderer::uvRect, &RawSpriteRenderer::setUvRect)
        .property("expectSize", &RawSpriteRenderer::expectSize, &RawSpriteRenderer::setExpectSize)
        .property("pivot", &RawSpriteRenderer::pivot, &RawSpriteRenderer::setPivot)
        .method("setDirty", &RawSpriteRenderer::setDirty)
        .method("updateRenderer", &RawSpriteRenderer::updateRenderer);
}
ENGINE_DEFINE_MEMBERS(RawSpriteRenderer)

void ViewPorjectorForRawSprite::registerMembers(MemberTable<ViewPorjectorForRawSprite>& table) {
    table.field("m_baseSpeed", &ViewPorjectorForRawSprite::m_baseSpeed, Access::Private)
        .field("m_runtimeOffset", &ViewPorjectorForRawSprite::m_runtimeOffset, Access::Private)
        .method("setDirty", &ViewPorjectorForRawSprite::setDirty);
}
ENGINE_DEFINE_MEMBERS(ViewPorjectorForRawSprite)

// RawSpriteRenderer: settings.

void RawSpriteRenderer::setTexture(std::shared_ptr<Texture> texture) {
    // As in the setters below, the value is stored before setDirty because the rebuild runs inside
    // that call. Setting three values this way rebuilds the material and mesh three times.
    m_texture = std::move(texture);
    setDirty();
}
void RawSpriteRenderer::setColor(Color color) {
    m_color = color;
    setDirty();
}
void RawSpriteRenderer::setMaterial(std::shared_ptr<Material> material) {
    m_material = std::move(material);
    setDirty();
}
void RawSpriteRenderer::setUvRect(Rect uvRect) {
    m_uvRect = uvRect;
    setDirty();
}
void RawSpriteRenderer::setExpectSize(Vector2 size) {
    m_expectSize = size;
    setDirty();
}
void RawSpriteRenderer::setPivot(Vector2 pivot) {
    m_pivot = pivot;
    setDirty();
}
void RawSpriteRenderer::setForceTextrueUVBySprite(std::shared_ptr<Sprite> sprite) {
    m_forceTextrueUVBySprite = std::move(sprite);
    setDirty();
}
std::shared_ptr<RawSpriteRenderer::RectMeshWarping> RawSpriteRenderer::meshWarping() const {
    // Callers get a clone, so changing it does not alter the board until it is passed to
    // setMeshWarping, which clones again. The board's own warping therefore cannot change without
    // a rebuild.
    return m_meshWarping ? m_meshWarping->clone() : nullptr;
}
void RawSpriteRenderer::setMeshWarping(const std::shared_ptr<RectMeshWarping>& warping) {
    m_meshWarping = warping ? warping->clone() : nullptr;
    setDirty();
}

// RawSpriteRenderer: rebuilds.

void RawSpriteRenderer::setDirty() {
    m_isDirty = true;
    updateForDirty(0);
}

// The mark is set now but the rebuild waits the given number of frames. Zero or a negative count
// behaves like setDirty.
void RawSpriteRenderer::delaySetDirty(int32_t delayFrames) {
    m_isDirty = true;
    updateForDirty(delayFrames);
}

void RawSpriteRenderer::trySetDirty() {
    // A set mark means that a rebuild is already due, so repeated calls within a frame start one
    // routine and not several.
    if (m_isDirty)
        return;
    m_isDirty = true;
    updateForDirty(1);
}

void RawSpriteRenderer::updateForDirty(int32_t delayFrames) {
    // No wait runs the routine to its end within the call; a later one is a routine of this
    // behaviour, refused on an inactive node (the dirty mark stays for start or enable).
    if (delayFrames <= 0) {
        rebuildIfDirty();
        return;
    }
    if (node().activeInHierarchy())
        startRoutine(delayedUpdate(delayFrames));
}

Routine RawSpriteRenderer::delayedUpdate(int32_t delayFrames) {
    // A rebuild by another route during the wait clears the mark. After delaySetDirty(3) and then
    // setColor, the board is rebuilt in setColor and this routine finds nothing to do three frames
    // later.
    for (int32_t i = 0; i < delayFrames; ++i)
        co_await NextFrame{};
    rebuildIfDirty();
}

void RawSpriteRenderer::rebuildIfDirty() {
    if (!m_isDirty)
        return;
    // The mark is cleared after the rebuild, so it stays set when updateRenderer throws and a
    // later call tries again.
    updateRenderer();
    m_isDirty = false;
}

void RawSpriteRenderer::start() {
    // Rebuilds whether or not the mark is set, then clears it, so a routine that is still waiting
    // does not build the board a second time.
    updateRenderer();
    m_isDirty = false;
}

void RawSpriteRenderer::onEnable() {
    // A disabled or inactive object may have missed a delayed rebuild, so enabling it asks for one
    // on the next frame.
    m_isDirty = true;
    updateForDirty(1);
}

void RawSpriteRenderer::onDestroy() {
    // Only the material copy and the mesh made by updateRenderer are owned and destroyed here. The
    // source material, texture and sprite may be in use elsewhere and are left alone.
    UnityExtendUtility::NullableAutoDestroy(m_ownMaterial.get());
    UnityExtendUtility::NullableAutoDestroy(m_ownMesh.get());
    m_ownMaterial.reset();
    m_ownMesh.reset();
}

void RawSpriteRenderer::updateRenderer() {
    // While this sprite is set, its texture and uv rectangle replace the stored ones at each
    // rebuild, so values given to setTexture or setUvRect do not last. After the sprite is
    // cleared, the last ones taken from it remain.
    if (m_forceTextrueUVBySprite) {
        m_texture = m_forceTextrueUVBySprite->texture();
        m_uvRect = UnityExtendUtility::TextureUVRect(m_forceTextrueUVBySprite.get());
    }
    // createRenderingMesh returns no mesh without a warping object, so a default one is put in
    // place first.
    if (!m_meshWarping)
        m_meshWarping = std::make_shared<RectMeshWarping>();
    MeshRenderer& renderer = UnityExtendUtility::EnsureComponent<MeshRenderer>(node());
    MeshFilter& filter = UnityExtendUtility::EnsureComponent<MeshFilter>(node());
    // The old objects are held in locals until the renderer and filter have received the new ones.
    // Destroying them earlier would leave both components pointing at destroyed objects for a
    // while.
    std::shared_ptr<Material> oldMaterial = std::move(m_ownMaterial);
    std::shared_ptr<Mesh> oldMesh = std::move(m_ownMesh);
    m_ownMaterial = createRenderingMaterial(m_material.get(), m_texture, m_color);
    m_ownMesh = createRenderingMesh(m_uvRect, m_expectSize, m_flipX, m_flipY, m_pivot, m_meshWarping.get());
    // Both may be null here: the material when the default shader is not found, the mesh when the
    // size or pivot is not finite.
    renderer.setSharedMaterial(m_ownMaterial);
    filter.setSharedMesh(m_ownMesh);
    renderer.setSortingOrder(m_orderInLayer);
    UnityExtendUtility::NullableAutoDestroy(oldMaterial.get());
    UnityExtendUtility::NullableAutoDestroy(oldMesh.get());
}

std::shared_ptr<Material> RawSpriteRenderer::createRenderingMaterial(const Material* source,
                                                                     std::shared_ptr<Texture> texture, Color color) {
    std::shared_ptr<Material> material;
    if (source != nullptr) {
        // A copy is tinted and textured, so the source material and other users of it keep their
        // own colour and texture.
        material = Material::copyOf(*source);
    } else {
        std::shared_ptr<Shader> shader = Shader::find("Sprites/Default");
        if (!shader)
            return nullptr;
        material = Material::create(std::move(shader));
    }
    material->setMainTexture(std::move(texture));
    material->setColor(color);
    return material;
}

void RawSpriteRenderer::CoordAxis::put(float coord, float uv) {
    // Keeps the entries sorted by coordinate with no coordinate twice. A repeated coordinate only
    // replaces the uv: for a board of size 0 both edges fall on 0, and the axis ends with one
    // entry that has the uv of the second edge.
    int i = 0;
    while (i < m_size && m_entries[size_t(i)].coord < coord)
        ++i;
    if (i < m_size && m_entries[size_t(i)].coord == coord) {
        m_entries[size_t(i)].uv = uv;
        return;
    }
    if (m_size == int(m_entries.size()))
        throw std::length_error("a board axis holds at most three coordinates");
    // Shifts from the end downwards, so that no entry is overwritten before it has been moved.
    for (int k = m_size; k > i; --k)
        m_entries[size_t(k)] = m_entries[size_t(k - 1)];
    m_entries[size_t(i)] = {coord, uv};
    ++m_size;
}

bool RawSpriteRenderer::CoordAxis::contains(float coord) const {
    for (const Entry& e : *this)
        if (e.coord == coord)
            return true;
    return false;
}

void RawSpriteRenderer::addCoordLinear(CoordAxis& axis, float coord) {
    // A line needs two points, and a coordinate that is already present keeps its uv. The second
    // case occurs with pivot 0 or 1, where the fold line coincides with an edge.
    if (axis.size() < 2 || axis.contains(coord))
        return;
    int above = 0;
    while (above < axis.size() && !(axis[above].coord > coord))
        ++above;
    if (above == 0)
        return;
    // The last two coordinates walked: the neighbours of coord, or the last two entries.
    const int k1 = above == axis.size() ? axis.size() - 1 : above;
    const CoordAxis::Entry e0 = axis[k1 - 1], e1 = axis[k1];
    // Linear interpolation of the uv between the two entries. With (-1, uv 0) and (3, uv 1),
    // coordinate 0 gets (3 * 0 + 1 * 1) / 4 = 0.25. The divisor is not zero because put keeps the
    // coordinates distinct.
    axis.put(coord, ((e1.coord - coord) * e0.uv + (coord - e0.coord) * e1.uv) / (e1.coord - e0.coord));
}

namespace {

// The coordinate-to-uv map of one axis.
RawSpriteRenderer::CoordAxis boardAxis(float sign, float size, float pivot, float uvMin, float uvMax, bool fold) {
    RawSpriteRenderer::CoordAxis axis;
    // The two edges are measured from the pivot, which sits at 0. Size 4 and pivot 0.25 give -1
    // and 3. With sign -1 they become 1 and -3 while the uvs stay attached, so after sorting the
    // uv runs backwards. That mirrors the picture but leaves the coordinates ascending, and with
    // them the triangle winding.
    axis.put(sign * (-size * pivot), uvMin);
    axis.put(sign * size * (1.0f - pivot), uvMax);
    if (fold)
        RawSpriteRenderer::addCoordLinear(axis, 0.0f);
    return axis;
}

} // namespace

std::shared_ptr<Mesh> RawSpriteRenderer::createRenderingMesh(Rect uvRect, Vector2 expectSize, bool flipX, bool flipY,
                                                             Vector2 pivot, const RectMeshWarping* warping) {
    // A coordinate map keyed by NaN would be unordered: a size or pivot that is not finite gives
    // no mesh, as no warping object does.
    if (warping == nullptr || !isFinite(expectSize) || !isFinite(pivot))
        return nullptr;
    const RectMeshWarping& w = *warping;
    const float a = flipX ? -1.0f : 1.0f;
    const float c = flipY ? -1.0f : 1.0f;
    const float ex = expectSize.x, ey = expectSize.y, px = pivot.x, py = pivot.y;
    // A third column at the pivot is needed when one of the sides bends or the two sides are
    // warped differently. If both are equal and flat, two columns describe the board exactly. With
    // width 2, pivot 0.5 and a left folding of 0.5 the test gives 1 * 0.5, not 0, so the columns
    // are -1, 0 and 1.
    const bool foldX =
        !(ex * px * w.left.folding == 0.0f && ex * (1.0f - px) * w.right.folding == 0.0f && w.left == w.right);
    const bool foldY =
        !(ey * py * w.bottom.folding == 0.0f && ey * (1.0f - py) * w.top.folding == 0.0f && w.bottom == w.top);
    const CoordAxis columns = boardAxis(a, ex, px, uvRect.x, uvRect.x + uvRect.width, foldX);
    const CoordAxis rows = boardAxis(c, ey, py, uvRect.y, uvRect.y + uvRect.height, foldY);

    // boardAxis puts at least one entry on each axis, so the subtractions in the triangle count
    // cannot wrap around. A board with zero width or height has a single column or row and gets no
    // triangles.
    const auto nx = size_t(columns.size()), ny = size_t(rows.size());
    std::vector<Vector3> vertices(nx * ny);
    std::vector<Vector3> normals(nx * ny);
    std::vector<Vector4> tangents(nx * ny);
    std::vector<Vector2> uvs(nx * ny);
    std::vector<int32_t> triangles(6 * (nx - 1) * (ny - 1));
    if (ny >= 2) {
        size_t column = 0;
        for (const auto& [kx, u] : columns) {
            size_t row = 0;
            for (const auto& [ky, v] : rows) {
                // s is the coordinate with the flip undone, so the left and right settings stay
                // with the same side of the picture when it is mirrored.
                float X = kx, Z = 0.0f, s = a * kx;
                if (s < 0.0f) {
                    X = kx * w.left.scale;
                    // s is taken again after scaling because the fold depth follows the scaled
                    // distance. For kx = -1, scale 0.8 and folding 0.5, X and s are -0.8 and Z is
                    // 0.4. A negative scale makes s positive, and then the right-hand block
                    // applies to the vertex as well.
                    s = a * X;
                    Z = -w.left.folding * s;
                }
                if (s > 0.0f) {
                    X = X * w.right.scale;
                    Z += w.right.folding * a * X;
                }
                // The same steps for the vertical axis, except that Z is added to and not
                // replaced, so the depths of both folds sum up at a corner. A bottom folding of
                // 0.25 at t = -1 raises a Z of 0.4 to 0.65.
                float Y = ky, t = c * ky;
                if (t < 0.0f) {
                    Y = ky * w.bottom.scale;
                    t = c * Y;
                    Z -= w.bottom.folding * t;
                }
                if (t > 0.0f) {
                    Y = Y * w.top.scale;
                    Z += w.top.folding * c * Y;
                }
                // Vertices are stored column by column, with ny of them in a column. The quad
                // indices below use the same layout.
                const size_t index = column * ny + row;
                vertices[index] = {X, Y, Z};
                normals[index] = {0.0f, 0.0f, -1.0f};
                tangents[index] = {1.0f, 0.0f, 0.0f, -1.0f};
                uvs[index] = {u, v};
                // From the second column and row on, a vertex closes the quad to its lower left.
                // With ny = 3, column 1 and row 2 give quad 1 with A = 1, B = 2, C = 5 and D = 4.
                // The order A, B, C runs clockwise with x to the right and y up.
                if (column >= 1 && row >= 1) {
                    const size_t q = (column - 1) * (ny - 1) + (row - 1);
                    const auto A = int32_t((column - 1) * ny + (row - 1));
                    const auto B = int32_t((column - 1) * ny + row);
                    const auto C = int32_t(column * ny + row);
                    const auto D = int32_t(column * ny + (row - 1));
                    const int32_t quad[6] = {A, B, C, C, D, A};
                    std::copy(std::begin(quad), std::end(quad), triangles.begin() + std::ptrdiff_t(6 * q));
                }
                ++row;
            }
            ++column;
        }
    }
    std::shared_ptr<Mesh> mesh = Mesh::create();
    // The name contains the vertex count, so it has to be made before the vertices are moved into
    // the mesh.
    mesh->setName("RawSprite[" + std::to_string(vertices.size()) + "]");
    mesh->setVertices(std::move(vertices));
    mesh->setNormals(std::move(normals));
    mesh->setTangents(std::move(tangents));
    mesh->setTriangles(std::move(triangles));
    mesh->setUVs(0, std::span<const Vector2>(uvs));
    return mesh;
}

void RawSpriteRenderer::copyTo(Component& clone, const CloneMap&) const {
    auto& c = static_cast<RawSpriteRenderer&>(clone);
    // The clone's own material and mesh are not copied, because both objects would then destroy
    // the same ones. The mark makes the clone build its own.
    c.m_isDirty = true;
    c.m_texture = m_texture;
    c.m_color = m_color;
    c.m_material = m_material;
    c.m_uvRect = m_uvRect;
    c.m_expectSize = m_expectSize;
    c.m_flipX = m_flipX;
    c.m_flipY = m_flipY;
    c.m_pivot = m_pivot;
    // The warping is cloned so the two boards do not share one, whereas texture, source material
    // and sprite are shared.
    c.m_meshWarping = m_meshWarping ? m_meshWarping->clone() : nullptr;
    c.m_orderInLayer = m_orderInLayer;
    c.m_forceTextrueUVBySprite = m_forceTextrueUVBySprite;
}

// ViewPorjectorForRawSprite.

const ViewPorjectorForRawSprite::CameraLocalStatus ViewPorjectorForRawSprite::CameraLocalStatus::defaulted{};

bool ViewPorjectorForRawSprite::CameraLocalStatus::isDistanceValid(float distance) {
    return std::fabs(distance) >= 1e-4f;
}

bool ViewPorjectorForRawSprite::CameraLocalStatus::isDistanceValid() const {
    // Both positions are in camera space, so the difference in z is the distance between object
    // and pivot along the view direction. The sign does not matter, only that it is at least 1e-4
    // in size.
    return isDistanceValid(positionSelf.z - positonPivot.z);
}

bool ViewPorjectorForRawSprite::CameraLocalStatus::sameAs(const CameraLocalStatus& other) const {
    using Eq = SystemUtility::ValueEquality<Vector3>;
    return Eq::equal(forwardPivot, other.forwardPivot) && Eq::equal(upwardPivot, other.upwardPivot) &&
        Eq::equal(positionSelf, other.positionSelf) && Eq::equal(positonPivot, other.positonPivot);
}

void ViewPorjectorForRawSprite::setConstraintSource(Transform* camera) {
    // The helper works on a plain pointer, so the weak reference is read into a local and written
    // back in the callback. The callback relies on held having its new value by then.
    Transform* held = m_camera.get();
    SystemUtility::ModifyClassTo<Transform*>(
        camera,
        [&] {
            m_camera = held;
            setDirty();
        },
        held);
}

void ViewPorjectorForRawSprite::setDirty() {
    if (!m_runtimeCache)
        m_runtimeCache = std::make_unique<RuntimeCache>();
    // Takes the present camera and placement as the new starting point. Movement up to this call
    // is thus not turned into a texture shift by the next update, which is also why a newly set
    // camera causes no jump.
    m_runtimeCache->lastCamera = m_camera.get();
    m_runtimeCache->lastStatus = currentStatus();
}

ViewPorjectorForRawSprite::CameraLocalStatus ViewPorjectorForRawSprite::currentStatus() const {
    Transform* camera = m_camera.get();
    if (camera == nullptr)
        return CameraLocalStatus::defaulted;
    return caculatePositionStatus(transform(), *camera, m_pivotRoot.get());
}

ViewPorjectorForRawSprite::CameraLocalStatus
ViewPorjectorForRawSprite::caculatePositionStatus(const Transform& self, const Transform& camera,
                                                  const Transform* pivot) {
    // The inverse of the camera's rotation takes world directions into camera space. Positions
    // have the camera position subtracted first. For an unrotated camera at (0, 0, -10), an object
    // at (3, 0, 5) becomes (3, 0, 15).
    const Quaternion r = Quaternion::inverse(Quaternion::lookRotation(camera.forward(), camera.up()));
    const Vector3 cameraPosition = camera.position();
    CameraLocalStatus status;
    // Without a pivot transform the world origin and the world's forward and up axes take its
    // place.
    status.forwardPivot = r * (pivot ? pivot->forward() : Vector3::forward());
    status.upwardPivot = r * (pivot ? pivot->up() : Vector3::up());
    status.positionSelf = r * (self.position() - cameraPosition);
    status.positonPivot = r * ((pivot ? pivot->position() : Vector3::zero()) - cameraPosition);
    return status;
}

Vector2 ViewPorjectorForRawSprite::caculateOffsetToPivot(const CameraLocalStatus& status) {
    // The yaw is the angle around the pivot's up axis from the pivot's forward to the view
    // direction. The view direction is first flattened into the plane of that rotation, so a tilt
    // of the camera does not count as yaw.
    const Vector3 a = Vector3::projectOnPlane(Vector3::forward(), status.upwardPivot);
    const float yaw = Vector3::signedAngle(status.forwardPivot, a, status.upwardPivot);
    // The axis across up and forward, around which the pitch is measured in the same way.
    const Vector3 n = Vector3::cross(status.upwardPivot, status.forwardPivot);
    const Vector3 b = Vector3::projectOnPlane(Vector3::up(), n);
    const float pitch = Vector3::signedAngle(b, status.upwardPivot, n);
    const float depth = std::fabs(status.positionSelf.z - status.positonPivot.z);
    // Arc length of one degree at this depth, the factor being pi / 180. A yaw of 9 degrees at
    // depth 10 adds 9 * 0.1745 = 1.57 units, so turning the view shifts the texture in the same
    // units as moving sideways.
    const float arc = 0.017453292f * depth;
    return {status.positionSelf.x - status.positonPivot.x + yaw * arc,
            status.positionSelf.y - status.positonPivot.y + pitch * arc};
}

Vector2 ViewPorjectorForRawSprite::caculateUnitUVsize(const RawSpriteRenderer& rawSprite) {
    const Rect uv = rawSprite.uvRect();
    const Vector2 size = rawSprite.expectSize();
    // Texture units per unit of board length: a uv width of 1 over a size of 4 gives 0.25. A size
    // near zero yields 0, so such a board does not scroll instead of getting a huge or infinite
    // shift.
    const float horizontal = std::fabs(size.x) < 1e-4f ? 0.0f : uv.width / size.x;
    // Also 0 for a (nearly) zero height, where the ratio below would be 0 / 0.
    const float vertical =
        std::fabs(size.y) < 1e-4f || std::fabs(size.y / uv.height) < 1e-4f ? 0.0f : uv.height / size.y;
    return {horizontal, vertical};
}

RawSpriteRenderer& ViewPorjectorForRawSprite::rawSprite() {
    // update asks for the renderer only when there is a shift to apply, so a node without one
    // raises this error at the first movement and not at start.
    RawSpriteRenderer* renderer = getComponent<RawSpriteRenderer>();
    if (renderer == nullptr)
        throw std::logic_error("ViewPorjectorForRawSprite on \"" + node().name() + "\" has no RawSpriteRenderer");
    return *renderer;
}

void ViewPorjectorForRawSprite::awake() {
    // An offset copied from another object or set before waking is dropped here. The cache is also
    // created on demand in setDirty and update, so those do not depend on this call.
    m_runtimeOffset = Vector2::zero();
    if (!m_runtimeCache)
        m_runtimeCache = std::make_unique<RuntimeCache>();
}

void ViewPorjectorForRawSprite::update() {
    if (!m_runtimeCache)
        m_runtimeCache = std::make_unique<RuntimeCache>();
    RuntimeCache& cache = *m_runtimeCache;
    Transform* camera = m_camera.get();
    const CameraLocalStatus status = currentStatus();

    // extraOffset is the runtime offset of the previous update, so only its change is applied,
    // plus the distance covered at the base speed. An offset going from 1 to 1.5 with speed 2 and
    // a frame of 0.1 s gives 0.7. At 0.25 texture units per unit the uv moves by 0.175.
    const Vector2 d = m_runtimeOffset + m_baseSpeed * Time::deltaTime() - cache.extraOffset;
    if (d.x != 0.0f || d.y != 0.0f) {
        RawSpriteRenderer& renderer = rawSprite();
        const Vector2 unit = caculateUnitUVsize(renderer);
        Rect uv = renderer.uvRect();
        uv.x += d.x * unit.x;
        uv.y += d.y * unit.y;
        renderer.setUvRect(uv);
    }
    // Movement is counted only against the same camera as in the last update. After a change of
    // camera the old placement says nothing about the new one, so that frame just records it.
    if (camera != nullptr && camera == cache.lastCamera.get() && !status.sameAs(cache.lastStatus)) {
        RawSpriteRenderer& renderer = rawSprite();
        const Vector2 unit = caculateUnitUVsize(renderer);
        const Vector2 o1 = caculateOffsetToPivot(cache.lastStatus);
        const Vector2 o2 = caculateOffsetToPivot(status);
        // Read again from the renderer, because the block above may already have moved it. Reusing
        // the earlier value would lose that shift.
        Rect uv = renderer.uvRect();
        uv.x += (o2.x - o1.x) * unit.x;
        uv.y += (o2.y - o1.y) * unit.y;
        renderer.setUvRect(uv);
    }
    // Stored last, since both blocks above compare with the previous values, and also when nothing
    // has moved.
    cache.lastStatus = status;
    cache.lastCamera = camera;
    cache.extraOffset = m_runtimeOffset;
}

void ViewPorjectorForRawSprite::copyTo(Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<ViewPorjectorForRawSprite&>(clone);
    // The cache is left out, so the clone has no last camera and its first update records a
    // starting point without shifting for the camera. The two transform references go through the
    // remap and are not copied as they are.
    c.m_baseSpeed = m_baseSpeed;
    c.m_runtimeOffset = m_runtimeOffset;
    c.m_camera = remap.mapAs(m_camera.get());
    c.m_pivotRoot = remap.mapAs(m_pivotRoot.get());
}
