#pragma once

// LiveCount<Tag>: a member that counts the objects of one class alive (made and neither destroyed
// nor freed), so that tests catch engine objects that are made every frame and never released.
// The owner calls uncount() when it is destroyed; the destructor uncounts what is left.

#include <cstddef>

namespace engine::detail {

template <class Tag>
class LiveCount {
public:
    LiveCount() { ++s_live; }
    LiveCount(const LiveCount&) = delete;
    LiveCount& operator=(const LiveCount&) = delete;
    ~LiveCount() { uncount(); }

    void uncount() {
        if (m_counted) {
            m_counted = false;
            --s_live;
        }
    }
    static size_t live() { return s_live; }

private:
    static inline size_t s_live = 0;
    bool m_counted = true;
};

} // namespace engine::detail
