/*
 * Builds the run-time class descriptors and answers questions about how they relate. It works in
 * two stages: define() stores names and getters without calling any getter, and resolve() follows
 * them when the shape is first needed. This lets a class register before its base or interfaces
 * have done so. Resolving gives each type its chain of bases from the root down, which turns a
 * subclass test into a single indexed comparison.
 */
#include "platform/engine/type.h"

#include "platform/engine/object.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>

namespace engine {

namespace {

struct TypeRegistry {
    // The transparent comparator lets find() search with a string_view without building a string.
    std::map<std::string, Type*, std::less<>> byFullName;
    std::vector<const Type*> ordered;
};

TypeRegistry& registry() {
    // Created on first use, so registrations running during static initialisation find it ready in
    // whatever order they come.
    static TypeRegistry* s_registry = new TypeRegistry(); // lives for the process
    return *s_registry;
}

std::string shortNameOf(const std::string& fullName) {
    size_t cut = 0;
    for (size_t i = 0; i < fullName.size(); ++i) {
        // The last separator wins: "Game.Ui::Button" gives "Button", and a name without separators
        // is returned whole.
        if (fullName[i] == '.')
            cut = i + 1;
        else if (fullName[i] == ':' && i + 1 < fullName.size() && fullName[i + 1] == ':')
            cut = i + 2;
    }
    return fullName.substr(cut);
}

} // namespace

const Type& Type::define(TypeSpec spec, std::function<std::unique_ptr<Object>()> factory) {
    if (spec.fullName.empty())
        throw TypeRegistrationError("a type is registered without a full name");
    auto& reg = registry();
    if (reg.byFullName.count(spec.fullName) != 0)
        throw TypeRegistrationError(fmt::format("type '{0}' is registered twice", spec.fullName));
    auto* type = new Type(); // owned by the registry for the process
    // Moved first because the short name and the registry key are both read from the descriptor
    // afterwards, not from spec.
    type->m_fullName = std::move(spec.fullName);
    type->m_name = spec.name.empty() ? shortNameOf(type->m_fullName) : std::move(spec.name);
    type->m_moduleName = spec.moduleName.empty() ? std::string(kDefaultModule) : std::move(spec.moduleName);
    type->m_flags = spec.flags;
    type->m_baseGetter = spec.base;
    type->m_interfaceGetters = std::move(spec.interfaces);
    type->m_requiredGetters = std::move(spec.requiredComponents);
    // Reads m_flags, so the flags must be assigned before this. Interfaces count as abstract and
    // get no factory either.
    if (!type->isAbstract())
        type->m_factory = std::move(factory);
    reg.byFullName.emplace(type->m_fullName, type);
    reg.ordered.push_back(type);
    return *type;
}

void Type::resolve() const {
    if (m_resolved)
        return;
    // Marked before the getters are followed, so a path leading back to this type returns at once
    // instead of recursing without end.
    m_resolved = true;
    m_base = m_baseGetter ? &m_baseGetter() : nullptr;
    if (m_base == this)
        throw TypeRegistrationError(fmt::format("type '{0}' names itself as its base", m_fullName));
    if (m_base) {
        m_interfaces = m_base->interfaces(); // resolves the base
        // The field is read directly, which works only because the interfaces() call before it has
        // resolved the base.
        m_lineage = m_base->m_lineage;
    }
    m_lineage.push_back(this);
    for (TypeGetter get : m_interfaceGetters) {
        const Type& itf = get();
        auto add = [this](const Type* t) {
            for (const Type* have : m_interfaces)
                if (have == t)
                    return;
            m_interfaces.push_back(t);
        };
        // Inherited interfaces go in before the one that extends them, and one reached by several
        // routes is listed once.
        for (const Type* inherited : itf.interfaces())
            add(inherited);
        add(&itf);
    }
    // Base classes' requirements hold for derived classes too, base-most first.
    if (m_base)
        m_required = m_base->requiredComponents();
    for (TypeGetter get : m_requiredGetters)
        if (std::find(m_required.begin(), m_required.end(), &get()) == m_required.end())
            m_required.push_back(&get());
}

bool Type::isSubclassOf(const Type& other) const {
    // Component lookups run this for every component they pass: one look into the chain.
    if (!m_resolved)
        resolve();
    if (!other.m_resolved)
        other.resolve();
    // A type's depth is its index in its own chain, 0 for a root class. A derived type has the
    // same entry at that index, and requiring a longer chain rules out the type itself.
    const std::size_t depth = other.m_lineage.size() - 1;
    return depth + 1 < m_lineage.size() && m_lineage[depth] == &other;
}

bool Type::isAssignableFromResolving(const Type& other) const {
    if (&other == this || other.isSubclassOf(*this))
        return true;
    // Interfaces are not part of the base chain, so they need this search through the list.
    if (isInterface())
        for (const Type* itf : other.interfaces())
            if (itf == this)
                return true;
    return false;
}

bool Type::isEngineObject() const { return Object::staticType().isAssignableFrom(*this); }

std::unique_ptr<Object> Type::create() const {
    // Empty for abstract types and interfaces, and for classes that factoryFor() cannot
    // default-construct as an Object.
    if (!m_factory)
        throw std::logic_error(fmt::format("type '{0}' cannot be created by type", m_fullName));
    return m_factory();
}

const Type* Type::find(std::string_view fullName) {
    auto& reg = registry();
    auto it = reg.byFullName.find(fullName);
    return it == reg.byFullName.end() ? nullptr : it->second;
}

std::vector<const Type*> Type::all() { return registry().ordered; }

} // namespace engine
