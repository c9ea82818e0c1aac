#pragma once

// RawSpriteRenderer: draws a texture (or the texture part of a sprite) in the scene on a board mesh
// it generates itself: a rectangle of an expected size around a pivot, with a uv rectangle, flips, a
// colour, a sorting order, and an optional fold of each half-plane around the pivot lines.
//
// Rebuilds. The setters rebuild at once; changes written by animation (and editor resets or
// validations) are coalesced by trySetDirty into one rebuild a frame later. Every rebuild makes a
// new material and mesh for the node's mesh renderer and mesh filter (added when missing) and
// destroys the pair that this renderer made before; a material or mesh that the node held from
// elsewhere (a template's shared asset) is left alone.
//
// ViewPorjectorForRawSprite: beside a RawSpriteRenderer, scrolls its uv rectangle every frame by a
// base speed, by changes of an externally driven offset, and by the parallax of a camera turning
// and moving relative to a pivot. On a node without a RawSpriteRenderer its scroll throws
// std::logic_error (the frame logs it).

#include "util/unity_extend_utility_nodes.h"

#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/math.h"
#include "platform/engine/mesh.h"
#include "platform/engine/reflection.h"
#include "platform/engine/routine.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"

#include <array>
#include <cstdint>
#include <memory>

class RawSpriteRenderer : public engine::Behaviour {
    ENGINE_OBJECT(RawSpriteRenderer)
public:
    // The bend of one half-plane: depth added per unit of distance from the pivot line, and a
    // factor on the distance.
    struct BoardMeshWarping {
        float folding = 0.0f;
        float scale = 1.0f;
        friend bool operator==(const BoardMeshWarping&, const BoardMeshWarping&) = default;
    };
    static constexpr BoardMeshWarping simpleParam{0.0f, 1.0f};

    class RectMeshWarping {
    public:
        BoardMeshWarping left = simpleParam;
        BoardMeshWarping right = simpleParam;
        BoardMeshWarping top = simpleParam;
        BoardMeshWarping bottom = simpleParam;
        std::shared_ptr<RectMeshWarping> clone() const { return std::make_shared<RectMeshWarping>(*this); }
    };

    static void registerMembers(engine::MemberTable<RawSpriteRenderer>& table);

    // Settings; a write stores the value and rebuilds at once.
    const std::shared_ptr<engine::Texture>& texture() const { return m_texture; }
    void setTexture(std::shared_ptr<engine::Texture> texture);
    engine::Color color() const { return m_color; }
    void setColor(engine::Color color);
    const std::shared_ptr<engine::Material>& material() const { return m_material; }
    void setMaterial(std::shared_ptr<engine::Material> material);
    engine::Rect uvRect() const { return m_uvRect; }
    void setUvRect(engine::Rect uvRect);
    engine::Vector2 expectSize() const { return m_expectSize; }
    void setExpectSize(engine::Vector2 size);
    engine::Vector2 pivot() const { return m_pivot; }
    void setPivot(engine::Vector2 pivot);
    const std::shared_ptr<engine::Sprite>& forceTextrueUVBySprite() const { return m_forceTextrueUVBySprite; }
    void setForceTextrueUVBySprite(std::shared_ptr<engine::Sprite> sprite);
    // Read: a copy (null when none is held); write: a copy is stored.
    std::shared_ptr<RectMeshWarping> meshWarping() const;
    void setMeshWarping(const std::shared_ptr<RectMeshWarping>& warping);

    // Settings that node templates carry; they take effect with the next rebuild.
    bool flipX() const { return m_flipX; }
    bool flipY() const { return m_flipY; }
    int32_t orderInLayer() const { return m_orderInLayer; }
    void setFlipX(bool value) { m_flipX = value; }
    void setFlipY(bool value) { m_flipY = value; }
    void setOrderInLayer(int32_t value) { m_orderInLayer = value; }

    bool isDirty() const { return m_isDirty; }
    // Marks dirty and rebuilds at once.
    void setDirty();
    // Marks dirty and rebuilds after delayFrames frames (at once for 0 or less).
    void delaySetDirty(int32_t delayFrames);
    // When not dirty yet: marks dirty and rebuilds one frame later.
    void trySetDirty();
    // Rebuilds the material and the mesh from the settings.
    void updateRenderer();

    // The material and mesh this renderer made last (null before the first rebuild).
    const std::shared_ptr<engine::Material>& renderingMaterial() const { return m_ownMaterial; }
    const std::shared_ptr<engine::Mesh>& renderingMesh() const { return m_ownMesh; }

    // A copy of source with all its properties, or a new material on "Sprites/Default" (null when
    // that shader is missing); its main texture is texture and its colour color.
    static std::shared_ptr<engine::Material> createRenderingMaterial(const engine::Material* source,
                                                                     std::shared_ptr<engine::Texture> texture,
                                                                     engine::Color color);
    // The board mesh; null without a warping object, or for an expected size or pivot that is not
    // finite.
    static std::shared_ptr<engine::Mesh> createRenderingMesh(engine::Rect uvRect, engine::Vector2 expectSize,
                                                             bool flipX, bool flipY, engine::Vector2 pivot,
                                                             const RectMeshWarping* warping);
    // The coordinates of one axis of the board, ascending, each with its u (or v); at most three
    // (the two edges and the pivot line). A put under an equal coordinate (-0 equals 0) replaces
    // the entry.
    class CoordAxis {
    public:
        struct Entry {
            float coord;
            float uv;
        };
        void put(float coord, float uv);
        bool contains(float coord) const;
        int size() const { return m_size; }
        const Entry& operator[](int index) const { return m_entries[size_t(index)]; }
        const Entry* begin() const { return m_entries.data(); }
        const Entry* end() const { return m_entries.data() + m_size; }

