#pragma once

// A card-game scene under test: the host's custom-event path into the fake native module, a
// GameInitializer, an 800 x 600 screen with a perspective main camera at (0, 0, -10) looking along
// +z, the pointer driven frame by frame, and the events the module heard as (code, content).
// Launched, the host is started through the launcher with every family and the module's
// widget-event recorder (in-process or the real library's) exported before the launch, so the scene
// is reached through the entry points.

#include "cardgame/game_initializer.h"
#include "cardgame/game_instance.h"

#include "objects/custom_pending.h"
#include "platform/engine/application.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/transform.h"
#include "tests/services/services_host.h"
#include "tests/support/boundary/boundary_harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cardtest {

// Sends method with texts to the node of that name through the node message entry point (send option
// 0: a missing receiver is an error line).
inline void sendThroughHost(const char* nodeName, const char* method, const std::vector<std::string>& texts = {}) {
    std::string list;
    for (const std::string& text : texts)
        list += text + '\0';
    using InterfaceRegister::StrBuff;
    using InterfaceRegister::StrZeroTrmt;
    using SendFn = InterfaceRegister::NativeBool(StrZeroTrmt, int32_t, int32_t, StrZeroTrmt, StrBuff, int32_t);
    constexpr int32_t byName = 1;
    EXPECT_TRUE(nh::test::ServicesHost::call<SendFn>("ObjectsInvoke", "ModifyNodeSendMessage", StrZeroTrmt{nodeName},
                                                     byName, 0, StrZeroTrmt{method},
                                                     StrBuff{static_cast<int32_t>(list.size()), list.data()}, 0))
        << nodeName << "." << method;
}

struct Heard {
    std::string code;
    std::string content;
    friend bool operator==(const Heard&, const Heard&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Heard& h) { return os << h.code << "(" << h.content << ")"; }
};

class CardSceneTest : public ::testing::Test {
protected:
    using Binding = nh::test::ServicesHost::Binding;
    explicit CardSceneTest(std::optional<Binding> launched = std::nullopt) : m_launched(launched) {}
    void SetUp() override {
        if (m_launched) {
            const auto rows = Launcher::familyRegistrations();
            host = std::make_unique<nh::test::ServicesHost>(
                std::vector<Launcher::FamilyRegistration>(rows.begin(), rows.end()), nullptr, *m_launched,
                [](nh::test::FakeGame& module) { module.exportWidgetEventRecorder(); });
        } else {
            harness.emplace();
            harness->game().exportWidgetEventRecorder();
        }
        CustomPendingStuffer::initialCustomPending();
        m_previousSink = engine::Log::setSink([this](const engine::LogEntry& e) {
            if (e.level != engine::LogLevel::Info)
                logged.push_back(e.message);
        });
        engine::Input::reset();
        engine::Screen::setResolution(800, 600, false);
        engine::Node& cameraNode = engine::Node::create("Main Camera");
        cameraNode.setTag("MainCamera");
        cameraNode.transform().setPosition({0, 0, -10});
        camera = cameraNode.addComponent<engine::Camera>();
        engine::Node::create("GameInitializer").addComponent<GameInitializer>();
    }
    void TearDown() override {
        engine::Log::setSink(m_previousSink);
        host.reset();
        Launcher::setFamilyRegistrations({});
        CustomPendingCollection::setCustomEventCall(nullptr);
        engine::Input::reset();
        engine::Engine::shutdown();
    }

    nh::test::FakeGame& game() { return host ? nh::test::ServicesHost::game() : harness->game(); }

    // The events heard since the last call.
    std::vector<Heard> heard() {
        std::vector<Heard> out;
        const auto& events = game().widgetEvents();
        for (size_t i = m_seen; i < events.size(); ++i)
            out.push_back({events[i].code.value_or(""), events[i].text.value_or("")});
        m_seen = events.size();
        return out;
    }
    // The same, each as "name content" with the scope cut off.
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        for (const Heard& h : heard())
            out.push_back(h.code.substr(h.code.find('}') + 1) + (h.content.empty() ? "" : " " + h.content));
        return out;
    }
    void frames(int count, float dt = 0.02f) {
        for (int i = 0; i < count; ++i)
            engine::Engine::step(dt);
    }
    // One frame with the pointer over a world point and the primary button as given.
    void pointerAt(engine::Vector3 world, bool held) {
        const engine::Vector3 screen = camera->worldToScreenPoint(world);
        engine::Input::setMousePosition({screen.x, screen.y});
        engine::Input::setMouseButton(0, held);
        engine::Engine::step(0.02f);
    }
    void tap(engine::Vector3 world) {
        pointerAt(world, false);
        pointerAt(world, true);
        pointerAt(world, false);
    }

    std::optional<nh::test::BoundaryHarness> harness;
    std::unique_ptr<nh::test::ServicesHost> host;
    engine::Camera* camera = nullptr;
    std::vector<std::string> logged;

private:
    std::optional<Binding> m_launched;
    engine::Log::Sink m_previousSink;
    size_t m_seen = 0;
};

// The opening the game tests script: three table cards (7, 12, 30), two hands with player 1 current,
// and the initial cards confirmed, as answers (event name -> answer) that send through `send`.
template <class Answers, class Send>
void answerTheOpening(Answers& answers, Send send) {
    using Texts = std::vector<std::string>;
    answers["U2V_ResetTableCards"] = [send] { send("V2U_SetTableCards", Texts{"30", "12", "7", "300", "120", "70"}); };
    answers["U2V_ResetHandCards"] = [send] {
        send("V2U_SetPlayerHandCards", Texts{"1", "5", "6", "100", "250"});
        send("V2U_SetPlayerHandCards", Texts{"2", "8", "150"});
        send("V2U_SwitchPlayer", Texts{"1"});
    };
    answers["U2V_ShowInitialHandCardsInfo"] = [send] { send("V2U_InitialCardsConfirm", Texts{}); };
}

// What the module hears of that opening after "U2V_CreateScene", up to the cards in hand.
inline const std::vector<std::string> kOpeningToCardsInHand{
    "U2V_ResetTableCards", "U2V_DrawScrollElement 7", "U2V_DrawTableCard 7", "U2V_DrawScrollElement 12",
    "U2V_DrawTableCard 12", "U2V_DrawScrollElement 30", "U2V_DrawTableCard 30", "U2V_ResetHandCards",
    "U2V_DrawHandCard 5", "U2V_DrawHandCard 6", "U2V_PlayerCardsFlyIn", "U2V_ShowInitialHandCardsInfo",
    "U2V_PlayerCardsInHands"};

} // namespace cardtest
