#pragma once

// MultipleGraphicHandler: fills a UI graphic whose mesh has several sub-meshes, each drawn with its
// own material, through one shared vertex helper, mesh and mesh builder.
// MultipleGraphic: the abstract graphic that the handler serves.
//
// Geometry (UpdateGeometry): sub-mesh 0 is the graphic's own mesh (empty when its rectangle has a
// negative width or height) and always passes the node's mesh modifiers; sub-meshes 1 .. count - 1
// are asked for whatever the rectangle, each into a cleared helper, and pass the modifiers unless
// their flag says DontCallMeshModifier.
// Materials (UpdateMaterial): max(count, 1) slots; slot 0 is the material for rendering (already
// modified), cloned with the running texture when postCloneMainMaterial; for later slots the
// running material m and texture t start as the graphic's material and main texture (none), each
// OnPopulateSubMaterial may replace them and the change carries over to later indices. Last the
// renderer's texture is set to none.
//
// Re-entrancy: the shared helper, mesh and builder belong to the running update; a geometry update
// started from inside another (a mesh modifier that rebuilds another multiple graphic) throws
// std::logic_error and leaves the running one's state intact. Main thread only.

#include "components/core/ui_mesh_builder.h"
#include "platform/engine/graphic.h"

#include <cstdint>
#include <memory>

namespace MultipleGraphicHandler {

enum class PostVertciesFlag : int32_t { Default = 0, DontCallMeshModifier = 1 };

enum class PostMaterialFlag : int32_t { Default = 0, DontCallMaterialModifier = 1, CloneMaterialAndSetTexture = 2 };
constexpr PostMaterialFlag operator|(PostMaterialFlag a, PostMaterialFlag b) {
    return static_cast<PostMaterialFlag>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr bool hasFlag(PostMaterialFlag set, PostMaterialFlag flag) {
    return (static_cast<int32_t>(set) & static_cast<int32_t>(flag)) != 0;
}

// A graphic the handler serves.
class IHandler {
public:
    virtual ~IHandler() = default;
    virtual engine::Graphic& graphic() const = 0;
    // Fills vh with sub-mesh 0.
    virtual void OnPopulateMesh(engine::VertexHelper& vh) = 0;
    virtual bool postCloneMainMaterial() const = 0;
    virtual int32_t GetSubMeshCount() = 0;
    virtual PostVertciesFlag OnPopulateSubMesh(int32_t index, engine::VertexHelper& vh) = 0;
    virtual PostMaterialFlag OnPopulateSubMaterial(int32_t index, std::shared_ptr<engine::Material>& material,
                                                   std::shared_ptr<engine::Texture>& texture) = 0;
};

void UpdateGeometry(IHandler& component);
void UpdateMaterial(IHandler& component);

// The shared state (made on first use).
engine::VertexHelper& vertexHelper();
UIMeshBuilder& meshBuilder();
// The shared mesh the builder fills; the renderer receives a copy of it.
engine::Mesh& innerMesh();

} // namespace MultipleGraphicHandler

class MultipleGraphic : public engine::Graphic {
    ENGINE_OBJECT(MultipleGraphic)
public:
    class MyHandler;

    // No main texture: each sub-material brings its own.
    std::shared_ptr<engine::Texture> mainTexture() const override { return nullptr; }
    MyHandler& myHandler();

    // What a subclass draws.
    virtual bool postCloneMainMaterial() const { return false; }
    virtual int32_t GetSubMeshCount() = 0;
    virtual MultipleGraphicHandler::PostVertciesFlag OnPopulateSubMesh(int32_t index, engine::VertexHelper& vh) = 0;
    virtual MultipleGraphicHandler::PostMaterialFlag OnPopulateSubMaterial(int32_t index,
                                                                           std::shared_ptr<engine::Material>& material,
                                                                           std::shared_ptr<engine::Texture>& texture) = 0;

protected:
    MultipleGraphic();
    ~MultipleGraphic() override;
    void updateGeometry() override;
    void updateMaterial() override;

private:
    std::unique_ptr<MyHandler> m_myHandler;
};

class MultipleGraphic::MyHandler final : public MultipleGraphicHandler::IHandler {
public:
    explicit MyHandler(MultipleGraphic& owner) : m_owner(owner) {}
    engine::Graphic& graphic() const override { return m_owner; }
    void OnPopulateMesh(engine::VertexHelper& vh) override { m_owner.populateMesh(vh); }
    bool postCloneMainMaterial() const override { return m_owner.postCloneMainMaterial(); }
    int32_t GetSubMeshCount() override { return m_owner.GetSubMeshCount(); }
    MultipleGraphicHandler::PostVertciesFlag OnPopulateSubMesh(int32_t index, engine::VertexHelper& vh) override {
        return m_owner.OnPopulateSubMesh(index, vh);
    }
    MultipleGraphicHandler::PostMaterialFlag OnPopulateSubMaterial(int32_t index,
                                                                   std::shared_ptr<engine::Material>& material,
                                                                   std::shared_ptr<engine::Texture>& texture) override {
        return m_owner.OnPopulateSubMaterial(index, material, texture);
    }

private:
    MultipleGraphic& m_owner;
};
