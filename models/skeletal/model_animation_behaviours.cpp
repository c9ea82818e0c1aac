/*
 * Turns animator state changes into playback on the model hosted by the animator's node. The
 * callbacks that play something look the implement up afresh and cast it to the back end they
 * need, so no model pointer is kept between calls. For skeletal models, entering a state sets
 * flags, tests redirections and then runs the conditional sequence; updates can run it again once
 * the track has played out. The holds overloads decide which redirections and courses apply, and
 * runMainSequence does the track work for both enter and update.
 */
#include "models/skeletal/model_animation_behaviours.h"

#include "models/core/model_controller.h"
#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/model_live2d_implement.h"
#include "models/skeletal/model_spine_implement.h"
#include "platform/engine/node.h"
#include "platform/engine/random.h"
#include "platform/skeletal/animation_state.h"
#include "platform/skeletal/skeleton.h"
#include "platform/skeletal/skeleton_data.h"

#include <fmt/format.h>

ENGINE_DEFINE_TYPE(spinefixed::Live2dAnimation,
                   {.fullName = "spinefixed.Live2dAnimation", .base = &engine::StateMachineBehaviour::staticType})
ENGINE_DEFINE_TYPE(spinefixed::SpineAnimation,
                   {.fullName = "spinefixed.SpineAnimation", .base = &engine::StateMachineBehaviour::staticType})

namespace spinefixed {

namespace {

// Null when the node has no model controller or the controller has no implement. Callers keep the
// shared_ptr for the whole call, because the raw back-end pointer they cast from it is valid only
// while the implement lives.
std::shared_ptr<RuntimeModelImplement> implementOf(engine::Animator& animator) {
    auto* controller = dynamic_cast<IModelController*>(animator.node().getComponent(IModelController::staticType()));
    return controller ? controller->runtimeImplement() : nullptr;
}

} // namespace

void Live2dAnimation::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    std::shared_ptr<RuntimeModelImplement> implement = implementOf(animator);
    auto* rigged = dynamic_cast<l2dfixed::ModelLive2DImplement*>(implement.get());
    std::shared_ptr<l2dfixed::Live2dCubismModel> model = rigged ? rigged->live2DModel() : nullptr;
    if (!model || !model->controler())
        return;
    std::shared_ptr<l2dfixed::Live2dCubismAnimator> animation = model->controler()->animationControl();
    if (!animation)
        return;
    if (const std::shared_ptr<l2dfixed::Live2dCubismActionControl>& actions = animation->actions())
        actions->playAnimation(trackIndex, targetMotion.motionName, targetMotion.loop, 1.0f, nullptr);
}

// Conditions.

bool SpineAnimation::holds(const engine::Animator& animator, std::span<const ParameterCondition> conditions) {
    for (const ParameterCondition& condition : conditions)
        if (animator.getBool(condition.parameterName) != condition.conditionOnOff)
            return false;
    return true;
}

bool SpineAnimation::holds(std::span<skeletal::TrackEntry* const> tracks, int32_t index,
                           std::span<const TrackEntryCondition> conditions) {
    // An index outside the tracks counts as an empty track, on which a condition with isInState
    // false holds and one with true fails. With "walk" playing, {walk, true} and {run, false}
    // hold, while {run, true} fails.
    const skeletal::TrackEntry* entry =
        index >= 0 && static_cast<size_t>(index) < tracks.size() ? tracks[static_cast<size_t>(index)] : nullptr;
    for (const TrackEntryCondition& condition : conditions) {
        const bool held = entry != nullptr && entry->animation()
                              ? (entry->animation()->name() == condition.animationName) == condition.isInState
                              : !condition.isInState;
        if (!held)
            return false;
    }
    return true;
}

// Both bounds count and the result must lie in every range: with [0, 5] and [3, 9], 4 passes and 7
// does not. An empty list holds.
bool SpineAnimation::holds(int32_t r, std::span<const RandomResultCondition> conditions) {
    for (const RandomResultCondition& condition : conditions)
        if (r < condition.min || r > condition.max)
            return false;
    return true;
}

// With 1 and 3 the result is 1, 2 or 3. Equal or reversed bounds, such as 5 and 2, give randomMin
// without touching the shared source.
int32_t SpineAnimation::drawRandom() const {
    if (randomRule.randomMin < randomRule.randomMax)
        return engine::Random::shared().rangeInclusive(randomRule.randomMin, randomRule.randomMax);
    return randomRule.randomMin;
}

std::shared_ptr<const skeletal::Animation> SpineAnimation::ensureAnimation(ModelSpineImplement& implement,
                                                                           const std::string& mainName,
                                                                           std::span<const std::string> spareNames) {
    SpineNativeModel* model = implement.spineModel();
    // An empty main name ends the search before the spares are tried; runMainSequence then plays
    // an empty animation for that course.
    if (mainName.empty() || model == nullptr || model->Skeleton() == nullptr)
        return nullptr;
    const skeletal::SkeletonData& data = model->Skeleton()->data();
    if (std::shared_ptr<const skeletal::Animation> found = data.findAnimation(mainName))
        return found;
    for (const std::string& spare : spareNames)
        if (std::shared_ptr<const skeletal::Animation> found = data.findAnimation(spare))
            return found;
    return nullptr;
}

// Sequence.

