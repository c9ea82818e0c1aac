/*
 * Draws a particle system as part of a UI canvas by turning its live particles into mesh quads or
 * copies of a mesh. Each frame update marks the vertices dirty while particles move, and
 * onPopulateMesh then reads the particles and works out position, colour, texture tile and shape
 * for each. A lazily built cache holds the system, its renderer, the mesh data and some module
 * curves; setters that change what it was built from discard it. The shape helpers read that
 * cache, so onPopulateMesh ensures it first.
 */
#include "components/particle_in_graphic.h"

#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/mathf.h"
#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/engine/vertex_helper.h"
#include "util/modify_setters.h"

#include <algorithm>
#include <cmath>

ENGINE_DEFINE_TYPE(ParticleInGraphic, {.fullName = "ParticleInGraphic", .base = &engine::MaskableGraphic::staticType})

void ParticleInGraphic::registerMembers(engine::MemberTable<ParticleInGraphic>& table) {
    table.field("m_useRealTime", &ParticleInGraphic::m_useRealTime, engine::Access::Private);
}
ENGINE_DEFINE_MEMBERS(ParticleInGraphic)

using engine::Vector2;
using engine::Vector3;

// Properties.

engine::ParticleSystem* ParticleInGraphic::particleSystem() const {
    // An explicitly set system wins over the one on this node.
    if (engine::ParticleSystem* system = m_overrideParticleSystem.get())
        return system;
    return getComponent<engine::ParticleSystem>();
}

void ParticleInGraphic::setParticleSystem(engine::ParticleSystem* system) {
    // Null is ignored, so an override can be replaced through this setter but not removed.
    if (system == nullptr || system == m_overrideParticleSystem.get())
        return;
    m_overrideParticleSystem.reset(system);
    setAllDirty();
    remakeCache();
}

void ParticleInGraphic::setRenderMode(GraphicParticleRenderMode mode) {
    // The cache captures the velocity curves only in stretched mode, so a change of mode must
    // rebuild it, and the new mode must be stored before the callback runs.
    SystemUtility::ModifyValueTo(mode, [this] { setAllDirty(); remakeCache(); }, m_renderMode);
}

void ParticleInGraphic::setRenderedMesh(std::shared_ptr<engine::Mesh> mesh) {
    SystemUtility::ModifyClassTo(std::move(mesh), [this] { setAllDirty(); remakeCache(); }, m_renderedMesh);
}

void ParticleInGraphic::setOverrideTexture(std::shared_ptr<engine::Texture2D> texture) {
    // Texture coordinates don't depend on the texture, so the vertices and the cache can stay.
    SystemUtility::ModifyClassTo(std::move(texture), [this] { setMaterialDirty(); }, m_overrideTexture);
}

void ParticleInGraphic::setStretchedScale(BillboardStretchedScale scale) {
    if (scale.speedScale == m_stretchedScale.speedScale && scale.lenghScale == m_stretchedScale.lenghScale)
        return;
    m_stretchedScale = scale;
    // The scale is read during the mesh fill and isn't cached, so new vertices are enough.
    setVerticesDirty();
}

std::shared_ptr<engine::Material> ParticleInGraphic::material() const {
    if (hasCustomMaterial())
        return MaskableGraphic::material();
    // The renderer is looked up on this node, even when the particle system is an override from
    // elsewhere.
    if (auto* renderer = getComponent<engine::ParticleSystemRenderer>())
        if (auto shared = renderer->sharedMaterial())
            return shared;
    return defaultGraphicMaterial();
}

void ParticleInGraphic::setMaterial(std::shared_ptr<engine::Material> material) {
    MaskableGraphic::setMaterial(std::move(material));
    remakeCache();
}

std::shared_ptr<engine::Texture> ParticleInGraphic::mainTexture() const {
    if (m_overrideTexture)
        return m_overrideTexture;
    if (auto m = material())
        if (auto t = m->mainTexture())
            return t;
    return engine::Texture2D::whiteTexture();
}

// Cache.

void ParticleInGraphic::RuntimeCache::RefreshMesh() {
    const std::shared_ptr<engine::Mesh>& mesh = m_owner->m_renderedMesh;
    // Meshes are compared by pointer, so the data is read again for a different mesh object but
    // not after edits to the same one.
    if (!mesh || mesh == usingMesh)
        return;
    usingMesh = mesh;
    meshParameters.verts = mesh->vertices();
    meshParameters.triangles = mesh->triangles();
    meshParameters.uvs = mesh->uv2D(0);
}

