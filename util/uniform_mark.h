#pragma once

// Change tokens: an owner of data keeps a `UniformMark`; consumers keep the `UniformTag` they
// took when they built their derived data and rebuild when it no longer validates.
//
//   owner                          consumer
//   mark = UniformMark::newMark    tag = UniformTag::alwaysDirty
//                                  if (!tag.validate(owner.mark.tag())) { rebuild; tag = owner.mark.tag(); }
//   on change: mark.setDirty()     (every tag taken before now fails)
//
// A tag is one 64-bit version number; 0 is "always dirty" and validates nothing. Version numbers
// are never reused within a process.

#include <cstdint>

namespace SystemUtility {

class UniformTag {
public:
    // The tag with no version: it is always dirty.
    static const UniformTag alwaysDirty;

    constexpr UniformTag() = default;
    // A tag with a version that no tag made before holds. Safe from any thread.
    static UniformTag createNew();

    constexpr bool isAlwaysDirty() const { return m_flag == 0; }
    // False when this tag is always dirty; else whether `other` holds the same version.
    constexpr bool validate(UniformTag other) const { return m_flag != 0 && m_flag == other.m_flag; }

private:
    constexpr explicit UniformTag(uint64_t flag) : m_flag(flag) {}

    uint64_t m_flag = 0;
};

inline constexpr UniformTag UniformTag::alwaysDirty{};

// Keep the mark in a field of its owner and use it in place: asking a dirty mark for its tag
// changes the mark.
class UniformMark {
public:
    // A mark that starts dirty.
    static const UniformMark newMark;

    constexpr UniformMark() = default;

    // The tag of the current content version, made on first request after `setDirty`.
    UniformTag tag() { return ensuredTag(); }
    UniformTag ensuredTag() {
        if (m_tag.isAlwaysDirty())
            m_tag = UniformTag::createNew();
        return m_tag;
    }
    // Every tag handed out so far stops validating.
    constexpr void setDirty() { m_tag = UniformTag::alwaysDirty; }
    // A dirty mark validates nothing (and makes no new version here).
    constexpr bool validate(UniformTag other) const { return m_tag.validate(other); }

private:
    UniformTag m_tag;
};

inline constexpr UniformMark UniformMark::newMark{};

} // namespace SystemUtility
