#pragma once

// l2dfixed::Live2dCubismAnimator: the animation root of one rigged model. It creates its two child
// controls on first request (the pose control, the action control) and once per frame calls the
// update method each registered, in the order in which they were created, with the model's
// parameter and part controls.
//
// Update methods are shared callables compared by identity; the chain is a plain list in the order
// added. The animator refers to its model weakly (the model owns the controller that owns it).
//
// Main thread only.

#include "models/rigged/cubism_data_asset.h"

#include <functional>
#include <memory>
#include <vector>

namespace l2dfixed {

class Live2dCubismModel;
class Live2dCubismParameterControl;
class Live2dCubismPartControl;
class Live2dCubismActionControl;
class Live2dCubismPoseControl;

class Live2dCubismAnimator {
public:
    using UpdateFunction = std::function<void(Live2dCubismParameterControl&, Live2dCubismPartControl&)>;
    // Null for none; two methods are the same when they are the same object.
    using UpdateMethod = std::shared_ptr<const UpdateFunction>;

    template <typename T>
    struct ChildControler {
        std::shared_ptr<T> controler;
        UpdateMethod updater;
        static ChildControler none() { return {}; }
    };
    template <typename T>
    using CreatorByAsset = std::function<std::shared_ptr<T>(std::shared_ptr<CubismDataAsset>, UpdateMethod&)>;
    template <typename T>
    using CreatorByFull = std::function<std::shared_ptr<T>(const std::shared_ptr<Live2dCubismModel>&,
                                                           std::shared_ptr<CubismDataAsset>, UpdateMethod&)>;

    static std::shared_ptr<Live2dCubismAnimator> create(const std::shared_ptr<Live2dCubismModel>& model,
                                                        std::shared_ptr<CubismDataAsset> dataAsset);
    Live2dCubismAnimator(const std::shared_ptr<Live2dCubismModel>& model, std::shared_ptr<CubismDataAsset> dataAsset)
        : m_model(model), m_dataAsset(std::move(dataAsset)) {}

    // The chain with the model's parameter and part controls (nothing without them).
    void update();
    // Created on first read.
    const std::shared_ptr<Live2dCubismActionControl>& actions();
    const std::shared_ptr<Live2dCubismPoseControl>& pose();

    template <typename T>
    const std::shared_ptr<T>& ensureControler(ChildControler<T>& target, const CreatorByAsset<T>& creator) {
        if (!target.controler) {
            UpdateMethod updater;
            std::shared_ptr<T> control = creator(m_dataAsset, updater);
            replaceControler(target, ChildControler<T>{std::move(control), std::move(updater)});
        }
        return target.controler;
    }
    template <typename T>
    const std::shared_ptr<T>& ensureControler(ChildControler<T>& target, const CreatorByFull<T>& creator) {
        if (!target.controler) {
            UpdateMethod updater;
            std::shared_ptr<T> control = creator(m_model.lock(), m_dataAsset, updater);
            replaceControler(target, ChildControler<T>{std::move(control), std::move(updater)});
        }
        return target.controler;
    }
    template <typename T>
    void replaceControler(ChildControler<T>& target, ChildControler<T> source) {
        if (target.updater)
            removeUpdater(target.updater);
        target = std::move(source);
        if (target.updater)
            addUpdater(target.updater);
    }

    // The control's update(parameters, parts) as an update method; it holds the control weakly.
    template <typename T>
    static UpdateMethod updateMethodOf(const std::shared_ptr<T>& control) {
        std::weak_ptr<T> weak = control;
        return std::make_shared<const UpdateFunction>(
            [weak](Live2dCubismParameterControl& parameters, Live2dCubismPartControl& parts) {
                if (std::shared_ptr<T> self = weak.lock())
                    self->update(parameters, parts);
            });
    }

    void addUpdater(const UpdateMethod& method);
    void removeUpdater(const UpdateMethod& method);
    const std::vector<UpdateMethod>& updaters() const { return m_updater; }

private:
    std::weak_ptr<Live2dCubismModel> m_model;
    std::shared_ptr<CubismDataAsset> m_dataAsset;
    ChildControler<Live2dCubismPoseControl> m_poseControl;
    ChildControler<Live2dCubismActionControl> m_actionControl;
    std::vector<UpdateMethod> m_updater;
};

} // namespace l2dfixed
