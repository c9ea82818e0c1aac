// The whole host through the fake native module, bound in-process and as the real libgame.so: the
// default family table failing part way.

#include "launch/launcher.h"

#include "assets/extended_component_settings.h"
#include "host/gui_item.h"
#include "host/gui_log.h"
#include "host/interface_status.h"
#include "host/main_entry.h"
#include "launch/launch_main.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/shader.h"
#include "platform/engine/texture.h"
#include "platform/java/desktop_activity.h"
#include "tests/support/fake_game.h"
#include "tests/support/fake_game_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using nh::test::FakeGame;
using NativeImplement::MainEntry;

enum class Binding { InProcess, Library };

std::string bindingName(const ::testing::TestParamInfo<Binding>& info) {
    return info.param == Binding::Library ? "Library" : "InProcess";
}

std::vector<std::string> overlayTexts() {
    std::vector<std::string> out;
    for (const auto& line : GUILog::getAllItems())
        out.push_back(line->text());
    std::reverse(out.begin(), out.end()); // oldest first
    return out;
}

// The host at its process start, with the shaders the launcher checks for, the module bound as the
// parameter says.
class WholeHostTest : public ::testing::TestWithParam<Binding> {
protected:
    void SetUp() override {
        restart();
        m_activity = std::make_shared<java::DesktopActivity>();
        java::JavaPlayer::setCurrentActivity(m_activity);
        const Binding binding = GetParam();
        m_game = binding == Binding::Library ? &nh::test::loadedFakeGame() : &FakeGame::instance();
        NativeLauncherUtilities::setModuleSource([binding, this] {
            return binding == Binding::Library ? NativeModule::fromLibrary(nh::test::fakeGameLibraryPath())
                                               : NativeModule::fromExports(m_game->exports());
        });
        m_game->reset();
    }
    void TearDown() override {
        engine::Engine::sendApplicationQuit();
        Launcher::resetProcessForTesting();
        Launcher::setFamilyRegistrations({});
        NativeLauncherUtilities::setModuleSource(nullptr);
        java::JavaPlayer::setCurrentActivity(nullptr);
    }

    // Back to the process start: the engine, the launcher and the default table.
    void restart() {
        engine::Engine::sendApplicationQuit();
        Launcher::resetProcessForTesting();
        Launcher::setFamilyRegistrations({});
        for (auto name : ExtendedComponentSettings::kMinRequiredShaders)
            engine::Shader::add(std::string(name));
        for (auto name : ExtendedComponentSettings::kPotentialRequiredShaders)
            engine::Shader::add(std::string(name));
        if (m_game != nullptr)
            m_game->reset();
    }

    void useTable(std::vector<Launcher::FamilyRegistration> rows) {
        m_table = std::move(rows);
        Launcher::setFamilyRegistrations(m_table);
    }

    // The launch component in the first scene starts the host as it wakes.
    void launch() { engine::Node::create("Launcher").addComponent<Main>(); }

    FakeGame& game() { return *m_game; }

    FakeGame* m_game = nullptr;
    std::shared_ptr<java::DesktopActivity> m_activity;
    std::vector<Launcher::FamilyRegistration> m_table;
};

// Stands for the resource creator the default strategy had before start-up.
std::unique_ptr<ExtendedComponentSettings::AssetFetcher> creatorBeforeStartUp(std::string_view) { return nullptr; }

bool bundleFetchersInstalled() {
    const auto* creator =
        ExtendedComponentSettings::GetDefaultAssetStrategy().getLoaderCreator(engine::Texture::staticType());
    return creator != nullptr && creator->target<decltype(&creatorBeforeStartUp)>() == nullptr;
}

// The fifth row of the real table fails: the four asset families before it stay registered and
// nothing after it runs, the call gate is closed again as it was, the rest of start-up still
// happens, and the module's initial call is refused on the overlay.
TEST_P(WholeHostTest, FailingFifthFamilyKeepsTheFirstFourAndRefusesTheInitialCall) {
    const std::vector<Launcher::FamilyRegistration> real(Launcher::familyRegistrations().begin(),
                                                         Launcher::familyRegistrations().end());
    ASSERT_GT(real.size(), 5u);
    EXPECT_EQ(real[4].family, "ExpAssetModify");

    // What the first four rows register by themselves.
    useTable({real.begin(), real.begin() + 4});
    launch();
    const std::vector<std::string> firstFour = game().registeredNames();
    ASSERT_FALSE(firstFour.empty());
    EXPECT_EQ(firstFour.back(), "NativeInterface.AssetsInvoke.GetAssetParameterOfMixerGroupForAudio");

    restart();
    std::vector<Launcher::FamilyRegistration> rows(real.begin(), real.begin() + 4);
    rows.push_back({"ExpAssetModify",
                    [](Launcher::ImplementationObjects&) { throw std::runtime_error("broken family"); }});
    rows.insert(rows.end(), real.begin() + 5, real.end());
    useTable(rows);
    ExtendedComponentSettings::GetDefaultAssetStrategy().setLoaderCreator(engine::Texture::staticType(),
                                                                          &creatorBeforeStartUp);
    ASSERT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
    launch();

    EXPECT_EQ(game().registeredNames(), firstFour);
    EXPECT_FALSE(InterfaceRegister::InterfaceStatus::methodActive());
    EXPECT_FALSE(Launcher::launchStatus().isInitialed);
    EXPECT_TRUE(bundleFetchersInstalled());
    EXPECT_TRUE(MainEntry::instanceExist());
    EXPECT_NE(engine::Node::find("NativeInterface"), nullptr);
    EXPECT_EQ(overlayTexts(), (std::vector<std::string>{"Register Interface Invoke Failed: broken family",
                                                        "Interface Initial Failed Or Launch Config Not Set!"}));
    engine::Engine::step(0.1f); // the main entry component starts and is refused once more
    const std::vector<std::string> texts = overlayTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Interface Initial Failed Or Launch Config Not Set!"), 2);
    EXPECT_EQ(std::count_if(game().calls().begin(), game().calls().end(),
                            [](const std::string& call) { return call.starts_with("UnityInterface"); }),
              0);
    ExtendedComponentSettings::GetDefaultAssetStrategy().setLoaderCreator(engine::Texture::staticType(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Bindings, WholeHostTest, ::testing::Values(Binding::InProcess, Binding::Library), bindingName);

} // namespace
