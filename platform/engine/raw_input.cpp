/*
 * Keeps one process-wide input state and answers polls by comparing frame numbers. Setters stamp
 * presses, releases, scrolls and touch changes with the frame from changeFrame, and getters
 * compare those stamps with readFrame, so events expire without a clearing step at the end of a
 * frame. Pointer position and axes carry no stamp and change at once. Ended touches stay listed
 * until a later touch call prunes them.
 */
#include "platform/engine/raw_input.h"

#include "platform/engine/engine.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace engine {

namespace {

// The frame a change made now belongs to.
int64_t changeFrame() { return Engine::inFrame() ? Time::frameCount() : Time::frameCount() + 1; }
int64_t readFrame() { return Time::frameCount(); }

// held is the latest state set, which may be ahead of the frame being read; the two stamps let
// readers tell. They are -1 until a first press or release.
struct ButtonState {
    bool held = false;
    int64_t downFrame = -1;
    int64_t upFrame = -1;
};

struct TouchState {
    int fingerId = 0;
    Vector2 position;
    // Kept apart from position so that several moves in one frame add up to one delta.
    Vector2 frameStartPosition; // position at the start of positionFrame
    int64_t positionFrame = -1;
    int64_t beganFrame = -1;
    int64_t endedFrame = -1; // -1 while live
    bool canceled = false;
};

const char* const kDefaultAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Fire1",
                                    "Fire2", "Fire3", "Jump", "Submit", "Cancel"};

struct InputState {
    Vector2 mouse;
    ButtonState buttons[Input::kMouseButtonCount];
    Vector2 scroll;
    int64_t scrollFrame = -1;
    std::vector<TouchState> touches;
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, float, std::less<>> axes;

    InputState() { resetAxes(); }
    // Also removes axes that setAxis had added, so reading those throws again.
    void resetAxes() {
        axes.clear();
        for (const char* name : kDefaultAxes)
            axes.emplace(name, 0.0f);
    }
    // Drops touches that ended before the frame being read.
    void prune() {
        const int64_t now = readFrame();
        std::erase_if(touches, [now](const TouchState& t) { return t.endedFrame >= 0 && t.endedFrame < now; });
    }
    // Touches visible in the current frame (pending ones, begun for the next frame, are not).
    std::vector<const TouchState*> visible() {
        prune();
        std::vector<const TouchState*> out;
        for (const TouchState& t : touches)
            if (t.beganFrame <= readFrame())
                out.push_back(&t);
        return out;
    }
    // A touch whose end is stamped, even for the coming frame, is no longer live. Its finger may
    // begin again at once, so two entries can share a fingerId for a while.
    TouchState* live(int fingerId) {
        prune();
        for (TouchState& t : touches)
            if (t.fingerId == fingerId && t.endedFrame < 0)
                return &t;
        return nullptr;
    }
};

InputState& state() {
    static InputState s_state;
    return s_state;
}

// Null marks a bad index; the getters turn it into false and the setter into an exception.
ButtonState* button(int index) {
    if (index < 0 || index >= Input::kMouseButtonCount)
        return nullptr;
    return &state().buttons[index];
}

Touch toTouch(const TouchState& t) {
    Touch out;
    out.fingerId = t.fingerId;
    out.position = t.position;
    const int64_t now = readFrame();
    // A move stamped for the coming frame shows no delta yet, though position already holds the
    // new point.
    out.deltaPosition = t.positionFrame == now ? t.position - t.frameStartPosition : Vector2::zero();
    // The order of the tests decides the phase: an end hides a begin in the same frame, and a
    // begin hides movement, though deltaPosition still reports it.
    if (t.endedFrame == now)
        out.phase = t.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    else if (t.beganFrame == now)
        out.phase = TouchPhase::Began;
    else if (out.deltaPosition.sqrMagnitude() > 0.0f)
        out.phase = TouchPhase::Moved;
    else
        out.phase = TouchPhase::Stationary;
    return out;
}

} // namespace

Vector3 Input::mousePosition() { return {state().mouse.x, state().mouse.y, 0.0f}; }
void Input::setMousePosition(Vector2 screenPoint) { state().mouse = screenPoint; }

