#pragma once

// The native script runtime of a card-game scene as a test scripts it, in the fake native module of
// a launched host: it reads each "NativeInterface.EventsInvoke.OnWidgetEvent" call as the scene's
// message code ("<VelkInvoke>{`scope`}U2V_Name", or without the braces when there is no scope), its
// content and the node its handle names, keeps them in the order heard, and runs the answer scripted
// for the name either inside the event callback or in the module's next update. Answers reach the
// scene the way the runtime reaches it: "NativeInterface.ObjectsInvoke.ModifyNodeSendMessage" to a
// node by name, with a list whose entries each end in a 0 byte.

#include "objects/nv_object_index.h"
#include "platform/engine/node.h"
#include "platform/engine/object.h"
#include "tests/cardgame/card_scene_fixture.h"
#include "tests/services/services_host.h"
#include "tests/support/fake_game.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace cardtest {

// One event as the runtime reads it.
struct ScriptEvent {
    std::optional<std::string> scope; // null: the code names no scope
    std::string name;                 // what follows the scope
    std::string content;
    engine::WeakRef<engine::Node> source; // the node the handle named when the event came
    std::string sourcePath;               // its path of names from its root then ("" when none)
};

// "Root/Child/Node", the names from the node's root down to it.
inline std::string nodePath(const engine::Node* node) {
    std::string path;
    for (; node != nullptr; node = node->parent())
        path = node->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// The scope and name of a message code; null when the code is not one of the scene's.
inline std::optional<std::pair<std::optional<std::string>, std::string>> decodeMessageCode(std::string_view code) {
    constexpr std::string_view kPrefix = "<VelkInvoke>";
    if (!code.starts_with(kPrefix))
        return std::nullopt;
    code.remove_prefix(kPrefix.size());
    std::optional<std::string> scope;
    if (code.starts_with("{`")) {
        const size_t end = code.find("`}");
        if (end == std::string_view::npos)
            return std::nullopt;
        scope = std::string(code.substr(2, end - 2));
        code.remove_prefix(end + 2);
    }
    if (!code.starts_with("U2V_"))
        return std::nullopt;
    return std::pair{scope, std::string(code)};
}

class ScriptRuntime {
public:
    enum class Moment { InsideTheEvent, NextUpdate };
    using Answer = std::function<void(const ScriptEvent&)>;

    // Takes over the module's widget-event and update hooks.
    ScriptRuntime(nh::test::FakeGame& game, Moment moment) : m_game(game), m_moment(moment) {
        game.onWidgetEvent = [this](nh::test::FakeGame&, const nh::test::FakeGame::WidgetEvent& e) { hear(e); };
        game.onUpdate = [this](nh::test::FakeGame&, bool, float, int32_t& count) {
            std::deque<std::function<void()>> due;
            due.swap(m_pending); // answers queued by these answers wait for the update after
            for (auto& answer : due)
                answer();
            count = 1;
            return true;
        };
    }
    ~ScriptRuntime() {
        m_game.onWidgetEvent = nullptr;
        m_game.onUpdate = nullptr;
    }
    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;

    // The answer to the events of that name.
    std::map<std::string, Answer, std::less<>> answers;

    // The events heard since the last call.
    std::vector<ScriptEvent> heard() {
        std::vector<ScriptEvent> out;
        out.swap(m_heard);
        return out;
    }
    bool waiting() const { return !m_pending.empty(); }

private:
    void hear(const nh::test::FakeGame::WidgetEvent& e) {
        const auto decoded = decodeMessageCode(e.code.value_or(""));
        if (!decoded) {
            ADD_FAILURE() << "not a scene message code: " << e.code.value_or("(null)");
            return;
        }
        engine::Node* source = NvObjectIndex::findRegisteredHandle(e.handle);
        ScriptEvent event{decoded->first, decoded->second, e.text.value_or(""), engine::WeakRef<engine::Node>(source),
                          nodePath(source)};
        m_heard.push_back(event);
        auto it = answers.find(event.name);
        if (it == answers.end())
            return;
        Answer answer = it->second; // an answer may change the answers
        if (m_moment == Moment::InsideTheEvent)
            answer(event);
        else
            m_pending.push_back([answer, event] { answer(event); });
    }

    nh::test::FakeGame& m_game;
    Moment m_moment;
    std::vector<ScriptEvent> m_heard;
    std::deque<std::function<void()>> m_pending;
};

inline const char* momentName(ScriptRuntime::Moment moment) {
    return moment == ScriptRuntime::Moment::InsideTheEvent ? "AnsweredInside" : "AnsweredNextUpdate";
}

// The parameters of a launched scene test: the module's binding and when the runtime answers.
using LaunchedCase = std::tuple<nh::test::ServicesHost::Binding, ScriptRuntime::Moment>;
inline const auto kLaunchedCases = ::testing::Combine(
    ::testing::Values(nh::test::ServicesHost::Binding::InProcess, nh::test::ServicesHost::Binding::Library),
    ::testing::Values(ScriptRuntime::Moment::InsideTheEvent, ScriptRuntime::Moment::NextUpdate));
inline std::string launchedCaseName(const ::testing::TestParamInfo<LaunchedCase>& info) {
    const bool library = std::get<0>(info.param) == nh::test::ServicesHost::Binding::Library;
    return std::string(library ? "Library" : "InProcess") + "_" + momentName(std::get<1>(info.param));
}

} // namespace cardtest
