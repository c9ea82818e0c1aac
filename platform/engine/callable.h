#pragma once

// Callables that know their signature.
//
// engine::Delegate<R(A...)>: a typed callable with an identity, the listener type of engine
// events. Made from a lambda or function (each one made is its own identity; copies share it) or
// from an object and one of its member functions (identity: that object and that function, so two
// delegates made from the same pair compare equal, as the listener lists need). A delegate bound
// to an engine object that has been destroyed throws MissingObjectError when called.
//
// engine::Callable: the dynamic form. It reports its parameter types (with optional flags and
// defaults) and its return type, and is invoked with an array of boxed values; the count and the
// type of every argument are checked first and a mismatch throws ArgumentError, nothing is called.
// Trailing optional parameters may be left out; their defaults are passed. A Callable made from a
// delegate keeps the delegate's identity and target. tryAs<Sig>() gives a typed std::function when
// the signature is exactly Sig, else an empty one.
//
//     engine::Callable setter([](engine::Image* image, float alpha) { ... });
//     setter.parameters()[1].type == &engine::typeOf<float>()
//     setter.invoke({engine::BoxedValue(image), engine::BoxedValue(0.5f)});

#include "platform/engine/boxed_value.h"
#include "platform/engine/detail/scene_memory.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

// Arguments that do not fit a call: wrong count, or a value of the wrong type.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A member used on a target that is missing (instance member, no target) or of the wrong class.
class TargetError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct ParameterInfo {
    const Type* type = nullptr;
    bool optional = false;
    BoxedValue defaultValue; // passed when an optional argument is left out
    bool (*accepts)(const BoxedValue&) = nullptr;
};

// What makes two callables the same: the function and the object it is bound to.
struct CallableIdentity {
    const void* target = nullptr;
    std::array<unsigned char, 16> function{};
    uint64_t unique = 0; // lambdas: a number of their own
    friend bool operator==(const CallableIdentity&, const CallableIdentity&) = default;
};

namespace detail {

template <class F>
struct FunctionTraits : FunctionTraits<decltype(&F::operator())> {};
template <class R, class... A>
struct FunctionTraits<R(A...)> {
    using Signature = R(A...);
    using Class = void;
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> : FunctionTraits<R(A...)> {};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R(A...)> {};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...)> : FunctionTraits<R(A...)> {
    using Class = C;
};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const> : FunctionTraits<R(A...)> {
    using Class = const C;
};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) noexcept> : FunctionTraits<R(A...)> {
    using Class = C;
};
template <class C, class R, class... A>
struct FunctionTraits<R (C::*)(A...) const noexcept> : FunctionTraits<R(A...)> {
    using Class = const C;
};

uint64_t nextCallableId();

template <class P>
CallableIdentity identityOf(const void* target, P pointer) {
    static_assert(sizeof(P) <= 16, "member function pointer larger than expected");
    CallableIdentity id;
    id.target = target;
    std::memcpy(id.function.data(), &pointer, sizeof(P));
    return id;
}

// The engine object behind a target pointer, for liveness checks (null for other classes).
template <class C>
const Object* objectOf(C* target) {
    if constexpr (std::is_base_of_v<Object, std::remove_cv_t<C>>)
        return target;
    else if constexpr (std::is_polymorphic_v<C>)
        return dynamic_cast<const Object*>(target);
    else
        return nullptr;
}

template <class A>
ParameterInfo parameterOf() {
    using T = std::remove_cvref_t<A>;
    static_assert(!(std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>),
                  "out-parameters cannot be called dynamically");
    static_assert(Boxable<T>, "a parameter type without boxing cannot be called dynamically");
    return ParameterInfo{&typeOf<T>(), false, {}, &BoxTraits<T>::accepts};
}

// Checks args against params (count with trailing optionals, types) and returns the full argument
// list (defaults filled in). describe(callee) names the callee in the message of an ArgumentError;
// it runs only on failure.
std::span<const BoxedValue> completeArguments(const std::vector<ParameterInfo>& params,
                                              std::span<const BoxedValue> args, std::vector<BoxedValue>& storage,
                                              const void* callee, std::string (*describe)(const void*));

template <class R, class... A, class F, size_t... I>
BoxedValue callUnboxed(F& f, std::span<const BoxedValue> args, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        f(BoxTraits<std::remove_cvref_t<A>>::unbox(args[I])...);
        return BoxedValue();
    } else {
        return box(f(BoxTraits<std::remove_cvref_t<A>>::unbox(args[I])...));
    }
}

} // namespace detail

template <class Sig>
class Delegate;

template <class R, class... A>
class Delegate<R(A...)> {
public:
    Delegate() = default;
    // From a lambda, a function object or a function pointer.
    template <class F>
        requires(std::is_invocable_r_v<R, F&, A...> && !std::is_same_v<std::decay_t<F>, Delegate>)
    Delegate(F f) : m_function(std::move(f)) {
        if constexpr (std::is_pointer_v<F>)
            m_identity = detail::identityOf(nullptr, f);
        else
            m_identity.unique = detail::nextCallableId();
    }
    // A member function of target. The target must outlive the delegate unless it is an engine
    // object, whose destruction the delegate notices.
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    Delegate(C* target, M method) : m_identity(detail::identityOf(target, method)) {
        if (target == nullptr)
            throw TargetError("a delegate is bound to a null object");
        const Object* object = detail::objectOf(target);
        m_object = WeakRef<Object>(const_cast<Object*>(object));
        m_boundToObject = object != nullptr;
        m_function = [target, method](A... args) -> R { return (target->*method)(std::forward<A>(args)...); };
    }

