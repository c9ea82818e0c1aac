/*
 * Stores the frame list and lends it to the ObjectFrame functions, which do the timing arithmetic.
 * The asset keeps no playback position: callers hold a Progress, pass it in and store the one
 * returned, so several players can share one asset. Sprite lookup goes through the bounds-checked
 * index operator, which makes a stale position harmless to read.
 */
#include "components/core/sprite_frames.h"

ENGINE_DEFINE_TYPE(SpriteFrames, {.fullName = "SpriteFrames", .base = &engine::Object::staticType})

const SpriteFrames::SpriteFrame SpriteFrames::SpriteFrame::empty{};

std::shared_ptr<SpriteFrames> SpriteFrames::create(const FrameList* frameList) {
    auto asset = std::make_shared<SpriteFrames>();
    asset->resetFrames(frameList);
    return asset;
}

void SpriteFrames::resetFrames(const FrameList* frameList) {
    if (frameList == nullptr)
        m_frameOrders.clear();
    else
        m_frameOrders = *frameList;
}

const SpriteFrames::SpriteFrame& SpriteFrames::operator[](int32_t index) const {
    // With three frames, indices 0 to 2 reach the list, while -1 and 3 give the static empty
    // frame. That frame outlives the call, so a reference to it can be returned.
    if (index < 0 || static_cast<size_t>(index) >= m_frameOrders.size())
        return SpriteFrame::empty;
    return m_frameOrders[static_cast<size_t>(index)];
}

ObjectFrame::Progress SpriteFrames::getUpdatedProgress(const ObjectFrame::Progress& progress, float deltaTime,
                                                       int32_t& loopedCount) const {
    return ObjectFrame::getUpdatedProgress(m_frameOrders, progress, deltaTime, loopedCount);
}

ObjectFrame::Progress SpriteFrames::limitedUpdatedProgress(const ObjectFrame::Progress& progress, float deltaTime,
                                                           int32_t limitLoopCount, int32_t finalLoopTerminalIndex,
                                                           float& unprogressedTime, int32_t& loopedCount) const {
    return ObjectFrame::limitedUpdatedProgress(m_frameOrders, progress, deltaTime, limitLoopCount,
                                               finalLoopTerminalIndex, unprogressedTime, loopedCount);
}

float SpriteFrames::getDeltaTimeFromFirstFrame(const ObjectFrame::Progress& progress) const {
    return ObjectFrame::getDeltaTimeFromFirstFrame(m_frameOrders, progress);
}

float SpriteFrames::getCycleDeltaTime() const { return ObjectFrame::getCycleTime(m_frameOrders); }

const std::shared_ptr<engine::Sprite>& SpriteFrames::getSprite(const ObjectFrame::Progress& progress) const {
    // Null has two possible causes: a position outside the list, or a frame whose own sprite is
    // null.
    return (*this)[progress.currentIndex].sprite;
}
