/*
 * Drives an activity object by method name and checks what it records, which listener it keeps and
 * what it answers. Arguments travel as java::Value, which keeps the type of each one, and
 * java::toText turns values into the text the tests compare. EchoProxy plays the listener on the
 * Java side. The current activity is one static slot shared by the whole process, so the test that
 * fills it also empties it.
 */
#include "platform/java/desktop_activity.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class EchoProxy : public java::JavaProxy {
public:
    EchoProxy() : JavaProxy("com.example.Listener") {}
    // Throws for a name other than "echo", so a caller learns of a misspelt method instead of
    // getting a null answer.
    java::Value invoke(std::string_view method, const java::Values& args) override {
        if (method != "echo")
            throw java::JavaException("no method");
        return args.at(0);
    }
};

TEST(DesktopActivity, RecordsCallsAndKeepsTheListener) {
    java::DesktopActivity activity;
    auto proxy = std::make_shared<EchoProxy>();
    activity.call("setCallbackListener", {proxy});
    activity.call("showPlatformMessageBox", {std::string("t"), std::string("c")});
    // The recorded text keeps the argument types apart: the int64_t 42 is written as 42L and the
    // empty value as null.
    activity.call("callModuleUpdateAccountStatus",
                  {std::string("r"), java::Value{}, int64_t{42}, std::string("n"), std::string("u")});
    EXPECT_EQ(activity.callbackListener(), proxy);
    EXPECT_EQ(activity.callTexts(),
              (std::vector<std::string>{"setCallbackListener(proxy(com.example.Listener))",
                                        "showPlatformMessageBox(\"t\",\"c\")",
                                        "callModuleUpdateAccountStatus(\"r\",null,42L,\"n\",\"u\")"}));
    // Null is a valid argument here, unlike a missing one, and clears the listener.
    activity.call("setCallbackListener", {java::Value{}});
    EXPECT_EQ(activity.callbackListener(), nullptr) << "a null listener replaces the old one";
}

TEST(DesktopActivity, UnknownMethodOrWrongArityThrows) {
    java::DesktopActivity activity;
    EXPECT_THROW(activity.call("noSuchMethod", {}), java::JavaException);
    EXPECT_THROW(activity.call("openUrlInNewActivity", {}), java::JavaException);
    // The refused calls left no record, so the checks of name and argument count come before the
    // recording.
    EXPECT_TRUE(activity.calls().empty());
}

TEST(DesktopActivity, ModuleFunctionAnswersByKey) {
    java::DesktopActivity activity;
    activity.setFunctionAnswer("version", "1.2");
    // list[0] is one value that holds a whole string list, so the calls below pass two arguments,
    // the key and the list.
    const java::Values list{std::vector<std::string>{"a"}};
    EXPECT_EQ(java::toText(activity.call("callModuleFunctionWithKey", {std::string("version"), list[0]})),
              "\"1.2\"");
    // A key without an answer gives null and does not throw.
    EXPECT_EQ(java::toText(activity.call("callModuleFunctionWithKey", {std::string("other"), list[0]})), "null");
}

TEST(JavaPlayer, CurrentActivityIsReplaceableAndMissingThrows) {
    // Emptied first, because the static slot may still hold an activity from earlier.
    java::JavaPlayer::setCurrentActivity(nullptr);
    EXPECT_FALSE(java::JavaPlayer::hasCurrentActivity());
    EXPECT_THROW(java::JavaPlayer::currentActivity(), java::JavaException);
    auto activity = std::make_shared<java::DesktopActivity>();
    java::JavaPlayer::setCurrentActivity(activity);
    EXPECT_EQ(&java::JavaPlayer::currentActivity(), activity.get());
    java::JavaPlayer::setCurrentActivity(nullptr);
}

TEST(JavaProxy, MayBeCalledFromAnotherThread) {
    auto proxy = std::make_shared<EchoProxy>();
    java::Value got;
    std::thread javaThread([&] { got = proxy->invoke("echo", {int32_t{7}}); });
    // The join must come before got is read, as the other thread writes it without a lock.
    javaThread.join();
    EXPECT_EQ(java::toText(got), "7");
    EXPECT_THROW(proxy->invoke("other", {}), java::JavaException);
}

TEST(JavaArguments, TypedReadsRefuseOtherTypes) {
    const java::Values args{std::string("s"), java::Value{}, int32_t{3}, int64_t{4}};
    EXPECT_EQ(*java::argString("m", args, 0), "s");
    // A null string reads as a null pointer, which keeps it distinct from an empty string.
    EXPECT_EQ(java::argString("m", args, 1), nullptr);
    EXPECT_EQ(java::argInt("m", args, 2), 3);
    EXPECT_EQ(java::argLong("m", args, 3), 4);
    // The value 4 would fit an int, but types must match exactly; the reverse, an int read as a
    // long, is refused below as well.
    EXPECT_THROW(java::argInt("m", args, 3), java::JavaException);
    EXPECT_THROW(java::argString("m", args, 2), java::JavaException);
    EXPECT_THROW(java::argLong("m", args, 9), java::JavaException);
    EXPECT_THROW(java::argInt("m", args, 4), java::JavaException) << "one past the last";
    EXPECT_THROW(java::argLong("m", args, 2), java::JavaException);
}

TEST(JavaArguments, ReadableForms) {
    const std::pair<java::Value, const char*> rows[] = {
        {java::Value{}, "null"},
        {true, "true"},
        {int32_t{12}, "12"},
        {int64_t{12}, "12L"},
        {std::string("text"), "\"text\""},
        {std::vector<std::string>{"a", "b"}, "[\"a\",\"b\"]"},
        {std::vector<std::string>{}, "[]"},
    };
    for (const auto& [value, text] : rows)
        EXPECT_EQ(java::toText(value), text);
}

} // namespace
