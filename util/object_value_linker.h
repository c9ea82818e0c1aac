#pragma once

// ObjectValueLinker: one readable and/or writable value somewhere in the scene, reached without
// knowing what lies behind it: a field or property of a fixed object, the result of a callable
// called with fixed arguments, or a parameter slot of a callable that receives the value. Values
// travel boxed (engine::BoxedValue). Linkers are built from members and callables found beforehand
// (UnityReflectionUtility); none parses a text definition.
//
//     auto linker = ObjectValueLinker::MemberInfoLinker::createFixed(image, fillAmount, {});
//     if (auto fetcher = linker->relatedFetcher()) value = fetcher->seekValue();
//     if (auto putter = linker->relatedPutter()) putter->putValue(engine::BoxedValue(0.5f));
//
// Index:
//   Fetcher, Putter          the readable and the writable side
//   ArgumentEntry            one fixed value (main object, index value, callable argument)
//   MemberInfoLinker         MemberFieldLinker, MemberPropertyLinker, and createFixed
//   DelegateInvokeLinker     DelegateInvokeFetcher, DelegateInvokePutter, and their factories
//   CustomizedLinker         the base of hand-written linkers with their own sides
//
// Ownership. Linkers are shared: own them through std::shared_ptr (the factories return one).
// relatedFetcher and relatedPutter hand out shared ownership of the linker itself, so a side kept
// elsewhere keeps its linker alive; on a linker not owned by a shared_ptr they throw
// std::bad_weak_ptr. A linker keeps its main object, callable and fixed values for its whole life.
// Engine objects among them are held as the engine holds every object it does not own, by a
// reference that notices destruction: once such an object is destroyed, every read and write
// through the linker throws engine::MissingObjectError (also for a static member, whose object the
// link was made with), and nothing touches the object.
//
// Failures. The factories answer none for what does not fit; linkers raise nothing of their own. A
// validation that fails makes a read yield none and a write do nothing. What the registry raises
// (a target of another class, arguments that do not fit, a member used against its kind) and what
// the member or callable itself raises pass to the caller of seekValue or putValue.
//
// Main thread only; no locks. A linker has no mutable state after construction.

#include "platform/engine/callable.h"
#include "platform/engine/object.h"
#include "platform/engine/reflection.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class ObjectValueLinker : public std::enable_shared_from_this<ObjectValueLinker> {
public:
    class Fetcher;
    class Putter;
    class ArgumentEntry;
    class MemberInfoLinker;
    class DelegateInvokeLinker;
    class CustomizedLinker;
    class DirectCopy;

    ObjectValueLinker(const ObjectValueLinker&) = delete;
    ObjectValueLinker& operator=(const ObjectValueLinker&) = delete;
    virtual ~ObjectValueLinker() = default;

    // The type of the linked value; none when it cannot be determined.
    virtual const engine::Type* getRelatedType() const = 0;
    // The readable side; none when the value cannot be read.
    virtual std::shared_ptr<const Fetcher> relatedFetcher() const = 0;
    // The writable side; none when the value cannot be written.
    virtual std::shared_ptr<const Putter> relatedPutter() const = 0;
    // A copy from this linker's readable side to target's writable side that does what reading
    // relatedFetcher, comparing and writing target's relatedPutter do, with no boxed call between;
    // none (the default) when the two linkers offer none. It keeps both linkers alive.
    virtual std::shared_ptr<const DirectCopy> directCopyTo(const ObjectValueLinker& target) const {
        (void)target;
        return nullptr;
    }

    // Throws engine::MissingObjectError for a fixed argument that is a destroyed object (the
    // check of every call through a callable linker).
    static void requireLiveArgument(const engine::BoxedValue& value);

    // An empty argument list to share.
    static const std::vector<engine::BoxedValue> s_emptyObjects;
    // The current value of each entry, in order (empty for no entries; an empty vector allocates
    // nothing).
    static std::vector<engine::BoxedValue> fetchEntryArray(std::span<const ArgumentEntry> entries);
    // Same length, and each type fits the parameter at its place: a present type must be assignable
    // to the parameter's type (the same, a subclass, an implementing class); a null type fits only
    // a parameter whose type is not a value type.
    static bool validateParameters(std::span<const engine::Type* const> types,
                                   std::span<const engine::ParameterInfo> parameters);

