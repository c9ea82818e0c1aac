/*
 * Keeps a list of polar vertices inside the graphic's rectangle and turns it into a mesh and a hit
 * test. The setters for pivot, border and vertices lead to setVerticesDirty, which runs
 * fixCoordinates, so later steps read fitted values and not the raw input. onPopulateMesh converts
 * those values to rectangle positions, writes the fan, then passes the same positions to
 * OnPopulateBorderMesh, which appends the band to the same vertex helper. isRaycastLocationValid
 * works from the polar values alone, so it needs no mesh and does not count the border band as
 * part of the shape.
 */
#include "components/polygon_graphic.h"

#include "util/modify_setters.h"
#include "util/polygon_expansion.h"
#include "util/unity_extend_utility_matrices.h"
#include "util/unity_extend_utility_mesh.h"
#include "util/unity_extend_utility_screen.h"

#include "platform/engine/mathf.h"
#include "platform/engine/node.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

using namespace engine;

ENGINE_DEFINE_TYPE(PolygonGraphic, {.fullName = "PolygonGraphic",
                                    .base = &MaskableLayoutGraphic::staticType,
                                    .interfaces = {&engine::ICanvasRaycastFilter::staticType}})

void PolygonGraphic::registerMembers(MemberTable<PolygonGraphic>& table) {
    // The property entries go through the setters and so mark the vertices dirty. The field
    // entries name the members themselves. polarVectorCount has a getter only.
    table.field("m_radialPivot", &PolygonGraphic::m_radialPivot, Access::Private)
        .field("m_borderThick", &PolygonGraphic::m_borderThick, Access::Private)
        .field("m_borderColor", &PolygonGraphic::m_borderColor, Access::Private)
        .property("radialPivot", &PolygonGraphic::radialPivot, &PolygonGraphic::setRadialPivot)
        .property("borderThick", &PolygonGraphic::borderThick, &PolygonGraphic::setBorderThick)
        .property("borderColor", &PolygonGraphic::borderColor, &PolygonGraphic::setBorderColor)
        .property("polarVectorCount", &PolygonGraphic::polarVectorCount);
}
ENGINE_DEFINE_MEMBERS(PolygonGraphic)

namespace {

constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;

// The angle in degrees wrapped into [-180, 180).
float wrapDegree(float degree) {
    // fmod keeps the sign of its first operand, hence the correction below. A step from 350 to 10
    // degrees is -340: -340 + 180 = -160, plus 360 is 200, minus 180 gives 20. An input of 180
    // comes out as -180.
    double w = std::fmod(double(degree) + 180.0, 360.0);
    if (w < 0)
        w += 360.0;
    return float(w - 180.0);
}

void checkIndex(int32_t index, size_t count) {
    if (index < 0 || size_t(index) >= count)
        throw std::out_of_range("polar vector " + std::to_string(index) + " outside the " + std::to_string(count) +
                                " vertices");
}

} // namespace

// VectorPolar.

const PolygonGraphic::VectorPolar PolygonGraphic::VectorPolar::defaulted{0.0f, 0.0f};

PolygonGraphic::VectorPolar::VectorPolar(Vector2 v) {
    const double length = std::hypot(double(v.x), double(v.y));
    radius = float(length);
    degree = length < 1e-15 ? 0.0f : float(std::atan2(double(v.y), double(v.x)) * kRadToDeg);
}

Vector2 PolygonGraphic::VectorPolar::normalized() const {
    const double a = double(degree) * kDegToRad;
    return {float(std::cos(a)), float(std::sin(a))};
}

// Inverse of the Vector2 constructor up to rounding: radius 0.5 at 90 degrees gives about (0,
// 0.5), and that vector gives back 0.5 and 90.
Vector2 PolygonGraphic::VectorPolar::toVector() const {
    const Vector2 n = normalized();
    return {radius * n.x, radius * n.y};
}

// Settings.

void PolygonGraphic::setSprite(std::shared_ptr<Sprite> sprite) {
    if (!sprite || sprite == m_sprite)
        return;
    m_sprite = std::move(sprite);
    setLayoutDirty();
    setVerticesDirty();
    setMaterialDirty();
}

std::shared_ptr<Texture> PolygonGraphic::mainTexture() const {
    // A sprite that has no texture falls through to the material in the same way as no sprite.
    if (m_sprite && m_sprite->texture())
        return m_sprite->texture();
    const std::shared_ptr<Material> m = material();
    if (m && m->mainTexture())
        return m->mainTexture();
    return Texture2D::whiteTexture();
}

