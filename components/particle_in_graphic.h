#pragma once

// ParticleInGraphic: a maskable UI graphic that draws the live particles of a particle system as
// UI vertices (a quad per particle, a quad stretched along its velocity, or a copy of a mesh per
// particle), so particle effects sort, mask and batch with the rest of the UI. It keeps the
// particle system's own renderer disabled and its rectangle's size delta at (0, 0).
//
// The particle system is the override when set, else the one on the node. What the graphic found
// (material, particle system, renderer, mode, mesh arrays, copies of the frame-over-time and
// velocity curves) is held in a RuntimeCache, made when the component wakes or first needed and
// made again when the material, particle system, mode or mesh changes. Without a particle system
// the per-frame step does nothing and the graphic draws the ordinary rectangle, as it does once the
// cached particle system is destroyed.
//
// Random texture-sheet rows and frames come from a generator of the engine's algorithm seeded with
// the particle's seed, so the process-wide generator is left untouched. A frame period
// (start lifetime / cycle count) that is not a positive finite number takes the frame at curve
// time 0; tile counts below 1 count as 1.

#include "platform/engine/graphic.h"
#include "platform/engine/particle_system.h"
#include "platform/engine/quaternion.h"
#include "platform/engine/reflection.h"
#include "platform/engine/texture.h"

#include <memory>
#include <optional>
#include <vector>

class ParticleInGraphic : public engine::MaskableGraphic {
    ENGINE_OBJECT(ParticleInGraphic)
public:
    enum class GraphicParticleRenderMode : int32_t { Billboard = 0, StreachedBillboard = 1, Mesh = 2 };

    struct BillboardStretchedScale {
        float speedScale = 1.0f; // length added per unit of speed
        float lenghScale = 1.0f; // factor on the particle's own height
    };

    class RuntimeCache {
    public:
        struct MeshParameters {
            std::vector<engine::Vector3> verts;
            std::vector<int32_t> triangles;
            std::vector<engine::Vector2> uvs;
        };
        struct BillboardParameters {
            engine::MinMaxCurve velocityOverTimeX, velocityOverTimeY, velocityOverTimeZ;
        };

        explicit RuntimeCache(ParticleInGraphic& owner) : m_owner(&owner) {}
        // Loads the arrays of the graphic's rendered mesh, unless it is null or already loaded.
        void RefreshMesh();

        std::shared_ptr<engine::Material> usingMaterial;
        engine::WeakRef<engine::ParticleSystem> usingParticleSystem;
        engine::WeakRef<engine::ParticleSystemRenderer> usingParticleRenderer;
        GraphicParticleRenderMode usingMode = GraphicParticleRenderMode::Billboard;
        std::shared_ptr<engine::Mesh> usingMesh;
        std::vector<engine::Particle> particles;
        std::optional<engine::MinMaxCurve> frameOverTime; // when the sheet animation was enabled
        MeshParameters meshParameters;
        BillboardParameters billboardParameters;

    private:
        ParticleInGraphic* m_owner;
    };

    static void registerMembers(engine::MemberTable<ParticleInGraphic>& table);

    // The override when set, else the particle system on the node (null when none).
    engine::ParticleSystem* particleSystem() const;
    // A null value is ignored; a change marks the whole graphic dirty and remakes the cache.
    void setParticleSystem(engine::ParticleSystem* system);
    GraphicParticleRenderMode renderMode() const { return m_renderMode; }
    void setRenderMode(GraphicParticleRenderMode mode);
    const std::shared_ptr<engine::Mesh>& renderedMesh() const { return m_renderedMesh; }
    void setRenderedMesh(std::shared_ptr<engine::Mesh> mesh);
    const std::shared_ptr<engine::Texture2D>& overrideTexture() const { return m_overrideTexture; }
    void setOverrideTexture(std::shared_ptr<engine::Texture2D> texture);
    bool useRealTime() const { return m_useRealTime; }
    void setUseRealTime(bool value) { m_useRealTime = value; }
    BillboardStretchedScale stretchedScale() const { return m_stretchedScale; }
    void setStretchedScale(BillboardStretchedScale scale);

    // The own material, else the particle renderer's shared material, else the default.
    std::shared_ptr<engine::Material> material() const override;
    // Also remakes the cache.
    void setMaterial(std::shared_ptr<engine::Material> material) override;
    // The override texture, else the material's main texture, else the white texture.
    std::shared_ptr<engine::Texture> mainTexture() const override;

    // The cache, made when there is none and a particle system is found (null otherwise).
    RuntimeCache* ensuredCache();
    const std::unique_ptr<RuntimeCache>& runtimeCache() const { return m_runtimeCache; }

    // The stretched billboard's size and rotation of a particle at a relative age (0..1).
    void GetStrechedBillboardsSizeAndRotation(const engine::Particle& particle, float timeAlive01,
                                              engine::Vector3& size, engine::Quaternion& rotation) const;
    // The four corner uvs of a particle (bottom-left, top-left, top-right, bottom-right).
    void CalculateUvs(const engine::Particle& particle, float timeAlive, engine::Vector2& uv0, engine::Vector2& uv1,
                      engine::Vector2& uv2, engine::Vector2& uv3) const;

    void awake() override;
    void update() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

protected:
    void onPopulateMesh(engine::VertexHelper& vh) override;

private:
    void remakeCache();
    void addBillboard(engine::VertexHelper& vh, engine::Vector3 position, engine::Vector3 size,
                      const engine::Quaternion& rotation, engine::Color32 color, const engine::Vector2 (&uv)[4]);
    void addMeshParticle(engine::VertexHelper& vh, engine::Vector3 position, engine::Vector3 size,
                         const engine::Quaternion& rotation, engine::Color32 color, const engine::Vector2 (&uv)[4]);

    std::unique_ptr<RuntimeCache> m_runtimeCache;
    engine::WeakRef<engine::ParticleSystem> m_overrideParticleSystem;
    std::shared_ptr<engine::Texture2D> m_overrideTexture;
    bool m_useRealTime = false;
    GraphicParticleRenderMode m_renderMode = GraphicParticleRenderMode::Billboard;
    BillboardStretchedScale m_stretchedScale;
    std::shared_ptr<engine::Mesh> m_renderedMesh;
};
