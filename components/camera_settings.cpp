/*
 * Applies transparency sorting to a camera on wake, and renders a bound camera into a pooled
 * texture shown by the raw image on the same node. For the latter, setAllDirty detaches and
 * releases the texture, and tryUpdateTargetTextrue makes a new one when none is held. Setters that
 * affect the texture therefore only drop it, and the next update call rebuilds it from the stored
 * settings. The texture is owned here until released, while the camera and the image merely point
 * at it.
 */
#include "components/camera_settings.h"

#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/mathf.h"
#include "platform/engine/node.h"
#include "platform/engine/transform.h"
#include "util/miscellaneous_utility.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

ENGINE_DEFINE_TYPE(CameraAdvancedSettings, {.fullName = "CameraAdvancedSettings", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(CameraRenderedForRawImage,
                   {.fullName = "CameraRenderedForRawImage", .base = &engine::Behaviour::staticType,
                    .interfaces = {&engine::ILayoutElement::staticType}})

// Advanced settings.

void CameraAdvancedSettings::resetTo(engine::Camera* camera) const {
    if (camera == nullptr)
        return;
    camera->setTransparencySortMode(m_transparencySortMode);
    camera->setTransparencySortAxis(m_transparencySortAxis);
}

// The node may have no camera; resetTo then does nothing.
void CameraAdvancedSettings::awake() { resetTo(node().getComponent<engine::Camera>()); }

void CameraAdvancedSettings::copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const {
    Behaviour::copyTo(clone, remap);
    auto& c = static_cast<CameraAdvancedSettings&>(clone);
    c.m_transparencySortMode = m_transparencySortMode;
    c.m_transparencySortAxis = m_transparencySortAxis;
}

// Rendered image.

namespace {

int32_t sideFor(float value, bool powerOfTwo) {
    // Without powerOfTwo the value is only converted and kept at 1 or more. With it the side is
    // rounded up to a power of two: 300 has a log2 of about 8.2, which becomes 9 and gives 512,
    // while 256 stays 256.
    if (!powerOfTwo)
        return std::max(1, engine::checkedToInt32(value));
    const double exponent = std::ceil(std::log2(static_cast<double>(value)));
    return std::max(1, engine::checkedToInt32(std::exp2(exponent)));
}

} // namespace

CameraRenderedForRawImage::TextureSize CameraRenderedForRawImage::textureSizeFor(engine::Vector2 resolution,
                                                                                 bool powerOfTwo) {
    // Written as a negated test so that NaN also ends up as 1 x 1 and never reaches log2 or the
    // integer conversion.
    if (!(resolution.x > 0 && resolution.y > 0))
        return {1, 1};
    return {sideFor(resolution.x, powerOfTwo), sideFor(resolution.y, powerOfTwo)};
}

void CameraRenderedForRawImage::setBindingCamera(engine::Camera* camera) {
    // Must run before the new camera is stored, because setAllDirty takes the texture off the
    // camera still bound.
    if (camera != m_bindingCamera.get())
        setAllDirty();
    m_bindingCamera.reset(camera);
}

void CameraRenderedForRawImage::setRenderResolution(engine::Vector2 resolution) {
    const float dx = resolution.x - m_renderResolution.x, dy = resolution.y - m_renderResolution.y;
    // Compares the squared distance, so changes shorter than about 0.00001 keep the texture,
    // though the new value is still stored.
    if (dx * dx + dy * dy >= 1e-10f)
        setAllDirty();
    m_renderResolution = resolution;
}

void CameraRenderedForRawImage::setResolutionEnablePOT(bool isEnable) {
    if (isEnable != m_resolutionEnablePOT)
        setAllDirty();
    m_resolutionEnablePOT = isEnable;
}

void CameraRenderedForRawImage::SetPreferredSize() {
    if (auto* rect = node().getComponent<engine::RectTransform>()) {
        rect->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, m_preferredSize.x);
        rect->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, m_preferredSize.y);
    }
}

void CameraRenderedForRawImage::setAllDirty() {
    if (m_targetTexture) {
        engine::Camera* camera = m_bindingCamera.get();
        // Clears the target only if it is still this texture, so a target set by other code
        // survives. Detaching comes before the release, so the camera doesn't go on drawing into a
        // texture that the pool may hand out again.
        if (camera != nullptr && camera->targetTexture() == m_targetTexture)
            camera->setTargetTexture(nullptr);
        engine::RenderTexture::releaseTemporary(m_targetTexture);
    }
    m_targetTexture = nullptr;
    if (auto* image = node().getComponent<engine::RawImage>())
        image->setTexture(nullptr);
}

