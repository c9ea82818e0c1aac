#pragma once

// Scripted bundle suppliers for the bundle maintenance tests: bundle bytes made by the builder,
// dependence lists, missing answers, call counts and an action run while a supplier answers.

#include "assets/bundle_maintain.h"
#include "platform/engine/async_operation.h"
#include "platform/engine/bundle_format.h"
#include "platform/engine/asset_bundle.h"
#include "platform/engine/engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bundle_fixture {

// A bundle with one raw texture entry "Assets/<entry>" of side x side pixels; no name of its
// own (the load names it by its identify) unless one is given.
inline std::vector<uint8_t> textureBundle(const std::string& entry = "tex", int side = 1, const std::string& name = "") {
    engine::BundleBuilder builder(name);
    builder.entry("Assets/" + entry);
    builder.object("engine.Texture2D", entry, {{"format", "raw"}, {"width", side}, {"height", side}},
        {std::vector<uint8_t>(static_cast<size_t>(side) * side * 4, 0x7f)});
    return builder.build();
}

struct Suppliers {
    std::map<std::string, std::vector<uint8_t>> bytes;
    std::map<std::string, std::vector<std::string>> dependences;
    std::map<std::string, int> byteCalls;
    std::map<std::string, int> dependenceCalls;
    // Run once (then cleared) while the supplier answers for that identify.
    std::map<std::string, std::function<void()>> duringBytes;
    std::map<std::string, std::function<void()>> duringDependences;

    // A bundle with bytes and the given dependences.
    void add(const std::string& identify, std::vector<std::string> dependsOn = {}, std::vector<uint8_t> content = {}) {
        bytes[identify] = content.empty() ? textureBundle() : std::move(content);
        dependences[identify] = std::move(dependsOn);
    }

    BundleMaintain::BundleMethod method() {
        BundleMaintain::BundleMethod pair;
        pair.loader = [this](const std::string& identify) {
            return answer(byteCalls, duringBytes, bytes, identify);
        };
        pair.dependence = [this](const std::string& identify) {
            return answer(dependenceCalls, duringDependences, dependences, identify);
        };
        return pair;
    }

private:
    // One supplier call: counted, the action set for identify run, then the answer for identify
    // (none where there is none).
    template <class T>
    static std::optional<T> answer(std::map<std::string, int>& calls,
                                   std::map<std::string, std::function<void()>>& actions,
                                   const std::map<std::string, T>& answers, const std::string& identify) {
        ++calls[identify];
        runOnce(actions, identify);
        auto it = answers.find(identify);
        if (it == answers.end())
            return std::nullopt;
        return it->second;
    }
    static void runOnce(std::map<std::string, std::function<void()>>& actions, const std::string& identify) {
        auto it = actions.find(identify);
        if (it == actions.end())
            return;
        std::function<void()> action = std::move(it->second);
        actions.erase(it);
        action();
    }
};

// One engine frame followed by one maintenance tick.
inline void frame(float dt = 0.1f) {
    engine::Engine::step(dt);
    BundleMaintain::tickAllUpdating();
}

inline std::string errorOf(const std::string& identify) {
    std::optional<std::string> error;
    BundleMaintain::lastLoadingError(identify, error);
    return error.value_or("<none>");
}

// Fresh tables, clocks and engine bundles around each test.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::shutdown();
        BundleMaintain::resetStaticState();
    }
    void TearDown() override {
        BundleMaintain::resetStaticState();
        engine::AsyncOperation::setFault(engine::RequestFault::None);
        engine::AssetBundle::unloadAllAssetBundles(true);
        engine::Engine::shutdown();
    }

    Suppliers suppliers;
};

} // namespace bundle_fixture
