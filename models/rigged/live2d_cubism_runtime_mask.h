#pragma once

// l2dfixed::Live2dCubismRuntimeMask: the mask state of one masked drawable: the drawable, its
// renderer, its junction and the masked material instance its renderer draws it with (`none`
// until set). The mask control makes one per masked drawable; on creation the drawable's renderer
// takes it (Live2dCubismRuntimeRenderer::attachMask) when it has none yet, and the instance becomes
// the junction's for the drawable. The mask refers to its renderer and junction weakly. The renderer draws with getMaskedMaterial while it holds a mask.

#include "models/rigged/cubism_data_asset.h"

#include <memory>

namespace l2dfixed {

class Live2dCubismCoreDrawable;
class Live2dCubismMaskControl;
class Live2dCubismMaskJunction;
class Live2dCubismRuntimeRenderer;

class Live2dCubismRuntimeMask : public std::enable_shared_from_this<Live2dCubismRuntimeMask> {
public:
    explicit Live2dCubismRuntimeMask(std::shared_ptr<Live2dCubismCoreDrawable> drawable)
        : m_drawable(std::move(drawable)) {}
    virtual ~Live2dCubismRuntimeMask() = default;

    // Construction, then initialStatus.
    static std::shared_ptr<Live2dCubismRuntimeMask> create(Live2dCubismMaskControl* owner,
                                                           std::shared_ptr<Live2dCubismCoreDrawable> drawable,
                                                           std::shared_ptr<Live2dCubismRuntimeRenderer> renderer,
                                                           std::shared_ptr<Live2dCubismMaskJunction> belongJunction);
    // The renderer takes this mask when it has none and is the drawable's; then the instance is
    // the junction's for the drawable.
    void initialStatus();

    const std::shared_ptr<Live2dCubismCoreDrawable>& drawable() const { return m_drawable; }
    std::shared_ptr<Live2dCubismRuntimeRenderer> renderer() const { return m_renderer.lock(); }
    std::shared_ptr<Live2dCubismMaskJunction> junction() const { return m_junction.lock(); }
    // True for its own drawable.
    bool checkDrawable(const Live2dCubismCoreDrawable* drawable) const {
        return drawable != nullptr && drawable == m_drawable.get();
    }
    const CubismDataAsset::MaterialInstance& getMaskedMaterial() const { return m_maskedInstance; }

protected:
    std::shared_ptr<Live2dCubismCoreDrawable> m_drawable;
    // Weak: the renderer holds this mask, and the junction (owned by the mask control) may hold the
    // renderer among its mask drawables.
    std::weak_ptr<Live2dCubismRuntimeRenderer> m_renderer;
    std::weak_ptr<Live2dCubismMaskJunction> m_junction;
    CubismDataAsset::MaterialInstance m_maskedInstance;
};

} // namespace l2dfixed
