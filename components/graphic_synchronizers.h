#pragma once

// BatchGraphicSynchronizer: copies its UI graphic's colour (red, green and blue; each target keeps
// its own alpha) and material to a list of other graphics whenever its graphic's vertices or
// material are marked dirty, and to all of them when it starts. A target whose node carries its own
// synchronizer is never written. Its listeners are removed when it is destroyed.
//
// DirtySeekerForGraphic: turns its UI graphic's dirty notifications into colour-changed and
// material-changed events carrying the new value (a colour within a squared difference of 1e-10,
// or the same material, raises nothing). Its listeners are removed when it is destroyed.
//
// A node without a UI graphic leaves either component doing nothing.

#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/graphic.h"

#include <memory>
#include <optional>
#include <vector>

class BatchGraphicSynchronizer : public engine::Behaviour {
    ENGINE_OBJECT(BatchGraphicSynchronizer)
public:
    struct BatchTargets {
        engine::WeakRef<engine::Graphic> graphic;
        bool isModifyRGB = false;
        bool isModifyMaterial = false;
    };
    struct ModifyCache {
        std::shared_ptr<engine::Material> lastMaterial;
        engine::Color lastColor = engine::Color(1, 1, 1, 1);
    };

    void doModifyTargets(bool isForce);
    static void modifyRGB(engine::Graphic& target, engine::Color color);
    static void modifyMaterial(engine::Graphic& target, const std::shared_ptr<engine::Material>& material);

    void awake() override;
    void start() override { doModifyTargets(true); }
    void onDestroy() override;
    void copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const override;

    std::vector<BatchTargets> m_targets;

private:
    void forTargets(bool rgb, const auto& write) const;
    std::unique_ptr<ModifyCache> m_cache; // created on first use
    engine::WeakRef<engine::Graphic> m_graphic;
    engine::Graphic::DirtyCallbackId m_verticesCallback = 0;
    engine::Graphic::DirtyCallbackId m_materialCallback = 0;
};

class DirtySeekerForGraphic : public engine::Behaviour {
    ENGINE_OBJECT(DirtySeekerForGraphic)
public:
    using ColorEvent = engine::Event<engine::Color>;
    using MaterialEvent = engine::Event<std::shared_ptr<engine::Material>>;

    // Forgets both last values and raises both events with the current ones.
    void setAllDirty();
    ColorEvent& onColorChanged() { return m_onColorChanged; }
    MaterialEvent& onMaterialChanged() { return m_onMaterialChanged; }

    void awake() override;
    void onDestroy() override;
    void onEditorReset() override { setAllDirty(); }
    void onEditorValidate() override { setAllDirty(); }

    std::optional<engine::Color> m_lastColor = engine::Color(0, 0, 0, 0);
    std::optional<std::shared_ptr<engine::Material>> m_lastMaterial;
    ColorEvent m_onColorChanged;
    MaterialEvent m_onMaterialChanged;

private:
    void onVerticesDirty();
    void onMaterialDirty();
    engine::WeakRef<engine::Graphic> m_graphic;
    engine::Graphic::DirtyCallbackId m_verticesCallback = 0;
    engine::Graphic::DirtyCallbackId m_materialCallback = 0;
};
