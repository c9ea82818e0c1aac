/*
 * Builds a graphic's multi-part mesh and its material slots by asking an adapter for each part in
 * index order. Geometry goes through a process-wide vertex helper and mesh builder into one shared
 * mesh, which is then copied to the graphic's own renderer, so one geometry update has to end
 * before the next begins. Material updates use none of that shared state. MultipleGraphic joins in
 * by overriding the two engine update hooks and passing its adapter on.
 */
#include "components/core/multiple_graphic.h"

#include "platform/engine/mesh.h"
#include "platform/engine/node.h"
#include "util/unity_extend_utility_material.h"

#include <algorithm>
#include <stdexcept>

ENGINE_DEFINE_TYPE(MultipleGraphic, {.fullName = "MultipleGraphic", .base = &engine::Graphic::staticType,
                                     .flags = engine::TypeFlags::Abstract})

namespace MultipleGraphicHandler {

namespace {

struct Shared {
    engine::VertexHelper vertexHelper;
    UIMeshBuilder meshBuilder;
    std::shared_ptr<engine::Mesh> innerMesh;
    bool busy = false;
};

Shared& shared() {
    // As it is never deleted, its destructor cannot run during static destruction at exit, when
    // things it depends on may already be gone.
    static auto* s_shared = new Shared(); // lives for the process
    return *s_shared;
}

// Marks the shared state as taken for the length of one geometry update.
class Busy {
public:
    // When this throws, no Busy object exists and its destructor does not run, so the flag stays
    // set for the outer update that owns it.
    Busy() {
        if (shared().busy)
            throw std::logic_error("MultipleGraphicHandler: a geometry update started inside another one");
        shared().busy = true;
    }
    // Also runs on early returns and exceptions, so an abandoned update does not block later ones.
    ~Busy() { shared().busy = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

// The renderer keeps its own mesh: the shared one is copied in, as the UI layer's set-mesh does.
void copyMesh(const engine::Mesh& from, engine::Mesh& to) {
    to.clear();
    to.setVertices(from.vertices());
    to.setColors32(from.colors32());
    for (int channel = 0; channel < 4; ++channel)
        to.setUVs(channel, from.uvs(channel));
    to.setNormals(from.normals());
    to.setTangents(from.tangents());
    // The count comes before the triangles because setTriangles addresses a sub-mesh by index, and
    // the vertices come before both because the triangle indices refer to them.
    to.setSubMeshCount(from.subMeshCount());
    for (int s = 0; s < from.subMeshCount(); ++s)
        to.setTriangles(from.getTriangles(s), s);
}

std::shared_ptr<engine::Material> process(engine::Graphic& g, std::shared_ptr<engine::Material> material,
                                          PostMaterialFlag flags, const std::shared_ptr<engine::Texture>& texture) {
    if (!hasFlag(flags, PostMaterialFlag::DontCallMaterialModifier)) {
        // Held weakly because a modifier can destroy another component while the loop runs, which
        // would leave a raw pointer dangling. Each modifier receives the previous one's result, so
        // the component order matters.
        std::vector<engine::WeakRef<engine::Component>> modifiers;
        for (engine::Component* c : g.node().getComponents(engine::IMaterialModifier::staticType()))
            modifiers.emplace_back(c);
        for (auto& ref : modifiers) {
            engine::Component* c = ref.get();
            if (c == nullptr)
                continue;
            if (auto* b = dynamic_cast<engine::Behaviour*>(c); b != nullptr && !b->isActiveAndEnabled())
                continue;
            material = dynamic_cast<engine::IMaterialModifier&>(*c).getModifiedMaterial(material);
        }
    }
    // Setting the texture on the material itself would change it for other users of the same
    // material, so it goes on a clone. This follows the modifiers so that the clone carries their
    // result; a null material stays null.
    if (hasFlag(flags, PostMaterialFlag::CloneMaterialAndSetTexture) && material != nullptr) {
        material = UnityExtendUtility::Clone(*material);
        material->setMainTexture(texture);
    }
    return material;
}

} // namespace

engine::VertexHelper& vertexHelper() { return shared().vertexHelper; }
UIMeshBuilder& meshBuilder() { return shared().meshBuilder; }

engine::Mesh& innerMesh() {
    Shared& s = shared();
    // The pointer can still be held after the engine has destroyed the mesh, so a dead mesh is
    // replaced just like a missing one.
    if (!s.innerMesh || !s.innerMesh->isAlive()) {
        s.innerMesh = engine::Mesh::create();
        s.innerMesh->markDynamic();
    }
    return *s.innerMesh;
}

void UpdateGeometry(IHandler& component) {
    Busy busy;
    Shared& s = shared();
    engine::Graphic& g = component.graphic();
    engine::WeakRef<engine::Graphic> alive(&g);
    const engine::Rect r = g.rectTransform().rect();
    if (r.width >= 0 && r.height >= 0)
        component.OnPopulateMesh(s.vertexHelper);
    else
        s.vertexHelper.clear();
    // A false result abandons the update before the renderer's mesh is written.
    if (!g.applyMeshModifiers(s.vertexHelper))
        return;
    s.meshBuilder.Clear();
    s.meshBuilder.AddHelper(s.vertexHelper, 0, true);
    const int32_t count = component.GetSubMeshCount();
    // The helper is reused for each index once its contents have gone to the builder. A count of 3
    // asks for sub-meshes 1 and 2; a count of 1 or less leaves sub-mesh 0 alone.
    for (int32_t i = 1; i < count; ++i) {
        s.vertexHelper.clear();
        const PostVertciesFlag flag = component.OnPopulateSubMesh(i, s.vertexHelper);
        if (flag != PostVertciesFlag::DontCallMeshModifier && !g.applyMeshModifiers(s.vertexHelper))
            return;
        s.meshBuilder.AddHelper(s.vertexHelper, i, true);
    }
    // A callback may have destroyed the graphic, and g would then dangle, so the weak reference is
    // checked before the renderer is reached.
    if (!alive)
        return;
    s.meshBuilder.FillMesh(innerMesh());
    copyMesh(innerMesh(), g.canvasRenderer().ensureMesh());
}

void UpdateMaterial(IHandler& component) {
    engine::Graphic& g = component.graphic();
    if (!g.isActiveAndEnabled())
        return;
    engine::CanvasRenderer& renderer = g.canvasRenderer();
    // A count of 0 or less still gives one slot, matching sub-mesh 0, which is added to the mesh
    // whatever the count.
    const int32_t n = std::max(component.GetSubMeshCount(), 1);
    renderer.setMaterialCount(n);
    std::shared_ptr<engine::Material> m = g.material();
    std::shared_ptr<engine::Texture> t = g.mainTexture();
    // Without this flag, process would run the material modifiers on slot 0 a second time.
    PostMaterialFlag mainFlags = PostMaterialFlag::DontCallMaterialModifier;
    if (component.postCloneMainMaterial())
        mainFlags = mainFlags | PostMaterialFlag::CloneMaterialAndSetTexture;
    renderer.setMaterial(process(g, g.materialForRendering(), mainFlags, t), 0);
    for (int32_t i = 1; i < n; ++i) {
        // The callback changes m and t by reference, while process takes m by value. If index 1
        // sets m to some material, index 2 starts from that material, not from its modified or
        // cloned form.
        const PostMaterialFlag f = component.OnPopulateSubMaterial(i, m, t);
        renderer.setMaterial(process(g, m, f, t), i);
    }
    renderer.setTexture(nullptr);
}

} // namespace MultipleGraphicHandler

// MultipleGraphic.

MultipleGraphic::MultipleGraphic() = default;
// Defined outside the class body because the unique_ptr needs the complete MyHandler to delete it,
// and inside the body that type is only declared.
MultipleGraphic::~MultipleGraphic() = default;

MultipleGraphic::MyHandler& MultipleGraphic::myHandler() {
    // The adapter holds a reference to this graphic and is owned by it, so the graphic outlives
    // the adapter.
    if (!m_myHandler)
        m_myHandler = std::make_unique<MyHandler>(*this);
    return *m_myHandler;
}

void MultipleGraphic::updateGeometry() { MultipleGraphicHandler::UpdateGeometry(myHandler()); }

void MultipleGraphic::updateMaterial() { MultipleGraphicHandler::UpdateMaterial(myHandler()); }
