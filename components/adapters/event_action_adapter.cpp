/*
 * Lets events act on the node that carries the adapter. An operation looks up the component it
 * needs at the moment of the call and keeps no reference, so components may come and go between
 * events. Assets arrive as plain engine objects, are narrowed to the wanted kind and handed to
 * that component. Refreshing the model host and raising the adapter's own event can run other
 * code, so their callers take care not to rely on the adapter afterwards.
 */
#include "components/adapters/event_action_adapter.h"

#include "components/core/sprite_frame_controller.h"
#include "components/core/sprite_frames.h"
#include "models/core/model_controller.h"
#include "models/core/model_data_asset.h"
#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/graphic.h"
#include "platform/engine/image.h"
#include "platform/engine/log.h"
#include "platform/engine/material.h"
#include "platform/engine/node.h"
#include "platform/engine/sprite.h"
#include "platform/engine/survives.h"
#include "platform/engine/texture.h"

#include <fmt/format.h>

ENGINE_DEFINE_TYPE(EventActionAdapter, {.fullName = "EventActionAdapter", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(DebugLogger, {.fullName = "DebugLogger", .base = &engine::Behaviour::staticType})

void EventActionAdapter::registerMembers(engine::MemberTable<EventActionAdapter>& table) {
    // Stored listeners find these entries by text, so the names must stay exactly as spelled, odd
    // spellings included.
    table.field("m_callRegisteredOnAwake", &EventActionAdapter::m_callRegisteredOnAwake)
        .method("setSystemTimeScale", &EventActionAdapter::setSystemTimeScale)
        .method("doDebugLog", &EventActionAdapter::doDebugLog)
        .method("setGameObjectInactive", &EventActionAdapter::setGameObjectInactive)
        .method("setGraphicColor", &EventActionAdapter::setGraphicColor)
        .method("updateAnimatorForModelControler", &EventActionAdapter::updateAnimatorForModelControler)
        .method("updateAnimatorDefaultByStateForModelControler",
                &EventActionAdapter::updateAnimatorDefaultByStateForModelControler)
        .method("callReigsteredEvent", &EventActionAdapter::callReigsteredEvent);
}
ENGINE_DEFINE_MEMBERS(EventActionAdapter)

void DebugLogger::registerMembers(engine::MemberTable<DebugLogger>& table) {
    table.method("PrintLog", &DebugLogger::PrintLog);
}
ENGINE_DEFINE_MEMBERS(DebugLogger)

namespace {

// The result shares ownership with the argument; null or another kind gives null, which the
// setters pass on to the component.
template <class T>
std::shared_ptr<T> asKind(const std::shared_ptr<engine::Object>& target) {
    return std::dynamic_pointer_cast<T>(target);
}

} // namespace

// Assets.

void EventActionAdapter::setAssetAsImageSprite(const std::shared_ptr<engine::Object>& target) {
    setImageSprite(asKind<engine::Sprite>(target));
}

void EventActionAdapter::setAssetAsImageOverrideSprite(const std::shared_ptr<engine::Object>& target) {
    setImageOverrideSprite(asKind<engine::Sprite>(target));
}

void EventActionAdapter::setAssetAsRawImageTexture(const std::shared_ptr<engine::Object>& target) {
    if (auto* raw = getComponent<engine::RawImage>())
        raw->setTexture(asKind<engine::Texture>(target));
}

void EventActionAdapter::setAssetAsGraphicMaterial(const std::shared_ptr<engine::Object>& target) {
    setGraphicMaterial(asKind<engine::Material>(target));
}

void EventActionAdapter::setAssetAsModelControllerModel(const std::shared_ptr<engine::Object>& target) {
    // Looked up by interface, so this code does not depend on a particular model host class.
    if (auto* host = getComponent<IModelController>())
        host->setModelAsset(asKind<ModelDataAsset>(target));
}

void EventActionAdapter::setAssetAsSpriteFrameControllerFrames(const std::shared_ptr<engine::Object>& target) {
    if (auto* controller = getComponent<SpriteFrameController>())
        controller->resetSpriteFrame(asKind<SpriteFrames>(target), false);
}

void EventActionAdapter::setImageSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* image = getComponent<engine::Image>())
        image->setSprite(std::move(sprite));
}

