/*
 * Drives the animation step of one rigged model: the model is locked from its weak reference, and
 * its parameter and part controls are passed to each update method in the chain. A child control
 * is built on first request, and the update method its creator hands back is what enters it into
 * the chain, so an unrequested control adds no work to a frame.
 */
#include "models/rigged/live2d_cubism_animator.h"

#include "models/rigged/live2d_cubism_action_control.h"
#include "models/rigged/live2d_cubism_model.h"
#include "models/rigged/live2d_cubism_pose_control.h"

#include <algorithm>

namespace l2dfixed {

std::shared_ptr<Live2dCubismAnimator> Live2dCubismAnimator::create(const std::shared_ptr<Live2dCubismModel>& model,
                                                                   std::shared_ptr<CubismDataAsset> dataAsset) {
    return std::make_shared<Live2dCubismAnimator>(model, std::move(dataAsset));
}

void Live2dCubismAnimator::update() {
    if (m_updater.empty())
        return;
    std::shared_ptr<Live2dCubismModel> model = m_model.lock();
    if (!model)
        return;
    std::shared_ptr<Live2dCubismParameterControl> parameters = model->parameters();
    std::shared_ptr<Live2dCubismPartControl> parts = model->parts();
    if (!parameters || !parts)
        return;
    // By index: a method may change the chain; each one is held while it runs.
    for (size_t i = 0; i < m_updater.size(); ++i) {
        UpdateMethod method = m_updater[i];
        (*method)(*parameters, *parts);
    }
}

const std::shared_ptr<Live2dCubismActionControl>& Live2dCubismAnimator::actions() {
    // The explicit wrapper type selects the ensureControler overload; this one gives the creator
    // the asset but not the model.
    return ensureControler<Live2dCubismActionControl>(m_actionControl,
                                                      CreatorByAsset<Live2dCubismActionControl>(&Live2dCubismActionControl::create));
}

const std::shared_ptr<Live2dCubismPoseControl>& Live2dCubismAnimator::pose() {
    return ensureControler<Live2dCubismPoseControl>(m_poseControl,
                                                    CreatorByFull<Live2dCubismPoseControl>(&Live2dCubismPoseControl::create));
}

void Live2dCubismAnimator::addUpdater(const UpdateMethod& method) {
    // A null method is dropped here because update() calls through each entry without a check.
    if (method)
        m_updater.push_back(method);
}

void Live2dCubismAnimator::removeUpdater(const UpdateMethod& method) {
    // Takes out the first match only, so a method added twice still runs once per frame
    // afterwards.
    auto found = std::find(m_updater.begin(), m_updater.end(), method);
    if (found != m_updater.end())
        m_updater.erase(found);
}

} // namespace l2dfixed
