/*
 * Registers the abstract manager type with the engine's type system, as a kind of
 * engine::Behaviour.
 */
#include "host/native_manage_behaviour.h"

ENGINE_DEFINE_TYPE(NativeImplement::NativeManageBehaviour,
                   {.fullName = "NativeImplement.NativeManageBehaviour",
                    .base = &engine::Behaviour::staticType,
                    .flags = engine::TypeFlags::Abstract})
