/*
 * Feeds the values of a rule set into what a node draws, along two paths that share one update
 * routine. The renderer path runs from update(): for a slot with matching rules it borrows a
 * property block, lets the rules write into it, sets it on the renderer and returns it to the
 * pool. The graphic path runs inside getModifiedMaterial() and serves as both target and block, so
 * the first write prepares its private material. Both create their runtime cache, which holds the
 * dirty flags, on first use.
 */
#include "components/material_modifiers.h"

#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "util/unity_extend_utility_nodes.h"

ENGINE_DEFINE_TYPE(MaterialModiferForRenderer,
                   {.fullName = "MaterialModiferForRenderer", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(MaterialModiferForGraphic,
                   {.fullName = "MaterialModiferForGraphic", .base = &engine::Behaviour::staticType,
                    .interfaces = {&engine::IMaterialModifier::staticType}})

namespace {

// Shared by every renderer modifier (main thread only).
std::vector<std::unique_ptr<MaterialModiferForRenderer::MaterialBlock>>& blockPool() {
    static std::vector<std::unique_ptr<MaterialModiferForRenderer::MaterialBlock>> pool;
    return pool;
}

} // namespace

// Renderer modifier.

size_t MaterialModiferForRenderer::pooledBlockCount() { return blockPool().size(); }

MaterialModiferForRenderer::RuntimeCache& MaterialModiferForRenderer::cache() {
    if (!m_runtimeCache)
        m_runtimeCache = std::make_unique<RuntimeCache>(*this);
    return *m_runtimeCache;
}

void MaterialModiferForRenderer::update() { cache().m_runtimeCache.doUpdate(m_alwaysValueDirty, cache()); }

// The runtime cache is not copied. One first created for the clone starts with both dirty flags
// set, so it rebuilds the rule map from the copied rules.
void MaterialModiferForRenderer::copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const {
    Behaviour::copyTo(clone, remap);
    auto& c = static_cast<MaterialModiferForRenderer&>(clone);
    c.m_modifyRule = m_modifyRule;
    c.m_alwaysValueDirty = m_alwaysValueDirty;
}

std::span<const std::shared_ptr<engine::Material>> MaterialModiferForRenderer::RuntimeCache::getMaterials() {
    const auto* renderer = m_owner->node().getComponent<engine::Renderer>();
    if (renderer == nullptr)
        return {};
    return renderer->sharedMaterials();
}

MaterialModifyRule::IMaterialBlock& MaterialModiferForRenderer::RuntimeCache::loadBlock(int32_t materialIndex) {
    auto& pool = blockPool();
    if (pool.empty()) {
        m_loaned = std::make_unique<MaterialBlock>();
    } else {
        // A pooled block still holds its last borrower's values, hence the clear below. With an
        // empty pool and three slots that all have rules, slot 0 allocates a block and slots 1 and
        // 2 reuse it.
        m_loaned = std::move(pool.front());
        pool.erase(pool.begin());
        m_loaned->propertyBlock.clear();
    }
    if (const auto* renderer = m_owner->node().getComponent<engine::Renderer>())
        renderer->getPropertyBlock(m_loaned->propertyBlock, materialIndex);
    return *m_loaned;
}

bool MaterialModiferForRenderer::RuntimeCache::saveBlock(int32_t materialIndex, MaterialModifyRule::IMaterialBlock& block) {
    auto& own = static_cast<MaterialBlock&>(block);
    if (auto* renderer = m_owner->node().getComponent<engine::Renderer>())
        renderer->setPropertyBlock(&own.propertyBlock, materialIndex);
    // The block returns to the pool only after the renderer has received it. Callers must not use
    // it after this, since the next loan clears it.
    if (m_loaned.get() == &own)
        blockPool().push_back(std::move(m_loaned));
    return true;
}

// Graphic modifier.

MaterialModiferForGraphic::RuntimeCache::~RuntimeCache() { UnityExtendUtility::NullableAutoDestroy(m_cachedMaterial.get()); }

// Reached from every setter, but the base properties are copied only on the first write of a
// modify() call, while m_targetMaterial is null. Repeating that copy on a later write would wipe
// out what earlier rules wrote.
engine::Material& MaterialModiferForGraphic::RuntimeCache::ensureTarget() {
    const std::shared_ptr<engine::Material>& base = m_temporaryMaterial[0];
    const std::shared_ptr<engine::Shader> baseShader = base ? base->shader() : nullptr;
    if (m_cachedMaterial == nullptr || m_cachedMaterial->shader() != baseShader) {
        UnityExtendUtility::NullableAutoDestroy(m_cachedMaterial.get());
        m_cachedMaterial = base ? engine::Material::copyOf(*base) : engine::Material::create(nullptr);
    }
    if (m_targetMaterial == nullptr) {
        m_targetMaterial = m_cachedMaterial;
        if (base)
            m_targetMaterial->copyPropertiesFromMaterial(*base);
    }
    return *m_targetMaterial;
}

std::shared_ptr<engine::Material> MaterialModiferForGraphic::RuntimeCache::modify(
    const std::shared_ptr<engine::Material>& baseMaterial) {
    m_temporaryMaterial[0] = baseMaterial;
    m_targetMaterial = nullptr;
    // Clears the per-call state on every exit, including a throw from doUpdate(). The return value
    // is built before this destructor runs, so the result survives.
    struct Clear {
        RuntimeCache& c;
        ~Clear() {
            c.m_temporaryMaterial[0] = nullptr;
            c.m_targetMaterial = nullptr;
        }
    } clear{*this};
    // Passing true keeps unchanged values from ending the update early, which would leave no
    // target and return the bare base material. The target offers one material, so only rules for
    // slot 0 and every-slot rules can apply.
    m_runtimeCache.doUpdate(true, *this);
    return m_targetMaterial ? m_targetMaterial : baseMaterial;
}

MaterialModiferForGraphic::RuntimeCache& MaterialModiferForGraphic::cache() {
    if (!m_runtimeCache)
        m_runtimeCache = std::make_unique<RuntimeCache>(*this);
    return *m_runtimeCache;
}

std::shared_ptr<engine::Material> MaterialModiferForGraphic::cachedMaterial() const {
    return m_runtimeCache ? m_runtimeCache->cachedMaterial() : nullptr;
}

std::shared_ptr<engine::Material> MaterialModiferForGraphic::getModifiedMaterial(
    const std::shared_ptr<engine::Material>& baseMaterial) {
    if (!isActiveAndEnabled())
        return baseMaterial;
    return cache().modify(baseMaterial);
}

void MaterialModiferForGraphic::onDirtySet() {
    if (isActiveAndEnabled())
        startRoutine(markGraphicDirty(*this));
}

// doUpdate() never calls onDirtySet(), so the redraw requested here does not schedule another one.
engine::Routine MaterialModiferForGraphic::markGraphicDirty(MaterialModiferForGraphic& self) {
    co_await engine::NextFrame{};
    if (auto* graphic = self.node().getComponent<engine::Graphic>())
        graphic->setMaterialDirty();
}

// Animations write the value fields directly, past the setters that mark changes, so the mark is
// made here.
void MaterialModiferForGraphic::onDidApplyAnimationProperties() {
    operateRule().markValueDirty();
}

void MaterialModiferForGraphic::copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const {
    Behaviour::copyTo(clone, remap);
    static_cast<MaterialModiferForGraphic&>(clone).m_modifyRule = m_modifyRule;
}
