#pragma once

// engine::ScriptableAsset: the base of data assets that the program defines (sprite-frame lists,
// model data, ...). Any registered class derived from it is made by its class name, from code or
// from an asset bundle, where its fields are set by member name through the reflection registry.
// Shared asset (std::shared_ptr).

#include "platform/engine/object.h"

#include <memory>
#include <string_view>

namespace engine {

class ScriptableAsset : public Object {
    ENGINE_OBJECT(ScriptableAsset)
public:
    ScriptableAsset() = default;

    // A new asset of the registered class of that full name; null (with a warning) for a name that
    // is unknown or names no creatable class derived from ScriptableAsset.
    static std::shared_ptr<ScriptableAsset> createInstance(std::string_view className);
};

} // namespace engine
