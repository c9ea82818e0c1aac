#pragma once

// MeshEraserForGraphic: a UI mesh effect that skips a number of leading triangles of its graphic
// and then lets through whole blocks of triangles, dropping the rest; raising the block count step
// by step reveals the graphic piece by piece, in triangle order.
//
// The block count is a float whose whole part counts: NaN and anything below 1 show nothing, +inf
// (or any count past the triangles) everything after the skipped ones. A block step below 1 counts
// as 1, a negative skip count as 0. The limit is computed in 64 bits.

#include "platform/engine/graphic.h"
#include "platform/engine/reflection.h"

#include <cstdint>

class MeshEraserForGraphic : public engine::Behaviour, public engine::IMeshModifier {
    ENGINE_OBJECT(MeshEraserForGraphic)
public:
    static void registerMembers(engine::MemberTable<MeshEraserForGraphic>& table);

    // Settings; a change marks the graphic's vertices dirty.
    float displayMaxBlocks() const { return m_displayMaxBlocks; }
    void setDisplayMaxBlocks(float value);
    int32_t displayBlockStep() const { return m_displayBlockStep; }
    void setDisplayBlockStep(int32_t value);
    int32_t skippedHeadCount() const { return m_skippedHeadCount; }
    void setSkippedHeadCount(int32_t value);

    // Marks the vertices of the node's graphic dirty, when there is one.
    void setDirty();

    void modifyMesh(engine::VertexHelper& vh) override;

    void awake() override { setDirty(); }
    void onEnable() override { setDirty(); }
    void onDisable() override { setDirty(); }
    void onDestroy() override { setDirty(); }
    void onDidApplyAnimationProperties() override { setDirty(); }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    float m_displayMaxBlocks = 0.0f;
    int32_t m_displayBlockStep = 1;
    int32_t m_skippedHeadCount = 0;
};
