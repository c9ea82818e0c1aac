/*
 * Steps a position through a SpriteFrames asset and turns the sprite found there into an
 * announcement. Both stepping methods, update and progressByDeltaTime, end in resetExpectedSprite,
 * which drops unchanged sprites, raises the event and then calls the virtual hook where a variant
 * writes the sprite into its renderer or image. Position, asset and last announced sprite are
 * separate state, so the position can move without any display change. Listeners run in the middle
 * of these calls and may destroy the controller, so code that follows an announcement must use
 * locals or check survival before it reads a member.
 */
#include "components/core/sprite_frame_controller.h"

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/survives.h"

ENGINE_DEFINE_TYPE(SpriteFrameController, {.fullName = "SpriteFrameController",
                                           .base = &engine::Behaviour::staticType,
                                           .flags = engine::TypeFlags::Abstract})
ENGINE_DEFINE_TYPE(SpriteFramesForSprite, {.fullName = "SpriteFramesForSprite",
                                           .base = &SpriteFrameController::staticType})
ENGINE_DEFINE_TYPE(SpriteFramesForImage, {.fullName = "SpriteFramesForImage",
                                          .base = &SpriteFrameController::staticType})

void SpriteFrameController::registerMembers(engine::MemberTable<SpriteFrameController>& table) {
    table.field("m_autoPlaySpeedScale", &SpriteFrameController::m_autoPlaySpeedScale)
        .field("m_autoPlayUseRealtime", &SpriteFrameController::m_autoPlayUseRealtime)
        .field("m_autoPlayStopOnLoop", &SpriteFrameController::m_autoPlayStopOnLoop)
        .property("autoPlaySpeedScale", &SpriteFrameController::autoPlaySpeedScale,
                  &SpriteFrameController::setAutoPlaySpeedScale)
        .property("autoPlayUseRealtime", &SpriteFrameController::autoPlayUseRealtime,
                  &SpriteFrameController::setAutoPlayUseRealtime)
        .property("autoPlayStopOnLoop", &SpriteFrameController::autoPlayStopOnLoop,
                  &SpriteFrameController::setAutoPlayStopOnLoop)
        .method("resetDisplay", &SpriteFrameController::resetDisplay)
        .method("setDirty", &SpriteFrameController::setDirty);
}
ENGINE_DEFINE_MEMBERS(SpriteFrameController)

SpriteFrames::FrameList SpriteFrameController::frameOrders() const {
    return m_frames ? m_frames->frameList() : SpriteFrames::FrameList{};
}

bool SpriteFrameController::progressByDeltaTime(float deltaTime, float& unprogressedTime, int32_t& loopedCount,
                                                int32_t limitLoopCount, int32_t finialFrameOfLastLoop) {
    // Without frames the answer is false, meaning not over, so a caller that loops until true
    // would not finish on an empty asset. The position stays as it was.
    if (!isFrameValid()) {
        unprogressedTime = 0.0f;
        loopedCount = 0;
        return false;
    }
    // The step writes into locals, so a throw leaves the caller's outputs and m_progress
    // unchanged. The outputs are then filled before any listener runs.
    float unprogressed = 0.0f;
    int32_t loops = 0;
    m_progress = m_frames->limitedUpdatedProgress(m_progress, deltaTime, limitLoopCount, finialFrameOfLastLoop,
                                                  unprogressed, loops);
    unprogressedTime = unprogressed;
    loopedCount = loops;
    // Taken before the announcement, because a listener may destroy this object; from there on
    // only locals and parameters are read until self is checked.
    engine::WeakRef<SpriteFrameController> self(this);
    resetExpectedSprite(m_frames->getSprite(m_progress), false);
    // A negative count means over, and it returns before onLoopOver could be raised.
    if (loops < 0)
        return true;
    if (limitLoopCount < 0)
        return false;
    // With no loop passed, only a limit of 0 counts as over.
    if (loops == 0)
        return limitLoopCount == 0;
    if (self)
        engine::raiseEvent(m_onLoopOver, *this);
    // With a limit of 2, a step that passes one loop raises the event and returns false, and a
    // step that passes two raises it once and returns true. This method adds up no loops between
    // calls.
    return loops >= limitLoopCount;
}

void SpriteFrameController::resetProgress(const ObjectFrame::Progress& progress, bool updateDisplay) {
    m_progress = progress;
    if (updateDisplay && m_frames)
        resetExpectedSprite(m_frames->getSprite(m_progress), true);
}

