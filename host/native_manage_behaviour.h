#pragma once

// NativeImplement::NativeManageBehaviour: the common base of the host's manager components (the
// main entry, the overlay and the asset, UI and input/output managers). It has no state and no
// behaviour of its own; each manager lives on a persistent root node of its name, made by the
// persistent root sequence (UnityExtendUtility::ensurePersistentRoot in util/unity_extend_utility_nodes.h).

#include "platform/engine/component.h"

namespace NativeImplement {

class NativeManageBehaviour : public engine::Behaviour {
    ENGINE_OBJECT(NativeManageBehaviour)
protected:
    NativeManageBehaviour() = default;
};

} // namespace NativeImplement
