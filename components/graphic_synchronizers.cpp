/*
 * Reacts to dirty notifications from the graphic on the same node, treating each as a hint that
 * something may have changed: the present value is compared with the last one seen, and a
 * difference is acted on. awake binds to the graphic, start forces a first copy for the
 * synchronizer, and onDestroy undoes the binding. The remembered value is stored before targets
 * are written or listeners run, so a notification raised from inside them finds nothing new.
 */
#include "components/graphic_synchronizers.h"

#include "platform/engine/node.h"

ENGINE_DEFINE_TYPE(BatchGraphicSynchronizer,
                   {.fullName = "BatchGraphicSynchronizer", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(DirtySeekerForGraphic, {.fullName = "DirtySeekerForGraphic", .base = &engine::Behaviour::staticType})

namespace {

// Callers compare the result with 1e-10, which saves a square root: one channel off by 0.001 gives
// 1e-6 and counts as a change, one off by 0.000005 gives 2.5e-11 and does not.
float squaredDifference(engine::Color a, engine::Color b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

// The callbacks capture a raw this, so they must go before the component does. The graphic is held
// weakly because it can be destroyed first; then there is nothing left to unregister.
void unregister(engine::WeakRef<engine::Graphic>& graphic, engine::Graphic::DirtyCallbackId& vertices,
                engine::Graphic::DirtyCallbackId& material) {
    if (engine::Graphic* g = graphic.get()) {
        g->unregisterDirtyCallback(vertices);
        g->unregisterDirtyCallback(material);
    }
    vertices = material = 0;
    graphic.reset();
}

} // namespace

// Synchronizer.

void BatchGraphicSynchronizer::awake() {
    engine::Graphic* graphic = node().getComponent<engine::Graphic>();
    if (graphic == nullptr)
        return;
    m_graphic.reset(graphic);
    m_verticesCallback =
        graphic->registerDirtyCallback(engine::Graphic::DirtyKind::Vertices, [this] { doModifyTargets(false); });
    m_materialCallback =
        graphic->registerDirtyCallback(engine::Graphic::DirtyKind::Material, [this] { doModifyTargets(false); });
}

void BatchGraphicSynchronizer::onDestroy() { unregister(m_graphic, m_verticesCallback, m_materialCallback); }

void BatchGraphicSynchronizer::forTargets(bool rgb, const auto& write) const {
    // Copied first: a write marks the target dirty, and its listeners may change this list.
    const std::vector<BatchTargets> targets = m_targets;
    for (const BatchTargets& t : targets) {
        engine::Graphic* g = t.graphic.get();
        if (g == nullptr || !(rgb ? t.isModifyRGB : t.isModifyMaterial))
            continue;
        // This also skips the component's own graphic when it is listed, and keeps two
        // synchronizers that list each other from writing back and forth.
        if (g->node().getComponent<BatchGraphicSynchronizer>() != nullptr)
            continue;
        write(*g);
    }
}

void BatchGraphicSynchronizer::doModifyTargets(bool isForce) {
    engine::Graphic* graphic = m_graphic.get();
    if (graphic == nullptr)
        graphic = node().getComponent<engine::Graphic>();
    if (graphic == nullptr)
        return;
    if (!m_cache) {
        m_cache = std::make_unique<ModifyCache>();
        isForce = true;
    }
    engine::Color c = graphic->color();
    // Alpha is 1 on both sides of the comparison, so fading the source writes nothing to the
    // targets.
    c.a = 1.0f;
    if (isForce || squaredDifference(c, m_cache->lastColor) >= 1e-10f) {
        m_cache->lastColor = c;
        forTargets(true, [&](engine::Graphic& g) { modifyRGB(g, c); });
    }
    if (isForce) {
        m_cache->lastMaterial = graphic->material();
        // A separate owning copy, because a nested call during the writes may replace
        // lastMaterial.
        const auto material = m_cache->lastMaterial;
        forTargets(false, [&](engine::Graphic& g) { modifyMaterial(g, material); });
        return;
    }
    if (m_cache->lastMaterial != graphic->material()) {
        m_cache->lastMaterial = graphic->material();
        const auto material = m_cache->lastMaterial;
        forTargets(false, [&](engine::Graphic& g) { modifyMaterial(g, material); });
    }
}

void BatchGraphicSynchronizer::modifyRGB(engine::Graphic& target, engine::Color color) {
    const engine::Color current = target.color();
    const engine::Color next(color.r, color.g, color.b, current.a);
    if (squaredDifference(next, current) >= 1e-10f)
        target.setColor(next);
}

void BatchGraphicSynchronizer::modifyMaterial(engine::Graphic& target, const std::shared_ptr<engine::Material>& material) {
    if (target.material() == material)
        return;
    // If the target already reports the wanted material once its own is cleared, it is left
    // cleared instead of being given an explicit one.
    target.setMaterial(nullptr);
    if (target.material() != material)
        target.setMaterial(material);
}

void BatchGraphicSynchronizer::copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const {
    Behaviour::copyTo(clone, remap);
    // Callback ids and the cache stay behind: they belong to this component's registrations, and
    // the clone makes its own.
    auto& c = static_cast<BatchGraphicSynchronizer&>(clone);
    c.m_targets.clear();
    for (const BatchTargets& t : m_targets)
        c.m_targets.push_back({remap.mapAs(t.graphic.get()), t.isModifyRGB, t.isModifyMaterial});
}

// Dirty seeker.

void DirtySeekerForGraphic::awake() {
    engine::Graphic* graphic = node().getComponent<engine::Graphic>();
    if (graphic == nullptr)
        return;
    m_graphic.reset(graphic);
    m_materialCallback =
        graphic->registerDirtyCallback(engine::Graphic::DirtyKind::Material, [this] { onMaterialDirty(); });
    m_verticesCallback =
        graphic->registerDirtyCallback(engine::Graphic::DirtyKind::Vertices, [this] { onVerticesDirty(); });
}

void DirtySeekerForGraphic::onDestroy() { unregister(m_graphic, m_verticesCallback, m_materialCallback); }

void DirtySeekerForGraphic::onVerticesDirty() {
    engine::Graphic* graphic = m_graphic.get();
    if (graphic == nullptr)
        return;
    const engine::Color c = graphic->color();
    // m_lastColor starts as transparent black, so a graphic first seen with that colour raises
    // nothing until setAllDirty empties the value.
    if (m_lastColor && squaredDifference(c, *m_lastColor) < 1e-10f)
        return;
    m_lastColor = c;
    m_onColorChanged.invoke(c);
}

void DirtySeekerForGraphic::onMaterialDirty() {
    engine::Graphic* graphic = m_graphic.get();
    if (graphic == nullptr)
        return;
    std::shared_ptr<engine::Material> m = graphic->material();
    // An empty optional means nothing was reported yet; one holding null means a null material
    // was.
    if (m_lastMaterial && *m_lastMaterial == m)
        return;
    m_lastMaterial = m;
    m_onMaterialChanged.invoke(std::move(m));
}

// Emptying both values first makes the handlers raise their events even when nothing changed.
// Without a bound graphic nothing is raised.
void DirtySeekerForGraphic::setAllDirty() {
    m_lastColor.reset();
    m_lastMaterial.reset();
    onVerticesDirty();
    onMaterialDirty();
}
