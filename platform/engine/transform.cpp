/*
 * World values are computed on demand by walking up the parent chain, and a rectangle's size and
 * xy position are derived from its parent's rectangle instead of being stored. The one derived
 * value kept between calls is the last Euler conversion. Setters that can change a size measure it
 * first, write the settings, then pass the old size to announceSizeChangeFrom(). That order
 * matters because the old size cannot be recovered once the settings are overwritten. The
 * announcement reaches the node's own behaviours first and then descends through the children
 * whose size follows.
 */
#include "platform/engine/transform.h"

#include "platform/engine/node.h"
#include "platform/engine/reflection.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace engine {

// Abstract is a registration flag here, not a C++ abstract class: the descriptor gets no factory,
// so Type::create() throws for it.
ENGINE_DEFINE_TYPE(Transform, {.fullName = "engine.Transform",
                               .base = &Component::staticType,
                               .flags = TypeFlags::DisallowMultiple | TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(RectTransform, {.fullName = "engine.RectTransform",
                                   .base = &Transform::staticType,
                                   .flags = TypeFlags::DisallowMultiple | TypeFlags::Abstract})

void Transform::registerMembers(MemberTable<Transform>& table) {
    table.property("position", &Transform::position, &Transform::setPosition);
    table.property("rotation", &Transform::rotation, &Transform::setRotation);
    table.property("lossyScale", &Transform::lossyScale);
}
ENGINE_DEFINE_MEMBERS(Transform)

const Type& Transform::type() const { return m_isRect ? RectTransform::staticType() : Transform::staticType(); }

RectTransform* Transform::asRectTransform() { return m_isRect ? static_cast<RectTransform*>(this) : nullptr; }

// Rectangle helpers.

Rect Transform::parentRect() const {
    Node* parent = node().parent();
    if (parent == nullptr || !parent->transform().m_isRect)
        return Rect::zero();
    // rect() asks for its own parent's rectangle in turn, so the walk climbs until it meets a
    // plain transform or a root.
    return static_cast<const RectTransform&>(parent->transform()).rect();
}

Vector2 Transform::anchorReference(const Rect& parent) const {
    // The pivot picks a point between the two anchors on each axis. For a parent rectangle
    // starting at x = -100 and 200 wide, with anchors 0 and 1 and pivot 0.25, the fraction is 0.25
    // and the reference is -100 + 50 = -50.
    const Vector2 fraction = m_anchorMin + Vector2::scale(m_anchorMax - m_anchorMin, m_pivot);
    return parent.position() + Vector2::scale(parent.size(), fraction);
}

namespace {

// Exact comparison; a NaN size counts as the same as a NaN size.
bool sameLength(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool sameSize(Vector2 a, Vector2 b) { return sameLength(a.x, b.x) && sameLength(a.y, b.y); }

} // namespace

void Transform::announceToChildren(Node& node, Vector2 oldSize, Vector2 newSize) {
    // Iterates over a weak snapshot, because the callbacks below may destroy, add or re-parent
    // children while the loop runs.
    std::vector<WeakRef<Node>> children(node.children().begin(), node.children().end());
    for (auto& ref : children) {
        Node* child = ref.get();
        if (child == nullptr)
            continue;
        RectTransform* rt = child->transform().asRectTransform();
        if (rt == nullptr)
            continue;
        const Vector2 span = rt->anchorMax() - rt->anchorMin();
        // Both sizes come from the parent's two sizes, since by now the parent holds only the new
        // one. With anchors 0 to 0.5 and sizeDelta 10, a parent going from 100 to 200 takes the
        // child from 60 to 110. With coinciding anchors the span is zero and the child is skipped.
        const Vector2 before = Vector2::scale(oldSize, span) + rt->sizeDelta();
        const Vector2 after = Vector2::scale(newSize, span) + rt->sizeDelta();
        if (sameSize(before, after))
            continue;
        child->sendToBehaviours(&Behaviour::onRectTransformDimensionsChange);
        // Tested again because the behaviours just called may have destroyed the child.
        if (ref)
            announceToChildren(*child, before, after);
    }
}

bool Transform::sizeChangeHeard() const {
    const Node& n = node();
    // Any child counts, even a plain one, so true may lead to a measurement that nobody hears, but
    // false means there is no listener.
    if (!n.children().empty())
        return true;
    for (Component* c : n.components())
        if (c->asBehaviour() != nullptr)
            return true;
    return false;
}

Vector2 Transform::rectSize() const {
    if (!m_isRect)
        return Vector2::zero();
    // Must stay the same formula as in rect() and announceToChildren(), or changes would be missed
    // or reported where there are none.
    return Vector2::scale(parentRect().size(), m_anchorMax - m_anchorMin) + m_sizeDelta;
}

void Transform::announceSizeChangeFrom(Vector2 oldSize) {
    const Vector2 newSize = rectSize();
    if (sameSize(oldSize, newSize))
        return;
    // A behaviour may destroy this node during the call, so members are not touched afterwards
    // unless the weak reference still holds.
    WeakRef<Node> self(&node());
    node().sendToBehaviours(&Behaviour::onRectTransformDimensionsChange);
    if (self)
        announceToChildren(*self, oldSize, newSize);
}

void Transform::upgradeToRect() {
    // Read while the transform is still plain: once the flag is set, localPosition() is computed
    // from the anchors. The write afterwards takes the rectangle branch and solves for
    // anchoredPosition, so the node does not jump. Without a parent rectangle, (5, 7, 2) becomes
    // anchoredPosition (5, 7) with z still 2.
    const Vector3 local = localPosition();
    m_isRect = true;
    setLocalPosition(local);
}

void Transform::copyValuesFrom(const Transform& source) {
    m_localPosition = source.m_localPosition;
    // The rotation goes through its writer so that the kept Euler angles stop counting as the
    // local ones. The other fields are copied raw, with no write counted and no size change
    // announced.
    writeLocalRotation(source.m_localRotation);
    m_localScale = source.m_localScale;
    m_isRect = source.m_isRect;
    m_anchorMin = source.m_anchorMin;
    m_anchorMax = source.m_anchorMax;
    m_pivot = source.m_pivot;
    m_anchoredPosition = source.m_anchoredPosition;
    m_sizeDelta = source.m_sizeDelta;
}

// Local values.

Vector3 Transform::rectLocalPosition() const {
    const Vector2 xy = anchorReference(parentRect()) + m_anchoredPosition;
    return {xy.x, xy.y, m_localPosition.z};
}

void Transform::setRectLocalPosition(Vector3 position) {
    // Inverse of rectLocalPosition(): subtracts the same reference point that it adds, so both
    // must use the same parent rectangle.
    m_anchoredPosition = position.xy() - anchorReference(parentRect());
    m_localPosition.z = position.z;
}

Vector3 Transform::convertEulerAngles(Quaternion rotation) const {
    using Bits = std::array<uint32_t, 4>;
    m_euler = rotation.eulerAngles();
    m_eulerOf = rotation;
    m_eulerKnown = true;
    // A root's world rotation is its local rotation bit for bit, so converting one also serves
    // localEulerAngles(). For a different rotation the flag must drop, as m_euler has just been
    // overwritten.
    m_eulerIsLocal = std::bit_cast<Bits>(rotation) == std::bit_cast<Bits>(m_localRotation);
    return m_euler;
}

Vector3 Transform::convertLocalEulerAngles() const {
    const Vector3 angles = eulerAnglesOf(m_localRotation);
    // Set here as well because eulerAnglesOf() may answer from the kept angles without converting,
    // for instance after the same rotation was written again.
    m_eulerIsLocal = true;
    return angles;
}

// World values.

Matrix4x4 Transform::localToWorldMatrix() const {
    // Uses localPosition(), not the field, because a rectangle's x and y exist only as a derived
    // value.
    const Matrix4x4 local = Matrix4x4::TRS(localPosition(), m_localRotation, m_localScale);
    Node* parent = node().parent();
    return parent != nullptr ? parent->transform().localToWorldMatrix() * local : local;
}

Vector3 Transform::position() const {
    Node* parent = node().parent();
    return parent != nullptr ? parent->transform().localToWorldMatrix().multiplyPoint3x4(localPosition())
                             : localPosition();
}

void Transform::setPosition(Vector3 position) {
    Node* parent = node().parent();
    setLocalPosition(parent != nullptr ? parent->transform().worldToLocalMatrix().multiplyPoint3x4(position)
                                       : position);
}

Quaternion Transform::rotation() const {
    Node* parent = node().parent();
    return parent != nullptr ? parent->transform().rotation() * m_localRotation : m_localRotation;
}

void Transform::setRotation(Quaternion rotation) {
    Node* parent = node().parent();
    // Undoes the parent's rotation on the left, mirroring the product in rotation().
    setLocalRotation(parent != nullptr ? Quaternion::inverse(parent->transform().rotation()) * rotation : rotation);
}

void Transform::setPositionAndRotation(Vector3 position, Quaternion rotation) {
    // The two steps do not disturb each other: a position is converted through the parent's matrix
    // alone, which this node's rotation does not enter.
    setPosition(position);
    setRotation(rotation);
}

Vector3 Transform::lossyScale() const {
    Node* parent = node().parent();
    if (parent == nullptr)
        return m_localScale;
    const Matrix4x4 world = localToWorldMatrix();
    const Quaternion unrotate = Quaternion::inverse(rotation());
    const Vector4 c0 = world.column(0), c1 = world.column(1), c2 = world.column(2);
    // Each column is the image of one local axis; with the rotation removed, its own component is
    // the scale along that axis. A node scaled (2, 3, 4) under a parent scaled uniformly by 2
    // gives (4, 6, 8), however either is rotated.
    return {(unrotate * Vector3(c0.x, c0.y, c0.z)).x, (unrotate * Vector3(c1.x, c1.y, c1.z)).y,
            (unrotate * Vector3(c2.x, c2.y, c2.z)).z};
}

// Hierarchy.

Transform* Transform::parent() const {
    Node* parent = node().parent();
    return parent != nullptr ? &parent->transform() : nullptr;
}

void Transform::setParent(Transform* parent, WorldPositionStays stays) {
    node().setParent(parent != nullptr ? &parent->node() : nullptr, stays);
}

Transform& Transform::root() const { return node().root().transform(); }
int Transform::childCount() const { return node().childCount(); }
Transform& Transform::child(int index) const { return node().child(index).transform(); }
bool Transform::isChildOf(const Transform& ancestor) const { return node().isChildOf(ancestor.node()); }

// The rectangle form.


Rect RectTransform::rect() const {
    const Rect parent = parentRect();
    const Vector2 size = Vector2::scale(parent.size(), m_anchorMax - m_anchorMin) + m_sizeDelta;
    // Places the pivot at the local origin: a 200 by 100 rectangle with pivot (0.5, 0) starts at x
    // = -100, y = 0.
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

template <class Change>
void RectTransform::changeRect(Change change) {
    // Measuring climbs the rectangle ancestors, so it is skipped when nobody would hear the
    // result.
    if (!sizeChangeHeard()) {
        change();
        return;
    }
    const Vector2 old = rectSize();
    change();
    announceSizeChangeFrom(old);
}

void RectTransform::setAnchorMin(Vector2 v) {
    ++m_settingWrites;
    changeRect([&] { m_anchorMin = v; });
}

void RectTransform::setAnchorMax(Vector2 v) {
    ++m_settingWrites;
    changeRect([&] { m_anchorMax = v; });
}

void RectTransform::setSizeDelta(Vector2 v) {
    ++m_settingWrites;
    changeRect([&] { m_sizeDelta = v; });
}

Vector2 RectTransform::offsetMin() const { return m_anchoredPosition - Vector2::scale(m_sizeDelta, m_pivot); }

Vector2 RectTransform::offsetMax() const {
    return m_anchoredPosition + Vector2::scale(m_sizeDelta, Vector2::one() - m_pivot);
}

void RectTransform::setOffsetMin(Vector2 v) {
    changeRect([&] {
        // The difference must be taken before either field is written, as offsetMin() reads both.
        // With anchoredPosition 0, sizeDelta 100 and pivot 0.5, moving offsetMin from -50 to -30
        // gives sizeDelta 80 and anchoredPosition 10, and offsetMax stays 50.
        const Vector2 delta = v - offsetMin();
        m_sizeDelta -= delta;
        m_anchoredPosition += Vector2::scale(delta, Vector2::one() - m_pivot);
    });
}

void RectTransform::setOffsetMax(Vector2 v) {
    changeRect([&] {
        const Vector2 delta = v - offsetMax();
        m_sizeDelta += delta;
        // The pivot moves by its share of the growth, which leaves the lower-left corner in place.
        m_anchoredPosition += Vector2::scale(delta, m_pivot);
    });
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    const Vector2 old = rectSize();
    const int i = static_cast<int>(axis);
    const Rect parent = parentRect();
    // Solves the size formula for sizeDelta. In a parent 400 wide with anchors 0.25 and 0.75, a
    // size of 150 needs -50.
    m_sizeDelta[i] = size - parent.size()[i] * (m_anchorMax[i] - m_anchorMin[i]);
    announceSizeChangeFrom(old);
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const Vector2 old = rectSize();
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    // Putting both anchors on the edge makes the span zero, so sizeDelta is the whole size
    // whatever the parent measures.
    m_anchorMin[axis] = anchor;
    m_anchorMax[axis] = anchor;
    m_sizeDelta[axis] = size;
    // The pivot sits inward from the edge by the inset plus its distance to the near side. For the
    // right edge with inset 10, size 100 and pivot 0.5 that is -60, so the right side lands at
    // -10.
    m_anchoredPosition[axis] = fromEnd ? -inset - size * (1.0f - m_pivot[axis]) : inset + size * m_pivot[axis];
    announceSizeChangeFrom(old);
}

std::array<Vector3, 4> RectTransform::localCorners() const {
    const Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
    std::array<Vector3, 4> corners = localCorners();
    // Built once for the four corners, because each call multiplies matrices all the way up to the
    // root.
    const Matrix4x4 world = localToWorldMatrix();
    for (Vector3& c : corners)
        c = world.multiplyPoint3x4(c);
    return corners;
}

} // namespace engine
