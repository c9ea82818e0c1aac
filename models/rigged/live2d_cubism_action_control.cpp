/*
 * Runs two players that blend timed curves into a model's parameters: the action control, which
 * also drives part opacities and reports ended entries by callback, and the motion control, which
 * does neither. A play picks a layer by index and appends an entry stamped with the controller's
 * clock; the model changes only when update runs. Update turns an entry's start and end times into
 * fade weights, samples its curves and writes the result, so later entries and layers build on
 * what earlier ones wrote. Expired entries leave a layer after its blending. The action control
 * also carries its relative changes from one update to the next and must undo them before blending
 * again.
 */
#include "models/rigged/live2d_cubism_action_control.h"

#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_value_blender.h"
#include "platform/engine/mathf.h"
#include "platform/rigmesh/blend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace l2dfixed {

namespace {

// As a threshold this stands for "above zero": a float below it is zero or negative, so the
// comparisons below separate a zero duration or weight from a usable one.
constexpr float kSmallestPositive = std::numeric_limits<float>::denorm_min();

} // namespace

// Layers.

Live2dCubismAnimationUnified::Playing
Live2dCubismAnimationLayer::createAction(std::shared_ptr<const CubismDataAsset::AnimationDefine> clip, bool isLoop,
                                         float speed, Live2dCubismAnimationUnified::OnTerminated onTerminated) {
    // The end is fixed here on the clock: with now 10, length 3 and speed 2 the entry ends at
    // 11.5. A looping clip or one without a positive length keeps -1 and runs until a later play
    // on the layer gives it an end or it is removed by index.
    float now = Live2dCubismControler::getCurrentTime();
    float endTime = -1.0f;
    if (clip && clip->actionLength > 0.0f && !isLoop)
        endTime = now + clip->actionLength / speed;
    return Playing{now, endTime, now, speed, std::move(clip), std::move(onTerminated)};
}

void Live2dCubismAnimationLayer::PlayAnimation(std::shared_ptr<const CubismDataAsset::AnimationDefine> clip,
                                               bool isLoop, float speed,
                                               Live2dCubismAnimationUnified::OnTerminated onTerminated) {
    // The dummy layer has no owner, so plays with an out-of-range layer index end here and store
    // nothing.
    if (m_owner == nullptr)
        return;
    // The fade must be set before the new entry is appended, or the new entry would get an end
    // time too. It also runs for a null clip, so playing nothing fades out what the layer holds.
    setFadeForLastMotion();
    if (!clip)
        return;
    m_playing.push_back(createAction(std::move(clip), isLoop, speed, std::move(onTerminated)));
}

void Live2dCubismAnimationLayer::setFadeForLastMotion() {
    float now = Live2dCubismControler::getCurrentTime();
    for (Playing& entry : m_playing)
        if (entry.animation)
            entry.endTime = now + std::max(entry.animation->fadeOutTime, 0.0f);
}

// Removes the entry at once, without a fade and without calling its termination callback. An index
// past the end is ignored.
void Live2dCubismAnimationLayer::StopAnimation(size_t index) {
    if (index < m_playing.size())
        m_playing.erase(m_playing.begin() + static_cast<std::ptrdiff_t>(index));
}

// The control.

const std::shared_ptr<Live2dCubismAnimationLayer> Live2dCubismActionControl::dummyLayer =
    std::make_shared<Live2dCubismAnimationLayer>(nullptr, -1, 1.0f);

// Hands back the control and, through updater, the method that drives it. The control has to be
// owned by a shared_ptr, because update takes a second reference to itself through weak_from_this.
std::shared_ptr<Live2dCubismActionControl> Live2dCubismActionControl::create(std::shared_ptr<CubismDataAsset> dataAsset,
                                                                             Live2dCubismAnimator::UpdateMethod& updater) {
    auto control = std::make_shared<Live2dCubismActionControl>(std::move(dataAsset));
    updater = Live2dCubismAnimator::updateMethodOf(control);
    return control;
}

Live2dCubismActionControl::Live2dCubismActionControl(std::shared_ptr<CubismDataAsset> dataAsset)
    : m_dataAsset(std::move(dataAsset)) {}

Live2dCubismActionControl::~Live2dCubismActionControl() { takeBackOffsets(); }

