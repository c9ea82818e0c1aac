/*
 * Exercises calling component methods by a text name. Handlers are registered once per type and
 * name; sendMessage then finds them on a node's components, calls them in component order and
 * returns how many received the message. The handlers append to one shared list, which is emptied
 * before each test, so the order and the arguments can be compared as text.
 */
#include "platform/engine/message.h"

#include "tests/platform/engine/recorder.h"

#include <gmock/gmock.h>

namespace messagetest {

// A static inside the function is built on first use, so it does not depend on the order in which
// globals are initialised.
std::vector<std::string>& heard() {
    static std::vector<std::string> s_heard;
    return s_heard;
}

class Door : public engine::Behaviour {
    ENGINE_OBJECT(Door)
public:
    void open() { heard().push_back("open"); }
    // A null list and an empty one are told apart: null adds " (no list)", an empty one adds
    // nothing. The brackets keep an empty argument visible, as in "lock [a] [] [b]".
    void lock(engine::MessageArgs args) {
        std::string text = "lock";
        if (args == nullptr)
            text += " (no list)";
        else
            for (const std::string& a : *args)
                text += " [" + a + "]";
        heard().push_back(text);
    }
    void fail() { throw std::runtime_error("door failed"); }
};
// Registers nothing itself: it receives messages through the handlers of its base type.
class SlidingDoor : public Door {
    ENGINE_OBJECT(SlidingDoor)
};

} // namespace messagetest

ENGINE_DEFINE_TYPE(messagetest::Door, {.fullName = "messagetest.Door", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(messagetest::SlidingDoor, {.fullName = "messagetest.SlidingDoor", .base = &messagetest::Door::staticType})

namespace {

using namespace engine;
using namespace messagetest;
using enginetest::EngineTest;
using ::testing::ElementsAre;

class MessageTest : public EngineTest {
protected:
    // Done once for the suite, not per test, because registering the same name again for a type
    // throws.
    static void SetUpTestSuite() {
        registerMessage<Door>("Open", &Door::open);
        registerMessage<Door>("Lock", &Door::lock);
        registerMessage<Door>("Fail", &Door::fail);
    }
    void SetUp() override {
        EngineTest::SetUp();
        heard().clear();
    }
};

TEST_F(MessageTest, ReachesEveryRegisteredComponentInOrder) {
    Node& n = Node::create("n");
    n.addComponent<Door>();
    n.addComponent<enginetest::Idle>();
    n.addComponent<SlidingDoor>()->setEnabled(false); // disabled components hear messages too
    // The Idle between the two doors has no handler and is not counted.
    EXPECT_EQ(sendMessage(n, "Open"), 2);
    const std::vector<std::string> args{"a", "", "b"};
    EXPECT_EQ(sendMessage(n, "Lock", &args), 2);
    EXPECT_EQ(sendMessage(n, "Lock"), 2);
    EXPECT_THAT(heard(), ElementsAre("open", "open", "lock [a] [] [b]", "lock [a] [] [b]", "lock (no list)",
                                     "lock (no list)"));
}

TEST_F(MessageTest, ReceiverOptions) {
    struct Row {
        const char* name;
        bool active;
        const char* method;
        SendMessageOptions options;
        int receivers;
        size_t errors;
    };
    const Row rows[] = {
        {"received", true, "Open", SendMessageOptions::RequireReceiver, 1, 0},
        {"unknown, required", true, "Close", SendMessageOptions::RequireReceiver, 0, 1},
        {"unknown, not required", true, "Close", SendMessageOptions::DontRequireReceiver, 0, 0},
        {"case differs", true, "open", SendMessageOptions::RequireReceiver, 0, 1},
        {"inactive node", false, "Open", SendMessageOptions::RequireReceiver, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A capture for each row keeps the errors of earlier rows out of the count.
        LogCapture log;
        Node& n = Node::create("n");
        n.addComponent<Door>();
        n.setActive(row.active);
        EXPECT_EQ(sendMessage(n, row.method, nullptr, row.options), row.receivers);
        EXPECT_EQ(log.count(LogLevel::Error, "has no receiver"), row.errors);
    }
}

TEST_F(MessageTest, FailingReceiverIsLoggedAndOthersStillHear) {
    LogCapture log;
    Node& n = Node::create("n");
    auto* first = n.addComponent<Door>();
    n.addComponent<Door>();
    // A receiver that throws still counts: the handler was found and called. The exception is
    // logged with the component as its context and does not reach the sender.
    EXPECT_EQ(sendMessage(n, "Fail"), 2);
    EXPECT_EQ(log.count(LogLevel::Exception, "door failed"), 2u);
    EXPECT_EQ(log.entries().front().context.get(), first);
    EXPECT_THROW(registerMessage<Door>("Open", &Door::open), TypeRegistrationError);
}

} // namespace
