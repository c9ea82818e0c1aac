// Every entry point of the widget modify and detail families by registered name: a missing node, a
// missing component, autoGenerate on a bare node.

#include "entry/widgets/canvas_object_detail.h"
#include "entry/widgets/canvas_object_modify.h"
#include "host/entry_signature.h"
#include "tests/entry/widgets/widget_modify_host.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace InterfaceRegister;
using nh::test::ReportCounter;
using nh::test::WidgetModifyHost;

// How an entry point answers a node without its component.
enum class Missing {
    Silent,          // silent failure, "Object Has No Component: {0}"; autoGenerate (argument 3) adds it
    SilentNeverAdds, // the same, no autoGenerate
    Ordinary,        // ordinary failure, reported in full
    OrdinaryAdds,    // the same without autoGenerate; with it, the component is added
    Quiet,           // false, no report, no last error
    Added,           // never missing: the rectangle is added
    Reader,          // false, the failing reader's name as last error, no report
};

// Each entry point of the two families needs a row here, keyed by its name without the
// "NativeInterface.ObjectsInvoke." prefix. The tests and invoke look rows up with at(), which
// throws for an unlisted name. A class describes only the case where the node exists; a missing
// node is answered alike by all of them.
const std::map<std::string, Missing>& expectations() {
    using M = Missing;
    static const std::map<std::string, Missing> table = {
        {"ModifyRectSize", M::Added}, {"ModifyRectPivot", M::Added}, {"ModifyRectAnchor", M::Added},
        {"ModifyCanvasBasic", M::Silent}, {"ModifyCanvasBinding", M::Ordinary},
        {"ModifyGraphicRaycasterBasic", M::Silent}, {"ModifyCanvasScalerBasic", M::Silent},
        {"ModifyCanvasGroupBasic", M::Silent}, {"ModifyImageBasic", M::Silent},
        {"ModifyImageFillAmount", M::Ordinary}, {"ModifyTextBasic", M::Silent},
        {"ModifyTextArrangement", M::Ordinary}, {"ModifyTextContent", M::SilentNeverAdds},
        {"ModifyGraphicMaterial", M::SilentNeverAdds}, {"ModifyGraphicColor", M::Ordinary},
        {"ModifyGraphicCrossColor", M::Ordinary}, {"ModifyGraphicRaycastSwitch", M::SilentNeverAdds},
        {"ModifyButtonBasic", M::Silent}, {"ModifyClickableMessage", M::Quiet},
        {"ModifySelectableInteractable", M::SilentNeverAdds}, {"ModifyToggleBasic", M::Silent},
        {"ModifyToggleBinding", M::Ordinary}, {"ModifyToggleGroup", M::OrdinaryAdds},
        {"ModifyToggleMutual", M::Ordinary}, {"ModifySwitchableValue", M::Quiet},
        {"ModifySwitchableMessage", M::Quiet}, {"ModifySliderBasic", M::Silent},
        {"ModifySliderBinding", M::Ordinary}, {"ModifyScrollbarBasic", M::Silent},
        {"ModifyScrollbarBinding", M::Ordinary}, {"ModifyScrollableValue", M::Quiet},
        {"ModifyScrollableMessage", M::Quiet}, {"ModifyScrollRectBasic", M::Silent},
        {"ModifyScrollRectBinding", M::Ordinary}, {"ModifyScrollRectValue", M::Ordinary},
        {"ModifyScrollRectMessage", M::Quiet}, {"ModifyInputFieldBasic", M::Silent},
        {"ModifyInputFieldContent", M::Ordinary}, {"ModifyInputFieldBinding", M::Ordinary},
        {"ModifyInputFieldMessage", M::Quiet}, {"ModifyInputableReadOnly", M::Ordinary},
        {"ModifyAxisLayoutGroupBasic", M::Quiet}, {"ModifyLayoutGroupCommon", M::SilentNeverAdds},
        {"ModifyGridLayoutGroupBasic", M::Silent}, {"ModifyLayoutGroupRefreshNow", M::Ordinary},
        {"ModifyLayoutElementBasic", M::Silent}, {"ModifyLayoutElementFitSize", M::Ordinary},
        {"ModifyContentSizeFitterBasic", M::Silent},
        {"FetchRectTransform", M::Reader}, {"FetchImageGeneral", M::Reader}, {"FetchTextGeneral", M::Reader},
        {"FetchToggleGeneral", M::Reader}, {"FetchToggleGroup", M::Reader}, {"FetchSliderGeneral", M::Reader},
        {"FetchScrollbarGeneral", M::Reader}, {"FetchScrollRectGeneral", M::Reader},
        {"FetchInputFieldGeneral", M::Reader}, {"FetchAxisLayoutGroupGeneral", M::Quiet},
        {"FetchLayoutGroupCommon", M::Reader}, {"FetchGridLayoutGroupGeneral", M::Reader},
        {"FetchLayoutElementGeneral", M::Reader}, {"FetchContentSizeFitterGeneral", M::Reader},
    };
    return table;
}

