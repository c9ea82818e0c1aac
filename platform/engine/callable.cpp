/*
 * Checks the arguments of a dynamic call against a described signature, fills in trailing defaults
 * and only then runs the invoker. Callable::invoke passes its parameters to completeArguments,
 * which returns either the caller's own span or a completed copy in storage that invoke owns.
 * Signature and invoker sit in an Impl that copies of a Callable share and that is const once
 * built; an empty Callable has none.
 */
#include "platform/engine/callable.h"

#include <fmt/format.h>

namespace engine {

namespace detail {

// The first number is 1, so 0 stays free for identities that come from a function pointer or a
// bound member.
uint64_t nextCallableId() {
    static uint64_t s_next = 0;
    return ++s_next;
}

// The result views either args or storage, so both must outlive its use. With three parameters of
// which the last is optional, two arguments give a list of three, while one argument throws
// because params[1] is required.
std::span<const BoxedValue> completeArguments(const std::vector<ParameterInfo>& params,
                                              std::span<const BoxedValue> args, std::vector<BoxedValue>& storage,
                                              const void* callee, std::string (*describe)(const void*)) {
    auto what = [&] { return describe(callee); };
    if (args.size() > params.size())
        throw ArgumentError(fmt::format("{0} takes {1} argument(s), {2} given", what(), params.size(), args.size()));
    for (size_t i = 0; i < args.size(); ++i) {
        // A parameter described by hand without its type or check accepts nothing.
        if (params[i].type == nullptr || params[i].accepts == nullptr)
            throw ArgumentError(fmt::format("argument {0} of {1} has no type to check against", i + 1, what()));
        if (!params[i].accepts(args[i]))
            throw ArgumentError(fmt::format("argument {0} of {1} must be {2}, not {3}", i + 1, what(),
                                            params[i].type->name(), args[i].toString()));
    }
    if (args.size() == params.size())
        return args;
    // Optional parameters are trailing, so if the first one left out is optional, those after it
    // are too.
    if (!params[args.size()].optional)
        throw ArgumentError(fmt::format("{0} takes {1} argument(s), {2} given", what(), params.size(), args.size()));
    storage.assign(args.begin(), args.end());
    for (size_t i = args.size(); i < params.size(); ++i)
        storage.push_back(params[i].defaultValue);
    return storage;
}

} // namespace detail

// The target field stays unset here, so target() is null for such a callable even when
// identity.target is not. Only the address of returnType is kept, so that type must outlive the
// callable.
Callable::Callable(const Type& returnType, std::vector<ParameterInfo> parameters,
                   std::function<BoxedValue(std::span<const BoxedValue>)> invoke, CallableIdentity identity,
                   std::string description) {
    auto impl = std::make_shared<Impl>();
    impl->returnType = &returnType;
    impl->parameters = std::move(parameters);
    impl->invoke = std::move(invoke);
    impl->identity = identity;
    impl->description = std::move(description);
    m_impl = std::move(impl);
}

const Type& Callable::returnType() const { return m_impl ? *m_impl->returnType : typeOf<void>(); }

const std::vector<ParameterInfo>& Callable::parameters() const {
    // Static, because the caller gets a reference that must stay valid after the return.
    static const std::vector<ParameterInfo> s_none;
    return m_impl ? m_impl->parameters : s_none;
}

const CallableIdentity& Callable::identity() const {
    static const CallableIdentity s_none;
    return m_impl ? m_impl->identity : s_none;
}

std::string Callable::toString() const {
    if (!m_impl)
        return "(empty callable)";
    std::string text = m_impl->returnType->name() + " ";
    text += m_impl->description.empty() ? std::string("(") : m_impl->description + "(";
    for (size_t i = 0; i < m_impl->parameters.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += m_impl->parameters[i].type->name();
    }
    return text + ")";
}

BoxedValue Callable::invoke(std::span<const BoxedValue> args) const {
    if (!m_impl)
        throw std::bad_function_call();
    // Declared here so that it lives through the invoker's run, as full may point into it.
    std::vector<BoxedValue> storage;
    std::span<const BoxedValue> full = detail::completeArguments(
        m_impl->parameters, args, storage, this, [](const void* c) { return static_cast<const Callable*>(c)->toString(); });
    return m_impl->invoke(full);
}

} // namespace engine
