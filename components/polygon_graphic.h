#pragma once

// PolygonGraphic: a UI graphic that draws a star-shaped polygon, a fan of triangles from the radial
// pivot to vertices given in polar form, with an optional border band of fixed thickness around the
// outline and an optional sprite whose texture is mapped over the graphic's rectangle. Only points
// inside the polygon hit it.
//
// Coordinates are normalised rectangle units: (0, 0) the lower-left corner, (1, 1) the upper-right;
// a radius of 1 is one rectangle width horizontally and one height vertically. Every vertex-dirty
// mark first fixes the coordinates: the pivot is clamped into the rectangle and each vertex is
// pulled back along its own direction until it lies inside (radius within [border minimum, 2]); a
// radius that is not finite becomes the minimum radius and an angle that is not finite 0.

#include "components/core/maskable_layout_graphic.h"

#include "platform/engine/pointer_events.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sprite.h"

#include <cstdint>
#include <memory>
#include <vector>

class PolygonGraphic : public MaskableLayoutGraphic, public engine::ICanvasRaycastFilter {
    ENGINE_OBJECT(PolygonGraphic)
public:
    struct VectorPolar {
        float radius = 0.0f;
        float degree = 0.0f; // counter-clockwise from +x

        constexpr VectorPolar() = default;
        constexpr VectorPolar(float radius_, float degree_) : radius(radius_), degree(degree_) {}
        // |v| and the signed angle from +x in [-180, 180] (0 when |v| is below 1e-15).
        explicit VectorPolar(engine::Vector2 v);
        static const VectorPolar defaulted;

        engine::Vector2 toVector() const;
        engine::Vector2 normalized() const;
        friend bool operator==(const VectorPolar&, const VectorPolar&) = default;
    };

    static void registerMembers(engine::MemberTable<PolygonGraphic>& table);

    engine::Vector2 preferredSize() const override { return engine::Vector2::zero(); }
    engine::Vector2 getNativeSize() const { return engine::Vector2::zero(); }

    const std::shared_ptr<engine::Sprite>& sprite() const { return m_sprite; }
    // A different sprite is stored and marks layout, vertices and material dirty; none is ignored.
    void setSprite(std::shared_ptr<engine::Sprite> sprite);
    // The sprite's texture; else the material's main texture; else the white texture.
    std::shared_ptr<engine::Texture> mainTexture() const override;

    engine::Vector2 radialPivot() const { return m_radialPivot; }
    void setRadialPivot(engine::Vector2 pivot);
    float borderThick() const { return m_borderThick; }
    void setBorderThick(float thick);
    engine::Color borderColor() const { return m_borderColor; }
    void setBorderColor(engine::Color color);

    // The vertices. An index outside [0, count) throws std::out_of_range and changes nothing.
    int32_t polarVectorCount() const { return static_cast<int32_t>(m_polarRates.size()); }
    VectorPolar getPolarVector(int32_t index) const;
    void setPolarVector(int32_t index, VectorPolar vec);
    void setPolarRadius(int32_t index, float radius);
    void resetPolarVectors(std::vector<VectorPolar> polarVectors);
    const std::vector<VectorPolar>& polarVectors() const { return m_polarRates; }

    // Marks the vertices dirty, then fixes the coordinates.
    void setVerticesDirty() override;
    void fixCoordinates();
    // The vertex moved inside rect (seen from the pivot) with a radius within [minRadius, 2].
    static VectorPolar fitInterpolation(VectorPolar source, const engine::Rect& rect, float minRadius);

    // The border band along the outline (nothing for thickness 0, alpha 0 or below, or fewer than
    // two positions).
    static void OnPopulateBorderMesh(engine::VertexHelper& toFill, engine::Vector3 center,
                                     const std::vector<engine::Vector3>& interpolations, float thick,
                                     engine::Color color, const engine::Rect& transformRect,
                                     const engine::Rect& uvRect);

    bool isRaycastLocationValid(engine::Vector2 screenPoint, const engine::Camera* eventCamera) const override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

protected:
    void onPopulateMesh(engine::VertexHelper& vh) override;

private:
    std::shared_ptr<engine::Sprite> m_sprite;
    engine::Vector2 m_radialPivot{0.5f, 0.5f};
    std::vector<VectorPolar> m_polarRates;
    float m_borderThick = 0.0f;
    engine::Color m_borderColor{0.0f, 0.0f, 0.0f, 1.0f};
};