// Derived from the class, not from the signature. ModifyAxisLayoutGroupBasic takes autoGenerate
// too but is classed Quiet, so this answers false for it and invoke sets its argument by name.
bool hasAutoGenerate(Missing m) { return m == Missing::Silent || m == Missing::OrdinaryAdds; }

// One row of an entry table, reduced to what invoke needs. The name is copied, while the signature
// is only pointed to and belongs to the table.
struct Call {
    std::string name;
    const EntrySignature* signature;
    NhFunction function;
};

// Joins both families in one list, modify first and detail second, so that each test can walk them
// in a single loop.
std::vector<Call> familyCalls() {
    std::vector<Call> out;
    for (std::span<const Entry> table : {ExpCanvasObjectModify::entries(), ExpCanvasObjectDetail::entries()})
        for (const Entry& e : table)
            out.push_back({std::string(e.name), e.signature, e.function});
    return out;
}

// Calls the entry point with the key, match mode 0 (handle) and pattern 0: every later boolean
// true but argument 3, which is autoGenerate where the entry point has one; numbers 1; texts and
// optional inputs null; out-values null.
bool invoke(const Call& call, const char* key, bool autoGenerate) {
    const Missing kind = expectations().at(call.name);
    std::vector<ValueSlot> args;
    const auto& parameters = call.signature->parameters;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const ValueType& type = *parameters[i];
        // The first three arguments are filled by position, because every entry point in these
        // families starts with key, match mode and pattern. From index 3 on, the parameter's kind
        // decides.
        if (i == 0) {
            args.push_back(ValueSlot::of(StrZeroTrmt{key}));
            continue;
        }
        if (i < 3) {
            args.push_back(ValueSlot::of(int32_t{0}));
            continue;
        }
        switch (type.kind) {
        case ValueKind::Bool:
            // The condition groups as (i == 3 && hasAutoGenerate(kind)). ModifyToggleGroup
            // therefore gets the caller's choice at index 3, while a boolean at index 3 of a
            // SilentNeverAdds entry point is an ordinary value and gets true.
            args.push_back(ValueSlot::of(NativeBool(i == 3 && hasAutoGenerate(kind) ? autoGenerate : true)));
            break;
        case ValueKind::Int32: args.push_back(ValueSlot::of(int32_t{1})); break;
        case ValueKind::UInt32: args.push_back(ValueSlot::of(uint32_t{0xFFFFFFFFu})); break;
        case ValueKind::Float: args.push_back(ValueSlot::of(1.0f)); break;
        case ValueKind::Point2D: args.push_back(ValueSlot::of(FloatPoint2D{1, 1})); break;
        default: args.push_back(ValueSlot{}); break; // null texts, pointers, fetchers, refs; context 0
        }
    }
    // The loop gave this argument true, because the Quiet class does not reveal autoGenerate. Left
    // that way, a call meant to find the component missing would add it and answer true.
    if (call.name == "ModifyAxisLayoutGroupBasic")
        args[3] = ValueSlot::of(NativeBool(autoGenerate));
    ValueSlot result;
    call.signature->invoke(call.function, args.data(), &result);
    // The answer is read as one byte, and any non-zero value counts as true.
    return result.as<uint8_t>() != 0;
}

class WidgetFamilyTableTest : public ::testing::Test {
protected:
    WidgetModifyHost host;
    ReportCounter reports;
};

TEST_F(WidgetFamilyTableTest, EveryEntryPointHasItsRowAndItsRegisteredName) {
    const std::vector<Call> calls = familyCalls();
    // 48 modify and 14 detail entry points. Adding or removing one means changing this number
    // along with the table of expectations.
    ASSERT_EQ(calls.size(), 62u);
    for (const Call& call : calls) {
        EXPECT_TRUE(expectations().contains(call.name)) << call.name;
        EXPECT_NE(InterfaceRegister::findRegisteredEntry("NativeInterface.ObjectsInvoke." + call.name), nullptr)
            << call.name;
    }
}