void EventActionAdapter::setImageOverrideSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* image = getComponent<engine::Image>())
        image->setOverrideSprite(std::move(sprite));
}

void EventActionAdapter::setGraphicMaterial(std::shared_ptr<engine::Material> material) {
    if (auto* graphic = getComponent<engine::Graphic>())
        graphic->setMaterial(std::move(material));
}

// Engine and node.

void EventActionAdapter::setSystemTimeScale(float scale) {
    // This changes time for the whole engine, not just for this node.
    engine::Time::setTimeScale(scale);
}

void EventActionAdapter::doDebugLog(const std::string& message) {
    // The message is an argument, not the format itself, so braces in it are printed as they are
    // and cannot fail as placeholders.
    engine::Log::info(fmt::format("{0}", message));
}

void EventActionAdapter::setGameObjectInactive(bool isInactive) {
    // The flag is inverted: true switches the node off, false switches it on.
    node().setActive(!isInactive);
}

void EventActionAdapter::setGraphicColor(engine::Color color) {
    if (auto* graphic = getComponent<engine::Graphic>())
        graphic->setColor(color);
}

// Model host.

void EventActionAdapter::updateAnimatorForModelControler() {
    if (auto* host = getComponent<IModelController>())
        host->updateAnimation(true);
}

void EventActionAdapter::updateAnimatorDefaultByStateForModelControler(const std::string& stateName) {
    // Holding the old controller by shared pointer keeps it alive through the refresh, so a new
    // one cannot take over its address and pass for the same. Without an animator it stays null.
    std::shared_ptr<engine::RuntimeAnimatorController> before;
    if (auto* animator = getComponent<engine::Animator>())
        before = animator->runtimeAnimatorController();
    // The refresh may lead to this adapter's destruction; after that no member may be touched.
    if (!engine::survives([&] { updateAnimatorForModelControler(); }, *this))
        return;
    // Fetched again, because the refresh may have added, replaced or removed the animator.
    auto* animator = getComponent<engine::Animator>();
    if (animator == nullptr)
        return;
    const auto& now = animator->runtimeAnimatorController();
    // A change from controller A to B plays the state; A to A, or A to none, plays nothing.
    if (now != nullptr && now != before)
        animator->play(stateName);
}

// The adapter's event.

void EventActionAdapter::callReigsteredEvent() {
    engine::raiseEvent(m_registeredEvent, *this);
}

void EventActionAdapter::awake() {
    // Raised as the last step of waking, since a listener may destroy the adapter.
    if (m_callRegisteredOnAwake)
        callReigsteredEvent();
}

// Static and without access to an adapter, so it can run on another behaviour. The weak reference
// lets the target vanish during the wait: it then reads as null and nothing is destroyed twice. A
// delay of 1 destroys after one frame's wait.
engine::Routine EventActionAdapter::delayDelete(engine::WeakRef<engine::Object> target, int32_t delayFrames) {
    for (int32_t i = 0; i < delayFrames; ++i)
        co_await engine::NextFrame{};
    if (engine::Object* object = target.get())
        engine::Object::destroy(object);
}

void EventActionAdapter::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<EventActionAdapter&>(clone);
    c.m_callRegisteredOnAwake = m_callRegisteredOnAwake;
    // The listeners are copied into the clone's own event. Sharing the pointer instead would make
    // both adapters raise one event, and a listener added to one would answer for the other. The
    // remap is passed along so that listener targets can be matched to the cloned nodes.
    m_registeredEvent->copyStoredListenersTo(*c.m_registeredEvent, remap);
}

// Passes the text on unformatted, so braces need no care here either.
void DebugLogger::PrintLog(const std::string& content) {
    engine::Log::info(content);
}
