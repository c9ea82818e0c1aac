#pragma once

// Renderers, as data: the engine draws nothing, it keeps what a renderer would draw with.
//   engine::Renderer        base: enabled flag, shared materials, property blocks, sorting
//   engine::MeshFilter      the mesh of a mesh renderer
//   engine::MeshRenderer    draws its node's mesh filter's mesh
//   engine::SpriteRenderer  draws a sprite
//   engine::SortingGroup    sorts a subtree of renderers as one
//   engine::TrailRenderer   a trail behind a moving node (settings and positions)
//
// A renderer is a Behaviour so that it follows its node's activity; enabled renderers on active
// nodes are the ones cameras render (camera.h). A material list may hold empty (null) places.
// Enumeration settings store any 32-bit number unchanged.

#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/math.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Mesh;
class Sprite;

enum class MotionVectorGenerationMode { Camera = 0, Object = 1, ForceNoMotion = 2 };

class Renderer : public Behaviour {
    ENGINE_OBJECT(Renderer)
public:
    // Materials.
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return m_materials; }
    void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { m_materials = std::move(materials); }
    // The first material; null when none.
    std::shared_ptr<Material> sharedMaterial() const { return m_materials.empty() ? nullptr : m_materials.front(); }
    void setSharedMaterial(std::shared_ptr<Material> material);

    // Property blocks: one for the whole renderer and one per material index. A null block clears.
    void setPropertyBlock(const MaterialPropertyBlock* block);
    void setPropertyBlock(const MaterialPropertyBlock* block, int materialIndex);
    // Copies the block into out (cleared when none is set); false when none is set.
    bool getPropertyBlock(MaterialPropertyBlock& out) const;
    bool getPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;
    bool hasPropertyBlock() const;

    // Sorting.
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void setSortingLayerName(std::string name) { m_sortingLayerName = std::move(name); }
    int sortingOrder() const { return m_sortingOrder; }
    void setSortingOrder(int order) { m_sortingOrder = order; }

    // Rendering settings.
    int rendererPriority() const { return m_rendererPriority; }
    void setRendererPriority(int priority) { m_rendererPriority = priority; }
    MotionVectorGenerationMode motionVectorGenerationMode() const { return m_motionVectors; }
    void setMotionVectorGenerationMode(MotionVectorGenerationMode mode) { m_motionVectors = mode; }
    bool allowOcclusionWhenDynamic() const { return m_allowOcclusionWhenDynamic; }
    void setAllowOcclusionWhenDynamic(bool allow) { m_allowOcclusionWhenDynamic = allow; }

    // Every enabled renderer on an active node, in the order they were enabled.
    static const std::vector<Renderer*>& activeRenderers();

    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    Renderer() = default;

private:
    std::vector<std::shared_ptr<Material>> m_materials;
    std::optional<MaterialPropertyBlock> m_block;
    std::vector<std::optional<MaterialPropertyBlock>> m_indexBlocks;
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    int m_rendererPriority = 0;
    MotionVectorGenerationMode m_motionVectors = MotionVectorGenerationMode::Object;
    bool m_allowOcclusionWhenDynamic = true;
};

class MeshFilter final : public Component {
    ENGINE_OBJECT(MeshFilter)
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return m_mesh; }
    void setSharedMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    std::shared_ptr<Mesh> m_mesh;
};

class MeshRenderer final : public Renderer {
    ENGINE_OBJECT(MeshRenderer)
};

enum class SpriteDrawMode { Simple = 0, Sliced = 1, Tiled = 2 };
enum class SpriteTileMode { Continuous = 0, Adaptive = 1 };
enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };
enum class SpriteSortPoint { Center = 0, Pivot = 1 };

