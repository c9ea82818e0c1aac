#pragma once

// engine::Shadow: the UI layer's shadow effect, a mesh modifier that draws its graphic once more
// under itself, moved by the effect distance and in the effect colour.
//
// Defaults: colour (0, 0, 0, 0.5), distance (1, -1), the graphic's alpha used. While active and
// enabled its mesh step applies one shadow to the whole stream. applyShadow is the step that
// derived effects repeat: the vertices [start, end) of a triangle stream are copied, untouched,
// to its end, and the originals become the shadow (position moved, colour the effect colour, its
// alpha times the vertex's own alpha / 255 when the graphic's alpha is used). Settings are stored
// as given; a change marks the graphic's vertices dirty.

#include "platform/engine/graphic.h"
#include "platform/engine/reflection.h"

#include <vector>

namespace engine {

class Shadow : public Behaviour, public IMeshModifier {
    ENGINE_OBJECT(Shadow)
public:
    Shadow() = default;
    static void registerMembers(MemberTable<Shadow>& table);
    Color effectColor() const { return m_effectColor; }
    void setEffectColor(Color color);
    Vector2 effectDistance() const { return m_effectDistance; }
    void setEffectDistance(Vector2 distance);
    bool useGraphicAlpha() const { return m_useGraphicAlpha; }
    void setUseGraphicAlpha(bool value);

    // The graphic on the node, or null.
    Graphic* graphic() const { return getComponent<Graphic>(); }

    void modifyMesh(VertexHelper& vh) override;
    void onEnable() override { markGraphicDirty(); }
    void onDisable() override { markGraphicDirty(); }
    void onDidApplyAnimationProperties() override { markGraphicDirty(); }
    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    // See the header comment; start <= end <= verts.size() (else std::out_of_range).
    void applyShadow(std::vector<UIVertex>& verts, Color32 color, size_t start, size_t end, float x, float y) const;
    void markGraphicDirty() const;

private:
    Color m_effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 m_effectDistance{1.0f, -1.0f};
    bool m_useGraphicAlpha = true;
};

} // namespace engine