void SpriteFrameController::resetExpectedSprite(const std::shared_ptr<engine::Sprite>& expected, bool isForced) {
    if (expected == m_expectedSprite && !isForced)
        return;
    // A copy first: expected may live in an asset that a listener replaces.
    const std::shared_ptr<engine::Sprite> announced = expected;
    // Stored before the event, so a listener that reads expectedSprite() already gets the new
    // sprite.
    m_expectedSprite = announced;
    // The hook is a virtual call on this object, so it depends on the result of raiseEvent. It
    // takes no sprite argument: the variants read expectedSprite(), so if a listener announced
    // another sprite meanwhile, the newer one is shown.
    if (engine::raiseEvent(m_onSpriteChanged, *this, announced.get()))
        onFrameProgressUpdated();
}

void SpriteFrameController::resetDisplay() {
    if (m_frames)
        resetExpectedSprite(m_frames->getSprite(m_progress), true);
}

void SpriteFrameController::resetSpriteFrame(std::shared_ptr<SpriteFrames> spriteFrames, bool keepProgress) {
    if (spriteFrames == m_frames)
        return;
    if (!spriteFrames) {
        m_frames.reset();
        return;
    }
    m_frames = std::move(spriteFrames);
    if (!keepProgress)
        m_progress = ObjectFrame::Progress::begin;
    // Forced, because the new asset may yield the very sprite announced last. A kept position can
    // lie outside the new list: index 5 in a list of three frames announces a null sprite.
    resetExpectedSprite(m_frames->getSprite(m_progress), true);
}

void SpriteFrameController::update() {
    if (!m_frames)
        return;
    if (!engine::Application::isPlaying()) {
        // Shows the first frame without moving m_progress, and unforced, so repeated updates
        // announce nothing new.
        resetExpectedSprite(m_frames->getSprite(ObjectFrame::Progress::begin), false);
        return;
    }
    // Written as a negated comparison so that NaN is turned away together with zero and negative
    // scales.
    if (!(m_autoPlaySpeedScale > 0.0f))
        return;
    const float frameTime = m_autoPlayUseRealtime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    const float step = frameTime * m_autoPlaySpeedScale;
    // Read once, so the test after the step agrees with the limit passed into it even if a
    // listener changes the setting.
    const bool stopOnLoop = m_autoPlayStopOnLoop;
    float unprogressed = 0.0f;
    int32_t loops = 0;
    engine::WeakRef<SpriteFrameController> self(this);
    progressByDeltaTime(step, unprogressed, loops, stopOnLoop ? 1 : -1, -1);
    // self is tested first, since the two assignments write members. The zero scale makes the next
    // update return early, and setting m_progress directly announces nothing.
    if (self && stopOnLoop && loops > 0) {
        m_autoPlaySpeedScale = 0.0f;
        m_progress = ObjectFrame::Progress::begin;
    }
}

// The clone must be a SpriteFrameController, as the cast is unchecked. It shares the asset but
// keeps its own event objects, into which the stored listeners are copied. The last announced
// sprite is not carried over.
void SpriteFrameController::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& c = static_cast<SpriteFrameController&>(clone);
    c.m_progress = m_progress;
    c.m_autoPlaySpeedScale = m_autoPlaySpeedScale;
    c.m_autoPlayUseRealtime = m_autoPlayUseRealtime;
    c.m_autoPlayStopOnLoop = m_autoPlayStopOnLoop;
    c.m_frames = m_frames;
    m_onSpriteChanged->copyStoredListenersTo(*c.m_onSpriteChanged, remap);
    m_onLoopOver->copyStoredListenersTo(*c.m_onLoopOver, remap);
}

// The two variants.

void SpriteFramesForSprite::onFrameProgressUpdated() {
    engine::SpriteRenderer* renderer = getComponent<engine::SpriteRenderer>();
    // Compares first, so a forced announcement of the sprite already shown does not set it again.
    if (renderer != nullptr && renderer->sprite() != expectedSprite())
        renderer->setSprite(expectedSprite());
}

void SpriteFramesForImage::onFrameProgressUpdated() {
    engine::Image* image = getComponent<engine::Image>();
    if (image != nullptr && image->sprite() != expectedSprite())
        image->setSprite(expectedSprite());
}

// SpriteFrameAnimate.

std::shared_ptr<engine::Sprite> SpriteFrameAnimate::sprite() const {
    return m_frames ? m_frames->getSprite(m_currentProgress) : nullptr;
}

std::shared_ptr<engine::Sprite> SpriteFrameAnimate::update(float deltaTime) {
    if (m_frames) {
        int32_t loops = 0;
        // Steps without a loop limit, so playback goes round for as long as the caller keeps
        // updating.
        m_currentProgress = m_frames->getUpdatedProgress(m_currentProgress, deltaTime, loops);
    }
    return sprite();
}
