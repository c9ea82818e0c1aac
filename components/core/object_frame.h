#pragma once

// ObjectFrame: the timing arithmetic of a list of timed frames (a frame animation): which frame a
// position deltaTime later is on, how many times the end of the list was passed, and the same
// under a limit of plays that ends on a terminal frame.
//
// A list is any std::vector whose elements are frames (derived from ObjectFrame::Frame) or pointers
// to objects that may be frames (null or another class: "not a frame", skipped where durations are
// summed and of duration 0 while walking).
//
// Limits. deltaTime and the position's time must be finite (std::invalid_argument, nothing
// changes); the loop count saturates at the 32-bit limits; an index far outside the list is
// reduced by division, and an index of -count (or a multiple) is frame 0 without a loop. When the
// loop limit ends playback, the unprogressed time is the part of deltaTime past the end of the
// terminal frame: with the reached position's loop count L and time D from the start of the first
// frame (when the terminal index T >= the reached index, L - 1 and D + C), the end E of the terminal
// frame, the cycle time C and the limit N, ((L - (N - 1)) C + D - E), clamped into [0, deltaTime],
// in 64-bit floats.

#include "platform/engine/object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace ObjectFrame {

class Frame {
public:
    virtual ~Frame() = default;
    virtual engine::Object* getTarget() const = 0;
    virtual float getDurationTime() const = 0;
};

struct Progress {
    int32_t currentIndex = 0;
    float alivedTime = 0.0f;

    static const Progress begin;
    friend bool operator==(const Progress&, const Progress&) = default;
};
inline constexpr Progress Progress::begin{0, 0.0f};

namespace detail {

template <class E>
const Frame* asFrame(const E& element) {
    if constexpr (std::is_base_of_v<Frame, E>)
        return &element;
    else if constexpr (std::is_pointer_v<E>)
        return element == nullptr ? nullptr : dynamic_cast<const Frame*>(element);
    else
        return nullptr;
}

inline int32_t saturatingAdd(int32_t a, int64_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t(a) + b, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

inline void requireFinite(float value, const char* what) {
    if (!std::isfinite(value))
        throw std::invalid_argument(std::string("ObjectFrame: ") + what + " " + std::to_string(value) +
                                    " is not finite");
}

} // namespace detail

// The element at index as a frame; null for an index outside the list or an element that is none.
template <class E>
const Frame* getFrame(const std::vector<E>& frames, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= frames.size())
        return nullptr;
    return detail::asFrame(frames[static_cast<size_t>(index)]);
}

// The target of the frame at the position when it is a T, else null.
template <class T, class E>
T* getTarget(const std::vector<E>& frames, const Progress& prgoress) {
    const Frame* frame = getFrame(frames, prgoress.currentIndex);
    return frame == nullptr ? nullptr : dynamic_cast<T*>(frame->getTarget());
}

template <class E>
float durationAt(const std::vector<E>& frames, int32_t index) {
    const Frame* frame = getFrame(frames, index);
    return frame == nullptr ? 0.0f : frame->getDurationTime();
}

// The sum of all durations.
template <class E>
float getCycleTime(const std::vector<E>& frames) {
    float sum = 0.0f;
    for (const E& e : frames)
        if (const Frame* f = detail::asFrame(e))
            sum += f->getDurationTime();
    return sum;
}

// The position's time plus the durations of the frames before min(currentIndex, count).
template <class E>
float getDeltaTimeFromFirstFrame(const std::vector<E>& frames, const Progress& prgoress) {
    float sum = prgoress.alivedTime;
    const int64_t end = std::min<int64_t>(prgoress.currentIndex, static_cast<int64_t>(frames.size()));
    for (int64_t i = 0; i < end; ++i)
        sum += durationAt(frames, static_cast<int32_t>(i));
    return sum;
}