void CameraRenderedForRawImage::tryUpdateAll() {
    tryUpdateTargetTextrue();
    tryUpdateCameraTransform();
}

void CameraRenderedForRawImage::tryUpdateTargetTextrue() {
    engine::Camera* camera = m_bindingCamera.get();
    // With no camera left to render, the texture goes back to the pool and the image is cleared.
    if (camera == nullptr) {
        if (m_targetTexture)
            setAllDirty();
        return;
    }
    if (!m_targetTexture) {
        const TextureSize size = textureSizeFor(m_renderResolution, m_resolutionEnablePOT);
        // A refused size leaves m_targetTexture null, so each later call gets here again.
        // m_refusedSize limits the error to one per size, and a size that fits resets it, so a
        // later refusal is logged again.
        if (!engine::textureSizeFits(size.width, size.height)) {
            if (m_refusedSize != size)
                engine::Log::error(fmt::format("CameraRenderedForRawImage: a {0} x {1} render texture is beyond the "
                                               "texture limits; nothing is rendered",
                                               size.width, size.height),
                                   this);
            m_refusedSize = size;
            return;
        }
        m_refusedSize.reset();
        engine::RenderTextureDescriptor descriptor;
        descriptor.width = size.width;
        descriptor.height = size.height;
        descriptor.graphicsFormat =
            engine::graphicsFormatOf(engine::RenderTextureFormat::ARGB32, engine::RenderTextureReadWrite::Linear);
        descriptor.depthBufferBits = 0;
        descriptor.useMipMap = true;
        descriptor.autoGenerateMips = true;
        descriptor.sRGB = false;
        m_targetTexture = engine::RenderTexture::getTemporary(descriptor);
        m_targetTexture->setName("ARGB" + std::to_string(size.width) + "x" + std::to_string(size.height));
    }
    auto* image = node().getComponent<engine::RawImage>();
    // A node without an image counts as shown; otherwise the test below would set the camera's
    // target on every call.
    const bool shown = image == nullptr || image->texture() == m_targetTexture;
    // Also repairs the links when other code has changed the camera's target or the image's
    // texture, without making a new texture.
    if (camera->targetTexture() != m_targetTexture || !shown) {
        camera->setTargetTexture(m_targetTexture);
        if (image != nullptr)
            image->setTexture(m_targetTexture);
    }
}

void CameraRenderedForRawImage::tryUpdateCameraTransform() {
    engine::Camera* camera = m_bindingCamera.get();
    if (camera == nullptr)
        return;
    engine::Transform& t = camera->node().transform();
    engine::Vector3 s(1, 1, 1);
    // The parent's own world scale (world / local would divide by a zero local scale).
    if (engine::Transform* parent = t.parent())
        s = MiscellaneousUtility::eachMaximum(parent->lossyScale(), engine::Vector3(1e-6f, 1e-6f, 1e-6f));
    // Cancels the parent's scale: under a parent scaled by 2 the local scale becomes 0.5. The 1e-6
    // floor keeps a zero parent scale from dividing by zero.
    t.setLocalScale({1.0f / s.x, 1.0f / s.y, 1.0f / s.z});
    t.setEulerAngles(m_cameraWorldEulerAngles);
}

void CameraRenderedForRawImage::start() {
    // Drops anything already held first, so the texture is made from the settings as they are at
    // start.
    setAllDirty();
    tryUpdateTargetTextrue();
    tryUpdateCameraTransform();
}

void CameraRenderedForRawImage::onApplicationQuit() {
    // Clears the target whatever it is, unlike setAllDirty, which then still releases the texture
    // and clears the image.
    if (engine::Camera* camera = m_bindingCamera.get())
        camera->setTargetTexture(nullptr);
    setAllDirty();
}

void CameraRenderedForRawImage::copyTo(engine::Component& clone, const engine::Component::CloneMap& remap) const {
    Behaviour::copyTo(clone, remap);
    auto& c = static_cast<CameraRenderedForRawImage&>(clone);
    // The camera goes through remap rather than being copied directly. The target texture is left
    // out, since two owners would release the same temporary twice; the clone makes its own.
    c.m_bindingCamera.reset(remap.mapAs(m_bindingCamera.get()));
    c.m_renderResolution = m_renderResolution;
    c.m_resolutionEnablePOT = m_resolutionEnablePOT;
    c.m_preferredSize = m_preferredSize;
    c.m_cameraWorldScale = m_cameraWorldScale;
    c.m_cameraWorldEulerAngles = m_cameraWorldEulerAngles;
}