TEST_F(WidgetFamilyTableTest, AMissingNodeIsASilentFailureWithItsLastError) {
    for (const Call& call : familyCalls()) {
        SCOPED_TRACE(call.name);
        // An unknown handle, an empty one and a null one must all fail alike. The cast gives the
        // list a single element type, as a bare nullptr beside string literals would not let it be
        // deduced.
        for (const char* key : {"nobody", "", static_cast<const char*>(nullptr)}) {
            // Both the counters and the last error are reset for each key, so that exactly one
            // report and a fresh message can be credited to this call alone.
            reports.clear();
            WidgetModifyHost::clearLastError();
            // autoGenerate is true on purpose: it may add a component to a node, but it must not
            // make up for a missing node.
            EXPECT_FALSE(invoke(call, key, true));
            EXPECT_EQ(reports.silent, 1);
            EXPECT_EQ(reports.ordinary, 0);
            EXPECT_EQ(WidgetModifyHost::lastError().rfind("Widget Not Found ", 0), 0u) << WidgetModifyHost::lastError();
        }
    }
    // Checked once after all 62 x 3 = 186 calls, since silent failures must not send a critical
    // message. The host's constructor sets the count to 0.
    EXPECT_EQ(WidgetModifyHost::criticalMessages(), 0);
}

TEST_F(WidgetFamilyTableTest, AMissingComponentAnswersAsEachEntryPointIsClassed) {
    for (const Call& call : familyCalls()) {
        SCOPED_TRACE(call.name);
        const Missing kind = expectations().at(call.name);
        // Each entry point gets a node of its own, such as "bare-ModifyRectSize". On a shared
        // node, the rectangle which that one adds would still be there for the entry points after
        // it.
        WidgetModifyHost::bare("bare-" + call.name);
        reports.clear();
        WidgetModifyHost::clearLastError();
        // The count is never reset between entry points, so the ordinary failures of earlier
        // rounds are still in it and only the difference says anything about this call.
        const int criticalBefore = WidgetModifyHost::criticalMessages();
        // The temporary string lives until the end of the full expression, so its c_str() stays
        // valid for the whole call.
        const bool answer = invoke(call, ("bare-" + call.name).c_str(), false);
        const std::string error = WidgetModifyHost::lastError();
        switch (kind) {
        // Whether an entry point could have added the component makes no difference here, since
        // autoGenerate is false; both silent classes must fail in the same way.
        case Missing::Silent:
        case Missing::SilentNeverAdds:
            EXPECT_FALSE(answer);
            EXPECT_EQ(reports.silent, 1);
            EXPECT_EQ(reports.ordinary, 0);
            EXPECT_EQ(error.rfind("Object Has No Component: ", 0), 0u) << error;
            EXPECT_EQ(WidgetModifyHost::criticalMessages(), criticalBefore);
            break;
        // What sets these apart from the silent classes is the critical message: exactly one more
        // than before the call.
        case Missing::Ordinary:
        case Missing::OrdinaryAdds:
            EXPECT_FALSE(answer);
            EXPECT_EQ(reports.silent, 0);
            EXPECT_EQ(reports.ordinary, 1);
            EXPECT_EQ(WidgetModifyHost::criticalMessages(), criticalBefore + 1);
            break;
        case Missing::Quiet:
            EXPECT_FALSE(answer);
            EXPECT_EQ(reports.silent + reports.ordinary, 0);
            // "(none)" is the text lastError() gives when no error is set, so the call must have
            // left it unset.
            EXPECT_EQ(error, "(none)");
            break;
        // These succeed even with autoGenerate false, because they add the rectangle without being
        // asked.
        case Missing::Added:
            EXPECT_TRUE(answer);
            EXPECT_EQ(reports.silent + reports.ordinary, 0);
            break;
        case Missing::Reader:
            EXPECT_FALSE(answer);
            EXPECT_EQ(reports.silent + reports.ordinary, 0);
            // Only the start of the reader's name is compared, as each fetch operation has readers
            // of its own, for example "(fetchForImageBasic)".
            EXPECT_EQ(error.rfind("(fetch", 0), 0u) << error;
            break;
        }
    }
}

TEST_F(WidgetFamilyTableTest, AutoGenerateAddsTheComponentToABareNode) {
    for (const Call& call : familyCalls()) {
        const Missing kind = expectations().at(call.name);
        // Leaves 16 entry points: the 15 classed Silent and ModifyToggleGroup, the only one
        // classed OrdinaryAdds.
        if (!hasAutoGenerate(kind))
            continue;
        SCOPED_TRACE(call.name);
        engine::Node& node = WidgetModifyHost::bare("auto-" + call.name);
        // Taken before the call because a bare node may already count its transform. The check
        // below asks for more than this number, not for one more, so an entry point may add
        // several components at once.
        const int before = node.componentCount();
        reports.clear();
        EXPECT_TRUE(invoke(call, ("auto-" + call.name).c_str(), true));
        EXPECT_EQ(reports.silent + reports.ordinary, 0);
        EXPECT_GT(node.componentCount(), before);
        // Once there, the component is found without autoGenerate.
        EXPECT_TRUE(invoke(call, ("auto-" + call.name).c_str(), false));
    }
}

} // namespace