std::shared_ptr<Live2dCubismAnimationLayer> Live2dCubismActionControl::createdLayer(int32_t layerIndex) {
    if (layerIndex < 0 || layerIndex >= kLayerCount)
        return nullptr;
    // Layers are created without gaps so that a layer's position in the vector equals its index:
    // asking for 3 on an empty control creates 0, 1, 2 and 3, each with weight 1.
    while (static_cast<int32_t>(m_layers.size()) <= layerIndex)
        m_layers.push_back(
            std::make_shared<Live2dCubismAnimationLayer>(this, static_cast<int32_t>(m_layers.size()), 1.0f));
    return m_layers[static_cast<size_t>(layerIndex)];
}

// The result refers either to the static dummy or to an element of m_layers. Creating a further
// layer can reallocate the vector, so copy the pointer if it must outlive such a call.
const std::shared_ptr<Live2dCubismAnimationLayer>& Live2dCubismActionControl::ensuredLayer(int32_t layerIndex) {
    if (layerIndex < 0 || layerIndex >= kLayerCount)
        return dummyLayer;
    createdLayer(layerIndex);
    return m_layers[static_cast<size_t>(layerIndex)];
}

void Live2dCubismActionControl::playAnimation(int32_t layerIndex, std::string_view animationName, bool isLoop,
                                              float speed, Live2dCubismAnimationUnified::OnTerminated onTerminated) {
    std::shared_ptr<const CubismDataAsset::AnimationDefine> clip;
    if (m_dataAsset)
        clip = m_dataAsset->findAnimationDefine(animationName, -1);
    // Without a data asset the clip is still null here and is passed on all the same, which fades
    // out the layer's current entries and starts nothing.
    playAction(layerIndex, std::move(clip), isLoop, speed, std::move(onTerminated));
}

void Live2dCubismActionControl::playAction(int32_t layerIndex, std::shared_ptr<const CubismDataAsset::AnimationDefine> clip,
                                           bool isLoop, float speed,
                                           Live2dCubismAnimationUnified::OnTerminated onTerminated) {
    ensuredLayer(layerIndex)->PlayAnimation(std::move(clip), isLoop, speed, std::move(onTerminated));
}

// The newest entry is the last one, since plays append. The action must not create layers or
// change a layer's entries while it runs, because the loop and the reference it receives point
// into those vectors. An empty function is refused first, as calling it would throw.
void Live2dCubismActionControl::activeAnimationReadonlyForEach(
    const std::function<void(int32_t, const Live2dCubismAnimationUnified::Playing&)>& action) const {
    if (!action)
        return;
    for (const auto& layer : m_layers)
        if (!layer->getPlayingActions().empty())
            action(layer->GetLayerIndex(), layer->getPlayingActions().back());
}

// Undoes the recorded changes newest first, stepping back through the values in the order they
// arose. From 10, an additive +2 gives 12 and a multiply by 1.5 gives 18, recorded as 2 and 6;
// taking back 6 and then 2 returns to 10. A multiply is undone by subtraction too, because the
// record holds the difference and not the factor.
void Live2dCubismActionControl::takeBackOffsets() {
    for (auto it = m_parameterOffsets.rbegin(); it != m_parameterOffsets.rend(); ++it)
        it->parameter->setValue(engine::saturatedFloat(it->parameter->value() - it->change));
    for (auto it = m_partOffsets.rbegin(); it != m_partOffsets.rend(); ++it)
        it->part->setOpacity(engine::saturatedFloat(it->part->opacity() - it->change));
    // Emptied so that the next update or the destructor can't subtract the same changes twice.
    // Clearing keeps the vectors' capacity for the next update.
    m_parameterOffsets.clear();
    m_partOffsets.clear();
}

void Live2dCubismActionControl::update(Live2dCubismParameterControl& parameters, Live2dCubismPartControl& parts) {
    // A termination callback may drop the animator; the control stays alive until the update ends.
    std::shared_ptr<Live2dCubismActionControl> keep = weak_from_this().lock();
    // Has to come before any layer is blended: the layers read current values and append new
    // records to the same lists.
    takeBackOffsets();
    // A callback may play on a higher layer and grow m_layers, so the loop goes by index and
    // rereads the size; a layer added this way is still reached in this pass. The copied pointer
    // stays valid when the vector reallocates.
    for (size_t i = 0; i < m_layers.size(); ++i) {
        std::shared_ptr<Live2dCubismAnimationLayer> layer = m_layers[i];
        UpdateFade(parameters, parts, *layer);
    }
}

