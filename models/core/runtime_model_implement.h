#pragma once

// RuntimeModelImplement: the per-host runtime object of a model asset. A host (the scene host
// ModelRenderer, the UI host ModelGraphic) asks its asset for one, drives it every frame and reads
// what it draws through facets: a mesh with materials for a scene host (IMeshImplement), a texture
// with a UI vertex stream for a UI host (ICanvasImplement, IGraphicImplement).
//
// The implement reads the host's display parameters (flips, animation scale, renderer scale,
// expected colour) through the host's ModelParameterSource, and once per updateModel compares them
// with the values it saw last (LastParameter), calling at most one hook per kind, in this order:
//   onSourceFlipChanged      flipX or flipY differs (both in one frame: one call)
//   onVertexStatusChanged    rendererScale differs exactly, or the colour moved by a squared
//                            distance (r, g, b, a) of 1e-10 or more
//   onAnimationConfigChanged animationScale differs exactly
//
// Ownership: the host owns its implement (std::shared_ptr) and disposes of it when it lets it go;
// anyone else who keeps one holds a std::weak_ptr, so an implement the host has let go of is never
// used after it is freed. The implement shares the host's parameter source, which outlives the host
// (a source whose host is gone reads its defaults). Main thread only.

#include "platform/engine/color.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/vertex_helper.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
class MaterialPropertyBlock;
class Mesh;
class Node;
class Sprite;
class Texture;
class Transform;
class Type;
} // namespace engine

class ModelDataAsset;

class RuntimeModelImplement {
public:
    // Display parameters a host hands its implement.
    class ModelParameterSource {
    public:
        virtual ~ModelParameterSource() = default;

        virtual void setFlipX(bool value) = 0;
        virtual bool flipX() const = 0;
        virtual void setFlipY(bool value) = 0;
        virtual bool flipY() const = 0;
        virtual void setAnimationScale(float value) { (void)value; }
        virtual float animationScale() const { return 1.0f; }
        // World units per model pixel.
        virtual void setRendererScale(float value) { (void)value; }
        virtual float rendererScale() const { return 0.01f; }
        virtual void setExpectColor(engine::Color value) { (void)value; }
        virtual engine::Color expectColor() const { return engine::Color::white(); }

        // 1 / rendererScale; setting calls setRendererScale(1 / value).
        float pixelsPerUnit() const { return 1.0f / rendererScale(); }
        void setPixelsPerUnit(float value) { setRendererScale(1.0f / value); }
    };

    // The parameter values seen at the last change check.
    struct LastParameter {
        bool flipX = false;
        bool flipY = false;
        float animationScale = 1.0f;
        float rendererScale = 0.01f;
        engine::Color expectColor = engine::Color::white();
    };

    // Facets.
    class IRendererImplement {
    public:
        virtual ~IRendererImplement() = default;
    };
    // Pointers stay valid until the implement's next update or disposal. Null: none.
    class IMeshImplement : public virtual IRendererImplement {
    public:
        virtual std::shared_ptr<engine::Mesh> updatedMesh() = 0;
        // One material per sub-mesh.
        virtual const std::vector<std::shared_ptr<engine::Material>>* updatedMaterials() = 0;
        // One block per material index; a null entry is no block for that index.
        virtual const std::vector<std::shared_ptr<engine::MaterialPropertyBlock>>* materialBlocks() = 0;
    };
    class IPositiveImplement : public virtual IRendererImplement {
    public:
        // Draws directly while a camera renders.
        virtual void drawOnRenderer(engine::Transform& transform) = 0;
    };
    class ICanvasImplement {
    public:
        virtual ~ICanvasImplement() = default;
        // The texture a UI host shows; null for none.
        virtual std::shared_ptr<engine::Texture> texture() = 0;
    };
    class IGraphicImplement : public virtual ICanvasImplement {
    public:
        // UI vertices, three per triangle, in the UI host's local units.
        virtual const std::vector<engine::UIVertex>& vertexStream() = 0;
    };

