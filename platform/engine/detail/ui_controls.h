#pragma once

// Internals shared by the UI controls; not for use outside platform/engine.

#include "platform/engine/node.h"

namespace engine::detail {

// The rectangle of rect's parent node; null for none, or a parent without a rectangle.
inline RectTransform* parentRectOf(const RectTransform* rect) {
    if (rect == nullptr)
        return nullptr;
    Node* parent = rect->node().parent();
    return parent ? parent->transform().asRectTransform() : nullptr;
}

// Slider and scrollbar directions share one numbering: 0 left to right, 1 right to left,
// 2 bottom to top, 3 top to bottom.
template <class Direction>
int directionAxis(Direction direction) {
    const int d = static_cast<int>(direction);
    return d == 0 || d == 1 ? 0 : 1;
}
template <class Direction>
bool directionReversed(Direction direction) {
    const int d = static_cast<int>(direction);
    return d == 1 || d == 3;
}

// Sets a flag for the lifetime of the scope (re-entrancy guards).
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace engine::detail
