#pragma once

// Members by name: the fields, properties and methods that by-name lookups need, attached to the
// classes' type descriptors (type.h), looked up under binding sets and used dynamically with boxed
// values (boxed_value.h).
//
// Registering. A class lists its members in one static function next to its definition; the
// registry reads every type from the member's signature:
//
//     class Main : public engine::Behaviour {
//         ENGINE_OBJECT(Main)
//     public:
//         static void registerMembers(engine::MemberTable<Main>& table);
//     private:
//         const std::string& propertyChecker() const;
//     };
//     // main.cpp, after ENGINE_DEFINE_TYPE(Main, ...):
//     void Main::registerMembers(engine::MemberTable<Main>& table) {
//         table.property("propertyChecker", &Main::propertyChecker, engine::Access::Private);
//     }
//     ENGINE_DEFINE_MEMBERS(Main)
//
// A field is a data member pointer (or a pointer to a static variable); a property a getter and
// optionally a setter that are real functions (member functions for instance properties, free or
// static functions for static ones); the getter's parameters are the property's index parameters,
// and the setter takes them followed by the value. A method is a member function (instance) or a
// function pointer (static); `defaults` makes the last parameters optional with those values.
// Methods may share a name (overloads, kept in registration order); nothing else may. Registration
// runs during static initialisation and fails there (TypeRegistrationError naming class and member)
// for a duplicate name, a setter whose value or index types differ from the getter's, or a default
// that its parameter does not accept.
//
// Looking up. findMembers(type, name, flags) lists, in order, the type's own members of that name,
// then those of each base class up the chain, leaving out members that are private to a base (a
// base's private member is found only by a lookup on that base). `flags` must name Instance and/or
// Static and Public and/or NonPublic; protected and private members are both non-public.
//
// Using. getValue, setValue and invoke check first and throw, calling nothing, on: a member of the
// wrong kind (MemberAccessError: a method read, a read-only property written), an instance member
// without a target or with a target of another class (TargetError), a destroyed target
// (MissingObjectError), a wrong number or type of index values or arguments, a value of the wrong
// type (ArgumentError). Static members ignore the target. What the member itself throws passes
// through unchanged.