    private:
        std::array<Entry, 3> m_entries{};
        int m_size = 0;
    };
    // Inserts coord by linear interpolation (or extrapolation past the last coordinate) between
    // the last two coordinates walked up to the first one above it; nothing when coord is held,
    // the axis has fewer than two entries or coord lies below every coordinate.
    static void addCoordLinear(CoordAxis& axis, float coord);

    void start() override;
    void onEnable() override;
    void onDestroy() override;
    void onDidApplyAnimationProperties() override { trySetDirty(); }
    void onEditorReset() override { trySetDirty(); }
    void onEditorValidate() override { trySetDirty(); }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    void updateForDirty(int32_t delayFrames);
    engine::Routine delayedUpdate(int32_t delayFrames);
    void rebuildIfDirty();

    bool m_isDirty = true;
    std::shared_ptr<engine::Texture> m_texture;
    engine::Color m_color = engine::Color::white();
    std::shared_ptr<engine::Material> m_material;
    engine::Rect m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    engine::Vector2 m_expectSize{1.0f, 1.0f};
    bool m_flipX = false;
    bool m_flipY = false;
    engine::Vector2 m_pivot{0.5f, 0.5f};
    std::shared_ptr<RectMeshWarping> m_meshWarping = std::make_shared<RectMeshWarping>();
    int32_t m_orderInLayer = 0;
    std::shared_ptr<engine::Sprite> m_forceTextrueUVBySprite;

    // The pair made by the last rebuild: the only material and mesh a rebuild destroys.
    std::shared_ptr<engine::Material> m_ownMaterial;
    std::shared_ptr<engine::Mesh> m_ownMesh;
};

class ViewPorjectorForRawSprite : public engine::Behaviour, public UnityExtendUtility::ITransformConstraintSource {
    ENGINE_OBJECT(ViewPorjectorForRawSprite)
public:
    // Directions and positions in camera space.
    struct CameraLocalStatus {
        engine::Vector3 forwardPivot = engine::Vector3::forward();
        engine::Vector3 upwardPivot = engine::Vector3::up();
        engine::Vector3 positionSelf = engine::Vector3::zero();
        engine::Vector3 positonPivot = engine::Vector3::zero();

        static const CameraLocalStatus defaulted;
        // |distance| >= 1e-4; without an argument, the depth difference of self and pivot.
        static bool isDistanceValid(float distance);
        bool isDistanceValid() const;
        // Exact: every component equal (NaN equal to NaN).
        bool sameAs(const CameraLocalStatus& other) const;
    };

    class RuntimeCache {
    public:
        engine::WeakRef<engine::Transform> lastCamera;
        CameraLocalStatus lastStatus = CameraLocalStatus::defaulted;
        engine::Vector2 extraOffset = engine::Vector2::zero();
    };

    static void registerMembers(engine::MemberTable<ViewPorjectorForRawSprite>& table);

    engine::Vector2 baseSpeed() const { return m_baseSpeed; }
    void setBaseSpeed(engine::Vector2 speed) { m_baseSpeed = speed; }
    engine::Vector2 runtimeOffset() const { return m_runtimeOffset; }
    void setRuntimeOffset(engine::Vector2 offset) { m_runtimeOffset = offset; }
    engine::Transform* pivotRoot() const { return m_pivotRoot.get(); }
    void setPivotRoot(engine::Transform* pivot) { m_pivotRoot = pivot; }
    const RuntimeCache* runtimeCache() const { return m_runtimeCache.get(); }

    // The camera. A write of another camera (none included) stores it and re-bases the tracking.
    engine::Transform* constraintSource() const override { return m_camera.get(); }
    void setConstraintSource(engine::Transform* camera) override;

    // Re-bases the camera tracking: the next frame scrolls nothing for the camera.
    void setDirty();

    // Camera-space status of self and pivot (world forward, up and origin without a pivot).
    static CameraLocalStatus caculatePositionStatus(const engine::Transform& self, const engine::Transform& camera,
                                                    const engine::Transform* pivot);
    // The local offset the status stands for: the position difference plus the yaw and pitch as
    // arcs at the depth difference.
    static engine::Vector2 caculateOffsetToPivot(const CameraLocalStatus& status);
    // uv units per local unit of the renderer, 0 on an axis whose size is (nearly) 0.
    static engine::Vector2 caculateUnitUVsize(const RawSpriteRenderer& rawSprite);

    void awake() override;
    void update() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    CameraLocalStatus currentStatus() const;
    RawSpriteRenderer& rawSprite();

    std::unique_ptr<RuntimeCache> m_runtimeCache;
    engine::Vector2 m_baseSpeed = engine::Vector2::zero();
    engine::Vector2 m_runtimeOffset = engine::Vector2::zero();
    engine::WeakRef<engine::Transform> m_camera;
    engine::WeakRef<engine::Transform> m_pivotRoot;
};
