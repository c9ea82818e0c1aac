#pragma once

#include "platform/engine/type.h"

namespace engine {

// What a UI element tells the layout system about its size. A value of -1 means "no opinion".
// calculateLayoutInput* run before the sizes of that axis are read.
class ILayoutElement {
    ENGINE_INTERFACE(ILayoutElement)
public:
    virtual ~ILayoutElement() = default;
    virtual void calculateLayoutInputHorizontal() {}
    virtual void calculateLayoutInputVertical() {}
    virtual float minWidth() const = 0;
    virtual float preferredWidth() const = 0;
    virtual float flexibleWidth() const = 0;
    virtual float minHeight() const = 0;
    virtual float preferredHeight() const = 0;
    virtual float flexibleHeight() const = 0;
    virtual int layoutPriority() const = 0;
};

} // namespace engine
