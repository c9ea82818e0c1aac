#pragma once

// A small class hierarchy registered with the reflection registry, for the tests of the reflection
// helpers and the value linkers (one test program; the types and members are registered in
// unity_reflection_utility_test.cpp):
//
//   IShape                      interface
//   Part : Behaviour            public, protected, private and static members of every kind
//   Gear : Part, IShape         overloads, an interface-typed method
//   Stone : Behaviour           unrelated
//
// Every method call is recorded in calls() as "Class.method(args)".

#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace reflectiontest {

inline std::vector<std::string>& calls() {
    static std::vector<std::string> s_calls;
    return s_calls;
}

// The calls recorded so far, joined by "; " (and cleared).
inline std::string takeCalls() {
    std::string joined;
    for (const std::string& c : calls()) {
        if (!joined.empty())
            joined += "; ";
        joined += c;
    }
    calls().clear();
    return joined;
}

class IShape {
    ENGINE_INTERFACE(IShape)
public:
    virtual ~IShape() = default;
    virtual int corners() const = 0;
};

class Part : public engine::Behaviour {
    ENGINE_OBJECT(Part)
public:
    static void registerMembers(engine::MemberTable<Part>& table);

    int count = 0;
    std::string title = "part";
    const int limit = 10;
    static inline int s_total = 0;

    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    const std::string& label() const { return m_label; }
    float item(int index) const { return m_items.at(static_cast<size_t>(index)); }
    void setItem(int index, float value) { m_items.at(static_cast<size_t>(index)) = value; }

    std::string scale(int times, std::optional<std::string> suffix) {
        record(fmt::format("scale({0}, {1})", times, suffix.value_or("null")));
        return fmt::format("{0}x{1}", times, suffix.value_or(""));
    }
    static int twice(int v) {
        calls().push_back(fmt::format("Part.twice({0})", v));
        return 2 * v;
    }
    void attach(Part* other) { record(fmt::format("attach({0})", other ? other->type().name() : "null")); }

protected:
    void rebuild(float amount) { record(fmt::format("rebuild({0})", amount)); }
    void record(const std::string& call) { calls().push_back(type().name() + "." + call); }
    float m_weight = 1.5f;

private:
    int m_secret = 7;
    int m_level = 1;
    std::string m_label = "gear part";
    std::vector<float> m_items{0.5f, 1.5f};
};

class Gear : public Part, public IShape {
    ENGINE_OBJECT(Gear)
public:
    static void registerMembers(engine::MemberTable<Gear>& table);
    int corners() const override { return 6; }

    int add(int a) {
        record(fmt::format("add({0})", a));
        return a + 1;
    }
    std::string add(const std::string& s) {
        record(fmt::format("add(\"{0}\")", s));
        return s + "+";
    }
    int measure(IShape* shape) { return shape ? shape->corners() : -1; }

    int teeth = 12;
};

class Stone : public engine::Behaviour {
    ENGINE_OBJECT(Stone)
public:
    static void registerMembers(engine::MemberTable<Stone>& table);
    int count = 0;
};

// What a table row works on: a Gear and a Stone on one node, and a Gear on a second node that
// the row may destroy (destroyDoomed frees it).
struct World {
    engine::BoxedValue gear, stone, doomed;
    Gear* gearObject = nullptr;
    Stone* stoneObject = nullptr;
    std::function<void()> destroyDoomed;
};

// One row: what it does, as text (outcome below), and the text expected.
struct Row {
    const char* name;
    std::function<std::string(World&)> action;
    const char* expected;
};
inline void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }
inline std::string rowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

// The fixture of a table of rows: a fresh engine and world per row.
class RowTable : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        calls().clear();
        Part::s_total = 0;
        engine::Node& node = engine::Node::create("holder");
        Gear* gear = node.addComponent<Gear>();
        Stone* stone = node.addComponent<Stone>();
        engine::Node* doomedNode = &engine::Node::create("doomed");
        Gear* doomed = doomedNode->addComponent<Gear>();
        m_world = World{engine::BoxedValue(gear), engine::BoxedValue(stone), engine::BoxedValue(doomed), gear, stone,
                        [doomedNode] { engine::Object::destroyImmediate(doomedNode); }};
    }
    void TearDown() override {
        engine::Engine::shutdown();
        calls().clear();
    }

    World m_world;
};

// A member of Part by name: public or not, instance or static.
inline const engine::MemberInfo* partMember(std::string_view name) {
    const auto members = engine::findMembers(engine::typeOf<Part>(), name,
                                             engine::BindingFlags::AllInstance | engine::BindingFlags::Static);
    return members.empty() ? nullptr : members.front();
}

// What an action did: its result, or the failure it threw, as text for a table.
inline std::string outcome(const std::function<std::string()>& action) {
    try {
        return action();
    } catch (const engine::MissingObjectError&) {
        return "throws MissingObjectError";
    } catch (const engine::TargetError&) {
        return "throws TargetError";
    } catch (const engine::ArgumentError&) {
        return "throws ArgumentError";
    } catch (const engine::InvalidCastError&) {
        return "throws InvalidCastError";
    } catch (const engine::MemberAccessError&) {
        return "throws MemberAccessError";
    }
}

inline std::string text(bool value) { return value ? "true" : "false"; }
inline std::string text(const engine::Type* type) { return type ? type->name() : "none"; }
inline std::string text(const engine::MemberInfo* member) { return member ? member->toString() : "none"; }
inline std::string text(const engine::BoxedValue& value) { return value.toString(); }
inline std::string text(const std::vector<const engine::Type*>& types) {
    std::string joined;
    for (const engine::Type* t : types) {
        if (!joined.empty())
            joined += ' ';
        joined += text(t);
    }
    return joined.empty() ? "(empty)" : joined;
}

} // namespace reflectiontest
