#pragma once

// CameraBlur: an image effect on a camera that shrinks the rendered frame to a quarter of its size
// (at least 1 x 1) and blurs it with `iterations` cone-tap passes (at most 64; negative: none), the
// tap offset growing by `blurSpread` per pass, then copies it to the destination. The shader
// "Hidden/Custom/BlurEffectConeTap" is looked up on wake; without it, or when the device does not
// support it, the blur disables itself on start and the frame passes through untouched.
// Intermediate textures come from the temporary pool and are released pass by pass.

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/material.h"
#include "platform/engine/render_texture.h"
#include "platform/engine/shader.h"

#include <cstdint>
#include <memory>

class CameraBlur : public engine::Behaviour, public engine::IImageEffect {
    ENGINE_OBJECT(CameraBlur)
public:
    static constexpr const char* kShaderName = "Hidden/Custom/BlurEffectConeTap";
    static constexpr int32_t kMaxIterations = 64;

    // Made on first read from the shader (never saved, never unloaded with unused assets); null
    // without a shader.
    const std::shared_ptr<engine::Material>& material();
    bool ensureShader() const { return m_blurShader != nullptr; }
    void adjustMaterial();
    void FourTapCone(const std::shared_ptr<engine::Texture>& source, const std::shared_ptr<engine::RenderTexture>& dest,
                     int iteration);
    void DownSample4x(const std::shared_ptr<engine::Texture>& source, const std::shared_ptr<engine::RenderTexture>& dest);

    void onRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                       const std::shared_ptr<engine::RenderTexture>& destination) override;

    void awake() override;
    void start() override;
    void onDisable() override;
    void onEditorReset() override { adjustMaterial(); }
    void onEditorValidate() override { adjustMaterial(); }
    void copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const override;

    int32_t iterations = 3;
    float blurSpread = 0.6f;
    std::shared_ptr<engine::Shader> m_blurShader;

private:
    std::shared_ptr<engine::Material> m_material;
};