ParticleInGraphic::RuntimeCache* ParticleInGraphic::ensuredCache() {
    if (m_runtimeCache)
        return m_runtimeCache.get();
    // Without a system nothing is stored, so a later call tries again. Pointers handed out here
    // die with the next remakeCache and must not be kept across it.
    engine::ParticleSystem* system = particleSystem();
    if (system == nullptr)
        return nullptr;
    auto cache = std::make_unique<RuntimeCache>(*this);
    cache->usingMaterial = material();
    cache->usingParticleSystem.reset(system);
    cache->usingParticleRenderer.reset(getComponent<engine::ParticleSystemRenderer>());
    cache->usingMode = m_renderMode;
    cache->RefreshMesh();
    // The curves are captured as the modules stand now. If the sheet is enabled later,
    // frameOverTime stays empty and CalculateUvs uses the full texture until the cache is remade.
    if (system->textureSheetAnimation().enabled)
        cache->frameOverTime = system->textureSheetAnimation().frameOverTime;
    if (m_renderMode == GraphicParticleRenderMode::StreachedBillboard) {
        const auto& velocity = system->velocityOverLifetime();
        cache->billboardParameters = {velocity.x, velocity.y, velocity.z};
    }
    m_runtimeCache = std::move(cache);
    return m_runtimeCache.get();
}

void ParticleInGraphic::remakeCache() {
    m_runtimeCache.reset();
    ensuredCache();
}

void ParticleInGraphic::awake() { ensuredCache(); }

// Per frame.

void ParticleInGraphic::update() {
    engine::ParticleSystem* system = particleSystem();
    if (system == nullptr)
        return;
    // Stepping by unscaled time keeps the effect moving while the game's time scale is 0. This
    // branch redraws every frame; the other one redraws only while the system plays.
    if (m_useRealTime) {
        system->simulate(engine::Time::unscaledDeltaTime(), true, false);
        setVerticesDirty();
    } else if (system->isPlaying()) {
        setVerticesDirty();
    }
    if (RuntimeCache* cache = ensuredCache())
        if (engine::ParticleSystemRenderer* renderer = cache->usingParticleRenderer.get(); renderer && renderer->enabled())
            renderer->setEnabled(false);
    rectTransform().setSizeDelta({0, 0});
}

// Shapes.

void ParticleInGraphic::GetStrechedBillboardsSizeAndRotation(const engine::Particle& particle, float timeAlive01,
                                                            Vector3& size, engine::Quaternion& rotation) const {
    Vector3 v = particle.velocity;
    const engine::ParticleSystem* system = m_runtimeCache ? m_runtimeCache->usingParticleSystem.get() : nullptr;
    if (system && system->velocityOverLifetime().enabled) {
        const auto& p = m_runtimeCache->billboardParameters;
        v.x += p.velocityOverTimeX.evaluate(timeAlive01);
        v.y += p.velocityOverTimeY.evaluate(timeAlive01);
        v.z += p.velocityOverTimeZ.evaluate(timeAlive01);
    }
    const double lengthSquared = double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z;
    const double length = std::sqrt(lengthSquared);
    float angle = 0.0f;
    if (length >= 1e-15) {
        // The angle from the up axis, between 0 and 180 degrees; the clamp keeps rounding from
        // pushing acos out of its domain. The sign comes from v.x: velocity (1, 0, 0) gives 90,
        // applied as -90, which turns up towards the right. A particle at rest keeps angle 0.
        const double c = std::clamp(double(v.y) / length, -1.0, 1.0);
        angle = float(std::acos(c) * 180.0 / 3.14159265358979323846);
    }
    rotation = engine::Quaternion::angleAxis(v.x < 0 ? angle : -angle, {0, 0, 1});
    // The height grows with speed while the width stays: speedScale 0.5, speed 4, lenghScale 2 and
    // height 1 give 0.5 * 4 + 2 * 1 = 4.
    size.y = m_stretchedScale.speedScale * float(length) + m_stretchedScale.lenghScale * size.y;
}