void PolygonGraphic::setRadialPivot(Vector2 pivot) {
    SystemUtility::ModifyValueTo(pivot, [this] { setVerticesDirty(); }, m_radialPivot);
}
void PolygonGraphic::setBorderThick(float thick) {
    SystemUtility::ModifyValueTo(thick, [this] { setVerticesDirty(); }, m_borderThick);
}
void PolygonGraphic::setBorderColor(Color color) {
    SystemUtility::ModifyValueTo(color, [this] { setVerticesDirty(); }, m_borderColor);
}

PolygonGraphic::VectorPolar PolygonGraphic::getPolarVector(int32_t index) const {
    checkIndex(index, m_polarRates.size());
    return m_polarRates[size_t(index)];
}

// The stored value is fitted straight away by setVerticesDirty, so getPolarVector can return
// something else than was set. With the pivot at (0.5, 0.5) and no border, radius 1 at 0 degrees
// reads back as 0.5.
void PolygonGraphic::setPolarVector(int32_t index, VectorPolar vec) {
    checkIndex(index, m_polarRates.size());
    m_polarRates[size_t(index)] = vec;
    setVerticesDirty();
}

void PolygonGraphic::setPolarRadius(int32_t index, float radius) {
    checkIndex(index, m_polarRates.size());
    m_polarRates[size_t(index)].radius = radius;
    setVerticesDirty();
}

void PolygonGraphic::resetPolarVectors(std::vector<VectorPolar> polarVectors) {
    m_polarRates = std::move(polarVectors);
    setVerticesDirty();
}

// Coordinates.

void PolygonGraphic::setVerticesDirty() {
    // The base version is called by name because the virtual call would come back here.
    // fixCoordinates marks nothing dirty itself, so the two do not loop.
    Graphic::setVerticesDirty();
    fixCoordinates();
}

void PolygonGraphic::fixCoordinates() {
    // The pivot is clamped before the unit rectangle is derived from it. This keeps the origin of
    // the polar coordinates inside that rectangle or on its edge, which the scaling in
    // fitInterpolation relies on.
    m_radialPivot = {Mathf::clamp01(m_radialPivot.x), Mathf::clamp01(m_radialPivot.y)};
    const RectTransform* rt = node().transform().asRectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    // The border thickness as a fraction of the shorter side: thickness 5 in a 200 by 100
    // rectangle gives 0.05. The lower bound of 1 on the divisor avoids a division by zero for an
    // empty rectangle.
    const float minRadius = std::fabs(m_borderThick) / std::max(std::min(r.width, r.height), 1.0f);
    // The whole rectangle as seen from the pivot. A pivot of (0.25, 0.5) gives x from -0.25 to
    // 0.75 and y from -0.5 to 0.5.
    const Rect unit{-m_radialPivot.x, -m_radialPivot.y, 1.0f, 1.0f};
    for (VectorPolar& v : m_polarRates)
        v = fitInterpolation(v, unit, minRadius);
}

PolygonGraphic::VectorPolar PolygonGraphic::fitInterpolation(VectorPolar source, const Rect& rect, float minRadius) {
    // Limiting the minimum to 2 keeps the two radius bounds below in order, even for a border
    // thicker than the rectangle.
    const float rmin = std::min(std::max(0.0f, minRadius), 2.0f);
    VectorPolar v = source;
    // Not finite: the minimum radius and angle 0, so no NaN reaches the mesh.
    if (!std::isfinite(v.radius))
        v.radius = rmin;
    if (!std::isfinite(v.degree))
        v.degree = 0.0f;
    if (v.radius > 2.0f)
        v.radius = 2.0f;
    if (v.radius < rmin)
        v.radius = rmin;
    // From here the vertex is a point relative to the pivot. A point on the right or top edge does
    // not count as inside, but clamping leaves it where it is, so its rate is 1 and fitting it
    // again does not move it.
    const Vector2 p = v.toVector();
    const bool inside = p.x >= rect.xMin() && p.x < rect.xMax() && p.y >= rect.yMin() && p.y < rect.yMax();
    if (inside || !(p.magnitude() > Mathf::Epsilon))
        return v;
    const Vector2 c{std::clamp(p.x, rect.xMin(), rect.xMax()), std::clamp(p.y, rect.yMin(), rect.yMax())};
    // The clamped point lies on the other side of an axis, which needs a rectangle that does not
    // hold the origin. With x from 0.2 to 1 and p.x = -0.5 the clamp gives 0.2, so no shrinking
    // along the ray can reach the rectangle and the vertex collapses onto the pivot.
    if (p.x * c.x < 0.0f || p.y * c.y < 0.0f) {
        v.radius = 0.0f;
        return v;
    }
    // The smaller of the two axis ratios shortens the radius, so the angle is kept. Radius 1 at 45
    // degrees from a centred pivot is (0.707, 0.707), clamped to (0.5, 0.5), which gives a rate
    // and a new radius of 0.707. An axis with a component near zero is left out to avoid dividing
    // by it.
    float rate = std::fabs(p.x) > Mathf::Epsilon ? std::min(c.x / p.x, 1.0f) : 1.0f;
    if (std::fabs(p.y) > Mathf::Epsilon)
        rate = std::min(rate, c.y / p.y);
    v.radius *= rate;
    return v;
}