protected:
    ObjectValueLinker() = default;
    // This linker as one of its sides, sharing its ownership.
    template <class Side>
    std::shared_ptr<const Side> shareAs(const Side* side) const {
        return std::shared_ptr<const Side>(shared_from_this(), side);
    }
};

class ObjectValueLinker::Fetcher {
public:
    virtual ~Fetcher() = default;
    virtual const engine::Type* getRelatedType() const = 0;
    virtual engine::BoxedValue seekValue() const = 0;
};

class ObjectValueLinker::Putter {
public:
    virtual ~Putter() = default;
    virtual const engine::Type* getRelatedType() const = 0;
    virtual void putValue(const engine::BoxedValue& value) const = 0;
};

class ObjectValueLinker::DirectCopy {
public:
    // The source of a float copy that reads one engine object through a plain function: what a
    // caller running many copies needs to test one for a change in place, without a call through
    // the copy. For an object that is alive, read(context, object) reads as copyIfChanged reads.
    struct FloatSource {
        float (*read)(const void* context, void* object) = nullptr;
        const void* context = nullptr; // kept alive by the copy
        void* object = nullptr;        // the engine object, as read takes it
        const engine::detail::ObjectTable* table = nullptr;
        uint32_t slot = 0; // the object's entry in the table, as its weak references keep it
        uint32_t generation = 0;

        bool alive() const { return table->lookup(slot, generation) != nullptr; }
    };

    virtual ~DirectCopy() = default;
    // Reads the source; when the value is not equal (engine::BoxedValue's ==) to last, writes it
    // to the target and then stores it in last. Failures of either side pass to the caller.
    virtual void copyIfChanged(engine::BoxedValue& last) const = 0;
    // The float source, or none (the default) for a copy of another kind.
    virtual const FloatSource* floatSource() const { return nullptr; }
    // For a copy with a float source: writes value, read through it and found changed, to the
    // target as copyIfChanged writes (storing it is the caller's). Failures pass to the caller.
    virtual void writeFloat(float value) const;
};

// One fixed argument of a linker (may be null).
class ObjectValueLinker::ArgumentEntry {
public:
    ArgumentEntry() = default;
    static ArgumentEntry createFix(engine::BoxedValue value) { return ArgumentEntry(std::move(value)); }
    const engine::BoxedValue& fetchCurrentValue() const { return m_defaultValue; }

private:
    explicit ArgumentEntry(engine::BoxedValue value) : m_defaultValue(std::move(value)) {}
    engine::BoxedValue m_defaultValue;
};

// A linker onto a member (field or property) of a main object.
class ObjectValueLinker::MemberInfoLinker : public ObjectValueLinker {
public:
    class MemberFieldLinker;
    class MemberPropertyLinker;

    virtual engine::BoxedValue seekValue() const = 0;
    virtual void putValue(const engine::BoxedValue& value) const = 0;
    // Yields the main entry, the member and the argument entries; returns 0.
    virtual int32_t explainDefine(ArgumentEntry& outMainEntry, const engine::MemberInfo*& outMember,
                                  std::vector<ArgumentEntry>& outEntries) const = 0;

    // A validated linker over mainObject's member: a field linker, or a property linker with one
    // fixed index entry per member argument. None for a null member or a method.
    static std::shared_ptr<MemberInfoLinker> createFixed(const engine::BoxedValue& mainObject,
                                                         const engine::MemberInfo* member,
                                                         std::span<const engine::BoxedValue> memberArguments);

protected:
    MemberInfoLinker() = default;
};