void ParticleInGraphic::CalculateUvs(const engine::Particle& particle, float timeAlive, Vector2& uv0, Vector2& uv1,
                                     Vector2& uv2, Vector2& uv3) const {
    const engine::ParticleSystem* system = m_runtimeCache ? m_runtimeCache->usingParticleSystem.get() : nullptr;
    if (system == nullptr || !system->textureSheetAnimation().enabled || !m_runtimeCache->frameOverTime) {
        // The full texture, with corners in the order bottom left, top left, top right, bottom
        // right that addBillboard uses.
        uv0 = {0, 0};
        uv1 = {0, 1};
        uv2 = {1, 1};
        uv3 = {1, 0};
        return;
    }
    using Sheet = engine::ParticleSystem::TextureSheetAnimationModule;
    const Sheet& sheet = system->textureSheetAnimation();
    const engine::MinMaxCurve& curve = *m_runtimeCache->frameOverTime;
    const int32_t nx = std::max(sheet.numTilesX, 1);
    const int32_t ny = std::max(sheet.numTilesY, 1);
    const int64_t tiles = int64_t(nx) * ny;
    // The length of one pass through the sheet. A lifetime of 4 with 2 cycles gives 2, so at age 3
    // the curve is read at 0.5. Zero cycles give no finite period, and the curve is read at 0.
    const double period = double(particle.startLifetime) / sheet.cycleCount;
    float d;
    if (std::isfinite(period) && period > 0)
        d = curve.evaluate(float(std::fmod(double(timeAlive), period) / period));
    else
        d = curve.evaluate(0.0f);
    if (!std::isfinite(d))
        d = 0.0f;
    int64_t f = 0;
    if (sheet.animation == Sheet::Animation::SingleRow) {
        // The clamp matters at the top end: with four columns a curve value of 1 gives 4, which
        // becomes the last column, 3.
        f = std::clamp<int64_t>(engine::checkedToInt32(std::floor(double(d) * nx)), 0, nx - 1);
        int32_t row = sheet.rowIndex;
        // Seeding from the particle gives the same row at each rebuild, so the particle doesn't
        // jump between rows.
        if (sheet.rowMode == Sheet::RowMode::Random)
            row = engine::Random(particle.randomSeed).range(0, ny);
        f += int64_t(row) * nx;
    } else if (sheet.animation == Sheet::Animation::WholeSheet) {
        double dd = d;
        if (curve.mode == engine::MinMaxCurve::Mode::TwoConstants || curve.mode == engine::MinMaxCurve::Mode::TwoCurves)
            dd *= engine::Random(particle.randomSeed).value();
        f = std::clamp<int64_t>(engine::checkedToInt32(std::floor(dd * double(tiles))), 0, tiles - 1);
    }
    const int64_t column = f % nx;
    const int64_t row = f / nx;
    // Tiles count from the top row while v grows upwards, hence the flip. In a sheet 4 wide and 2
    // high, tile 5 is column 1, row 1, and covers (0.25, 0) to (0.5, 0.5).
    uv0 = {float(column) / float(nx), float(ny - 1 - row) / float(ny)};
    uv1 = {uv0.x, uv0.y + 1.0f / float(ny)};
    uv2 = {uv0.x + 1.0f / float(nx), uv0.y + 1.0f / float(ny)};
    uv3 = {uv0.x + 1.0f / float(nx), uv0.y};
}

// Mesh fill.

void ParticleInGraphic::addBillboard(engine::VertexHelper& vh, Vector3 position, Vector3 size,
                                     const engine::Quaternion& rotation, engine::Color32 color, const Vector2 (&uv)[4]) {
    // The corners position + q (±w/2, ±h/2, 0), from the two turned half axes.
    const Vector3 ax = rotation * Vector3{size.x * 0.5f, 0, 0};
    const Vector3 ay = rotation * Vector3{0, size.y * 0.5f, 0};
    const Vector3 corners[4] = {position - ax - ay, position - ax + ay, position + ax + ay, position + ax - ay};
    // Indices start after the vertices already present, so quads of earlier particles are left
    // alone.
    const int first = vh.currentVertCount();
    for (int i = 0; i < 4; ++i)
        vh.addVert(corners[i], color, engine::Vector4(uv[i].x, uv[i].y, 0, 0));
    vh.addTriangle(first, first + 1, first + 2);
    vh.addTriangle(first + 2, first + 3, first);
}

void ParticleInGraphic::addMeshParticle(engine::VertexHelper& vh, Vector3 position, Vector3 size,
                                        const engine::Quaternion& rotation, engine::Color32 color,
                                        const Vector2 (&uv)[4]) {
    // Needs an existing cache with the mesh loaded, which onPopulateMesh ensures before it calls.
    const RuntimeCache::MeshParameters& mesh = m_runtimeCache->meshParameters;
    const int first = vh.currentVertCount();
    const Vector2 span{uv[2].x - uv[0].x, uv[2].y - uv[0].y};
    for (size_t i = 0; i < mesh.verts.size(); ++i) {
        const Vector3 v = mesh.verts[i];
        const Vector2 muv = i < mesh.uvs.size() ? mesh.uvs[i] : Vector2{0, 0};
        // Maps the mesh's own coordinates into the particle's tile; clamping keeps them from
        // reaching a neighbouring tile. With a tile from (0.25, 0) to (0.5, 0.5), (0.5, 0.5)
        // becomes (0.375, 0.25).
        const Vector2 t{uv[0].x + engine::Mathf::clamp01(muv.x) * span.x, uv[0].y + engine::Mathf::clamp01(muv.y) * span.y};
        vh.addVert(position + rotation * Vector3{size.x * v.x, size.y * v.y, size.z * v.z}, color,
                   engine::Vector4(t.x, t.y, 0, 0));
    }
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3)
        vh.addTriangle(first + mesh.triangles[i], first + mesh.triangles[i + 1], first + mesh.triangles[i + 2]);
}

