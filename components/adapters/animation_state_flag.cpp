/*
 * Keeps text flags by index on a node, growing the list as flags are set and searching it by text.
 * Clones get their own copy of the list.
 */
#include "components/adapters/animation_state_flag.h"

#include "platform/engine/log.h"
#include "platform/engine/node.h"

#include <algorithm>

#include <fmt/format.h>

ENGINE_DEFINE_TYPE(AnimationStateFlag, {.fullName = "AnimationStateFlag", .base = &engine::Behaviour::staticType})

void AnimationStateFlag::registerMembers(engine::MemberTable<AnimationStateFlag>& table) {
    // Templates and events refer to these names as text, so a renamed entry no longer matches
    // them.
    table.field("m_flagList", &AnimationStateFlag::m_flagList)
        .method("setFlag", &AnimationStateFlag::setFlag)
        .method("getFlag", &AnimationStateFlag::getFlag)
        .method("isOnFlag", &AnimationStateFlag::isOnFlag);
}
ENGINE_DEFINE_MEMBERS(AnimationStateFlag)

AnimationStateFlag& AnimationStateFlag::getAnimationStateFlag(engine::Node& node) {
    // Reuses the existing component, so repeated calls for a node reach the same list.
    if (auto* flag = node.getComponent<AnimationStateFlag>())
        return *flag;
    return *node.addComponent<AnimationStateFlag>();
}

void AnimationStateFlag::setFlag(int32_t index, const std::string& flagName) {
    if (index < 0)
        return;
    if (index > kMaxIndex) {
        engine::Log::warning(fmt::format("AnimationStateFlag: flag index {0} is above {1}; nothing is set", index,
                                         kMaxIndex),
                             this);
        return;
    }
    // The range checks come first because a negative index would turn into a huge size here.
    // Setting index 3 in an empty list makes four entries, 0 to 2 being empty; a lower index never
    // shrinks the list.
    const auto needed = static_cast<size_t>(index) + 1;
    if (m_flagList.size() < needed)
        m_flagList.resize(needed);
    m_flagList[static_cast<size_t>(index)] = flagName;
}

std::string AnimationStateFlag::getFlag(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_flagList.size())
        return {};
    return m_flagList[static_cast<size_t>(index)];
}

// Compares whole texts, case included, at every index.
bool AnimationStateFlag::isOnFlag(const std::string& flagName) const {
    return std::find(m_flagList.begin(), m_flagList.end(), flagName) != m_flagList.end();
}

void AnimationStateFlag::copyTo(engine::Component& clone, const CloneMap&) const {
    static_cast<AnimationStateFlag&>(clone).m_flagList = m_flagList;
}
