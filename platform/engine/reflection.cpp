/*
 * Stores members on their type's descriptor, finds them by name and runs them on boxed values.
 * Registration goes through addMember, which appends to the type's MemberList; findMembers reads
 * those lists up the base chain, and the lookups by kind filter its result. Reading, writing and
 * invoking share one path: the kind is checked, checkedTarget turns the boxed target into an
 * Object pointer, checkedArguments prepares the arguments, and the stored function runs last.
 */
#include "platform/engine/reflection.h"

#include <fmt/format.h>

namespace engine {

namespace {

std::string_view kindName(MemberKind kind) {
    switch (kind) {
    case MemberKind::Field:
        return "field";
    case MemberKind::Property:
        return "property";
    case MemberKind::Method:
        return "method";
    }
    return "member";
}

// Both tests must pass, one for static or instance and one for access, so flags that name neither
// Instance nor Static match nothing, and neither does Public alone.
bool matches(const MemberInfo& m, BindingFlags flags) {
    if (!hasFlag(flags, m.isStatic() ? BindingFlags::Static : BindingFlags::Instance))
        return false;
    return hasFlag(flags, m.isPublic() ? BindingFlags::Public : BindingFlags::NonPublic);
}

// The derived class's members come first in the list, so its member wins over a base member of the
// same name and kind. A member of another kind is passed over and does not end the search.
const MemberInfo* firstOfKind(const Type& type, std::string_view name, BindingFlags flags, MemberKind kind) {
    for (const MemberInfo* m : findMembers(type, name, flags))
        if (m->kind() == kind)
            return m;
    return nullptr;
}

} // namespace

MemberInfo::MemberInfo(MemberKind kind, std::string name, const Type& declaringType, Access access, bool isStatic,
                       const Type& valueType, std::vector<ParameterInfo> parameters)
    : m_kind(kind), m_name(std::move(name)), m_declaringType(&declaringType), m_access(access),
      m_isStatic(isStatic), m_valueType(&valueType), m_parameters(std::move(parameters)) {}

std::string MemberInfo::toString() const {
    std::string text = fmt::format("{0} {1}.{2}", m_valueType->name(), m_declaringType->name(), m_name);
    // A property without index parameters prints like a field, while a method without parameters
    // still gets its empty "()".
    if (m_kind == MemberKind::Field || (m_kind == MemberKind::Property && m_parameters.empty()))
        return text;
    text += m_kind == MemberKind::Method ? "(" : "[";
    for (size_t i = 0; i < m_parameters.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += m_parameters[i].type->name();
    }
    return text + (m_kind == MemberKind::Method ? ")" : "]");
}

// Returns null for a static member, whatever target was passed; the stored functions of static
// members ignore that pointer.
Object* MemberInfo::checkedTarget(const BoxedValue& target) const {
    if (m_isStatic)
        return nullptr;
    if (target.isNull())
        throw TargetError(fmt::format("{0} is an instance member and needs a target", toString()));
    if (target.kind() != BoxedValue::Kind::Object)
        throw TargetError(fmt::format("{0} cannot be used on {1}", toString(), target.toString()));
    // A box can still be of kind Object when its object is gone, so this test must come before
    // object->type() is read. The message takes the class name from the box for the same reason.
    Object* object = target.object();
    if (object == nullptr)
        throw MissingObjectError(fmt::format("{0} is used on a destroyed {1}", toString(), target.type()->name()));
    // For classes derived from Object, detail::targetAs does a plain static_cast; this test is
    // what makes that cast valid.
    if (!m_declaringType->isAssignableFrom(object->type()))
        throw TargetError(fmt::format("{0} cannot be used on {1}", toString(), target.toString()));
    return object;
}

std::span<const BoxedValue> MemberInfo::checkedArguments(std::span<const BoxedValue> args,
                                                         std::vector<BoxedValue>& storage) const {
    // The member's text is passed as a function with this as its context, so toString runs only if
    // completeArguments calls it. The caller owns storage and keeps it alive until the member has
    // run, since the returned span may point into it.
    return detail::completeArguments(m_parameters, args, storage, this,
                                     [](const void* m) { return static_cast<const MemberInfo*>(m)->toString(); });
}

BoxedValue MemberInfo::getValue(const BoxedValue& target, std::span<const BoxedValue> index) const {
    if (m_kind == MemberKind::Method)
        throw MemberAccessError(fmt::format("{0} is a method, not a value", toString()));
    if (!m_getter)
        throw MemberAccessError(fmt::format("{0} cannot be read", toString()));
    Object* object = checkedTarget(target);
    std::vector<BoxedValue> storage;
    return m_getter(object, checkedArguments(index, storage));
}

void MemberInfo::setValue(const BoxedValue& target, const BoxedValue& value, std::span<const BoxedValue> index) const {
    if (m_kind == MemberKind::Method)
        throw MemberAccessError(fmt::format("{0} is a method, not a value", toString()));
    if (!m_setter)
        throw MemberAccessError(fmt::format("{0} cannot be written", toString()));
    Object* object = checkedTarget(target);
    std::vector<BoxedValue> storage;
    std::span<const BoxedValue> full = checkedArguments(index, storage);
    // MemberTable sets m_acceptsValue wherever it sets m_setter, so the pointer is not null once
    // the setter test above has passed.
    if (!m_acceptsValue(value))
        throw ArgumentError(
            fmt::format("{0} must be set with a {1}, not {2}", toString(), m_valueType->name(), value.toString()));
    m_setter(object, full, value);
}

BoxedValue MemberInfo::invoke(const BoxedValue& target, std::span<const BoxedValue> args) const {
    if (m_kind != MemberKind::Method)
        throw MemberAccessError(fmt::format("{0} is a {1}, not a method", toString(), kindName(m_kind)));
    Object* object = checkedTarget(target);
    std::vector<BoxedValue> storage;
    return m_invoker(object, checkedArguments(args, storage));
}

Callable MemberInfo::bind(const BoxedValue& target) const {
    if (m_kind != MemberKind::Method)
        throw MemberAccessError(fmt::format("{0} is a {1}, not a method", toString(), kindName(m_kind)));
    // The result is dropped: this call only makes a bad target fail at bind time. The callable
    // checks again on every call, because the object may be destroyed in between.
    checkedTarget(target);
    CallableIdentity identity = m_identity;
    identity.target = m_isStatic ? nullptr : target.object();
    // The box is kept, not the raw pointer, so that checkedTarget can notice a destroyed object
    // later. The lambda also holds this, so the MemberInfo must outlive the callable. It hands
    // args to m_invoker as received, without going through checkedArguments.
    BoxedValue kept = m_isStatic ? BoxedValue() : target;
    return Callable(
        *m_valueType, m_parameters,
        [this, kept](std::span<const BoxedValue> args) { return m_invoker(checkedTarget(kept), args); }, identity,
        fmt::format("{0}.{1}", m_declaringType->name(), m_name));
}

// Nothing is merged or hidden: if a class and its base both declare a public method of this name,
// both are returned, the class's own first. A type without a MemberList is skipped and the walk
// goes on to its base.
std::vector<const MemberInfo*> findMembers(const Type& type, std::string_view name, BindingFlags flags) {
    std::vector<const MemberInfo*> found;
    for (const Type* t = &type; t != nullptr; t = t->base()) {
        const MemberList* list = t->findExtension<MemberList>();
        if (list == nullptr)
            continue;
        for (const auto& m : list->members)
            if (m->name() == name && matches(*m, flags) && (t == &type || m->access() != Access::Private))
                found.push_back(m.get());
    }
    return found;
}

const MemberInfo* findField(const Type& type, std::string_view name, BindingFlags flags) {
    return firstOfKind(type, name, flags, MemberKind::Field);
}

const MemberInfo* findProperty(const Type& type, std::string_view name, BindingFlags flags) {
    return firstOfKind(type, name, flags, MemberKind::Property);
}

std::vector<const MemberInfo*> findMethods(const Type& type, std::string_view name, BindingFlags flags) {
    std::vector<const MemberInfo*> methods = findMembers(type, name, flags);
    std::erase_if(methods, [](const MemberInfo* m) { return m->kind() != MemberKind::Method; });
    return methods;
}

// Types are compared by descriptor address, with no conversions. Optional parameters count too: a
// method with two parameters, one of them defaulted, is not found by giving one type.
const MemberInfo* findMethod(const Type& type, std::string_view name, BindingFlags flags,
                             std::span<const Type* const> parameterTypes) {
    for (const MemberInfo* m : findMethods(type, name, flags)) {
        if (m->parameters().size() != parameterTypes.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < parameterTypes.size() && same; ++i)
            same = m->parameters()[i].type == parameterTypes[i];
        if (same)
            return m;
    }
    return nullptr;
}

std::vector<const MemberInfo*> declaredMembers(const Type& type) {
    std::vector<const MemberInfo*> out;
    if (const MemberList* list = type.findExtension<MemberList>())
        for (const auto& m : list->members)
            out.push_back(m.get());
    return out;
}

bool hasModule(std::string_view moduleName) {
    for (const Type* t : Type::all())
        if (t->moduleName() == moduleName)
            return true;
    return false;
}

const Type* findType(std::string_view moduleName, std::string_view fullName) {
    const Type* type = Type::find(fullName);
    // A type of that full name that belongs to another module counts as not found.
    return type != nullptr && type->moduleName() == moduleName ? type : nullptr;
}

namespace detail {

void throwRegistration(const Type& type, std::string_view member, std::string_view problem) {
    throw TypeRegistrationError(fmt::format("member '{0}' of '{1}' {2}", member, type.fullName(), problem));
}

void throwNotImplemented(const Object& target, const Type& type) {
    throw TargetError(fmt::format("{0} '{1}' does not implement {2}", target.type().name(), target.name(), type.name()));
}

// Only this type's own list is searched, so a derived class may reuse a name from its base. Two
// methods may share a name if their parameter types differ; a different return type, access or
// default is not enough.
void addMember(const Type& type, std::unique_ptr<MemberInfo> member) {
    MemberList& list = type.ensureExtension<MemberList>();
    for (const auto& have : list.members) {
        if (have->name() != member->name())
            continue;
        if (have->kind() != MemberKind::Method || member->kind() != MemberKind::Method)
            throwRegistration(type, member->name(), "is registered twice");
        bool sameParameters = have->parameters().size() == member->parameters().size();
        for (size_t i = 0; sameParameters && i < have->parameters().size(); ++i)
            sameParameters = have->parameters()[i].type == member->parameters()[i].type;
        if (sameParameters)
            throwRegistration(type, member->name(), "is registered twice with the same parameters");
    }
    // Added only after every check, so a rejected member never enters the list. The list holds
    // unique_ptrs, so MemberInfo pointers already handed out stay valid when the vector grows.
    list.members.push_back(std::move(member));
}

void checkSetterAgrees(const Type& type, const MemberInfo& getter, const std::vector<ParameterInfo>& setterParams) {
    const auto& index = getter.parameters();
    // A getter with one index parameter needs a setter with two, the index and then the value.
    // Checking the count first also keeps the indexing and back() below within range.
    if (setterParams.size() != index.size() + 1)
        throwRegistration(type, getter.name(), "has a setter whose index parameters differ from the getter's");
    for (size_t i = 0; i < index.size(); ++i)
        if (setterParams[i].type != index[i].type)
            throwRegistration(type, getter.name(), "has a setter whose index parameters differ from the getter's");
    if (setterParams.back().type != &getter.valueType())
        throwRegistration(type, getter.name(),
                          fmt::format("has a getter of {0} and a setter of {1}", getter.valueType().name(),
                                      setterParams.back().type->name()));
}

} // namespace detail

} // namespace engine
