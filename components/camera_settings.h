#pragma once

// CameraAdvancedSettings: gives its node's camera a transparency sort mode and axis when it wakes,
// is reset or validated.
//
// CameraRenderedForRawImage: lets a bound camera render into a temporary render texture that the
// raw image of its UI node shows ("ARGB{w}x{h}", 32-bit ARGB, linear, no depth, automatic mips),
// keeps that camera's world rotation at m_cameraWorldEulerAngles and its world scale at one, and
// reports m_preferredSize as its preferred layout size. A change of camera, resolution or rounding
// releases the texture at once; it is made again by tryUpdateAll or a new start. The texture is
// also released when the application quits and when the component is destroyed.
// m_cameraWorldScale is stored and read back only. A texture size beyond the engine's texture limits
// is refused with one logged error per size: no texture is made and nothing is rendered.

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/layout_element.h"
#include "platform/engine/render_texture.h"

#include <cstdint>
#include <memory>
#include <optional>

class CameraAdvancedSettings : public engine::Behaviour {
    ENGINE_OBJECT(CameraAdvancedSettings)
public:
    void resetTo(engine::Camera* camera) const;

    void awake() override;
    void onEditorReset() override { awake(); }
    void onEditorValidate() override { awake(); }
    void copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const override;

    engine::TransparencySortMode m_transparencySortMode = engine::TransparencySortMode::Default;
    engine::Vector3 m_transparencySortAxis{0, 0, 1};
};

class CameraRenderedForRawImage : public engine::Behaviour, public engine::ILayoutElement {
    ENGINE_OBJECT(CameraRenderedForRawImage)
public:
    engine::Camera* bindingCamera() const { return m_bindingCamera.get(); }
    void setBindingCamera(engine::Camera* camera);
    engine::Vector2 renderResolution() const { return m_renderResolution; }
    void setRenderResolution(engine::Vector2 resolution);
    bool resolutionEnablePOT() const { return m_resolutionEnablePOT; }
    void setResolutionEnablePOT(bool isEnable);
    engine::Vector2 preferredSize() const { return m_preferredSize; }
    void setPreferredSize(engine::Vector2 size) { m_preferredSize = size; }
    // Sets the node's UI rectangle to m_preferredSize along both axes, keeping its anchors.
    void SetPreferredSize();
    engine::Vector3 cameraWorldScale() const { return m_cameraWorldScale; }
    void setCameraWorldScale(engine::Vector3 scale) { m_cameraWorldScale = scale; }
    engine::Vector3 cameraWorldEulerAngles() const { return m_cameraWorldEulerAngles; }
    void setCameraWorldEulerAngles(engine::Vector3 angles) { m_cameraWorldEulerAngles = angles; }
    const std::shared_ptr<engine::RenderTexture>& targetTexture() const { return m_targetTexture; }

    // The texture size for a resolution: 1 x 1 unless both components are above 0; with rounding
    // each is the smallest power of two not below it (at least 1), else truncated (at least 1);
    // saturating at the 32-bit end.
    struct TextureSize {
        int32_t width;
        int32_t height;
        friend bool operator==(const TextureSize&, const TextureSize&) = default;
    };
    static TextureSize textureSizeFor(engine::Vector2 resolution, bool powerOfTwo);

    // Layout element.
    float minWidth() const override { return -1; }
    float preferredWidth() const override { return m_preferredSize.x; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return -1; }
    float preferredHeight() const override { return m_preferredSize.y; }
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }

    void setAllDirty();
    void tryUpdateAll();
    void tryUpdateTargetTextrue();
    void tryUpdateCameraTransform();

    void start() override;
    void update() override { tryUpdateCameraTransform(); }
    void onApplicationQuit() override;
    void onDestroy() override { setAllDirty(); }
    void copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const override;

private:
    engine::WeakRef<engine::Camera> m_bindingCamera;
    engine::Vector2 m_renderResolution{64, 64};
    bool m_resolutionEnablePOT = true;
    engine::Vector2 m_preferredSize{100, 100};
    engine::Vector3 m_cameraWorldScale{1, 1, 1};
    engine::Vector3 m_cameraWorldEulerAngles{0, 0, 0};
    std::shared_ptr<engine::RenderTexture> m_targetTexture;
    std::optional<TextureSize> m_refusedSize; // beyond the texture limits, logged once until it changes
};
