#pragma once

// AxisInputSeeker: sums named input axes, each times its weight, every frame, and reports the sum:
//
//   last -> sum         raised, in order
//   equal               nothing
//   0 -> s (s != 0)     onOperating(true), onChanged(s)
//   a -> b (both != 0)  onChanged(b)
//   a -> 0 (a != 0)     onChanged(0), onOperating(false)
//
// Enabling sets the last value to 0 without events; disabling with a last value other than 0
// raises onChanged(0) and onOperating(false). An axis name that the input settings lack is the
// engine's failure (std::invalid_argument, logged by the frame, which goes on) in that frame.
// Listeners may destroy or disable the seeker; nothing is raised for it after that.

#include "platform/engine/component.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/reflection.h"

#include <memory>
#include <string>
#include <vector>

class AxisInputSeeker final : public engine::Behaviour {
    ENGINE_OBJECT(AxisInputSeeker)
public:
    struct InputSource {
        std::string name; // an axis of the engine's input settings
        float weight = 1.0f;
    };
    using OperateEvent = engine::Event<bool>;
    using ValueEvent = engine::Event<float>;

    static void registerMembers(engine::MemberTable<AxisInputSeeker>& table);

    std::vector<InputSource>& inputSources() { return m_inputSources; }
    OperateEvent& onOperating() { return *m_onOperating; }
    ValueEvent& onChanged() { return *m_onChanged; }
    float lastValue() const { return m_lastValue; }

    void update() override;
    void onEnable() override { m_lastValue = 0.0f; }
    void onDisable() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    float m_lastValue = 0.0f;
    std::vector<InputSource> m_inputSources{InputSource{"Cancel", 1.0f}};

private:
    // Held by pointer so that a firing outlives a listener that destroys the seeker.
    std::shared_ptr<OperateEvent> m_onOperating = std::make_shared<OperateEvent>();
    std::shared_ptr<ValueEvent> m_onChanged = std::make_shared<ValueEvent>();
};
