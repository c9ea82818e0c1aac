#pragma once

// AnimationStateFlag: an indexed list of text flags on a node, for node templates and animation
// events. Indices run from 0 to kMaxIndex: a negative index sets nothing and reads the empty text;
// setFlag above kMaxIndex sets nothing and logs a warning (a template's stray index would otherwise
// append that many texts).

#include "platform/engine/component.h"
#include "platform/engine/reflection.h"

#include <cstdint>
#include <string>
#include <vector>

class AnimationStateFlag final : public engine::Behaviour {
    ENGINE_OBJECT(AnimationStateFlag)
public:
    static constexpr int32_t kMaxIndex = 65535;

    static void registerMembers(engine::MemberTable<AnimationStateFlag>& table);

    // The node's flag list, added when missing.
    static AnimationStateFlag& getAnimationStateFlag(engine::Node& node);

    std::vector<std::string>& FlagList() { return m_flagList; }
    // Appends empty texts until the list has more than index entries, then stores flagName there.
    void setFlag(int32_t index, const std::string& flagName);
    // The flag at index, or the empty text outside the list.
    std::string getFlag(int32_t index) const;
    bool isOnFlag(const std::string& flagName) const;

    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

    std::vector<std::string> m_flagList;
};
