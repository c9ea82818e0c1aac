#pragma once

// engine::Transform: a node's position, rotation and scale, local to its parent; every node has
// exactly one, its first component. engine::RectTransform: the rectangle form used by UI nodes.
//
// Conventions: world = parent's local-to-world matrix * TRS(local). Euler angles are degrees, as
// Quaternion::euler (Z, then X, then Y). lossyScale() is the diagonal of the world matrix with the
// world rotation taken out: exact without skew, an approximation with rotated non-uniform scales.
//
// The rectangle form. Adding a RectTransform to a node upgrades its transform in place: the same
// object (same instance number, same WeakRefs, same references) then answers as a RectTransform,
// and getComponent<RectTransform>() finds it. A rectangle transform is defined, in the parent's
// rectangle (the parent's rect(), or the zero rectangle when the parent has none), by
//   anchorMin, anchorMax  fractions of the parent rectangle
//   pivot                 fractions of the own rectangle; the point that sits at anchoredPosition
//   anchoredPosition      the pivot's offset from the anchor reference point, which is
//                         lerp(anchorMin, anchorMax, pivot) in the parent rectangle
//   sizeDelta             own size minus the anchors' span: size = parentSize * (max - min) + sizeDelta
// and localPosition().xy follows from those: it moves when the parent rectangle changes.
// offsetMin / offsetMax are the lower-left and upper-right corners relative to the anchor corners.
// A change of the rectangle's size (through its settings, a parent's, or a new parent) tells every
// behaviour on each node whose rectangle changed size (Behaviour::onRectTransformDimensionsChange).

#include "platform/engine/component.h"
#include "platform/engine/math.h"

#include <array>
#include <bit>
#include <cstdint>

namespace engine {

class Node;
class RectTransform;

enum class WorldPositionStays { No, Yes };

template <class>
class MemberTable;

class Transform : public Component {
public:
    using EngineSelf = Transform;
    static const Type& staticType();
    // Members found by name (reflection.h): "position" and "rotation" (world values, read and
    // write), "lossyScale" (read only).
    static void registerMembers(MemberTable<Transform>& table);
    // Transform or RectTransform, by the form the node's transform has.
    const Type& type() const override;

    // Local values.
    Vector3 localPosition() const { return m_isRect ? rectLocalPosition() : m_localPosition; }
    void setLocalPosition(Vector3 position) {
        ++m_settingWrites;
        if (m_isRect)
            setRectLocalPosition(position);
        else
            m_localPosition = position;
    }
    Quaternion localRotation() const { return m_localRotation; }
    void setLocalRotation(Quaternion rotation) { writeLocalRotation(rotation.normalized()); }
    Vector3 localEulerAngles() const { return m_eulerIsLocal ? m_euler : convertLocalEulerAngles(); }
    void setLocalEulerAngles(Vector3 degrees) { writeLocalRotation(Quaternion::euler(degrees)); }
    Vector3 localScale() const { return m_localScale; }
    void setLocalScale(Vector3 scale) { m_localScale = scale; }

    // World values.
    Vector3 position() const;
    void setPosition(Vector3 position);
    Quaternion rotation() const;
    void setRotation(Quaternion rotation);
    Vector3 eulerAngles() const { return eulerAnglesOf(rotation()); }
    void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
    Vector3 lossyScale() const;
    void setPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    // Conversions. Points take position, rotation and scale; vectors rotation and scale; directions
    // rotation only.
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 transformPoint(Vector3 point) const { return localToWorldMatrix().multiplyPoint3x4(point); }
    Vector3 inverseTransformPoint(Vector3 point) const { return worldToLocalMatrix().multiplyPoint3x4(point); }
    Vector3 transformVector(Vector3 vector) const { return localToWorldMatrix().multiplyVector(vector); }
    Vector3 inverseTransformVector(Vector3 vector) const { return worldToLocalMatrix().multiplyVector(vector); }
    Vector3 transformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 inverseTransformDirection(Vector3 direction) const {
        return Quaternion::inverse(rotation()) * direction;
    }

    // Hierarchy (the node's, seen as transforms).
    Transform* parent() const;
    // Re-parents the node (null: a root of its scene). With WorldPositionStays::Yes the world
    // position, rotation and scale are kept, else the local ones. Throws HierarchyError when parent
    // is this transform or one of its descendants.
    void setParent(Transform* parent, WorldPositionStays stays = WorldPositionStays::Yes);
    Transform& root() const;
    int childCount() const;
    Transform& child(int index) const; // throws std::out_of_range
    bool isChildOf(const Transform& ancestor) const;

    // The rectangle form.
    bool isRectTransform() const { return m_isRect; }
    // How many times the local position, pivot, anchors or size delta were set (for diagnostics).
    uint64_t settingWrites() const { return m_settingWrites; }
    RectTransform* asRectTransform();

protected:
    Transform() = default;

private:
    friend class Node;
    friend class RectTransform;
    friend struct detail::Lifecycle;