    explicit operator bool() const { return static_cast<bool>(m_function); }
    R operator()(A... args) const {
        if (m_boundToObject && m_object.get() == nullptr)
            throw MissingObjectError("a delegate is called on a destroyed object");
        return m_function(std::forward<A>(args)...);
    }
    // The engine object a member delegate is bound to; null for others (and once destroyed).
    Object* target() const { return m_object.get(); }
    const CallableIdentity& identity() const { return m_identity; }
    friend bool operator==(const Delegate& a, const Delegate& b) {
        return static_cast<bool>(a) == static_cast<bool>(b) && a.m_identity == b.m_identity;
    }

private:
    std::function<R(A...)> m_function;
    CallableIdentity m_identity;
    WeakRef<Object> m_object;
    bool m_boundToObject = false;
};

class Callable {
public:
    Callable() = default;
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Callable>)
    Callable(F f) : Callable(makeDelegate(std::move(f))) {}
    template <class C, class M>
        requires std::is_member_function_pointer_v<M>
    Callable(C* target, M method)
        : Callable(Delegate<typename detail::FunctionTraits<M>::Signature>(target, method)) {}
    template <class R, class... A>
    Callable(Delegate<R(A...)> delegate);
    // A callable over a prepared signature and invoker (the reflection registry makes its methods'
    // callables this way). invoke receives checked, complete arguments.
    Callable(const Type& returnType, std::vector<ParameterInfo> parameters,
             std::function<BoxedValue(std::span<const BoxedValue>)> invoke, CallableIdentity identity,
             std::string description);

    explicit operator bool() const { return m_impl != nullptr; }
    // Signature (an empty callable has no parameters and returns void).
    const Type& returnType() const;
    const std::vector<ParameterInfo>& parameters() const;
    Object* target() const { return m_impl ? m_impl->target.get() : nullptr; }
    const CallableIdentity& identity() const;
    // "Single (Image, Single)"-style text for messages.
    std::string toString() const;

    // Checked dynamic call; an empty callable throws std::bad_function_call.
    BoxedValue invoke(std::span<const BoxedValue> args) const;
    BoxedValue invoke(std::initializer_list<BoxedValue> args) const {
        return invoke(std::span<const BoxedValue>(args.begin(), args.size()));
    }

    template <class Sig>
    std::function<Sig> tryAs() const;

    friend bool operator==(const Callable& a, const Callable& b) {
        return static_cast<bool>(a) == static_cast<bool>(b) && (!a || a.identity() == b.identity());
    }

private:
    struct Impl {
        const Type* returnType = nullptr;
        std::vector<ParameterInfo> parameters;
        std::function<BoxedValue(std::span<const BoxedValue>)> invoke;
        CallableIdentity identity;
        WeakRef<Object> target;
        std::string description;
    };
    template <class F>
    static auto makeDelegate(F f) {
        return Delegate<typename detail::FunctionTraits<std::decay_t<F>>::Signature>(std::move(f));
    }
    std::shared_ptr<const Impl> m_impl;
};

template <class R, class... A>
Callable::Callable(Delegate<R(A...)> delegate) {
    static_assert(std::is_void_v<R> || Boxable<R>, "a return type without boxing cannot be called dynamically");
    if (!delegate)
        return;
    // The delegate is kept in the same block as the signature, a scene block (most callables are
    // made for a control's event); the invoker only points at it.
    struct Held : Impl {
        Delegate<R(A...)> delegate;
    };
    auto impl = std::allocate_shared<Held>(detail::SceneAllocator<Held>());
    impl->returnType = &typeOf<std::remove_cvref_t<R>>();
    impl->parameters = {detail::parameterOf<A>()...};
    impl->identity = delegate.identity();
    impl->target = WeakRef<Object>(delegate.target());
    impl->delegate = std::move(delegate);
    impl->invoke = [d = &impl->delegate](std::span<const BoxedValue> args) {
        return detail::callUnboxed<R, A...>(*d, args, std::index_sequence_for<A...>{});
    };
    m_impl = std::move(impl);
}

namespace detail {
template <class Sig>
struct TypedView;
template <class R, class... A>
struct TypedView<R(A...)> {
    static std::function<R(A...)> make(const Callable& c) {
        return [c](A... args) -> R {
            const BoxedValue boxed[] = {box(args)..., BoxedValue()};
            BoxedValue result = c.invoke(std::span<const BoxedValue>(boxed, sizeof...(A)));
            if constexpr (!std::is_void_v<R>)
                return result.as<std::remove_cvref_t<R>>();
        };
    }
    static bool matches(const Callable& c) {
        if (&c.returnType() != &typeOf<std::remove_cvref_t<R>>() || c.parameters().size() != sizeof...(A))
            return false;
        const Type* wanted[] = {&typeOf<std::remove_cvref_t<A>>()..., nullptr};
        for (size_t i = 0; i < sizeof...(A); ++i)
            if (c.parameters()[i].type != wanted[i])
                return false;
        return true;
    }
};
} // namespace detail

template <class Sig>
std::function<Sig> Callable::tryAs() const {
    if (!m_impl || !detail::TypedView<Sig>::matches(*this))
        return {};
    return detail::TypedView<Sig>::make(*this);
}

} // namespace engine
