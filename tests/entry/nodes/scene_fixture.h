#pragma once

// The scene the node query and modify tests share, on a started host with the families under test:
//   A (root, at (10,0,0), scale 2) with a0, a1 (local (1,0,0)), a2
//   B (root) with a sprite renderer and two audio sources
//   Mgr (root carrying a manager behaviour)
//   T (root, handle record Trunk) with part (no record) > leaf, and nested (Trunk) > deep,
//     and broken (BrokenAffiliation) > inner
//   Main Camera (root, a camera tagged MainCamera)
// Keys are names (match mode 1) unless a test says otherwise. Every failure report the entry
// points make is classified as silent or ordinary.

#include "assets/native_asset_manager.h"
#include "host/failure_report.h"
#include "host/native_manage_behaviour.h"
#include "objects/nv_object_index.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/node.h"
#include "platform/engine/renderer.h"
#include "platform/engine/sprite.h"
#include "platform/engine/texture.h"
#include "platform/engine/transform.h"
#include "tests/assets/assets_host.h"
#include "tests/support/boundary/report_kind.h"
#include "tests/support/buffer_text.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

namespace nh::test {

class TestManager final : public NativeImplement::NativeManageBehaviour {
    ENGINE_OBJECT(TestManager)
};

inline InterfaceRegister::StrZeroTrmt text(const char* s) { return InterfaceRegister::StrZeroTrmt{s}; }
inline std::string lastError() { return NativeAssetManager::lastError().value_or("(none)"); }

class SceneFixture : public ::testing::Test {
protected:
    // Registers the families under test with the fake module.
    virtual void registerFamilies() = 0;

    void SetUp() override {
        using engine::Node;
        registerFamilies();
        InterfaceRegisterUtility::interfaceExpectionHandlers.add(
            [this](const std::exception_ptr& e, std::string_view) { reports.push_back(reportKindOf(e)); });
        A = &Node::create("A");
        A->transform().setPosition({10, 0, 0});
        A->transform().setLocalScale({2, 2, 2});
        for (const char* name : {"a0", "a1", "a2"})
            Node::create(name, A);
        A->child(1).transform().setLocalPosition({1, 0, 0});
        B = &Node::create("B");
        B->addComponent<engine::SpriteRenderer>();
        B->addComponent<engine::AudioSource>();
        B->addComponent<engine::AudioSource>();
        Mgr = &Node::create("Mgr");
        Mgr->addComponent<TestManager>();
        T = &Node::create("T");
        status(*T, NvObjectIndex::TracingStatus::Trunk);
        Node& part = Node::create("part", T);
        Node::create("leaf", &part);
        Node& nested = Node::create("nested", T);
        status(nested, NvObjectIndex::TracingStatus::Trunk);
        Node::create("deep", &nested);
        Node& broken = Node::create("broken", T);
        status(broken, NvObjectIndex::TracingStatus::BrokenAffiliation);
        Node::create("inner", &broken);
        Camera = &Node::create("Main Camera");
        Camera->setTag("MainCamera");
        Camera->addComponent<engine::Camera>();
        NativeAssetManager::setLastError(std::nullopt);
    }

    static void status(engine::Node& node, NvObjectIndex::TracingStatus value) {
        NvObjectIndex::ensureHandleCode(&node);
        node.getComponent<NvObjectIndex>()->setTracingStatus(value);
    }
    static engine::Node* byHandle(std::string_view handle) { return NvObjectIndex::findRegisteredHandle(handle); }
    static engine::Node* byName(const char* name) {
        for (engine::Node* node : engine::Node::allLoaded())
            if (node->name() == name)
                return node;
        return nullptr;
    }
    // The names of the nodes a handle or a handle list names, joined by ","; "?" for a handle
    // that names nothing.
    static std::string namesOf(InterfaceRegister::StrBuff buff) {
        std::string out;
        const std::string bytes = textOf(buff);
        size_t at = 0;
        while (at < bytes.size()) {
            size_t end = bytes.find('\0', at);
            if (end == std::string::npos)
                end = bytes.size();
            engine::Node* node = byHandle(std::string_view(bytes).substr(at, end - at));
            out += (out.empty() ? "" : ",") + (node != nullptr ? node->name() : std::string("?"));
            at = end + 1;
        }
        return out;
    }
    Report lastReport() const { return reports.empty() ? Report::None : reports.back(); }

    AssetsHost host;
    std::vector<Report> reports;
    engine::Node* A = nullptr;
    engine::Node* B = nullptr;
    engine::Node* Mgr = nullptr;
    engine::Node* T = nullptr;
    engine::Node* Camera = nullptr;
};

} // namespace nh::test