// The position deltaTime later; loopedCount: the passes over the end of the list, -1 when no
// duration is positive (then begin).
template <class E>
Progress getUpdatedProgress(const std::vector<E>& frames, const Progress& progress, float deltaTime,
                            int32_t& loopedCount) {
    detail::requireFinite(deltaTime, "deltaTime");
    const float cycle = getCycleTime(frames);
    if (!(cycle > 0.0f)) {
        loopedCount = -1;
        return Progress::begin;
    }
    const float start = progress.alivedTime + deltaTime;
    detail::requireFinite(start, "the position's time after deltaTime");
    const auto count = static_cast<int64_t>(frames.size());
    int32_t loops = 0;
    int64_t i = progress.currentIndex;
    if (i < 0)
        i = ((i % count) + count) % count;
    float a = start;
    if (a > 0.0f) {
        loops = detail::saturatingAdd(loops, static_cast<int64_t>(std::min<double>(
                                                 std::floor(double(a) / double(cycle)), double(INT32_MAX))));
        a = std::fmod(a, cycle);
    }
    // Float rounding can leave a little over a cycle; two passes always end the walk.
    for (int64_t steps = 0; steps <= 2 * count + 2; ++steps) {
        if (i >= count) {
            loops = detail::saturatingAdd(loops, i / count);
            i %= count;
        }
        const float d = durationAt(frames, static_cast<int32_t>(i));
        if (a < d)
            break;
        ++i;
        a -= d;
    }
    if (i >= count) {
        loops = detail::saturatingAdd(loops, i / count);
        i %= count;
    }
    loopedCount = loops;
    return {static_cast<int32_t>(i), a};
}

// The absolute frame of a terminal index: count - 1 at or past the end, negative ones from the end,
// frame 0 at -count or below.
inline int32_t toAbsoluteIndex(int32_t index, int32_t count) {
    if (index >= count)
        return count - 1;
    const int64_t r = (int64_t(index) + count) % std::max<int64_t>(count, 1);
    return static_cast<int32_t>(std::max<int64_t>(r, 0));
}

inline bool isTerminatedByLimitLoop(int32_t limitLoopCount, int32_t terminalAbsoluteIndex, int32_t loopedCount,
                                    int32_t resultIndex) {
    if (limitLoopCount < 0)
        return false;
    if (loopedCount < 0)
        return true;
    if (int64_t(loopedCount) + 1 < limitLoopCount)
        return false;
    return loopedCount >= limitLoopCount || terminalAbsoluteIndex < resultIndex;
}

// The position under a limit of plays (negative: unlimited) that ends on the frame
// finalLoopTerminalIndex (negative from the end); see the header comment for unprogressedTime.
template <class E>
Progress limitedUpdatedProgress(const std::vector<E>& frames, const Progress& progress, float deltaTime,
                                int32_t limitLoopCount, int32_t finalLoopTerminalIndex, float& unprogressedTime,
                                int32_t& loopedCount) {
    detail::requireFinite(deltaTime, "deltaTime");
    loopedCount = 0;
    if (frames.empty()) {
        unprogressedTime = deltaTime;
        return Progress::begin;
    }
    const auto count = static_cast<int32_t>(std::min<size_t>(frames.size(), INT32_MAX));
    const int32_t terminal = toAbsoluteIndex(finalLoopTerminalIndex, count);
    if (limitLoopCount == 0) {
        unprogressedTime = deltaTime;
        return {terminal, durationAt(frames, terminal)};
    }
    int32_t loops = 0;
    const Progress reached = getUpdatedProgress(frames, progress, deltaTime, loops);
    if (loops < 0) {
        loopedCount = -1;
        unprogressedTime = deltaTime;
        return {terminal, 0.0f};
    }
    if (!isTerminatedByLimitLoop(limitLoopCount, terminal, loops, reached.currentIndex)) {
        loopedCount = loops;
        unprogressedTime = 0.0f;
        return reached;
    }
    const double cycle = getCycleTime(frames);
    double l = loops;
    double d = getDeltaTimeFromFirstFrame(frames, reached);
    if (terminal >= reached.currentIndex) {
        l -= 1.0;
        d += cycle;
    }
    const double end = getDeltaTimeFromFirstFrame(frames, Progress{terminal, durationAt(frames, terminal)});
    const double rest = (l - (double(limitLoopCount) - 1.0)) * cycle + d - end;
    unprogressedTime = static_cast<float>(std::max(0.0, std::min(rest, double(deltaTime))));
    loopedCount = limitLoopCount;
    return {terminal, durationAt(frames, terminal)};
}

} // namespace ObjectFrame
