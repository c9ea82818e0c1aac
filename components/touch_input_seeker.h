#pragma once

// TouchInputSeeker: follows the primary press (pointer button 0) and a two-finger pinch.
//
// Each frame, with no touch, no press and no press this frame, nothing happens. Otherwise:
//   press frame          the press position is the pointer's; onTouch(true); a forced move
//   press held           a move to the pointer (none when it moved less than 1e-5 pixels)
//   release              the press ends; onTouch(false) last in the frame (after any zoom)
//   press and release in one frame: onTouch(true) then onTouch(false), no press kept
//   two touches          onZoom(d1 - d0) when neither ended and one of them moved, d0 the distance
//                        of their positions of the previous frame
// A move places each live synchronized node at the world point under the press (computed for its
// parent) and raises onMainMove with the world point computed for the seeker's own node, except on
// the press frame with m_ignorePressOnly. Enabling clears the press without events; disabling
// during a press clears it and raises onTouch(false). Listeners may destroy or disable the seeker:
// the frame stops there.

#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"
#include "platform/engine/vector.h"

#include <memory>
#include <optional>
#include <vector>

class TouchInputSeeker final : public engine::Behaviour {
    ENGINE_OBJECT(TouchInputSeeker)
public:
    using TouchEvent = engine::Event<bool>;
    using ZoomEvent = engine::Event<float>;
    using PointEvent = engine::Event<engine::Vector3>;

    static void registerMembers(engine::MemberTable<TouchInputSeeker>& table);

    bool ignorePressOnly() const { return m_ignorePressOnly; }
    void setIgnorePressOnly(bool value) { m_ignorePressOnly = value; }
    TouchEvent& onTouch() { return *m_onTouch; }
    ZoomEvent& onZoom() { return *m_onZoom; }
    PointEvent& onMainMove() { return *m_onMainMove; }
    const std::optional<engine::Vector2>& lastPressMousePostion() const { return m_lastPressMousePostion; }

    // Forced moves that raise onMainMove, also without a press (the press position is then not
    // stored): to the screen point of a world point, of the parent's origin, of the screen centre.
    void moveToWorldPoint(engine::Vector3 worldPoint);
    void moveToLocalZero();
    void moveToScreenCenter();

    void update() override;
    void onEnable() override { m_lastPressMousePostion.reset(); }
    void onDisable() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    std::optional<engine::Vector2> m_lastPressMousePostion;
    std::vector<engine::WeakRef<engine::Transform>> m_synchronizedTransforms;
    bool m_ignorePressOnly = false;

private:
    // False when a listener destroyed or disabled the seeker.
    bool moveTo(engine::Vector2 screenPoint, bool forced, bool raise);

    std::shared_ptr<TouchEvent> m_onTouch = std::make_shared<TouchEvent>();
    std::shared_ptr<ZoomEvent> m_onZoom = std::make_shared<ZoomEvent>();
    std::shared_ptr<PointEvent> m_onMainMove = std::make_shared<PointEvent>();
};
