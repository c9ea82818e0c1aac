#pragma once

// EventActionAdapter: a target for node-template events. Its operations turn an event's argument
// into an action on its node (apply an asset, set the time scale, a colour or the node's activity,
// log, refresh a model host's animator) and it can raise an event of its own, also when it wakes.
// DebugLogger: an event target that writes a log line.
//
// The setAssetAs forms take any engine object and use it only when it has the right kind; another
// kind (or null) is passed on as null, so a wrong asset clears the slot. Without the component they
// address (UI image, raw image, graphic, model host, sprite-frame controller) they do nothing.
//
// delayDelete is the delayed destruction the drag deliverer uses: a routine that the caller starts
// on a behaviour of its choice (the routine ends with that behaviour), which waits the given
// number of frames and then destroys the target when it still exists.
//
// Registered by name for stored listeners: the operations whose argument the engine can box (time
// scale, log, activity, colour, the model refreshes, callReigsteredEvent), the field
// m_callRegisteredOnAwake, and DebugLogger::PrintLog. The asset forms take shared assets, which
// stored listeners cannot carry; code binds them as runtime listeners.

#include "platform/engine/color.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/reflection.h"
#include "platform/engine/routine.h"

#include <memory>
#include <string>

namespace engine {
class Material;
class Sprite;
} // namespace engine

class EventActionAdapter final : public engine::Behaviour {
    ENGINE_OBJECT(EventActionAdapter)
public:
    using ReigsteredEvent = engine::Event<>;

    static void registerMembers(engine::MemberTable<EventActionAdapter>& table);

    // Assets by kind (see the header comment).
    void setAssetAsImageSprite(const std::shared_ptr<engine::Object>& target);
    void setAssetAsImageOverrideSprite(const std::shared_ptr<engine::Object>& target);
    void setAssetAsRawImageTexture(const std::shared_ptr<engine::Object>& target);
    void setAssetAsGraphicMaterial(const std::shared_ptr<engine::Object>& target);
    void setAssetAsModelControllerModel(const std::shared_ptr<engine::Object>& target);
    void setAssetAsSpriteFrameControllerFrames(const std::shared_ptr<engine::Object>& target);
    void setImageSprite(std::shared_ptr<engine::Sprite> sprite);
    void setImageOverrideSprite(std::shared_ptr<engine::Sprite> sprite);
    void setGraphicMaterial(std::shared_ptr<engine::Material> material);

    // Engine and node.
    void setSystemTimeScale(float scale); // a negative or non-finite scale is the engine's failure
    void doDebugLog(const std::string& message);
    void setGameObjectInactive(bool isInactive);
    void setGraphicColor(engine::Color color);

    // The node's model host (IModelController).
    void updateAnimatorForModelControler();
    // Refreshes the model host's animator and plays stateName when that gave the animator another
    // controller than it had (nothing is restarted when the controller stayed the same).
    void updateAnimatorDefaultByStateForModelControler(const std::string& stateName);

    // The adapter's own event.
    ReigsteredEvent& registeredEvent() { return *m_registeredEvent; }
    void callReigsteredEvent();

    // Waits delayFrames frames (none when delayFrames <= 0), then destroys target when it still
    // exists. Start it on a behaviour: owner.startRoutine(EventActionAdapter::delayDelete(t, 1)).
    static engine::Routine delayDelete(engine::WeakRef<engine::Object> target, int32_t delayFrames);

    void awake() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    bool m_callRegisteredOnAwake = false;

private:
    // Held by pointer so that a firing outlives a listener that destroys the adapter.
    std::shared_ptr<ReigsteredEvent> m_registeredEvent = std::make_shared<ReigsteredEvent>();
};

class DebugLogger final : public engine::Behaviour {
    ENGINE_OBJECT(DebugLogger)
public:
    static void registerMembers(engine::MemberTable<DebugLogger>& table);
    // Writes content to the engine log as information.
    void PrintLog(const std::string& content);
};