    // The rectangle form in place, keeping the local position.
    void upgradeToRect();
    // Every local value (and the form) of source.
    void copyValuesFrom(const Transform& source);
    // Rectangle helpers (valid for any transform; plain transforms have no rectangle).
    Rect parentRect() const;
    // The rectangle's size (zero for a plain transform).
    Vector2 rectSize() const;
    // Tells this node, when its size differs from oldSize, and then every descendant whose size
    // changed with it (Behaviour::onRectTransformDimensionsChange).
    void announceSizeChangeFrom(Vector2 oldSize);
    // The rectangle children of node whose size follows node's change from oldSize to newSize,
    // depth-first; a child whose size stays is left out with its subtree.
    static void announceToChildren(Node& node, Vector2 oldSize, Vector2 newSize);
    // Whether an announcement of this node's size reaches anyone: a behaviour on the node or a
    // child. A node without either need not be measured around a change.
    bool sizeChangeHeard() const;
    Vector2 anchorReference(const Rect& parentRect) const;
    // The rectangle form's local position, and setting it (the write counted by the caller).
    Vector3 rectLocalPosition() const;
    void setRectLocalPosition(Vector3 position);
    // rotation.eulerAngles(), kept for the last rotation converted: nodes are read far more often
    // than they turn, and the conversion is the dearest part of a read. The rotation's bits are the
    // key, so the answer is always that of the conversion itself.
    Vector3 eulerAnglesOf(Quaternion rotation) const {
        using Bits = std::array<uint32_t, 4>;
        if (m_eulerKnown && std::bit_cast<Bits>(rotation) == std::bit_cast<Bits>(m_eulerOf))
            return m_euler;
        return convertEulerAngles(rotation);
    }
    // The conversion, kept for the rotation.
    Vector3 convertEulerAngles(Quaternion rotation) const;
    // localEulerAngles() when the kept angles are not known to be the local rotation's.
    Vector3 convertLocalEulerAngles() const;
    // Every write of the local rotation goes through here: the kept angles are no longer known to
    // be its own.
    void writeLocalRotation(Quaternion rotation) {
        m_localRotation = rotation;
        m_eulerIsLocal = false;
    }

    // In the order a move (form, position, write count) and a local read (form, position, the
    // kept Euler angles when they are the local rotation's, scale) touch them, so that each
    // touches as few cache lines as it can; the rotation and the key of the kept angles after.
    bool m_isRect = false;
    // m_euler is the conversion of m_localRotation (then m_eulerKnown, and m_eulerOf has its bits).
    mutable bool m_eulerIsLocal = false;
    mutable bool m_eulerKnown = false;
    Vector3 m_localPosition; // plain transforms: x, y, z; rectangle transforms: z only
    uint64_t m_settingWrites = 0;
    Vector3 m_localScale = Vector3::one();
    mutable Vector3 m_euler;
    Quaternion m_localRotation;
    mutable Quaternion m_eulerOf;

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta{100.0f, 100.0f};
};

class RectTransform : public Transform {
public:
    using EngineSelf = RectTransform;
    static const Type& staticType();
    // RectTransform and Transform share one class layout: a node's transform is always allocated as a
    // RectTransform and type() tells which form it has.

    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    // Anchoring.
    Vector2 anchorMin() const { return m_anchorMin; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const { return m_pivot; }
    void setPivot(Vector2 v) {
        ++m_settingWrites;
        m_pivot = v;
    } // keeps anchoredPosition: the rectangle moves around the pivot
    Vector2 anchoredPosition() const { return m_anchoredPosition; }
    void setAnchoredPosition(Vector2 v) { m_anchoredPosition = v; }
    Vector3 anchoredPosition3D() const { return {m_anchoredPosition.x, m_anchoredPosition.y, m_localPosition.z}; }
    void setAnchoredPosition3D(Vector3 v) {
        m_anchoredPosition = v.xy();
        m_localPosition.z = v.z;
    }
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void setSizeDelta(Vector2 v);
    Vector2 offsetMin() const;
    void setOffsetMin(Vector2 v); // keeps offsetMax
    Vector2 offsetMax() const;
    void setOffsetMax(Vector2 v); // keeps offsetMin

    // The rectangle in local space: x = -pivot.x * width, y = -pivot.y * height.
    Rect rect() const;
    // Sets the size along one axis, keeping the anchors (sizeDelta changes).
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one edge of the parent at an inset, with a size along that axis.
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Corners in local and in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> localCorners() const;
    std::array<Vector3, 4> worldCorners() const;

private:
    friend class Node;
    RectTransform() = default;
    // Runs change, which sets the rectangle's values, and announces a change of its size.
    template <class Change>
    void changeRect(Change change);
};

} // namespace engine
