#pragma once

// engine::Type: the run-time descriptor of a class. One descriptor exists per registered class; it
// holds the short name (no namespace), the full name, the module, the base type, the interfaces,
// a few flags, and extension slots where other layers (the reflection registry) attach their own
// tables to a type without this header knowing about them.
//
// Registering a class:
//
//     class Mover : public engine::Behaviour {
//         ENGINE_OBJECT(Mover)            // Object-derived class: staticType() and type()
//     };
//     class IClickable {
//         ENGINE_INTERFACE(IClickable)    // interface (or any non-Object class): staticType()
//     public:
//         virtual ~IClickable() = default;
//     };
//
//     // In one .cpp, at namespace scope:
//     ENGINE_DEFINE_TYPE(Mover, {.fullName = "Game.Mover", .base = &engine::Behaviour::staticType,
//                                .interfaces = {&IClickable::staticType}})
//     ENGINE_DEFINE_TYPE(IClickable, {.fullName = "Game.IClickable", .flags = engine::TypeFlags::Interface})
//
// The short name defaults to the full name after its last '.' or "::". A descriptor is built the
// first time staticType() runs and lives for the process; ENGINE_DEFINE_TYPE also builds it during
// static initialisation so that Type::find() knows every class linked into the program. A second
// class with the same full name is a start-up failure (TypeRegistrationError).

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Object;
class Behaviour;
class Type;

namespace detail {
// Lifecycle callbacks a class overrides, found at compile time (see ENGINE_OBJECT).
enum CallbackBits : uint32_t {
    kCallUpdate = 1u << 0,
    kCallLateUpdate = 1u << 1,
    kCallOnGUI = 1u << 2,
    kCallApplicationQuit = 1u << 3,
    kCallApplicationFocus = 1u << 4,
    kCallApplicationPause = 1u << 5,
};
} // namespace detail

