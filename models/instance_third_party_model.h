#pragma once

// InstanceThirdPartyModel: the host's model factory, stored by start-up among the launcher's
// running interfaces.
//
// FIXME: its three operations (rigged, skeletal and texture models) join with the model assets.

#include "host/third_party_model.h"

class InstanceThirdPartyModel final : public LauncherInterface::ThirdPartyModel {};
