#pragma once

// LauncherInterface::ThirdPartyModel: the model factory that start-up stores among the launcher's
// running interfaces; it turns a loaded engine object into a model asset.
//
// FIXME: its three operations (rigged model, skeletal model, texture model) join with the model
// assets they make.

namespace LauncherInterface {

class ThirdPartyModel {
public:
    virtual ~ThirdPartyModel() = default;
};

} // namespace LauncherInterface
