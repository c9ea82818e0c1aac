#pragma once

// MaterialModiferForRenderer: applies a MaterialModifyRule to the materials of the renderer on its
// node, every frame while active and enabled, through per-slot property blocks (the shared materials
// stay untouched). The blocks come from a pool shared by every instance.
//
// MaterialModiferForGraphic: applies a MaterialModifyRule to its UI graphic's material by handing
// the UI layer a private copy with the rules' values (the base material itself when no rule wrote).
// The copy lives as long as the component and is replaced only when the base shader changes. A
// marked change redraws the graphic's material one frame later.
//
// Both mark everything dirty when enabled, disabled, reset or validated, and pick up animation
// writes. A node without a renderer (or UI graphic) leaves the component doing nothing.

#include "components/material_modify_rule.h"

#include "platform/engine/component.h"
#include "platform/engine/graphic.h"
#include "platform/engine/material.h"
#include "platform/engine/routine.h"

#include <array>
#include <memory>
#include <vector>

class MaterialModiferForRenderer : public engine::Behaviour, public MaterialModifyRule::RuntimeCache::Source {
    ENGINE_OBJECT(MaterialModiferForRenderer)
public:
    class MaterialBlock : public MaterialModifyRule::IMaterialBlock {
    public:
        void setInteger(std::string_view name, int32_t value) override { propertyBlock.setInt(name, value); }
        void setFloat(std::string_view name, float value) override { propertyBlock.setFloat(name, value); }
        void setVector(std::string_view name, engine::Vector4 value) override { propertyBlock.setVector(name, value); }
        void setTexture(std::string_view name, const std::shared_ptr<engine::Texture>& value) override {
            propertyBlock.setTexture(name, value);
        }
        void setMatrix(std::string_view name, const engine::Matrix4x4& value) override {
            propertyBlock.setMatrix(name, value);
        }
        void setColor(std::string_view name, engine::Color value) override { propertyBlock.setColor(name, value); }

        engine::MaterialPropertyBlock propertyBlock;
    };

    class RuntimeCache : public MaterialModifyRule::IMaterialTarget {
    public:
        explicit RuntimeCache(MaterialModiferForRenderer& owner) : m_runtimeCache(owner), m_owner(&owner) {}
        std::span<const std::shared_ptr<engine::Material>> getMaterials() override;
        MaterialModifyRule::IMaterialBlock& loadBlock(int32_t materialIndex) override;
        bool saveBlock(int32_t materialIndex, MaterialModifyRule::IMaterialBlock& block) override;

        MaterialModifyRule::RuntimeCache m_runtimeCache;
        MaterialModiferForRenderer* m_owner;

    private:
        std::unique_ptr<MaterialBlock> m_loaned; // the block between load and save
    };

    MaterialModifyRule& sourceRule() override { return m_modifyRule; }
    void onDirtySet() override {}
    MaterialModifyRule::RuntimeCache& operateRule() { return cache().m_runtimeCache; }

    // Blocks in the class-wide pool now (for tests).
    static size_t pooledBlockCount();

    void update() override;
    void onEnable() override { operateRule().setAllDirty(); }
    void onDisable() override { operateRule().setAllDirty(); }
    void onEditorReset() override { operateRule().setAllDirty(); }
    void onEditorValidate() override { operateRule().setAllDirty(); }
    void onDidApplyAnimationProperties() override { operateRule().markValueDirty(); }
    void copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const override;

    MaterialModifyRule m_modifyRule;
    bool m_alwaysValueDirty = false;

private:
    RuntimeCache& cache();
    std::unique_ptr<RuntimeCache> m_runtimeCache;
};

class MaterialModiferForGraphic : public engine::Behaviour,
                                  public engine::IMaterialModifier,
                                  public MaterialModifyRule::RuntimeCache::Source {
    ENGINE_OBJECT(MaterialModiferForGraphic)
public:
    class RuntimeCache : public MaterialModifyRule::IMaterialTarget, public MaterialModifyRule::IMaterialBlock {
    public:
        explicit RuntimeCache(MaterialModiferForGraphic& owner) : m_runtimeCache(owner), m_owner(&owner) {}
        ~RuntimeCache() override;
        RuntimeCache(const RuntimeCache&) = delete;
        RuntimeCache& operator=(const RuntimeCache&) = delete;

        std::span<const std::shared_ptr<engine::Material>> getMaterials() override { return m_temporaryMaterial; }
        MaterialModifyRule::IMaterialBlock& loadBlock(int32_t) override { return *this; }
        bool saveBlock(int32_t, MaterialModifyRule::IMaterialBlock&) override { return true; }

        void setInteger(std::string_view name, int32_t value) override { ensureTarget().setInt(name, value); }
        void setFloat(std::string_view name, float value) override { ensureTarget().setFloat(name, value); }
        void setVector(std::string_view name, engine::Vector4 value) override { ensureTarget().setVector(name, value); }
        void setTexture(std::string_view name, const std::shared_ptr<engine::Texture>& value) override {
            ensureTarget().setTexture(name, value);
        }
        void setMatrix(std::string_view name, const engine::Matrix4x4& value) override {
            ensureTarget().setMatrix(name, value);
        }
        void setColor(std::string_view name, engine::Color value) override { ensureTarget().setColor(name, value); }

        // The material to draw with for baseMaterial (see the header comment).
        std::shared_ptr<engine::Material> modify(const std::shared_ptr<engine::Material>& baseMaterial);
        const std::shared_ptr<engine::Material>& cachedMaterial() const { return m_cachedMaterial; }

        MaterialModifyRule::RuntimeCache m_runtimeCache;
        MaterialModiferForGraphic* m_owner;
        std::array<std::shared_ptr<engine::Material>, 1> m_temporaryMaterial;
        std::shared_ptr<engine::Material> m_targetMaterial;
        std::shared_ptr<engine::Material> m_cachedMaterial;

    private:
        engine::Material& ensureTarget();
    };

    MaterialModifyRule& sourceRule() override { return m_modifyRule; }
    void onDirtySet() override;
    MaterialModifyRule::RuntimeCache& operateRule() { return cache().m_runtimeCache; }
    // The private copy, or null before the first rule wrote.
    std::shared_ptr<engine::Material> cachedMaterial() const;

    std::shared_ptr<engine::Material> getModifiedMaterial(const std::shared_ptr<engine::Material>& baseMaterial) override;

    void onEnable() override { operateRule().setAllDirty(); }
    void onDisable() override { operateRule().setAllDirty(); }
    void onEditorReset() override { operateRule().setAllDirty(); }
    void onEditorValidate() override { operateRule().setAllDirty(); }
    void onDidApplyAnimationProperties() override;
    void onDestroy() override { m_runtimeCache.reset(); }
    void copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const override;

    MaterialModifyRule m_modifyRule;

private:
    static engine::Routine markGraphicDirty(MaterialModiferForGraphic& self);
    RuntimeCache& cache();
    std::unique_ptr<RuntimeCache> m_runtimeCache;
};
