// The drag listener's three events: each relays its own pointer callback to its subscribers in the
// order added, and a removed subscriber alone stops hearing it.

#include "cardgame/drag_listener.h"

#include "platform/engine/engine.h"
#include "platform/engine/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DragListener, EachEventRelaysItsCallbackInOrderAndARemovedSubscriberAloneStops) {
    engine::Node& node = engine::Node::create("Handle");
    auto* listener = node.addComponent<DragListener>();
    std::vector<std::string> heard;
    const auto subscribe = [&heard](DragListener::DragEvent& event, std::string name) {
        return event.add([&heard, name](engine::PointerEventData& data) {
            heard.push_back(name + "@" + std::to_string(static_cast<int>(data.position.x)));
        });
    };
    const uint64_t first = subscribe(listener->OnDragBeginEvent(), "begin1");
    subscribe(listener->OnDragBeginEvent(), "begin2");
    subscribe(listener->OnDragEvent(), "drag");
    subscribe(listener->OnDragEndEvent(), "end");

    engine::PointerEventData data;
    data.position = {7, 0};
    listener->onBeginDrag(data);
    listener->onDrag(data);
    listener->onEndDrag(data);
    EXPECT_EQ(heard, (std::vector<std::string>{"begin1@7", "begin2@7", "drag@7", "end@7"}));

    heard.clear();
    listener->OnDragBeginEvent().remove(first);
    listener->OnDragBeginEvent().remove(first + 100); // an unknown id changes nothing
    listener->onBeginDrag(data);
    EXPECT_EQ(heard, (std::vector<std::string>{"begin2@7"}));
    engine::Engine::shutdown();
}

} // namespace