enum class TypeFlags : uint32_t {
    None = 0,
    ValueType = 1u << 0,
    Interface = 1u << 1,
    Enum = 1u << 2,
    Abstract = 1u << 3,         // cannot be created by type (no factory is made)
    DisallowMultiple = 1u << 4, // a component class of which a node holds at most one
};
constexpr TypeFlags operator|(TypeFlags a, TypeFlags b) {
    return static_cast<TypeFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr TypeFlags operator&(TypeFlags a, TypeFlags b) {
    return static_cast<TypeFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool hasFlag(TypeFlags set, TypeFlags flag) { return (set & flag) != TypeFlags::None; }

// A getter of a descriptor; descriptors name each other through these so that registration order
// across translation units never matters.
using TypeGetter = const Type& (*)();

// What a class registers. Only fullName is required.
struct TypeSpec {
    std::string fullName;
    std::string name;       // empty: derived from fullName
    std::string moduleName; // empty: Type::kDefaultModule
    TypeGetter base = nullptr;
    std::vector<TypeGetter> interfaces;
    TypeFlags flags = TypeFlags::None;
    // Components that a node must hold before this component is added (added first when missing);
    // a class also requires what its base classes require.
    std::vector<TypeGetter> requiredComponents;
};

class TypeRegistrationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Base of the data that another layer attaches to a descriptor (member tables and the like).
class TypeExtension {
public:
    virtual ~TypeExtension() = default;
};

class Type {
public:
    static constexpr std::string_view kDefaultModule = "engine";

    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    // Names.
    const std::string& name() const { return m_name; }
    const std::string& fullName() const { return m_fullName; }
    const std::string& moduleName() const { return m_moduleName; }

    // Shape.
    // The shape is resolved on first use; component adds and lookups read it often, so the check
    // stays inline.
    const Type* base() const { // null for a root class
        if (!m_resolved)
            resolve();
        return m_base;
    }
    const std::vector<const Type*>& interfaces() const { // own and inherited, base-most first
        if (!m_resolved)
            resolve();
        return m_interfaces;
    }
    TypeFlags flags() const { return m_flags; }
    bool isInterface() const { return hasFlag(m_flags, TypeFlags::Interface); }
    bool isValueType() const { return hasFlag(m_flags, TypeFlags::ValueType); }
    bool isEnum() const { return hasFlag(m_flags, TypeFlags::Enum); }
    bool isAbstract() const { return hasFlag(m_flags, TypeFlags::Abstract) || isInterface(); }
    const std::vector<const Type*>& requiredComponents() const { // own and inherited, base-most first
        if (!m_resolved)
            resolve();
        return m_required;
    }

    // Relations. isAssignableFrom(other): a value of class `other` can be used as this type: the same
    // type, a base of it, or an interface it implements. isSubclassOf: strictly derived (base chain,
    // not the type itself, not interfaces).
    bool isAssignableFrom(const Type& other) const {
        // Component adds and lookups ask this for every class they pass: a base (or the type
        // itself) is found inline at its depth of the other's chain once both are resolved.
        if (m_resolved && other.m_resolved) {
            const std::size_t depth = m_lineage.size() - 1;
            if (depth < other.m_lineage.size() && other.m_lineage[depth] == this)
                return true;
            if (!isInterface())
                return false;
        }
        return isAssignableFromResolving(other);
    }
    bool isAssignableTo(const Type& target) const { return target.isAssignableFrom(*this); }
    bool isSubclassOf(const Type& other) const;
    bool isEngineObject() const; // assignable to engine::Object

    // Creation by type: set for Object classes that are default-constructible and not abstract.
    bool canCreate() const { return static_cast<bool>(m_factory); }
    std::unique_ptr<Object> create() const; // throws std::logic_error when canCreate() is false

    // Extension slots: one object per extension class, owned by the descriptor.
    template <class E>
    E* findExtension() const {
        for (auto& e : m_extensions)
            if (auto* p = dynamic_cast<E*>(e.get()))
                return p;
        return nullptr;
    }
    template <class E>
    E& ensureExtension() const {
        if (E* e = findExtension<E>())
            return *e;
        auto owned = std::make_unique<E>();
        E& ref = *owned;
        m_extensions.push_back(std::move(owned));
        return ref;
    }

    // Registry.
    static const Type* find(std::string_view fullName);
    static std::vector<const Type*> all(); // in registration order

    // Used by ENGINE_DEFINE_TYPE; not called directly.
    static const Type& define(TypeSpec spec, std::function<std::unique_ptr<Object>()> factory);

private:
    Type() = default;
    void resolve() const;
    bool isAssignableFromResolving(const Type& other) const;

    std::string m_name;
    std::string m_fullName;
    std::string m_moduleName;
    TypeFlags m_flags = TypeFlags::None;
    TypeGetter m_baseGetter = nullptr;
    std::vector<TypeGetter> m_interfaceGetters;
    std::vector<TypeGetter> m_requiredGetters;
    std::function<std::unique_ptr<Object>()> m_factory;

    // Resolved on first use (the getters may name types not built yet at define time).
    mutable bool m_resolved = false;
    mutable const Type* m_base = nullptr;
    // The base chain from the root class down to this type itself: a type derives from the one at
    // its depth of this chain, if any.
    mutable std::vector<const Type*> m_lineage;
    mutable std::vector<const Type*> m_interfaces;
    mutable std::vector<const Type*> m_required;
    mutable std::vector<std::unique_ptr<TypeExtension>> m_extensions;
};

// The descriptor of a registered class. Types that cannot have a staticType() (numbers, text, the
// maths types, enums) specialise TypeOf (boxed_value.h); a pointer names the type it points to.
template <class T>
struct TypeOf {
    static const Type& get() { return T::staticType(); }
};
template <class T>
struct TypeOf<T*> : TypeOf<std::remove_cv_t<T>> {};

template <class T>
const Type& typeOf() {
    return TypeOf<std::remove_cvref_t<T>>::get();
}

namespace detail {
template <class T>
std::function<std::unique_ptr<Object>()> factoryFor() {
    if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        return [] { return std::unique_ptr<Object>(new T()); };
    else
        return {};
}
} // namespace detail

} // namespace engine

#define ENGINE_INTERFACE(Class)                                                                                      \
public:                                                                                                              \
    static const ::engine::Type& staticType();                                                                       \
                                                                                                                     \
private:

// In the body of every Object class. Besides the descriptor it records which per-frame callbacks
// the class overrides, so that the frame driver only walks components that have them.
#define ENGINE_OBJECT(Class)                                                                                         \
public:                                                                                                              \
    using EngineSelf = Class;                                                                                        \
    static const ::engine::Type& staticType();                                                                       \
    const ::engine::Type& type() const override { return staticType(); }                                             \
    uint32_t engineCallbackMask() const override { return engineCallbackMaskOf<Class>(); }                           \
    template <class EngineSelfT>                                                                                     \
    static constexpr uint32_t engineCallbackMaskOf() {                                                               \
        if constexpr (std::is_base_of_v<::engine::Behaviour, EngineSelfT>) {                                         \
            using EngineB = ::engine::Behaviour;                                                                     \
            using namespace ::engine::detail;                                                                        \
            uint32_t mask = 0;                                                                                       \
            if (!std::is_same_v<decltype(&EngineSelfT::update), void (EngineB::*)()>)                               \
                mask |= kCallUpdate;                                                                                 \
            if (!std::is_same_v<decltype(&EngineSelfT::lateUpdate), void (EngineB::*)()>)                           \
                mask |= kCallLateUpdate;                                                                             \
            if (!std::is_same_v<decltype(&EngineSelfT::onGUI), void (EngineB::*)()>)                                \
                mask |= kCallOnGUI;                                                                                  \
            if (!std::is_same_v<decltype(&EngineSelfT::onApplicationQuit), void (EngineB::*)()>)                    \
                mask |= kCallApplicationQuit;                                                                        \
            if (!std::is_same_v<decltype(&EngineSelfT::onApplicationFocus), void (EngineB::*)(bool)>)               \
                mask |= kCallApplicationFocus;                                                                       \
            if (!std::is_same_v<decltype(&EngineSelfT::onApplicationPause), void (EngineB::*)(bool)>)               \
                mask |= kCallApplicationPause;                                                                       \
            return mask;                                                                                             \
        } else {                                                                                                     \
            return 0;                                                                                                \
        }                                                                                                            \
    }                                                                                                                \
                                                                                                                     \
private:

#define ENGINE_TYPE_CAT2(a, b) a##b
#define ENGINE_TYPE_CAT(a, b) ENGINE_TYPE_CAT2(a, b)

// Designated initialisers that leave members out are the point of TypeSpec: no warning for them.
#define ENGINE_DEFINE_TYPE(Class, ...)                                                                               \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"")                \
    const ::engine::Type& Class::staticType() {                                                                      \
        static const ::engine::Type& s_type =                                                                        \
            ::engine::Type::define(::engine::TypeSpec __VA_ARGS__, ::engine::detail::factoryFor<Class>());           \
        return s_type;                                                                                               \
    }                                                                                                                \
    _Pragma("GCC diagnostic pop")                                                                                    \
    namespace {                                                                                                      \
    [[maybe_unused]] const ::engine::Type& ENGINE_TYPE_CAT(s_engineTypeRegistration_, __LINE__) =                    \
        Class::staticType();                                                                                         \
    }