class SpriteRenderer final : public Renderer {
    ENGINE_OBJECT(SpriteRenderer)
public:
    const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    void setSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
    Color color() const { return m_color; }
    void setColor(Color color) { m_color = color; }
    bool flipX() const { return m_flipX; }
    void setFlipX(bool flip) { m_flipX = flip; }
    bool flipY() const { return m_flipY; }
    void setFlipY(bool flip) { m_flipY = flip; }
    SpriteDrawMode drawMode() const { return m_drawMode; }
    void setDrawMode(SpriteDrawMode mode) { m_drawMode = mode; }
    Vector2 size() const { return m_size; }
    void setSize(Vector2 size) { m_size = size; }
    // How the tiled draw mode fills the size; adaptive tiles stretch until the threshold (a
    // fraction of a tile, kept as given).
    SpriteTileMode tileMode() const { return m_tileMode; }
    void setTileMode(SpriteTileMode mode) { m_tileMode = mode; }
    float adaptiveModeThreshold() const { return m_adaptiveModeThreshold; }
    void setAdaptiveModeThreshold(float threshold) { m_adaptiveModeThreshold = threshold; }
    SpriteMaskInteraction maskInteraction() const { return m_maskInteraction; }
    void setMaskInteraction(SpriteMaskInteraction interaction) { m_maskInteraction = interaction; }
    SpriteSortPoint spriteSortPoint() const { return m_spriteSortPoint; }
    void setSpriteSortPoint(SpriteSortPoint point) { m_spriteSortPoint = point; }
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    std::shared_ptr<Sprite> m_sprite;
    Color m_color = Color::white();
    bool m_flipX = false;
    bool m_flipY = false;
    SpriteDrawMode m_drawMode = SpriteDrawMode::Simple;
    Vector2 m_size{1, 1};
    SpriteTileMode m_tileMode = SpriteTileMode::Continuous;
    float m_adaptiveModeThreshold = 0.5f;
    SpriteMaskInteraction m_maskInteraction = SpriteMaskInteraction::None;
    SpriteSortPoint m_spriteSortPoint = SpriteSortPoint::Center;
};

class SortingGroup final : public Behaviour {
    ENGINE_OBJECT(SortingGroup)
public:
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void setSortingLayerName(std::string name) { m_sortingLayerName = std::move(name); }
    int sortingOrder() const { return m_sortingOrder; }
    void setSortingOrder(int order) { m_sortingOrder = order; }
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
};

class TrailRenderer final : public Renderer {
    ENGINE_OBJECT(TrailRenderer)
public:
    float time() const { return m_time; } // seconds a point lives
    void setTime(float seconds) { m_time = seconds; }
    float minVertexDistance() const { return m_minVertexDistance; }
    void setMinVertexDistance(float distance) { m_minVertexDistance = distance; }
    float startWidth() const { return m_startWidth; }
    void setStartWidth(float width) { m_startWidth = width; }
    float endWidth() const { return m_endWidth; }
    void setEndWidth(float width) { m_endWidth = width; }
    float widthMultiplier() const { return m_widthMultiplier; }
    void setWidthMultiplier(float value) { m_widthMultiplier = value; }
    Color startColor() const { return m_startColor; }
    void setStartColor(Color color) { m_startColor = color; }
    Color endColor() const { return m_endColor; }
    void setEndColor(Color color) { m_endColor = color; }
    bool emitting() const { return m_emitting; }
    void setEmitting(bool value) { m_emitting = value; }
    bool autodestruct() const { return m_autodestruct; }
    void setAutodestruct(bool value) { m_autodestruct = value; }
    // The trail's points, oldest first; the engine does not simulate them.
    const std::vector<Vector3>& positions() const { return m_positions; }
    int positionCount() const { return static_cast<int>(m_positions.size()); }
    void addPosition(Vector3 position) { m_positions.push_back(position); }
    void setPositions(std::vector<Vector3> positions) { m_positions = std::move(positions); }
    void clear() { m_positions.clear(); }
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    float m_time = 5.0f;
    float m_minVertexDistance = 0.1f;
    float m_startWidth = 1.0f;
    float m_endWidth = 1.0f;
    float m_widthMultiplier = 1.0f;
    Color m_startColor = Color::white();
    Color m_endColor = Color::white();
    bool m_emitting = true;
    bool m_autodestruct = false;
    std::vector<Vector3> m_positions;
};

} // namespace engine
