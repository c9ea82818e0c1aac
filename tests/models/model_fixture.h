/*
 * Supplies a model asset and an implement whose behaviour is set by plain data. A test passes a
 * Journal and Options to FakeModelAsset::make() and gives the asset to the code it tests; each
 * request for a renderer implement then builds a FakeImplement with a copy of the asset's options
 * at that moment. Options changed later therefore affect only the implements made after the
 * change. The journal is held by address and not owned, so it has to outlive the asset and its
 * implements.
 */
#pragma once

// A model asset and implement for the host tests: the asset makes a FakeImplement whose facets,
// mesh and datum point a case sets through its Options, and every implement reports into one
// Journal (made, disposed, bound points, equipped keys, updates).

#include "models/core/model_data_asset.h"
#include "models/core/runtime_model_implement.h"
#include "platform/engine/engine.h"
#include "platform/engine/material.h"
#include "platform/engine/mesh.h"
#include "platform/engine/shader.h"

#include <memory>
#include <string>
#include <vector>

namespace modeltest {

// The points an implement was last bound to.
struct BoundPoints {
    // Each binding replaces the whole list, so points of an earlier binding are gone and an empty
    // binding leaves it empty.
    std::vector<RuntimeModelImplement::PointSeeker> seekers;
    std::vector<RuntimeModelImplement::PointPutter> putters;
};

// An implement that keeps the points it is bound to, and accepts every binding.
class BindingImplement : public RuntimeModelImplement {
public:
    // Keeps a reference to the caller's object. A journal that derives from BoundPoints can be
    // passed directly, which is how the derived fakes use it.
    BindingImplement(std::shared_ptr<ModelParameterSource> source, BoundPoints& bound)
        : RuntimeModelImplement(std::move(source)), m_bound(bound) {}
    bool rebindImportPoints(std::vector<PointSeeker> seekers) override {
        m_bound.seekers = std::move(seekers);
        return true;
    }
    bool rebindExportPoints(std::vector<PointPutter> putters) override {
        m_bound.putters = std::move(putters);
        return true;
    }

private:
    BoundPoints& m_bound;
};

// Shared by all implements of an asset, so the counts are sums: made minus disposed is the number
// still in use, provided each was disposed once.
struct Journal : BoundPoints {
    int made = 0;
    int disposed = 0;
    std::vector<std::string> calls;
};

// The defaults describe a plain mesh model with one material and no property blocks.
struct Options {
    bool makesImplement = true;
    bool meshFacet = true;
    bool positiveFacet = false;
    bool yieldsMesh = true;
    // Zero is a case of its own: the list exists but is empty.
    int materialCount = 1;           // -1: no material list at all
    int blockCount = -1;             // -1: no block list
    std::vector<std::string> knownKeys; // keys changeSpriteEquipment accepts
    engine::Vector3 datum;
};

class FakeImplement final : public BindingImplement,
                            public RuntimeModelImplement::IMeshImplement,
                            public RuntimeModelImplement::IPositiveImplement {
public:
    FakeImplement(ModelDataAsset* asset, std::shared_ptr<ModelParameterSource> source, const Options& options,
                  Journal& journal)
        : BindingImplement(std::move(source), journal), m_asset(asset), m_options(options),
          m_journal(journal) {
        // Counted in the constructor, so an implement that its host turns down straight away is
        // included.
        ++journal.made;
        if (options.yieldsMesh) {
            m_mesh = engine::Mesh::create();
            m_mesh->setVertices({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
            // There is at least one submesh, even for a material count of 0 or -1; a count of 3
            // gives three.
            m_mesh->setSubMeshCount(std::max(1, options.materialCount));
        }
        // With a count of -1 the loop does not run, and the getter then answers null instead of
        // the empty list.
        for (int i = 0; i < options.materialCount; ++i)
            m_materials.push_back(engine::Material::create(engine::Shader::find("Sprites/Default")));
        for (int i = 0; i < options.blockCount; ++i) {
            auto block = std::make_shared<engine::MaterialPropertyBlock>();
            block->setFloat("_Index", static_cast<float>(i));
            // The second entry is null on purpose, to cover a gap in the list: a count of 3 gives
            // a block with index 0, null, and a block with index 2.
            m_blocks.push_back(i == 1 ? nullptr : block);
        }
    }

    ModelDataAsset* sourceAsset() const override { return m_asset; }
    // The class inherits both facets in any case; returning null is how a test makes one look
    // absent.
    IMeshImplement* meshImplement() override { return m_options.meshFacet ? this : nullptr; }
    IPositiveImplement* positiveImplement() override { return m_options.positiveFacet ? this : nullptr; }
    void drawOnRenderer(engine::Transform&) override { m_journal.calls.push_back("draw"); }
    engine::Vector3 getDatumPointOfBind() const override { return m_options.datum; }
    bool changeSpriteEquipment(const std::string& key, std::shared_ptr<engine::Sprite>,
                               std::shared_ptr<engine::Material>) override {
        // Recorded before the key is looked up, so refused keys appear in the journal too.
        m_journal.calls.push_back("equip " + key);
        return std::find(m_options.knownKeys.begin(), m_options.knownKeys.end(), key) != m_options.knownKeys.end();
    }
    void dispose() override {
        // Counts each call without a guard, so a host that disposes twice is visible in the
        // journal.
        ++m_journal.disposed;
        engine::Object::destroy(m_mesh.get());
        for (auto& m : m_materials)
            engine::Object::destroy(m.get());
    }

    // The same mesh each time, or null if the options say that none is yielded.
    std::shared_ptr<engine::Mesh> updatedMesh() override { return m_mesh; }
    const std::vector<std::shared_ptr<engine::Material>>* updatedMaterials() override {
        return m_options.materialCount < 0 ? nullptr : &m_materials;
    }
    const std::vector<std::shared_ptr<engine::MaterialPropertyBlock>>* materialBlocks() override {
        return m_options.blockCount < 0 ? nullptr : &m_blocks;
    }

protected:
    void onUpdateModel(float dt) override { m_journal.calls.push_back("update " + std::to_string(dt)); }
    void onLateUpdateModel() override { m_journal.calls.push_back("late"); }
    void onRenderingUpdateModel() override { m_journal.calls.push_back("rendering"); }
    void onSourceFlipChanged() override { m_journal.calls.push_back("flip"); }
    // The vertex and animation hooks leave no entry, so tests that compare the whole call list
    // need not expect them.
    void onVertexStatusChanged() override {}
    void onAnimationConfigChanged() override {}

private:
    // A plain back pointer, which does not keep the asset alive.
    ModelDataAsset* m_asset;
    Options m_options;
    Journal& m_journal;
    std::shared_ptr<engine::Mesh> m_mesh;
    std::vector<std::shared_ptr<engine::Material>> m_materials;
    std::vector<std::shared_ptr<engine::MaterialPropertyBlock>> m_blocks;
};

class FakeModelAsset final : public ModelAssetMeshBased {
    ENGINE_OBJECT(FakeModelAsset)
public:
    FakeModelAsset() = default;
    static std::shared_ptr<FakeModelAsset> make(Journal& journal, Options options = {}) {
        auto asset = std::make_shared<FakeModelAsset>();
        asset->journal = &journal;
        asset->options = std::move(options);
        return asset;
    }

    std::shared_ptr<RuntimeModelImplement>
    createRendererImplement(std::shared_ptr<RuntimeModelImplement::ModelParameterSource> source) override {
        // An asset that was created without make() has no journal and answers null, just like one
        // told to make nothing.
        if (!options.makesImplement || journal == nullptr)
            return nullptr;
        return std::make_shared<FakeImplement>(this, std::move(source), options, *journal);
    }
    std::shared_ptr<engine::RuntimeAnimatorController> getAnimatorController() override { return controller; }

    Journal* journal = nullptr;
    Options options;
    std::shared_ptr<engine::RuntimeAnimatorController> controller;
};

// Advances the engine by one step of a sixtieth of a second.
inline void frame() { engine::Engine::step(1.0f / 60.0f); }

} // namespace modeltest
