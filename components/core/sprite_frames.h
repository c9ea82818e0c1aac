#pragma once

// SpriteFrames: a data asset holding an ordered list of sprites, each shown for its own duration.
// The list is never null and is copied on every read and write, so no caller shares it with the
// asset. Frames with a null sprite are valid frames. Bundles carry the asset under the serialised
// names kFrameOrdersField ("m_frameOrders"), and per frame kSpriteField ("sprite") and
// kDurationTimeField ("durationTime"). Shared asset (std::shared_ptr); main thread only.

#include "components/core/object_frame.h"
#include "platform/engine/sprite.h"

#include <memory>
#include <vector>

class SpriteFrames final : public engine::Object {
    ENGINE_OBJECT(SpriteFrames)
public:
    static constexpr const char* kFrameOrdersField = "m_frameOrders";
    static constexpr const char* kSpriteField = "sprite";
    static constexpr const char* kDurationTimeField = "durationTime";

    struct SpriteFrame final : ObjectFrame::Frame {
        SpriteFrame() = default;
        SpriteFrame(std::shared_ptr<engine::Sprite> sprite_, float durationTime_)
            : sprite(std::move(sprite_)), durationTime(durationTime_) {}
        engine::Object* getTarget() const override { return sprite.get(); }
        float getDurationTime() const override { return durationTime; }

        std::shared_ptr<engine::Sprite> sprite;
        float durationTime = 0.0f; // seconds
        static const SpriteFrame empty;
    };
    using FrameList = std::vector<SpriteFrame>;

    // A new asset holding a copy of frameList (none: no frames).
    static std::shared_ptr<SpriteFrames> create(const FrameList* frameList = nullptr);
    static std::shared_ptr<SpriteFrames> create(const FrameList& frameList) { return create(&frameList); }

    // The frames.
    void resetFrames(const FrameList* frameList); // null stores an empty list
    void resetFrames(const FrameList& frameList) { m_frameOrders = frameList; }
    FrameList frameList() const { return m_frameOrders; }
    int32_t Count() const { return static_cast<int32_t>(m_frameOrders.size()); }
    // The frame at index; SpriteFrame::empty outside the list.
    const SpriteFrame& operator[](int32_t index) const;

    // Timing over the frames (object_frame.h).
    ObjectFrame::Progress getUpdatedProgress(const ObjectFrame::Progress& progress, float deltaTime,
                                             int32_t& loopedCount) const;
    ObjectFrame::Progress limitedUpdatedProgress(const ObjectFrame::Progress& progress, float deltaTime,
                                                 int32_t limitLoopCount, int32_t finalLoopTerminalIndex,
                                                 float& unprogressedTime, int32_t& loopedCount) const;
    float getDeltaTimeFromFirstFrame(const ObjectFrame::Progress& progress) const;
    float getCycleDeltaTime() const;
    // The sprite of the frame at the position, or null (a reference valid until the frames change).
    const std::shared_ptr<engine::Sprite>& getSprite(const ObjectFrame::Progress& progress) const;

private:
    FrameList m_frameOrders;
};