// Field linker. With validation on, a read or write needs a main object that is an instance of the
// field's declaring class or a subclass (no main object: a static field only), and a write needs
// a value the field can hold; otherwise the read yields none and the write does nothing. A
// constant field is not written then either.
class ObjectValueLinker::MemberInfoLinker::MemberFieldLinker final : public MemberInfoLinker,
                                                                     public Fetcher,
                                                                     public Putter {
public:
    // field must be a field or null (engine::ArgumentError otherwise).
    MemberFieldLinker(bool alwaysValidate, ArgumentEntry mainEntry, const engine::MemberInfo* field);

    const engine::Type* getRelatedType() const override;
    std::shared_ptr<const ObjectValueLinker::Fetcher> relatedFetcher() const override { return shareAs<ObjectValueLinker::Fetcher>(this); }
    std::shared_ptr<const ObjectValueLinker::Putter> relatedPutter() const override { return shareAs<ObjectValueLinker::Putter>(this); }
    engine::BoxedValue seekValue() const override;
    void putValue(const engine::BoxedValue& value) const override;
    int32_t explainDefine(ArgumentEntry& outMainEntry, const engine::MemberInfo*& outMember,
                          std::vector<ArgumentEntry>& outEntries) const override;

private:
    bool validTarget(const engine::BoxedValue& mainObject) const;

    bool m_alwaysVaidate;
    ArgumentEntry m_mainEntry;
    const engine::MemberInfo* m_memberInfo;
};

// Property linker. With validation on, a read or write needs a main object that is an instance of
// the property's declaring class or a subclass, and index values that match the index parameters
// in number and type; otherwise the read yields none and the write does nothing. The written
// value itself is not tested: one the property cannot take makes the registry throw.
class ObjectValueLinker::MemberInfoLinker::MemberPropertyLinker final : public MemberInfoLinker,
                                                                        public Fetcher,
                                                                        public Putter {
public:
    // property must be a property or null (engine::ArgumentError otherwise).
    MemberPropertyLinker(bool alwaysValidate, ArgumentEntry mainEntry, const engine::MemberInfo* property,
                         std::span<const ArgumentEntry> indexEntries);

    bool CanRead() const { return m_memberInfo != nullptr && m_memberInfo->canRead(); }
    bool CanWrite() const { return m_memberInfo != nullptr && m_memberInfo->canWrite(); }

    const engine::Type* getRelatedType() const override;
    std::shared_ptr<const ObjectValueLinker::Fetcher> relatedFetcher() const override;
    std::shared_ptr<const ObjectValueLinker::Putter> relatedPutter() const override;
    engine::BoxedValue seekValue() const override;
    void putValue(const engine::BoxedValue& value) const override;
    int32_t explainDefine(ArgumentEntry& outMainEntry, const engine::MemberInfo*& outMember,
                          std::vector<ArgumentEntry>& outEntries) const override;

private:
    // The main object and the index values when they pass validation (or validation is off).
    bool prepare(engine::BoxedValue& outMainObject, std::vector<engine::BoxedValue>& outIndex) const;

    bool m_alwaysVaidate;
    ArgumentEntry m_mainEntry;
    const engine::MemberInfo* m_memberInfo;
    std::vector<ArgumentEntry> m_indexEntries;
};

// A linker onto a callable (engine::Callable), which checks the count and types of its arguments
// on every call.
class ObjectValueLinker::DelegateInvokeLinker : public ObjectValueLinker {
public:
    class DelegateInvokeFetcher;
    class DelegateInvokePutter;

    // Yields the callable and a copy of the argument entries; returns the input slot (0 for a
    // fetcher).
    virtual int32_t explainDefine(engine::Callable& outFunction, std::vector<ArgumentEntry>& outEntries) const = 0;

