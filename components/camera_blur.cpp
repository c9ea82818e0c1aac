/*
 * Blurs a camera's frame by drawing it into a quarter-size texture and resampling that repeatedly
 * with four offset taps. awake finds the shader, start turns the component off if it can't be
 * used, and onRenderImage runs the passes. The tap draws share one material, which material()
 * builds on demand and onDisable destroys, so a later enable gets a fresh one.
 */
#include "components/camera_blur.h"

#include "platform/engine/command_buffer.h"

#include <algorithm>

ENGINE_DEFINE_TYPE(CameraBlur, {.fullName = "CameraBlur", .base = &engine::Behaviour::staticType,
                                .interfaces = {&engine::IImageEffect::staticType}})

const std::shared_ptr<engine::Material>& CameraBlur::material() {
    if (!m_material && m_blurShader) {
        m_material = engine::Material::create(m_blurShader);
        m_material->setHideFlags(engine::HideFlags::DontSave);
    }
    return m_material;
}

void CameraBlur::awake() {
    if (!m_blurShader)
        m_blurShader = engine::Shader::find(kShaderName);
}

void CameraBlur::start() {
    // The shader is tested first because material() can be null without one, and the later tests
    // dereference it.
    if (!m_blurShader || !material()->shader() || !material()->shader()->isSupported())
        setEnabled(false);
}

void CameraBlur::onDisable() {
    if (m_material) {
        engine::Object::destroyImmediate(m_material.get());
        m_material = nullptr;
    }
}

void CameraBlur::adjustMaterial() {
    // Only drops the material of a replaced shader; the next material() call builds one from the
    // current shader.
    if (m_material && m_material->shader() != m_blurShader) {
        engine::Object::destroyImmediate(m_material.get());
        m_material = nullptr;
    }
}

void CameraBlur::FourTapCone(const std::shared_ptr<engine::Texture>& source,
                             const std::shared_ptr<engine::RenderTexture>& dest, int iteration) {
    // With the default spread of 0.6 the offsets are 0.5, 1.1 and 1.7 for iterations 0, 1 and 2.
    const float o = static_cast<float>(iteration) * blurSpread + 0.5f;
    engine::Graphics::blitMultiTap(source, dest, material(), {{-o, -o}, {-o, o}, {o, o}, {o, -o}});
}

void CameraBlur::DownSample4x(const std::shared_ptr<engine::Texture>& source,
                              const std::shared_ptr<engine::RenderTexture>& dest) {
    engine::Graphics::blitMultiTap(source, dest, material(), {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
}

void CameraBlur::onRenderImage(const std::shared_ptr<engine::RenderTexture>& source,
                               const std::shared_ptr<engine::RenderTexture>& destination) {
    if (!material()) {
        engine::Graphics::blit(source, destination);
        return;
    }
    // At least 1 x 1 (a source under 4 pixels would round down to nothing).
    const int w = std::max(1, source->width() / 4);
    const int h = std::max(1, source->height() / 4);
    std::shared_ptr<engine::RenderTexture> current = engine::RenderTexture::getTemporary(w, h, 0);
    DownSample4x(source, current);
    // Bounded: the native module writes the count directly.
    const int passes = std::clamp(iterations, 0, kMaxIterations);
    for (int i = 0; i < passes; ++i) {
        // A pass reads current while writing next, so it needs a second texture; current returns
        // to the pool only after the draw.
        std::shared_ptr<engine::RenderTexture> next = engine::RenderTexture::getTemporary(w, h, 0);
        FourTapCone(current, next, i);
        engine::RenderTexture::releaseTemporary(current);
        current = std::move(next);
    }
    engine::Graphics::blit(current, destination);
    engine::RenderTexture::releaseTemporary(current);
}

void CameraBlur::copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const {
    Behaviour::copyTo(clone, remap);
    auto& c = static_cast<CameraBlur&>(clone);
    // The material isn't copied: onDisable destroys it, so a clone has to build its own.
    c.iterations = iterations;
    c.blurSpread = blurSpread;
    c.m_blurShader = m_blurShader;
}