void ParticleInGraphic::onPopulateMesh(engine::VertexHelper& vh) {
    RuntimeCache* cache = ensuredCache();
    engine::ParticleSystem* system = cache ? cache->usingParticleSystem.get() : nullptr;
    if (system == nullptr) {
        MaskableGraphic::onPopulateMesh(vh);
        return;
    }
    // The array grows with the live particles, which the system keeps within its maximum count: a
    // template's maximum (up to 2^31 - 1) says nothing of what lives.
    const int count = system->getParticles(cache->particles);
    vh.clear();

    const bool world = system->main().simulationSpace == engine::ParticleSystemSimulationSpace::World;
    const engine::Matrix4x4 toLocal = world ? transform().worldToLocalMatrix() : engine::Matrix4x4::identity();
    const engine::Color tint = color();
    // White leaves colours unchanged, so the round trip through float colours is skipped for each
    // particle.
    const bool untinted = tint.r == 1 && tint.g == 1 && tint.b == 1 && tint.a == 1;
    if (m_renderMode == GraphicParticleRenderMode::Mesh) {
        // Must come before the reserve, which is sized from the mesh's vertex and index counts.
        cache->RefreshMesh();
        const int64_t v = int64_t(count) * int64_t(cache->meshParameters.verts.size());
        const int64_t t = int64_t(count) * int64_t(cache->meshParameters.triangles.size());
        vh.reserve(int(std::min<int64_t>(v, 1 << 24)), int(std::min<int64_t>(t, 1 << 24)));
    } else {
        // Computed in 64 bits and capped at 16777216: five million particles would ask for
        // 20000000 vertices. The cap limits the reservation, not the number of particles drawn.
        vh.reserve(int(std::min<int64_t>(int64_t{4} * count, 1 << 24)), int(std::min<int64_t>(int64_t{6} * count, 1 << 24)));
    }
    for (int i = 0; i < count; ++i) {
        const engine::Particle& p = cache->particles[size_t(i)];
        const Vector3 position = world ? toLocal.multiplyPoint3x4(p.position) : p.position;
        const float timeAlive = p.startLifetime - p.remainingLifetime;
        Vector3 size = p.getCurrentSize3D();
        engine::Quaternion rotation = engine::Quaternion::euler(p.rotation3D);
        const engine::Color32 colour =
            untinted ? p.getCurrentColor() : (p.getCurrentColor().toColor() * tint).toColor32();
        Vector2 uv[4];
        CalculateUvs(p, timeAlive, uv[0], uv[1], uv[2], uv[3]);
        switch (m_renderMode) {
        case GraphicParticleRenderMode::StreachedBillboard:
            GetStrechedBillboardsSizeAndRotation(p, timeAlive / p.startLifetime, size, rotation);
            addBillboard(vh, position, size, rotation, colour, uv);
            break;
        case GraphicParticleRenderMode::Mesh:
            // Without a mesh, nothing is drawn for the particle in this mode.
            if (cache->usingMesh)
                addMeshParticle(vh, position, size, rotation, colour, uv);
            break;
        default:
            addBillboard(vh, position, size, rotation, colour, uv);
            break;
        }
    }
}

void ParticleInGraphic::copyTo(engine::Component& clone, const CloneMap& remap) const {
    MaskableGraphic::copyTo(clone, remap);
    auto& c = static_cast<ParticleInGraphic&>(clone);
    // The override goes through the remap so that a system cloned along with this node can take
    // the place of the original. The cache isn't copied, as it refers to its owner; the clone
    // builds its own on first use.
    c.m_overrideParticleSystem.reset(remap.mapAs(m_overrideParticleSystem.get()));
    c.m_overrideTexture = m_overrideTexture;
    c.m_useRealTime = m_useRealTime;
    c.m_renderMode = m_renderMode;
    c.m_stretchedScale = m_stretchedScale;
    c.m_renderedMesh = m_renderedMesh;
}