void Live2dCubismActionControl::UpdateFade(Live2dCubismParameterControl& parameters, Live2dCubismPartControl& parts,
                                           Live2dCubismAnimationLayer& animationLayer) {
    float now = Live2dCubismControler::getCurrentTime();
    const auto& playing = animationLayer.getPlayingActions();
    // The oldest remaining entry always gets weight 1 and the later ones the layer's weight.
    // Entries whose end has just passed are still blended once here, since removal follows.
    for (size_t i = 0; i < playing.size(); ++i)
        updateFade(parameters, parts, playing[i], i == 0 ? 1.0f : animationLayer.GetLayerWeight(), now);
    // Each call removes at most one entry and searches again from the front, because the callback
    // may have changed the list.
    while (tryStopExpiredAnimation(animationLayer)) {
    }
}

bool Live2dCubismActionControl::tryStopExpiredAnimation(Live2dCubismAnimationLayer& animationLayer) {
    float now = Live2dCubismControler::getCurrentTime();
    auto& playing = animationLayer.getPlayingActions();
    // The test for 0 or more spares entries marked -1, and the strict comparison keeps an entry
    // that ends exactly now until a later time.
    auto found = std::find_if(playing.begin(), playing.end(),
                              [now](const Live2dCubismAnimationUnified::Playing& entry) { return entry.endTime >= 0.0f && entry.endTime < now; });
    if (found == playing.end())
        return false;
    // The callback is moved out first because erasing destroys the entry. Erasing before the call
    // lets the callback play or stop on this layer without meeting the expired entry or
    // invalidating an iterator still in use.
    Live2dCubismAnimationUnified::OnTerminated callback = std::move(found->onTerminated);
    playing.erase(found);
    if (callback)
        callback(animationLayer.GetLayerIndex());
    return true;
}

// Blends one entry into the model. With a start at 10 and a fade-in of 1, now 10.5 eases the ratio
// 0.5; with an end at 14 and a fade-out of 2, now 13 also eases 0.5. A fade time of zero or less
// counts as a full factor of 1.
void Live2dCubismActionControl::updateFade(Live2dCubismParameterControl& parameters, Live2dCubismPartControl& parts,
                                           const Live2dCubismAnimationUnified::Playing& entry, float baseWeight,
                                           float now) {
    const CubismDataAsset::AnimationDefine* animation = entry.animation.get();
    if (animation == nullptr)
        return;
    float elapsed = now - entry.startTime;
    float fadeIn = animation->fadeInTime <= 0.0f ? 1.0f : rigmesh::ease(elapsed / animation->fadeInTime);
    bool hasEnd = entry.endTime > 0.0f;
    float fadeOut = (animation->fadeOutTime <= 0.0f || !hasEnd)
                        ? 1.0f
                        : rigmesh::ease((entry.endTime - now) / animation->fadeOutTime);
    float motionWeight = fadeIn * fadeOut * baseWeight;
    // The time left before the end; an entry without end never fades out.
    float remaining = hasEnd ? entry.endTime - now : std::numeric_limits<float>::infinity();

    for (const auto& channel : animation->channels) {
        std::shared_ptr<Live2dCubismCoreParameter> parameter = parameters.findParameter(channel.parameterId);
        if (!parameter)
            continue;
        // Read after older entries have written, so this channel blends over their result and the
        // recorded difference belongs to this channel alone.
        float current = parameter->value();
        float value = evaluate(channel.curve, channel.blendMode, elapsed, remaining, fadeIn, fadeOut,
                               channel.fadeInTime, channel.fadeOutTime, motionWeight, animation->actionLength, current);
        parameter->setValue(value);
        // Only relative modes are recorded, even when the change is 0. An override result stays in
        // the parameter as the starting point for the next update.
        if (channel.blendMode == rigmesh::BlendMode::Additive || channel.blendMode == rigmesh::BlendMode::Multiply)
            m_parameterOffsets.push_back({std::move(parameter), double(value) - double(current)});
    }
    // The same channels are tried again as part ids, so an id that names both a parameter and a
    // part drives both, and one that names neither has no effect.
    for (const auto& channel : animation->channels) {
        std::shared_ptr<Live2dCubismCorePart> part = parts.findPart(channel.parameterId);
        if (!part)
            continue;
        float current = part->opacity();
        float value = evaluate(channel.curve, channel.blendMode, elapsed, remaining, fadeIn, fadeOut,
                               channel.fadeInTime, channel.fadeOutTime, motionWeight, animation->actionLength, current);
        part->setOpacity(value);
        if (channel.blendMode == rigmesh::BlendMode::Additive || channel.blendMode == rigmesh::BlendMode::Multiply)
            m_partOffsets.push_back({std::move(part), double(value) - double(current)});
    }
}

