/*
 * Blinks a model's eyes at random intervals and fades the blink in or out according to the
 * animations playing. resetFromConfig applies the options and makes or drops the inputer; until it
 * has made one, update does nothing. Each later update turns the playing entries into a target
 * weight, then lets the inputer ease towards it and advance its wait or its curve. The two classes
 * meet only in that weight: a blink under way runs on at weight 0 and merely blends with no
 * strength.
 */
#include "models/rigged/live2d_customized_control.h"

#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_animator.h"
#include "models/rigged/live2d_cubism_controler.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_pose_control.h"
#include "models/rigged/live2d_value_blender.h"
#include "platform/engine/random.h"

#include <algorithm>
#include <cmath>

namespace l2dfixed {

// Eye blink.

float AutoEyeBlinkInputer::drawWait() const {
    // With mean 3 and deviation 2 the wait lies between 1 and 5. A negative draw is harmless: the
    // next update with a non-negative step starts the blink.
    return m_mean + engine::Random::shared().range(-m_maximumDeviation, m_maximumDeviation);
}

void AutoEyeBlinkInputer::setRule(float mean, float maximumDeviation, float timeScale) {
    m_mean = mean;
    m_maximumDeviation = maximumDeviation;
    m_timeScale = timeScale;
    resetForIdle();
}

void AutoEyeBlinkInputer::resetForIdle() {
    // Outside Idling m_leftTime holds the curve's angle, so a wait written there would make the
    // eyes jump.
    if (m_phase == Phase::Idling)
        m_leftTime = drawWait();
}

void AutoEyeBlinkInputer::update(float dt) {
    if (m_currentWeight != m_weight) {
        // Linear easing: from 0 to 1 with duration 0.5 and dt 0.1, gap is 0.5 and r is 0.2, so the
        // weight moves by 0.2. Once the rest fits in dt, or the duration is 0, r is 1 and the
        // target is reached.
        float gap = std::fabs(m_currentWeight - m_weight) * m_unitWeightUpdateDuration;
        float r = std::clamp(gap > dt ? dt / gap : 1.0f, 0.0f, 1.0f);
        m_currentWeight += (m_weight - m_currentWeight) * r;
    }

    float v = 1.0f;
    if (m_phase == Phase::Idling) {
        m_leftTime -= dt;
        // While waiting nothing is blended, which leaves the parameters to the animations; the
        // weight has still eased above.
        if (m_leftTime >= 0.0f)
            return;
        m_lastRawValue = 1.0f;
        m_phase = Phase::ClosingEyes;
        // From here m_leftTime is an angle. The blink's first step counts already: time scale 10
        // and dt 0.016 give -1.41 and a value near 0.99.
        m_leftTime = m_timeScale * dt - 1.5707964f;
        v = std::fabs(std::sin(m_leftTime));
        if (v > m_lastRawValue)
            m_phase = Phase::OpeningEyes;
    } else {
        m_leftTime += m_timeScale * dt;
        v = std::fabs(std::sin(m_leftTime));
        if (m_phase == Phase::OpeningEyes) {
            // A falling value means the angle has passed pi/2. The last blend is set to 1, so the
            // eyes end fully open.
            if (v < m_lastRawValue) {
                m_phase = Phase::Idling;
                m_leftTime = drawWait();
                v = 1.0f;
            }
        } else if (v > m_lastRawValue) {
            // The value rises again once the angle has crossed 0, where the eyes are shut.
            m_phase = Phase::OpeningEyes;
        }
    }
    if (m_targetGroup)
        m_targetGroup->blendToParams(m_mode, v, m_currentWeight);
    m_lastRawValue = v;
}

// Customised control.

void Live2dCustomizedControl::resetFromConfig(const Live2dRuntimeConfig& config) {
    std::shared_ptr<Live2dCubismControler> controler = m_model ? m_model->controler() : nullptr;
    if (!controler)
        return;
    if (std::shared_ptr<Live2dCubismAnimator> animator = controler->animationControl())
        animator->pose()->resetDefaultPose(0);
    controler->enablePhysics(config.enablePhysics);

    if (!config.enableAutoEyeblink) {
        m_eyeblinkInputer = nullptr;
        return;
    }
    // An existing inputer is kept with its phase, eased weight and blend mode; a new one starts at
    // weight 0 and fades in.
    if (!m_eyeblinkInputer)
        m_eyeblinkInputer = std::make_shared<AutoEyeBlinkInputer>(controler->eyeBlinkGroup(), config.eyeblinkBlendMode);
    const Live2dAutoEyeblinkConfig& rule = config.autoEyeblinkConfig;
    m_eyeblinkInputer->setRule(rule.mean, rule.maximumDeviation, rule.timeScale);

    m_eyeblinkActiveMode = rule.activeForAnimation;
    m_eyeblinkWhiteList.clear();
    if (rule.whiteListForAnimation)
        m_eyeblinkWhiteList.insert(rule.whiteListForAnimation->begin(), rule.whiteListForAnimation->end());
    m_eyeblinkBackList.clear();
    if (rule.blackListForAnimation)
        m_eyeblinkBackList.insert(rule.blackListForAnimation->begin(), rule.blackListForAnimation->end());
    updateEyeblinkWeight();
}

void Live2dCustomizedControl::updateEyeblinkWeight() {
    if (!m_eyeblinkInputer || !m_model || !m_model->controler())
        return;
    std::shared_ptr<Live2dCubismAnimator> animator = m_model->controler()->animationControl();
    if (!animator)
        return;
    // One reference captured, so the callable fits std::function's own storage (no allocation).
    struct Seen {
        const Live2dCustomizedControl& control;
        bool blackListed = false;
        bool whiteListed = false;
        bool hasEnd = false;
    } seen{*this};
    animator->actions()->activeAnimationReadonlyForEach(
        [&seen](int32_t, const Live2dCubismAnimationUnified::Playing& entry) {
            static const std::string kNoName;
            const std::string& name = entry.animation ? entry.animation->groupName : kNoName;
            // Flags gather over all entries, so the visiting order doesn't matter. A listed entry
            // never sets hasEnd.
            if (seen.control.m_eyeblinkBackList.contains(name))
                seen.blackListed = true;
            else if (seen.control.m_eyeblinkWhiteList.contains(name))
                seen.whiteListed = true;
            else if (entry.endTime > 0.0f)
                seen.hasEnd = true;
        });
    float target = 0.0f;
    if (seen.blackListed)
        target = 0.0f;
    else if (seen.whiteListed)
        target = 1.0f;
    else if (m_eyeblinkActiveMode == AnimationActiveMode::ForAny)
        target = 1.0f;
    else if (m_eyeblinkActiveMode == AnimationActiveMode::OnlyForLooped)
        target = seen.hasEnd ? 0.0f : 1.0f;
    m_eyeblinkInputer->setWeight(target, 0.5f);
}

void Live2dCustomizedControl::update(float dt) {
    if (!m_eyeblinkInputer)
        return;
    // Before the step, so that this frame's easing already heads for the new target.
    updateEyeblinkWeight();
    // Held: nothing in the step drops it, but a later configuration may replace the pointer.
    std::shared_ptr<AutoEyeBlinkInputer> blink = m_eyeblinkInputer;
    blink->update(dt);
}

} // namespace l2dfixed
