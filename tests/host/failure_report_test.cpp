/*
 * Checks how failure reports are worded and how the global list of failure handlers behaves.
 * Arguments are first turned into description texts, which the formatting functions join into a
 * call and combine with the exception. The handler tests remove what they add, since the list is
 * shared by the whole process.
 */
#include "host/failure_report.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace InterfaceRegister;
using namespace InterfaceRegisterUtility;

namespace {
// Has no name in the report: the value is rendered as its number, 2.
enum class Mode : int32_t { Second = 2 };
} // namespace

TEST(FailureReport, CallDescriptions) {
    // The zero in the middle cuts the rendered text to "ab" although the length is 4. Buffers
    // appear without quotes, strings with them, so an empty string shows as '' and a null one as
    // nothing.
    const char bytes[] = {'a', 'b', 0, 'c'};
    const std::vector<ArgumentText> args{
        toDescString(StrZeroTrmt{nullptr}), toDescString(StrZeroTrmt{""}),    toDescString(StrZeroTrmt{"Scene"}),
        toDescString(StrBuff{4, bytes}),    toDescString(StrBuff{0, bytes}),  toDescString(int32_t{-3}),
        toDescString(uint32_t{4294967295u}), toDescString(int16_t{7}),        toDescString(NativeBool(true)),
        toDescString(0.5f),                 toDescString(FloatVector3D{1, 2, 0}), toDescString(static_cast<const void*>(nullptr)),
        toDescString(Mode::Second),         toDescString(std::string_view{"Node"}),
    };
    EXPECT_EQ(formatInterfaceMethod("F", args), "F(,'','Scene',ab,,-3,4294967295,7,True,0.5,(1,2,0),0,2,'Node')");
    EXPECT_EQ(formatInterfaceMethod("OnWidgetEvent", {}), "OnWidgetEvent()");
}

TEST(FailureReport, ReportTexts) {
    const auto failure = std::make_exception_ptr(std::runtime_error("bad"));
    const std::vector<ArgumentText> args{toDescString(int32_t{1})};
    EXPECT_EQ(interfaceCallbackText(failure, "F", args),
              "Interface Callback [F(1)](std::runtime_error)bad\n---------------------------------------------------");
    EXPECT_EQ(interfaceInvokeText(failure, "G", {}), "Interface Invoke [G()](std::runtime_error)bad");
}

TEST(FailureReport, HandlersCanBeAddedAndRemovedFromManyThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> removed{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // The result counts only if the id was still present, so four threads with 200
                // rounds each must reach 800.
                const auto id = interfaceExpectionHandlers.add([](const std::exception_ptr&, std::string_view) {});
                removed += interfaceExpectionHandlers.remove(id) ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(removed, 800);
    EXPECT_TRUE(interfaceExpectionHandlers.empty());
}

TEST(FailureReport, AHandlerMayRemoveItselfWhileRaised) {
    int calls = 0;
    // Declared ahead of the handler and captured by reference, because add returns the id only
    // after the lambda exists.
    ExpectionHandlers::Id id = 0;
    id = interfaceExpectionHandlers.add([&](const std::exception_ptr&, std::string_view) {
        ++calls;
        interfaceExpectionHandlers.remove(id);
    });
    const auto failure = std::make_exception_ptr(std::runtime_error("x"));
    interfaceExpectionHandlers.raise(failure, "F");
    // Finds the handler gone, so the count stays at 1.
    interfaceExpectionHandlers.raise(failure, "F");
    EXPECT_EQ(calls, 1);
}