    // A readable linker calling function with fixedArguments. None for an empty callable or when
    // the arguments do not fit its parameters (validateParameters of their run-time types).
    static std::shared_ptr<DelegateInvokeLinker> createFixedFetcher(const engine::Callable& function,
                                                                    std::span<const engine::BoxedValue> fixedArguments);
    // A writable linker calling function with fixedArguments and the written value in slot
    // inputIndex. None for an empty callable, an argument count other than the parameter count, an
    // input index at or beyond it, or arguments that do not fit (a null placeholder in the input
    // slot always fits). A negative input index makes a linker that is never writable.
    static std::shared_ptr<DelegateInvokeLinker> createFixedPutter(const engine::Callable& function,
                                                                   std::span<const engine::BoxedValue> fixedArguments,
                                                                   int32_t inputIndex);

protected:
    DelegateInvokeLinker(engine::Callable function, std::span<const engine::BoxedValue> arguments);
    // The values of one call: up to four kept in place, more in a vector.
    struct CallArguments {
        std::array<engine::BoxedValue, 4> local;
        std::vector<engine::BoxedValue> spill;
        std::span<engine::BoxedValue> values;
    };
    // The entries' current values for a call, in out.values; a destroyed object among them (other
    // than in skipSlot) throws engine::MissingObjectError. Up to four entries allocate nothing.
    void callArguments(int32_t skipSlot, CallArguments& out) const;

    engine::Callable m_function;
    std::vector<ArgumentEntry> m_argumentEntries;
    // The entries' values side by side, so that a call replacing none passes them without a copy.
    std::vector<engine::BoxedValue> m_fixedValues;
};

class ObjectValueLinker::DelegateInvokeLinker::DelegateInvokeFetcher final : public DelegateInvokeLinker,
                                                                             public Fetcher {
public:
    DelegateInvokeFetcher(engine::Callable function, std::span<const engine::BoxedValue> arguments);

    // The callable's return type.
    const engine::Type* getRelatedType() const override;
    std::shared_ptr<const ObjectValueLinker::Fetcher> relatedFetcher() const override;
    std::shared_ptr<const ObjectValueLinker::Putter> relatedPutter() const override { return nullptr; }
    // The callable's result for the fixed arguments.
    engine::BoxedValue seekValue() const override;
    int32_t explainDefine(engine::Callable& outFunction, std::vector<ArgumentEntry>& outEntries) const override;
};

class ObjectValueLinker::DelegateInvokeLinker::DelegateInvokePutter final : public DelegateInvokeLinker,
                                                                            public Putter {
public:
    DelegateInvokePutter(engine::Callable function, std::span<const engine::BoxedValue> arguments,
                         int32_t inputIndex);

    // The type of the parameter at the input slot; none outside the parameter list.
    const engine::Type* getRelatedType() const override;
    std::shared_ptr<const ObjectValueLinker::Fetcher> relatedFetcher() const override { return nullptr; }
    std::shared_ptr<const ObjectValueLinker::Putter> relatedPutter() const override;
    // Calls the callable with the fixed arguments and value in the input slot (the fixed
    // placeholder is not changed); does nothing when value does not fit that parameter.
    void putValue(const engine::BoxedValue& value) const override;
    int32_t explainDefine(engine::Callable& outFunction, std::vector<ArgumentEntry>& outEntries) const override;

private:
    int32_t m_inputIndex;
};

// The base of hand-written linkers that supply their own sides (relatedFetcher and relatedPutter).
// The related type is the putter's when both sides agree (the putter's type is assignable from the
// fetcher's), else none; a one-sided linker has that side's type.
class ObjectValueLinker::CustomizedLinker : public ObjectValueLinker {
public:
    const engine::Type* getRelatedType() const override;
    // A text form for messages.
    virtual void explainDefine(std::string& outText) const;
    virtual bool CanRead() const { return relatedFetcher() != nullptr; }
    virtual bool CanWrite() const { return relatedPutter() != nullptr; }

protected:
    CustomizedLinker() = default;
};