bool Input::getMouseButton(int index) {
    const ButtonState* b = button(index);
    if (b == nullptr)
        return false;
    // A press pending for the next frame does not show yet; a release pending does not either.
    const int64_t now = readFrame();
    if (b->held)
        return b->downFrame <= now;
    // Released, but the release belongs to the coming frame, so the button still reads as held.
    return b->upFrame > now;
}

bool Input::getMouseButtonDown(int index) {
    const ButtonState* b = button(index);
    return b != nullptr && b->downFrame == readFrame();
}

bool Input::getMouseButtonUp(int index) {
    const ButtonState* b = button(index);
    return b != nullptr && b->upFrame == readFrame();
}

void Input::setMouseButton(int index, bool held) {
    ButtonState* b = button(index);
    if (b == nullptr)
        throw std::out_of_range("mouse button " + std::to_string(index) + " does not exist");
    // Repeating the current state must not restamp it, or a held button would report a second
    // press.
    if (b->held == held)
        return;
    b->held = held;
    (held ? b->downFrame : b->upFrame) = changeFrame();
}

Vector2 Input::mouseScrollDelta() {
    return state().scrollFrame == readFrame() ? state().scroll : Vector2::zero();
}

// Replaces the delta instead of adding to it: setting 1 and then 2 for one frame reads 2.
void Input::setMouseScrollDelta(Vector2 delta) {
    state().scroll = delta;
    state().scrollFrame = changeFrame();
}

int Input::touchCount() { return static_cast<int>(state().visible().size()); }

Touch Input::getTouch(int index) {
    auto list = state().visible();
    if (index < 0 || index >= static_cast<int>(list.size()))
        throw std::out_of_range("touch " + std::to_string(index) + " does not exist");
    return toTouch(*list[static_cast<size_t>(index)]);
}

std::vector<Touch> Input::touches() {
    std::vector<Touch> out;
    for (const TouchState* t : state().visible())
        out.push_back(toTouch(*t));
    return out;
}

void Input::beginTouch(int fingerId, Vector2 position) {
    if (state().live(fingerId) != nullptr)
        throw std::invalid_argument("touch " + std::to_string(fingerId) + " has already begun");
    // Position and frame start are equal and stamped with the begin frame, so a move in that same
    // frame measures its delta from the starting point.
    TouchState t;
    t.fingerId = fingerId;
    t.position = position;
    t.frameStartPosition = position;
    t.beganFrame = changeFrame();
    t.positionFrame = t.beganFrame;
    state().touches.push_back(t);
}

void Input::moveTouch(int fingerId, Vector2 position) {
    TouchState* t = state().live(fingerId);
    if (t == nullptr)
        throw std::invalid_argument("touch " + std::to_string(fingerId) + " is not down");
    const int64_t frame = changeFrame();
    // Only the first move of a frame saves the old position. From x = 10, moves to 15 and then 12
    // leave the start at 10 and a delta of 2.
    if (t->positionFrame != frame) {
        t->frameStartPosition = t->position;
        t->positionFrame = frame;
    }
    t->position = position;
}

void Input::endTouch(int fingerId, bool canceled) {
    TouchState* t = state().live(fingerId);
    if (t == nullptr)
        throw std::invalid_argument("touch " + std::to_string(fingerId) + " is not down");
    // The end never comes before the begin. A touch begun and ended between frames 10 and 11 has
    // 11 in both stamps and shows in frame 11 as Ended, without a Began.
    t->endedFrame = std::max(changeFrame(), t->beganFrame);
    t->canceled = canceled;
}

float Input::getAxis(std::string_view name) {
    auto it = state().axes.find(name);
    if (it == state().axes.end())
        throw std::invalid_argument("Input Axis " + std::string(name) + " is not setup");
    return it->second;
}

void Input::setAxis(std::string_view name, float value) {
    auto it = state().axes.find(name);
    if (it == state().axes.end())
        state().axes.emplace(std::string(name), value);
    else
        it->second = value;
}

// Frame stamps go back to -1 along with the values, so pending presses and scrolls are dropped
// too.
void Input::reset() {
    InputState& s = state();
    s.mouse = Vector2::zero();
    for (ButtonState& b : s.buttons)
        b = ButtonState();
    s.scroll = Vector2::zero();
    s.scrollFrame = -1;
    s.touches.clear();
    s.resetAxes();
}

} // namespace engine