// Despite their names, endTime is the time left, infinite for an entry without end, and fadeInTime
// and fadeOutTime are factors already eased by the caller. The two parameterFade values are real
// durations.
float Live2dCubismActionControl::evaluate(const engine::AnimationCurve& curve, rigmesh::BlendMode blendMode,
                                          float elapsedTime, float endTime, float fadeInTime, float fadeOutTime,
                                          float parameterFadeInTime, float parameterFadeOutTime, float motionWeight,
                                          float loopTime, float currentValue) {
    if (curve.length() == 0)
        return currentValue;
    float weight = evaluateParameterWeight(elapsedTime, endTime, fadeInTime, fadeOutTime, parameterFadeInTime,
                                           parameterFadeOutTime, motionWeight);
    // Written as a negation so that a NaN weight also leaves the current value unchanged.
    if (!(weight > kSmallestPositive))
        return currentValue;
    // Wraps the time into the clip: 7 seconds into a clip of length 3 samples the curve at 1. A
    // length of zero skips the wrap, as fmod by zero gives NaN.
    float t = loopTime > kSmallestPositive ? std::fmod(elapsedTime, loopTime) : elapsedTime;
    float v = curve.evaluate(t);
    return Live2dValueBlender::caculate(blendMode, currentValue, v, weight);
}

float Live2dCubismActionControl::evaluateParameterWeight(float elapsedTime, float endTime, float fadeInTime,
                                                         float fadeOutTime, float parameterFadeInTime,
                                                         float parameterFadeOutTime, float motionWeight) {
    // A negative channel duration means "use the whole animation's fade". When both are negative
    // the combined weight is taken as it is.
    if (parameterFadeInTime < 0.0f && parameterFadeOutTime < 0.0f)
        return motionWeight;
    // Each side is chosen separately: negative takes the animation's factor, zero means no fade,
    // and a positive duration eases on its own. With an animation fade-in factor of 0.8, a channel
    // fade-in of -1, a channel fade-out of 0.5 and 0.25 left, the weight is 0.8 times the eased
    // ratio 0.5.
    float in = parameterFadeInTime < 0.0f                ? fadeInTime
               : parameterFadeInTime < kSmallestPositive ? 1.0f
                                                         : rigmesh::ease(elapsedTime / parameterFadeInTime);
    float out = parameterFadeOutTime < 0.0f                ? fadeOutTime
                : parameterFadeOutTime < kSmallestPositive ? 1.0f
                                                           : rigmesh::ease(endTime / parameterFadeOutTime);
    return in * out;
}

// The older motion control.

const std::shared_ptr<Live2dCubismMotionLayer> Live2dCubismMotionControl::dummyLayer =
    std::make_shared<Live2dCubismMotionLayer>(nullptr, -1, 1.0f);

void Live2dCubismMotionLayer::setFadeForLastMotion() {
    float now = Live2dCubismControler::getCurrentTime();
    for (PlayingMotion& entry : m_playingMotions)
        if (entry.motion)
            entry.endTime = now + std::max(entry.motion->fadeOutTime, 0.0f);
}

// A null clip or one without data returns before the fade is set, so the motions already playing
// carry on unchanged, unlike in PlayAnimation.
void Live2dCubismMotionLayer::PlayMotion(const std::shared_ptr<const CubismDataAsset::MotionDefine>& clip, bool isLoop,
                                         float speed) {
    if (m_owner == nullptr || !clip || !clip->data())
        return;
    setFadeForLastMotion();
    float now = Live2dCubismControler::getCurrentTime();
    const rigmesh::FadeMotionData& data = *clip->data();
    float endTime = (data.motionLength > 0.0f && !isLoop) ? now + data.motionLength / speed : -1.0f;
    // The entry keeps the fade data itself rather than the clip, so updateLayer reads its curves
    // and fade times directly from there.
    m_playingMotions.push_back({now, endTime, now, speed, clip->data()});
}

void Live2dCubismMotionLayer::StopAnimation(size_t index) {
    if (index < m_playingMotions.size())
        m_playingMotions.erase(m_playingMotions.begin() + static_cast<std::ptrdiff_t>(index));
}

std::shared_ptr<Live2dCubismMotionControl> Live2dCubismMotionControl::create(std::shared_ptr<CubismDataAsset> dataAsset,
                                                                             Live2dCubismAnimator::UpdateMethod& updater) {
    auto control = std::make_shared<Live2dCubismMotionControl>(std::move(dataAsset));
    updater = Live2dCubismAnimator::updateMethodOf(control);
    return control;
}