#include "platform/engine/callable.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BindingFlags : uint32_t {
    None = 0,
    Instance = 1u << 0,
    Static = 1u << 1,
    Public = 1u << 2,
    NonPublic = 1u << 3,
    AllInstance = Instance | Public | NonPublic,
    NonPublicInstance = Instance | NonPublic,
    PublicInstanceAndStatic = Instance | Static | Public,
};
constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
    return static_cast<BindingFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool hasFlag(BindingFlags set, BindingFlags flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

enum class Access { Public, Protected, Private };
enum class MemberKind { Field, Property, Method };

// A member used in a way its kind does not allow (a method read, a read-only property written).
class MemberAccessError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class MemberInfo {
public:
    using Getter = std::function<BoxedValue(Object* target, std::span<const BoxedValue> index)>;
    using Setter = std::function<void(Object* target, std::span<const BoxedValue> index, const BoxedValue& value)>;
    using Invoker = std::function<BoxedValue(Object* target, std::span<const BoxedValue> args)>;

    // Description.
    MemberKind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    const Type& declaringType() const { return *m_declaringType; }
    // The type the member is reached through; members are shared along the chain, so this is the
    // declaring type.
    const Type& reflectedType() const { return *m_declaringType; }
    Access access() const { return m_access; }
    bool isPublic() const { return m_access == Access::Public; }
    bool isStatic() const { return m_isStatic; }
    // The field's or property's type; a method's return type (typeOf<void>() for none).
    const Type& valueType() const { return *m_valueType; }
    // A property's index parameters, a method's parameters; empty for a field.
    const std::vector<ParameterInfo>& parameters() const { return m_parameters; }
    bool canRead() const { return static_cast<bool>(m_getter); }
    bool canWrite() const { return static_cast<bool>(m_setter); }
    // Whether setValue takes this value (false for a member that cannot be written). A type test
    // alone does not tell: a null box has no type, and not every member of a reference type takes it.
    bool acceptsValue(const BoxedValue& value) const { return m_setter && m_acceptsValue && m_acceptsValue(value); }
    // "Single Main.propertyChecker", "Void Mover.moveBy(Single, Single)".
    std::string toString() const;

    // Fields and properties.
    BoxedValue getValue(const BoxedValue& target, std::span<const BoxedValue> index = {}) const;
    void setValue(const BoxedValue& target, const BoxedValue& value, std::span<const BoxedValue> index = {}) const;
    // Methods.
    BoxedValue invoke(const BoxedValue& target, std::span<const BoxedValue> args) const;
    BoxedValue invoke(const BoxedValue& target, std::initializer_list<BoxedValue> args) const {
        return invoke(target, std::span<const BoxedValue>(args.begin(), args.size()));
    }
    // The method as a callable bound to target (no target for a static method).
    Callable bind(const BoxedValue& target) const;

    // Made by MemberTable.
    MemberInfo(MemberKind kind, std::string name, const Type& declaringType, Access access, bool isStatic,
               const Type& valueType, std::vector<ParameterInfo> parameters);

private:
    template <class>
    friend class MemberTable;
    Object* checkedTarget(const BoxedValue& target) const;
    std::span<const BoxedValue> checkedArguments(std::span<const BoxedValue> args,
                                                 std::vector<BoxedValue>& storage) const;

    Getter m_getter;
    Setter m_setter;
    Invoker m_invoker;
    bool (*m_acceptsValue)(const BoxedValue&) = nullptr;
    CallableIdentity m_identity;
    MemberKind m_kind;
    std::string m_name;
    const Type* m_declaringType;
    Access m_access;
    bool m_isStatic;
    const Type* m_valueType;
    std::vector<ParameterInfo> m_parameters;
};

// The members a type declares, in registration order (attached to its descriptor).
class MemberList : public TypeExtension {
public:
    std::vector<std::unique_ptr<MemberInfo>> members;
};

// Lookup (see the header comment). Results stay valid for the process.
std::vector<const MemberInfo*> findMembers(const Type& type, std::string_view name, BindingFlags flags);
const MemberInfo* findField(const Type& type, std::string_view name, BindingFlags flags);
const MemberInfo* findProperty(const Type& type, std::string_view name, BindingFlags flags);
std::vector<const MemberInfo*> findMethods(const Type& type, std::string_view name, BindingFlags flags);
// The first method of that name whose parameter types are exactly these.
const MemberInfo* findMethod(const Type& type, std::string_view name, BindingFlags flags,
                             std::span<const Type* const> parameterTypes);
// The members a type itself declares, in registration order.
std::vector<const MemberInfo*> declaredMembers(const Type& type);

// Types by module: the modules that registered types, and a type by full name inside one.
bool hasModule(std::string_view moduleName);
const Type* findType(std::string_view moduleName, std::string_view fullName);

namespace detail {

[[noreturn]] void throwNotImplemented(const Object& target, const Type& type);

template <class C>
C* targetAs(Object* target) {
    if constexpr (std::is_base_of_v<Object, C>) {
        return static_cast<C*>(target); // the class was checked against the declaring type
    } else {
        C* cast = dynamic_cast<C*>(target);
        if (cast == nullptr)
            throwNotImplemented(*target, typeOf<C>());
        return cast;
    }
}

template <class... A>
std::vector<ParameterInfo> parametersOf() {
    return {parameterOf<A>()...};
}

// Registers a member; throws TypeRegistrationError on a clash.
void addMember(const Type& type, std::unique_ptr<MemberInfo> member);
[[noreturn]] void throwRegistration(const Type& type, std::string_view member, std::string_view problem);
void checkSetterAgrees(const Type& type, const MemberInfo& getter, const std::vector<ParameterInfo>& setterParams);

} // namespace detail

template <class C>
class MemberTable {
public:
    MemberTable() : m_type(typeOf<C>()) {
        if constexpr (std::is_base_of_v<Object, C>)
            static_assert(std::is_same_v<typename C::EngineSelf, C>, "the class must use ENGINE_OBJECT");
    }

    // Fields.
    template <class T>
    MemberTable& field(std::string name, T C::*member, Access access = Access::Public) {
        static_assert(Boxable<T>, "a field type without boxing");
        auto info = make(MemberKind::Field, std::move(name), access, false, typeOf<T>(), {});
        info->m_getter = [member](Object* target, std::span<const BoxedValue>) {
            return box(detail::targetAs<C>(target)->*member);
        };
        if constexpr (!std::is_const_v<T>) {
            info->m_setter = [member](Object* target, std::span<const BoxedValue>, const BoxedValue& value) {
                detail::targetAs<C>(target)->*member = BoxTraits<std::remove_cv_t<T>>::unbox(value);
            };
            info->m_acceptsValue = &BoxTraits<std::remove_cv_t<T>>::accepts;
        }
        return add(std::move(info));
    }
    template <class T>
    MemberTable& staticField(std::string name, T* variable, Access access = Access::Public) {
        static_assert(Boxable<T>, "a field type without boxing");
        auto info = make(MemberKind::Field, std::move(name), access, true, typeOf<T>(), {});
        info->m_getter = [variable](Object*, std::span<const BoxedValue>) { return box(*variable); };
        if constexpr (!std::is_const_v<T>) {
            info->m_setter = [variable](Object*, std::span<const BoxedValue>, const BoxedValue& value) {
                *variable = BoxTraits<std::remove_cv_t<T>>::unbox(value);
            };
            info->m_acceptsValue = &BoxTraits<std::remove_cv_t<T>>::accepts;
        }
        return add(std::move(info));
    }

    // Properties: a getter, and a setter for a writable one.
    template <class G>
    MemberTable& property(std::string name, G getter, Access access = Access::Public) {
        return add(makeProperty(std::move(name), getter, access));
    }
    template <class G, class S>
    MemberTable& property(std::string name, G getter, S setter, Access access = Access::Public) {
        auto info = makeProperty(std::move(name), getter, access);
        addSetter(*info, setter, static_cast<typename detail::FunctionTraits<S>::Signature*>(nullptr));
        return add(std::move(info));
    }

    // Methods: a member function or a static function; defaults for the last parameters.
    template <class M>
    MemberTable& method(std::string name, M function, Access access = Access::Public,
                        std::vector<BoxedValue> defaults = {}) {
        auto info = makeCall(MemberKind::Method, std::move(name), function, access);
        std::vector<ParameterInfo>& params = info->m_parameters;
        if (defaults.size() > params.size())
            detail::throwRegistration(m_type, info->name(), "has more defaults than parameters");
        for (size_t i = 0; i < defaults.size(); ++i) {
            ParameterInfo& p = params[params.size() - defaults.size() + i];
            if (!p.accepts(defaults[i]))
                detail::throwRegistration(m_type, info->name(), "has a default its parameter does not accept");
            p.optional = true;
            p.defaultValue = std::move(defaults[i]);
        }
        return add(std::move(info));
    }

private:
    std::unique_ptr<MemberInfo> make(MemberKind kind, std::string name, Access access, bool isStatic,
                                     const Type& valueType, std::vector<ParameterInfo> params) {
        return std::make_unique<MemberInfo>(kind, std::move(name), m_type, access, isStatic, valueType,
                                            std::move(params));
    }
    MemberTable& add(std::unique_ptr<MemberInfo> info) {
        detail::addMember(m_type, std::move(info));
        return *this;
    }

    // A function as a member: its parameters, its return type and an invoker over boxed values.
    template <class F>
    std::unique_ptr<MemberInfo> makeCall(MemberKind kind, std::string name, F function, Access access) {
        return makeCallOf(kind, std::move(name), function, access, static_cast<typename detail::FunctionTraits<F>::Signature*>(nullptr));
    }
    template <class F, class R, class... A>
    std::unique_ptr<MemberInfo> makeCallOf(MemberKind kind, std::string name, F function, Access access, R (*)(A...)) {
        constexpr bool kInstance = std::is_member_function_pointer_v<F>;
        if constexpr (kInstance)
            static_assert(std::is_base_of_v<std::remove_cv_t<typename detail::FunctionTraits<F>::Class>, C> ||
                              std::is_same_v<std::remove_cv_t<typename detail::FunctionTraits<F>::Class>, C>,
                          "a member function of another class");
        static_assert(std::is_void_v<R> || Boxable<R>, "a return type without boxing");
        auto info = make(kind, std::move(name), access, !kInstance, typeOf<std::remove_cvref_t<R>>(),
                         detail::parametersOf<A...>());
        auto call = [function](Object* target, std::span<const BoxedValue> args) -> BoxedValue {
            if constexpr (kInstance) {
                C* self = detail::targetAs<C>(target);
                auto bound = [self, function](auto&&... a) -> R {
                    return (self->*function)(std::forward<decltype(a)>(a)...);
                };
                return detail::callUnboxed<R, A...>(bound, args, std::index_sequence_for<A...>{});
            } else {
                (void)target;
                return detail::callUnboxed<R, A...>(function, args, std::index_sequence_for<A...>{});
            }
        };
        if (kind == MemberKind::Method)
            info->m_invoker = call;
        else
            info->m_getter = call;
        info->m_identity = detail::identityOf(nullptr, function);
        return info;
    }

    template <class G>
    std::unique_ptr<MemberInfo> makeProperty(std::string name, G getter, Access access) {
        auto info = makeCall(MemberKind::Property, std::move(name), getter, access);
        if (&info->valueType() == &typeOf<void>())
            detail::throwRegistration(m_type, info->name(), "has a getter that returns nothing");
        return info;
    }

    // The setter takes the index parameters, then the value.
    template <class S, class R, class... A>
    void addSetter(MemberInfo& info, S setter, R (*)(A...)) {
        static_assert(sizeof...(A) >= 1, "a setter takes the value");
        constexpr bool kInstance = std::is_member_function_pointer_v<S>;
        if (kInstance == info.isStatic())
            detail::throwRegistration(m_type, info.name(), "has a getter and a setter of which one is static");
        std::vector<ParameterInfo> params = detail::parametersOf<A...>();
        detail::checkSetterAgrees(m_type, info, params);
        info.m_acceptsValue = params.back().accepts;
        info.m_setter = [setter](Object* target, std::span<const BoxedValue> index, const BoxedValue& value) {
            BoxedValue args[sizeof...(A)];
            for (size_t i = 0; i < index.size() && i + 1 < sizeof...(A); ++i)
                args[i] = index[i];
            args[sizeof...(A) - 1] = value;
            std::span<const BoxedValue> all(args, sizeof...(A));
            if constexpr (kInstance) {
                C* self = detail::targetAs<C>(target);
                auto bound = [self, setter](auto&&... a) { (self->*setter)(std::forward<decltype(a)>(a)...); };
                detail::callUnboxed<void, A...>(bound, all, std::index_sequence_for<A...>{});
            } else {
                (void)target;
                detail::callUnboxed<void, A...>(setter, all, std::index_sequence_for<A...>{});
            }
        };
    }

    const Type& m_type;
};

namespace detail {
template <class C>
bool registerMembers() {
    MemberTable<C> table;
    C::registerMembers(table);
    return true;
}
} // namespace detail

} // namespace engine

// In one .cpp, after the class's ENGINE_DEFINE_TYPE: runs Class::registerMembers at start-up.
#define ENGINE_DEFINE_MEMBERS(Class)                                                                                 \
    namespace {                                                                                                      \
    [[maybe_unused]] const bool ENGINE_TYPE_CAT(s_engineMemberRegistration_, __LINE__) =                             \
        ::engine::detail::registerMembers<Class>();                                                                  \
    }
