#pragma once

// l2dfixed::Live2dCubismRuntimeMask: the mask state of one masked drawable: the drawable and the
// masked material instance its renderer draws it with (`none` until set). The mask control makes
// one per masked drawable and hands it to the drawable's renderer (Live2dCubismRuntimeRenderer::
// attachMask); the renderer draws with getMaskedMaterial while it holds a mask.

#include "models/rigged/cubism_data_asset.h"

#include <memory>

namespace l2dfixed {

class Live2dCubismCoreDrawable;

class Live2dCubismRuntimeMask {
public:
    explicit Live2dCubismRuntimeMask(std::shared_ptr<Live2dCubismCoreDrawable> drawable)
        : m_drawable(std::move(drawable)) {}
    virtual ~Live2dCubismRuntimeMask() = default;

    const std::shared_ptr<Live2dCubismCoreDrawable>& drawable() const { return m_drawable; }
    // True for its own drawable.
    bool checkDrawable(const Live2dCubismCoreDrawable* drawable) const {
        return drawable != nullptr && drawable == m_drawable.get();
    }
    const CubismDataAsset::MaterialInstance& getMaskedMaterial() const { return m_maskedInstance; }

protected:
    std::shared_ptr<Live2dCubismCoreDrawable> m_drawable;
    CubismDataAsset::MaterialInstance m_maskedInstance;
};

} // namespace l2dfixed
