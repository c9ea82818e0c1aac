#pragma once

// SpriteFrameController: plays a SpriteFrames asset on a scene node, announces sprite changes
// (onSpriteChanged) and loop ends (onLoopOver), and can play by itself every frame.
// SpriteFramesForSprite / SpriteFramesForImage put the announced sprite into the node's sprite
// renderer or UI image. SpriteFrameAnimate: a plain player object.
//
// Stepping. progressByDeltaTime advances by an explicit time (whatever the speed scale, also on a
// disabled component); it returns whether playback is over and reports the unprogressed time and
// the loop count (object_frame.h). onLoopOver is raised only under a limit of 1 or more: once in
// every step that passes the end of the list, and in the step that ends playback. A non-finite
// deltaTime throws std::invalid_argument and changes nothing.
//
// Automatic play, in the update of each frame while active and enabled with an asset and a positive
// speed scale: the frame time (unscaled with autoPlayUseRealtime) times the speed scale, unlimited,
// or one play with autoPlayStopOnLoop, after which the speed scale becomes 0 and the position
// begin (the last frame stays on screen). Outside play mode only the first frame's sprite is shown.
//
// Listeners may destroy the node or set another asset while a step announces a sprite: the step
// ends without touching the destroyed controller, and the announced sprite is held until every
// listener has heard it.

#include "components/core/sprite_frames.h"
#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/reflection.h"

#include <memory>

class SpriteFrameController : public engine::Behaviour {
    ENGINE_OBJECT(SpriteFrameController)
public:
    using SpriteEvent = engine::Event<engine::Sprite*>;
    using LoopEvent = engine::Event<>;

    static void registerMembers(engine::MemberTable<SpriteFrameController>& table);

    // The sprite last announced.
    const std::shared_ptr<engine::Sprite>& expectedSprite() const { return m_expectedSprite; }

    // Automatic play.
    float autoPlaySpeedScale() const { return m_autoPlaySpeedScale; }
    void setAutoPlaySpeedScale(float value) { m_autoPlaySpeedScale = value; }
    bool autoPlayUseRealtime() const { return m_autoPlayUseRealtime; }
    void setAutoPlayUseRealtime(bool value) { m_autoPlayUseRealtime = value; }
    bool autoPlayStopOnLoop() const { return m_autoPlayStopOnLoop; }
    void setAutoPlayStopOnLoop(bool value) { m_autoPlayStopOnLoop = value; }

    // The asset. Setting it is resetSpriteFrame(value, false).
    const std::shared_ptr<SpriteFrames>& spriteFrames() const { return m_frames; }
    void setSpriteFrames(std::shared_ptr<SpriteFrames> value) { resetSpriteFrame(std::move(value), false); }
    // A copy of the asset's frames (empty without an asset); writing makes a new asset of a copy of
    // them, without touching the position or the display.
    SpriteFrames::FrameList frameOrders() const;
    void setFrameOrders(const SpriteFrames::FrameList& value) { m_frames = SpriteFrames::create(value); }

    // The position (no display update).
    const ObjectFrame::Progress& progress() const { return m_progress; }
    void setProgress(const ObjectFrame::Progress& value) { m_progress = value; }

    SpriteEvent& onSpriteChanged() { return *m_onSpriteChanged; }
    LoopEvent& onLoopOver() { return *m_onLoopOver; }

    // Playback.
    bool isFrameValid() const { return m_frames != nullptr && m_frames->Count() > 0; }
    bool progressByDeltaTime(float deltaTime, float& unprogressedTime, int32_t& loopedCount, int32_t limitLoopCount,
                             int32_t finialFrameOfLastLoop);
    void resetProgress(const ObjectFrame::Progress& progress, bool updateDisplay);
    // Announces expected when it differs from the last announced sprite, or when forced: stores it,
    // raises onSpriteChanged, then onFrameProgressUpdated.
    void resetExpectedSprite(const std::shared_ptr<engine::Sprite>& expected, bool isForced);
    void resetDisplay();
    // Nothing for the asset already set; null clears the asset and keeps the sprite on screen;
    // another asset is stored and its sprite shown, at the kept position or at begin.
    void resetSpriteFrame(std::shared_ptr<SpriteFrames> spriteFrames, bool keepProgress);
    // The next announcement counts as a change.
    void setDirty() { m_expectedSprite.reset(); }

    void start() override { resetDisplay(); }
    void update() override;
    void onDidApplyAnimationProperties() override { m_expectedSprite.reset(); }
    void onEditorReset() override { m_expectedSprite.reset(); }
    void onEditorValidate() override { m_expectedSprite.reset(); }
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    // Fields that the scene-object layer and node templates write directly.
    float m_autoPlaySpeedScale = 0.0f;
    bool m_autoPlayUseRealtime = false;
    bool m_autoPlayStopOnLoop = false;
    std::shared_ptr<SpriteFrames> m_frames;

protected:
    SpriteFrameController() = default;
    // After every announced sprite change; the base does nothing.
    virtual void onFrameProgressUpdated() {}

private:
    std::shared_ptr<engine::Sprite> m_expectedSprite;
    ObjectFrame::Progress m_progress = ObjectFrame::Progress::begin;
    // Held by pointer so that a firing outlives a listener that destroys the controller.
    std::shared_ptr<SpriteEvent> m_onSpriteChanged = std::make_shared<SpriteEvent>();
    std::shared_ptr<LoopEvent> m_onLoopOver = std::make_shared<LoopEvent>();
};

class SpriteFramesForSprite final : public SpriteFrameController {
    ENGINE_OBJECT(SpriteFramesForSprite)
protected:
    void onFrameProgressUpdated() override;
};

class SpriteFramesForImage final : public SpriteFrameController {
    ENGINE_OBJECT(SpriteFramesForImage)
protected:
    void onFrameProgressUpdated() override;
};

class SpriteFrameAnimate {
public:
    static SpriteFrameAnimate create(std::shared_ptr<SpriteFrames> frames) { return SpriteFrameAnimate(std::move(frames)); }
    // The sprite at the current position (null without an asset).
    std::shared_ptr<engine::Sprite> sprite() const;
    // Moves the position deltaTime on (the loop count is dropped) and returns its sprite.
    std::shared_ptr<engine::Sprite> update(float deltaTime);
    const ObjectFrame::Progress& currentProgress() const { return m_currentProgress; }

private:
    explicit SpriteFrameAnimate(std::shared_ptr<SpriteFrames> frames) : m_frames(std::move(frames)) {}
    std::shared_ptr<SpriteFrames> m_frames;
    ObjectFrame::Progress m_currentProgress = ObjectFrame::Progress::begin;
};