    // Bind points. A seeker reads a point's pose from a scene node each update; a putter pushes
    // the pose of one of the model's points to a scene node.
    struct PointSeeker {
        std::string keyname;
        std::function<void(engine::Vector3& position, engine::Quaternion& rotation, engine::Vector3& scale)> function;
    };
    struct PointPutter {
        std::string keyname;
        std::function<void(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 scale)> function;
    };

    // Host settings that node templates set.
    struct keyNodePair {
        std::string key;
        engine::WeakRef<engine::Transform> node;
    };
    struct keyScaledNodePair {
        std::string key;
        engine::Vector3 scale{1.0f, 1.0f, 1.0f};
        engine::WeakRef<engine::Transform> node;
    };
    struct keyTramsformNodePair {
        std::string key;
        bool ingoreRotation = false;
        engine::WeakRef<engine::Transform> node;
    };
    struct keySpritePair {
        std::string key;
        std::shared_ptr<engine::Sprite> sprite;
        std::shared_ptr<engine::Material> material;
    };

    // Copies the source's current values into the last-seen parameters. source must not be null.
    explicit RuntimeModelImplement(std::shared_ptr<ModelParameterSource> source);
    RuntimeModelImplement(const RuntimeModelImplement&) = delete;
    RuntimeModelImplement& operator=(const RuntimeModelImplement&) = delete;
    virtual ~RuntimeModelImplement() = default;

    // What the implement offers.
    virtual ModelDataAsset* sourceAsset() const = 0;
    virtual IMeshImplement* meshImplement() { return nullptr; }
    virtual IPositiveImplement* positiveImplement() { return nullptr; }
    virtual ICanvasImplement* canvasImplement() { return nullptr; }
    // Component types the host's node must carry; empty for none.
    virtual std::vector<const engine::Type*> desiredComponentTypes() const { return {}; }
    // The model-space origin from which bound nodes are measured.
    virtual engine::Vector3 getDatumPointOfBind() const { return {}; }
    virtual bool rebindImportPoints(std::vector<PointSeeker> pointSeekers) {
        (void)pointSeekers;
        return false;
    }
    virtual bool rebindExportPoints(std::vector<PointPutter> pointPutters) {
        (void)pointPutters;
        return false;
    }
    // Puts a sprite (with a material, or none) on the model part named by keyname.
    virtual bool changeSpriteEquipment(const std::string& keyname, std::shared_ptr<engine::Sprite> sprite,
                                       std::shared_ptr<engine::Material> material) {
        (void)keyname, (void)sprite, (void)material;
        return false;
    }
    // Releases caches, meshes and render textures. The host calls it once, when it lets go.
    virtual void dispose() = 0;

    // Driving, by the host.
    // The change check, then onUpdateModel(dt). transform is not used.
    void updateModel(float dt, engine::Transform* transform);
    void lateUpdateModel() { onLateUpdateModel(); }
    void renderingUpdateModel() { onRenderingUpdateModel(); }
    void rebuildUpdateModel() { onRebuildUpdateModel(); }
    // Adds each desired component type the node lacks.
    void installRequirements(engine::Node& node);

    // canvasImplement seen as a graphic facet, or null.
    IGraphicImplement* graphicImplement();
    ModelParameterSource& parameterSource() const { return *m_parameterSource; }
    const LastParameter& lastParameter() const { return m_lastParameter; }

protected:
    virtual void onUpdateModel(float dt) { (void)dt; }
    virtual void onLateUpdateModel() {}
    virtual void onRenderingUpdateModel() {}
    virtual void onRebuildUpdateModel() {}
    virtual void onSourceFlipChanged() = 0;
    virtual void onVertexStatusChanged() = 0;
    virtual void onAnimationConfigChanged() = 0;

private:
    std::shared_ptr<ModelParameterSource> m_parameterSource;
    LastParameter m_lastParameter;
};