// Uses the action control's layer limit, so both players accept the same indices. The returned
// reference has the same limited lifetime when the vector grows.
const std::shared_ptr<Live2dCubismMotionLayer>& Live2dCubismMotionControl::ensuredLayer(int32_t layerIndex) {
    if (layerIndex < 0 || layerIndex >= Live2dCubismActionControl::kLayerCount)
        return dummyLayer;
    while (static_cast<int32_t>(m_layers.size()) <= layerIndex)
        m_layers.push_back(std::make_shared<Live2dCubismMotionLayer>(this, static_cast<int32_t>(m_layers.size()), 1.0f));
    return m_layers[static_cast<size_t>(layerIndex)];
}

void Live2dCubismMotionControl::playMotion(int32_t layerIndex,
                                           const std::shared_ptr<const CubismDataAsset::MotionDefine>& clip, bool isLoop,
                                           float speed) {
    ensuredLayer(layerIndex)->PlayMotion(clip, isLoop, speed);
}

void Live2dCubismMotionControl::playMotion(int32_t layerIndex, std::string_view motionName, int32_t motionIndex,
                                           bool isLoop, float speed) {
    if (!m_dataAsset)
        return;
    const auto* group = m_dataAsset->findMotionDefine(motionName);
    // The negative check comes before the cast to size_t, which would turn -1 into a huge index. A
    // missing asset, group or index returns without fading anything on the layer.
    if (group == nullptr || motionIndex < 0 || static_cast<size_t>(motionIndex) >= group->size())
        return;
    playMotion(layerIndex, (*group)[static_cast<size_t>(motionIndex)], isLoop, speed);
}

// Part opacities are left alone, and there is nothing to take back first because updateLayer
// blends only in override mode.
void Live2dCubismMotionControl::update(Live2dCubismParameterControl& parameters, Live2dCubismPartControl&) {
    std::shared_ptr<Live2dCubismMotionControl> keep = weak_from_this().lock();
    for (size_t i = 0; i < m_layers.size(); ++i) {
        std::shared_ptr<Live2dCubismMotionLayer> layer = m_layers[i];
        updateLayer(parameters, *layer);
    }
}

void Live2dCubismMotionControl::updateLayer(Live2dCubismParameterControl& parameters, Live2dCubismMotionLayer& layer) {
    float now = Live2dCubismControler::getCurrentTime();
    auto& playing = layer.GetPlayingMotions();
    for (size_t i = 0; i < playing.size(); ++i) {
        const auto& entry = playing[i];
        const rigmesh::FadeMotionData* data = entry.motion.get();
        if (data == nullptr)
            continue;
        float baseWeight = i == 0 ? 1.0f : layer.GetLayerWeight();
        float elapsed = now - entry.startTime;
        float fadeIn = data->fadeInTime <= 0.0f ? 1.0f : rigmesh::ease(elapsed / data->fadeInTime);
        bool hasEnd = entry.endTime > 0.0f;
        float fadeOut =
            (data->fadeOutTime <= 0.0f || !hasEnd) ? 1.0f : rigmesh::ease((entry.endTime - now) / data->fadeOutTime);
        float motionWeight = fadeIn * fadeOut * baseWeight;
        float remaining = hasEnd ? entry.endTime - now : std::numeric_limits<float>::infinity();
        // The four arrays are read in parallel by index, so the shortest sets the count: sizes 5,
        // 5, 4 and 5 give 4 channels, and the surplus elements are ignored.
        size_t channels = std::min({data->parameterIds.size(), data->parameterCurves.size(),
                                    data->parameterFadeInTimes.size(), data->parameterFadeOutTimes.size()});
        for (size_t c = 0; c < channels; ++c) {
            std::shared_ptr<Live2dCubismCoreParameter> parameter = parameters.findParameter(data->parameterIds[c]);
            if (!parameter)
                continue;
            parameter->setValue(Live2dCubismActionControl::evaluate(
                data->parameterCurves[c], rigmesh::BlendMode::Override, elapsed, remaining, fadeIn, fadeOut,
                data->parameterFadeInTimes[c], data->parameterFadeOutTimes[c], motionWeight, data->motionLength,
                parameter->value()));
        }
    }
    // Going backwards keeps the indices still to be visited valid, since erasing shifts only later
    // elements. One pass is enough because no callback runs here. The decrement inside the
    // condition also handles an empty list without wrapping the unsigned index into the body.
    for (size_t i = playing.size(); i-- > 0;)
        if (playing[i].endTime >= 0.0f && playing[i].endTime < now)
            playing.erase(playing.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace l2dfixed