int SpineAnimation::runMainSequence(engine::Animator& animator, ModelSpineImplement& implement, int32_t r) {
    SpineNativeModel* model = implement.spineModel();
    skeletal::AnimationState* state = model ? model->animationState() : nullptr;
    if (state == nullptr)
        return 0;
    int played = 0;
    // Carries keepLengthOffset from one played course to the next; skipped courses leave it alone,
    // and the last one's value is dropped.
    float offset = 0.0f;
    for (const SpineAnimationCourse& course : mainActionSequence) {
        // The tracks are read again for each course, so a later course's lastState is tested
        // against the entry an earlier one may have set.
        if (!holds(animator, course.conditions) || !holds(state->tracks(), trackIndex, course.lastState) ||
            !holds(r, course.randomState))
            continue;
        if (trackIndex < 0)
            continue; // no such track: nothing is produced
        std::shared_ptr<const skeletal::Animation> animation = ensureAnimation(implement, course.animationName, course.spareNames);
        skeletal::TrackEntry* entry = nullptr;
        // Only the first course played may replace the track; the others queue behind it. With
        // isResetAction off even the first is queued. A null animation becomes an empty one, which
        // still counts as played.
        if (isResetAction && played == 0)
            entry = animation ? &state->setAnimation(trackIndex, std::move(animation), course.loop)
                              : &state->setEmptyAnimation(trackIndex, kEmptyMixOfCourse);
        else
            entry = animation ? &state->addAnimation(trackIndex, std::move(animation), course.loop, 0.0f)
                              : &state->addEmptyAnimation(trackIndex, kEmptyMixOfCourse, 0.0f);
        // The offset shifts the delay the queue has worked out: a delay of 2.0 with an offset of
        // -0.5 becomes 1.5.
        if (offset != 0.0f)
            entry->setDelay(entry->delay() + offset);
        entry->setTimeScale(entry->timeScale() * course.speedScale);
        ++played;
        offset = course.keepLengthOffset;
    }
    if (played == 0 && trackIndex >= 0)
        state->setEmptyAnimation(trackIndex, kEmptyMixWhenNothingPlayed);
    return played;
}

// State calls.

void SpineAnimation::onStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) {
    m_layerName = animator.getLayerName(layerIndex);
    // The flags go first so that the redirection and course conditions below see their new values.
    for (const UpdateParamPair& flag : enterFlags)
        animator.setBool(flag.parameterName, flag.setOnOff);
    std::shared_ptr<RuntimeModelImplement> held = implementOf(animator);
    auto* implement = dynamic_cast<ModelSpineImplement*>(held.get());
    SpineNativeModel* model = implement ? implement->spineModel() : nullptr;
    skeletal::AnimationState* animationState = model ? model->animationState() : nullptr;
    std::span<skeletal::TrackEntry* const> tracks = animationState ? animationState->tracks()
                                                                   : std::span<skeletal::TrackEntry* const>{};
    // Without randomOnEnter the result is 0, so a course whose range leaves out 0, such as 1 to 3,
    // cannot play on entry.
    const int32_t r = randomRule.randomOnEnter ? drawRandom() : 0;
    bool cancelled = false;
    for (const RedirectionPair& redirection : redirections) {
        // A redirection to the state being entered is skipped, since playing it would enter the
        // same state again.
        if (state.shortNameHash == engine::Animator::stringToHash(redirection.targetStateName))
            continue;
        if (!holds(animator, redirection.conditions) || !holds(tracks, trackIndex, redirection.lastState))
            continue;
        animator.play(redirection.targetStateName);
        // The loop goes on after a match; one matching redirection with breakEnterAction is enough
        // to hold back the sequence.
        cancelled = cancelled || redirection.breakEnterAction;
    }
    if (!cancelled && implement != nullptr)
        runMainSequence(animator, *implement, r);
    animator.setInteger(fmt::format("LastAction({0})", m_layerName), state.shortNameHash);
}

void SpineAnimation::onStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int layerIndex) {
    if (layerIndex < 0 || !loopMainSequence)
        return;
    std::shared_ptr<RuntimeModelImplement> held = implementOf(animator);
    auto* implement = dynamic_cast<ModelSpineImplement*>(held.get());
    SpineNativeModel* model = implement ? implement->spineModel() : nullptr;
    skeletal::AnimationState* animationState = model ? model->animationState() : nullptr;
    if (animationState == nullptr)
        return;
    // The track this behaviour drives (not the layer's index).
    const skeletal::TrackEntry* entry = trackIndex >= 0 ? animationState->current(trackIndex) : nullptr;
    // Waits while something is queued or the first pass is unfinished: an animation from 0 to 2
    // seconds holds the sequence back until trackTime reaches 2. An empty track runs it at once.
    if (entry != nullptr &&
        (entry->next() != nullptr || entry->trackTime() < entry->animationEnd() - entry->animationStart()))
        return;
    // Repeats draw a new result whatever randomOnEnter says; that setting governs the entry only.
    runMainSequence(animator, *implement, drawRandom());
}

// Only flags change here; the track is left alone, so its animation can play on after the state
// has ended.
void SpineAnimation::onStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    for (const UpdateParamPair& flag : leaveFlags)
        animator.setBool(flag.parameterName, flag.setOnOff);
}

} // namespace spinefixed