// Mesh.

void PolygonGraphic::onPopulateMesh(VertexHelper& vh) {
    vh.clear();
    const Rect r = rectTransform().rect();
    const Rect t = UnityExtendUtility::TextureUVRect(m_sprite.get());
    const Color32 colour = color().toColor32();
    // Adds one vertex at a normalised coordinate and returns its position, which the border needs
    // later in the same units as the thickness.
    auto addAt = [&](Vector2 q) {
        UIVertex vertex;
        vertex.color = colour;
        UnityExtendUtility::setUIVertexCoordinate(q, vertex, r, t);
        vh.addVert(vertex);
        return vertex.position;
    };
    // The pivot must be added first: the fan below takes it as vertex 0 and polygon vertex i as i
    // + 1.
    const Vector3 center = addAt(m_radialPivot);
    const size_t n = m_polarRates.size();
    std::vector<Vector3> positions;
    positions.reserve(n);
    for (const VectorPolar& v : m_polarRates)
        positions.push_back(addAt(m_radialPivot + v.toVector()));
    for (size_t i = 0; i < n; ++i) {
        const size_t next = (i + 1) % n;
        // The sign of the wrapped angle step tells which way this triangle runs around the pivot,
        // and counter-clockwise ones are swapped. Deciding per triangle lets the vertices be
        // listed in either direction. The wrap matters for the closing step, for example from 270
        // back to 0 degrees, which counts as +90.
        const bool swap = wrapDegree(m_polarRates[next].degree - m_polarRates[i].degree) > 0.0f;
        UnityExtendUtility::AddTriangle(vh, 0, int(i + 1), int(next + 1), swap);
    }
    OnPopulateBorderMesh(vh, center, positions, m_borderThick, m_borderColor, r, t);
}

void PolygonGraphic::OnPopulateBorderMesh(VertexHelper& toFill, Vector3 center, const std::vector<Vector3>& points,
                                          float thick, Color color, const Rect& transformRect, const Rect& uvRect) {
    const size_t n = points.size();
    if (thick == 0.0f || !(color.a > 0.0f) || n < 2)
        return;
    // Takes a position in the graphic's rectangle to its texture coordinate, so the band continues
    // the texture mapping of the fan, also for outer points beyond the rectangle.
    const Matrix4x4 m = UnityExtendUtility::absoluteMatrixFromWithoutRotation(uvRect, transformRect);
    // The helper may already hold vertices, so the band's indices start after them. After a fan of
    // four vertices base is 5.
    const int base = toFill.currentVertCount();
    const Color32 colour = color.toColor32();
    std::vector<Vector3> outer(n);
    for (size_t i = 0; i < n; ++i) {
        const Vector3 p = points[i];
        const Vector3 prev = points[(i + n - 1) % n];
        const Vector3 next = points[(i + 1) % n];
        const Vector3 toCenter = p - center;
        Vector3 o;
        // Two cases for the outer point. When the projected neighbours point in opposite
        // directions, it is computed from the real neighbours. Otherwise two substitute points,
        // center - k and center + k, stand in for them. With just two points prev and next are the
        // same, so the dot product is not negative and k becomes 2 * (p - next).
        if (Vector3::dot(Vector3::projectOnPlane(next, toCenter), Vector3::projectOnPlane(prev, toCenter)) < 0.0f) {
            UnityExtendUtility::caculatePolygonExpandBordPoint(center, p, prev, next, thick, o);
        } else {
            const float s = Vector3::dot(next - center, next - prev) >= 0.0f ? 1.0f : -1.0f;
            const Vector3 k = 2.0f * p - next - prev + 2.0f * s * (next - prev);
            UnityExtendUtility::caculatePolygonExpandBordPoint(center, p, center - k, center + k, thick, o);
        }
        outer[i] = o;
        const Vector3 uvP = m.multiplyPoint(p), uvO = m.multiplyPoint(o);
        // The inner and outer vertex of a point are stored as a pair, at base + 2i and base + 2i +
        // 1. The triangle loop depends on this order.
        toFill.addVert(p, colour, {uvP.x, uvP.y, 0, 0});
        toFill.addVert(o, colour, {uvO.x, uvO.y, 0, 0});
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t c = (i + 1) % n;
        // One facing test on the first triangle decides the winding of both triangles of the
        // segment, so they stay consistent with each other. With base 5 and four points the last
        // segment joins the pairs 11, 12 and 5, 6.
        const bool keep = UnityExtendUtility::IsFaceToTriangle({0, 0, 1}, points[i], points[c], outer[c]);
        const int a0 = base + int(2 * i), a1 = a0 + 1, c0 = base + int(2 * c), c1 = c0 + 1;
        UnityExtendUtility::AddTriangle(toFill, a0, c0, c1, !keep);
        UnityExtendUtility::AddTriangle(toFill, c1, a1, a0, !keep);
    }
}

// Raycast filter.

bool PolygonGraphic::isRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const {
    if (m_polarRates.size() < 2)
        return false;
    Vector2 q;
    // A point that cannot be mapped into the rectangle misses (it is not taken as the corner).
    if (!UnityExtendUtility::caculateRectInterpolationForLerp(*this, screenPoint, eventCamera, q))
        return false;
    if (!(q.x >= 0.0f && q.x < 1.0f && q.y >= 0.0f && q.y < 1.0f))
        return false;
    // The point is put in the same polar form around the same pivot as the vertices, so angles and
    // radii can be compared directly.
    const VectorPolar v(q - m_radialPivot);
    // Starting with the last vertex makes the closing edge the first one tested.
    const VectorPolar* prev = &m_polarRates.back();
    for (const VectorPolar& vertex : m_polarRates) {
        const float a = wrapDegree(vertex.degree - prev->degree);
        const float b = wrapDegree(v.degree - prev->degree);
        // The point lies in the wedge from prev to vertex when its angle offset has the same sign
        // as the step and is not larger. Only then is the edge itself tested.
        if (!(a * b < 0.0f) && std::fabs(a) >= std::fabs(b)) {
            // Both are rotated so that prev lies on +x. With prev at radius 0.5 and 0 degrees and
            // vertex at 0.5 and 90, the edge crosses 45 degrees at radius 0.354. A point there
            // with radius 0.3 gives cross = 0.038, the sign of ey, and hits; radius 0.4 gives
            // -0.033 and misses.
            const double ar = double(a) * kDegToRad, br = double(b) * kDegToRad;
            const double ex = vertex.radius * std::cos(ar), ey = vertex.radius * std::sin(ar);
            const double qx = v.radius * std::cos(br), qy = v.radius * std::sin(br);
            const double rp = prev->radius;
            // Inside the fan triangle (pivot, prev, vertex) when the point lies on the pivot's side
            // of the edge from prev = (rp, 0) to E, the pivot's side having the sign of E.y. An edge
            // along one ray (E.y = 0) holds the points of that ray up to its far end.
            const double cross = (ex - rp) * qy - ey * (qx - rp);
            if (ey != 0.0 ? cross * ey >= 0.0 : qx <= std::max(ex, rp))
                return true;
        }
        prev = &vertex;
    }
    return false;
}

void PolygonGraphic::copyTo(Component& clone, const CloneMap& remap) const {
    MaskableLayoutGraphic::copyTo(clone, remap);
    auto& c = static_cast<PolygonGraphic&>(clone);
    // The values are written directly and not through the setters, as they were already fitted on
    // the source. The sprite is shared with the clone, while the vertex list is a copy of its own.
    c.m_sprite = m_sprite;
    c.m_radialPivot = m_radialPivot;
    c.m_polarRates = m_polarRates;
    c.m_borderThick = m_borderThick;
    c.m_borderColor = m_borderColor;
}
