/*
 * Reads the JSON fields of bundled objects into checked engine values and keeps the table that
 * says which reader serves which type. A caller looks up a reader by type, and the typed helpers
 * in bundle_fields then pull single fields out of a JSON object, giving the fallback for a missing
 * field and throwing for a malformed one. Members known only through reflection go through
 * setMembers, which has boxed turn each JSON value into the member's type, recursing for records
 * and lists of records. The reader table is shared by the whole process and is filled with the
 * engine's own readers before the first lookup or outside registration.
 */
#include "platform/engine/bundle_class.h"

#include "platform/engine/node.h"
#include "platform/engine/record.h"
#include "platform/engine/reflection.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>
#include <map>

namespace engine {

using nlohmann::json;

namespace {

// A function-local static, so the map exists as soon as anyone registers, even from another file's
// static initializer. Keys are descriptor addresses: two types match only when they are the same
// Type object.
std::map<const Type*, std::shared_ptr<const BundleClass>>& readers() {
    static std::map<const Type*, std::shared_ptr<const BundleClass>> s_readers;
    return s_readers;
}

// Runs the engine's registrations once, on first use. They must add readers through
// detail::addBundleClass: registerBundleClass would call back in here while s_registered is still
// being initialized, which is undefined behaviour.
void ensureEngineClasses() {
    static const bool s_registered = [] {
        detail::registerEngineBundleClasses();
        return true;
    }();
    (void)s_registered;
}

// Being noreturn, it can end a function or branch that must otherwise return a value.
[[noreturn]] void fail(std::string message) { throw BundleFormatError(std::move(message)); }

// A JSON number as a float: a value past the float range is infinite (never an out-of-range cast).
float toFloat(const json& v) {
    const double d = v.get<double>();
    // Infinity and NaN skip this branch because the plain cast keeps them. A finite 1e39 is above
    // FLT_MAX and becomes INFINITY, -1e39 becomes -INFINITY.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
        return d > 0 ? INFINITY : -INFINITY;
    return static_cast<float>(d);
}

// n numbers, finite when asked.
std::vector<float> numbers(const json& v, size_t n, std::string_view name, bool finite) {
    if (!v.is_array() || v.size() != n)
        fail(fmt::format("field '{0}' is not a list of {1} numbers", name, n));
    std::vector<float> out;
    for (const json& item : v) {
        if (!item.is_number())
            fail(fmt::format("field '{0}' is not a list of {1} numbers", name, n));
        const float f = toFloat(item);
        // Tests the converted float, so 1e39 counts as not finite here although it is finite as a
        // double. The vector helpers ask for this check; boxed does not and lets infinite
        // components through.
        if (finite && !std::isfinite(f))
            fail(fmt::format("field '{0}' holds a number that is not finite", name));
        out.push_back(f);
    }
    return out;
}

// Several members can share a name, so the first that is not a method, can be written and takes no
// index parameters wins. Null means there is none, which setMembers reports as an error.
const MemberInfo* writableMember(const Type& type, const std::string& name) {
    for (const MemberInfo* m : findMembers(type, name, BindingFlags::AllInstance))
        if (m->kind() != MemberKind::Method && m->canWrite() && m->parameters().empty())
            return m;
    return nullptr;
}

// The node at a path of names below root ("Face/Desc": the first child of each name in turn).
Node* nodeAtPath(Node& root, std::string_view path) {
    // An empty path gives root itself. For "Face/Desc" the first round looks for "Face" and leaves
    // "Desc", the second looks for "Desc" and leaves nothing. There is no backtracking: if the
    // first "Face" has no "Desc", a second "Face" beside it is not tried and the result is null.
    Node* at = &root;
    while (!path.empty() && at != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        Node* next = nullptr;
        for (Node* child : at->children())
            if (child->name() == name) {
                next = child;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

// The object a reference field gives a member of type t: the referred object, or with "node" the
// node at that path below a referred node template; a node given for a component type (or an
// interface) stands for its first component of that type.
Object* referredObject(const json& value, const Type& t, Object* target, std::string_view name) {
    // The path step comes first because it replaces the target that the type checks below look at.
    // boxed has already made sure that "node" is a text.
    if (const auto it = value.find("node"); it != value.end()) {
        auto* root = dynamic_cast<Node*>(target);
        if (root == nullptr)
            fail(fmt::format("field '{0}' names a node below a {1}, which is not a node template", name,
                             target != nullptr ? target->type().name() : "missing object"));
        target = nodeAtPath(*root, it->get<std::string>());
        if (target == nullptr)
            fail(fmt::format("field '{0}': template '{1}' has no node \"{2}\"", name, root->name(),
                             it->get<std::string>()));
    }
    // Without a path, a missing target is no error and gives a null reference. An object that
    // already fits is returned unchanged, so a node given for a node type is not searched for
    // components.
    if (target == nullptr || target->type().isAssignableTo(t))
        return target;
    // Only component types and interfaces get this second chance. Components are tried in the
    // node's order, and a node without a match is an error, not a null reference.
    if (auto* node = dynamic_cast<Node*>(target); node != nullptr && (t.isInterface() || t.isAssignableTo(Component::staticType()))) {
        for (Component* c : node->components())
            if (c->type().isAssignableTo(t))
                return c;
        fail(fmt::format("field '{0}': node '{1}' has no {2}", name, node->name(), t.name()));
    }
    fail(fmt::format("field '{0}' refers to a {1}, not a {2}", name, target->type().name(), t.name()));
}

} // namespace

namespace detail {
// Writes to the table without first running the engine's registrations, so it can be called from
// inside them.
void addBundleClass(const Type& type, std::shared_ptr<const BundleClass> reader) { readers()[&type] = std::move(reader); }
} // namespace detail

void registerBundleClass(const Type& type, std::shared_ptr<const BundleClass> reader) {
    // The engine's readers go in first, so a reader registered here replaces the engine's one for
    // the same type instead of being overwritten by it later.
    ensureEngineClasses();
    readers()[&type] = std::move(reader);
}

// The table keeps ownership of the result; replacing the entry may destroy the reader behind an
// earlier pointer.
const BundleClass* findBundleClass(const Type& type) {
    ensureEngineClasses();
    auto& r = readers();
    // An exact entry is used whatever its servesDerivedClasses() says.
    if (auto it = r.find(&type); it != r.end())
        return it->second.get();
    // The nearest registered base decides alone: if it does not serve derived classes the answer
    // is null, even when a base further up would.
    for (const Type* base = type.base(); base != nullptr; base = base->base())
        if (auto it = r.find(base); it != r.end())
            return it->second->servesDerivedClasses() ? it->second.get() : nullptr;
    return nullptr;
}

namespace bundle_fields {

// The pointer leads into fields and is valid only while that JSON stays alive and unchanged. A
// field holding JSON null is found, not missing, so the typed helpers reject it instead of using
// their fallback.
const json* find(const json& fields, std::string_view name) {
    auto it = fields.find(name);
    return it == fields.end() ? nullptr : &*it;
}

bool flag(const json& fields, std::string_view name, bool fallback) {
    const json* v = find(fields, name);
    if (v == nullptr)
        return fallback;
    if (!v->is_boolean())
        fail(fmt::format("field '{0}' is not true or false", name));
    return v->get<bool>();
}

int64_t integer(const json& fields, std::string_view name, int64_t fallback, int64_t min, int64_t max) {
    const json* v = find(fields, name);
    if (v == nullptr)
        return fallback;
    // JSON integers can be unsigned 64-bit, and reading one above INT64_MAX as signed would wrap:
    // 18446744073709551615 would turn into -1 and could pass the range check. A number written as
    // 1.0 is not an integer either.
    if (!v->is_number_integer() || (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
        fail(fmt::format("field '{0}' is not an integer", name));
    const int64_t i = v->get<int64_t>();
    // Both bounds are allowed values. The fallback returned above is not held against them.
    if (i < min || i > max)
        fail(fmt::format("field '{0}' = {1} is outside {2}..{3}", name, i, min, max));
    return i;
}

float number(const json& fields, std::string_view name, float fallback) {
    const json* v = find(fields, name);
    if (v == nullptr)
        return fallback;
    if (!v->is_number())
        fail(fmt::format("field '{0}' is not a number", name));
    const float f = toFloat(*v);
    if (!std::isfinite(f))
        fail(fmt::format("field '{0}' is not a finite number", name));
    return f;
}

std::string text(const json& fields, std::string_view name, std::string fallback) {
    const json* v = find(fields, name);
    if (v == nullptr)
        return fallback;
    if (!v->is_string())
        fail(fmt::format("field '{0}' is not a text", name));
    return v->get<std::string>();
}

// Takes no fallback: a missing field and an empty list both give an empty result.
std::vector<std::string> texts(const json& fields, std::string_view name) {
    const json* v = find(fields, name);
    std::vector<std::string> out;
    if (v == nullptr)
        return out;
    if (!v->is_array())
        fail(fmt::format("field '{0}' is not a list of texts", name));
    for (const json& item : *v) {
        if (!item.is_string())
            fail(fmt::format("field '{0}' is not a list of texts", name));
        out.push_back(item.get<std::string>());
    }
    return out;
}

Vector2 vector2(const json& fields, std::string_view name, Vector2 fallback) {
    const json* v = find(fields, name);
    if (v == nullptr)
        return fallback;
    auto n = numbers(*v, 2, name, true);
    return {n[0], n[1]};
}

Vector4 vector4(const json& fields, std::string_view name, Vector4 fallback) {
    const json* v = find(fields, name);
    if (v == nullptr)
        return fallback;
    auto n = numbers(*v, 4, name, true);
    return {n[0], n[1], n[2], n[3]};
}

// Missing and JSON null both mean no reference. Anything else must have the form of a reference;
// it is returned unresolved, for the caller to pass to a linker.
const json* reference(const json& fields, std::string_view name) {
    const json* v = find(fields, name);
    if (v == nullptr || v->is_null())
        return nullptr;
    if (!isInsideRef(*v) && !isOutsideRef(*v))
        fail(fmt::format("field '{0}' is not a reference", name));
    return v;
}

// Picks the conversion by the address of the type descriptor, then by the type's category or
// layout. name only serves messages and grows with the nesting. With a null linker references are
// checked for form but come out as null boxes.
BoxedValue boxed(const json& value, const Type& t, BundleLinker* linker, std::string_view name) {
    // Never returns, but is declared to give a BoxedValue so that it can stand as a branch of the
    // conditional expressions below.
    auto wrong = [&]() -> BoxedValue { fail(fmt::format("field '{0}' does not hold a {1}", name, t.name())); };
    // Checks the range before the callers narrow the result, so 2147483648 for an int32_t or -1
    // for a uint32_t fails instead of wrapping.
    auto integral = [&](int64_t min, int64_t max) -> int64_t {
        if (!value.is_number_integer() ||
            (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
            wrong();
        const int64_t i = value.get<int64_t>();
        if (i < min || i > max)
            fail(fmt::format("field '{0}' = {1} is outside {2}..{3}", name, i, min, max));
        return i;
    };
    if (&t == &typeOf<bool>())
        return value.is_boolean() ? BoxedValue(value.get<bool>()) : wrong();
    if (&t == &typeOf<int32_t>())
        return BoxedValue(static_cast<int32_t>(integral(INT32_MIN, INT32_MAX)));
    if (&t == &typeOf<int64_t>())
        return BoxedValue(integral(INT64_MIN, INT64_MAX));
    if (&t == &typeOf<uint32_t>())
        return BoxedValue(static_cast<uint32_t>(integral(0, UINT32_MAX)));
    if (&t == &typeOf<float>())
        return value.is_number() ? BoxedValue(toFloat(value)) : wrong();
    if (&t == &typeOf<double>())
        return value.is_number() ? BoxedValue(value.get<double>()) : wrong();
    // Text is nullable here: JSON null gives a null box, unlike in the text helper, which rejects
    // it.
    if (&t == &typeOf<std::string>()) {
        if (value.is_null())
            return BoxedValue(std::optional<std::string>());
        return value.is_string() ? BoxedValue(value.get<std::string>()) : wrong();
    }
    if (&t == &typeOf<StringList>()) {
        if (!value.is_array())
            wrong();
        StringList list;
        // The comma expression gives both branches the type std::string; wrong() throws before the
        // empty string is made.
        for (const json& item : value)
            list.push_back(item.is_string() ? item.get<std::string>() : (wrong(), std::string()));
        return BoxedValue(std::move(list));
    }
    if (&t == &typeOf<Vector2>()) {
        auto n = numbers(value, 2, name, false);
        return BoxedValue(Vector2{n[0], n[1]});
    }
    if (&t == &typeOf<Vector3>()) {
        auto n = numbers(value, 3, name, false);
        return BoxedValue(Vector3{n[0], n[1], n[2]});
    }
    if (&t == &typeOf<Vector4>()) {
        auto n = numbers(value, 4, name, false);
        return BoxedValue(Vector4{n[0], n[1], n[2], n[3]});
    }
    if (&t == &typeOf<Quaternion>()) {
        auto n = numbers(value, 4, name, false);
        return BoxedValue(Quaternion{n[0], n[1], n[2], n[3]});
    }
    if (&t == &typeOf<Color>()) {
        auto n = numbers(value, 4, name, false);
        return BoxedValue(Color{n[0], n[1], n[2], n[3]});
    }
    if (&t == &typeOf<Rect>()) {
        auto n = numbers(value, 4, name, false);
        return BoxedValue(Rect{n[0], n[1], n[2], n[3]});
    }
    if (&t == &typeOf<Color32>()) {
        if (!value.is_array() || value.size() != 4)
            wrong();
        uint8_t c[4];
        for (size_t i = 0; i < 4; ++i) {
            const json& item = value[i];
            // Must come before the cast, which would turn 256 into 0. An unsigned number above
            // INT64_MAX reads as negative and is refused too.
            if (!item.is_number_integer() || item.get<int64_t>() < 0 || item.get<int64_t>() > 255)
                wrong();
            c[i] = static_cast<uint8_t>(item.get<int64_t>());
        }
        return BoxedValue(Color32{c[0], c[1], c[2], c[3]});
    }
    // Enums are stored as numbers, not names, and the number is not compared with the enum's named
    // values here.
    if (t.isEnum())
        return BoxedValue::fromEnum(t, integral(INT64_MIN, INT64_MAX));
    if (t.isEngineObject() || t.isInterface()) {
        if (value.is_null())
            return BoxedValue(static_cast<const Object*>(nullptr));
        if (!isInsideRef(value) && !isOutsideRef(value))
            wrong();
        if (const auto it = value.find("node"); it != value.end() && !it->is_string())
            fail(fmt::format("field '{0}': \"node\" is not a path text", name));
        if (linker == nullptr)
            return BoxedValue(static_cast<const Object*>(nullptr));
        // target keeps the object alive while the path and component are looked up. The box itself
        // holds only a weak reference, so something else must own the object after this returns.
        std::shared_ptr<Object> target = linker->resolve(value);
        return BoxedValue(static_cast<const Object*>(referredObject(value, t, target.get(), name)));
    }
    if (const auto* layout = t.findExtension<RecordLayout>()) {
        // References are JSON objects as well, so they are ruled out explicitly; otherwise their
        // keys would be taken for record fields.
        if (!value.is_object() || isInsideRef(value) || isOutsideRef(value))
            fail(fmt::format("field '{0}' is not a JSON object of {1} fields", name, t.name()));
        // Starts from a copy of the default values, so fields absent from the JSON keep their
        // defaults while unknown keys are errors.
        std::vector<BoxedValue> values = layout->defaults.recordValues();
        for (const auto& [key, item] : value.items()) {
            const int i = layout->indexOf(key);
            if (i < 0)
                fail(fmt::format("field '{0}': {1} has no field '{2}'", name, t.name(), key));
            const std::string inner = fmt::format("{0}.{1}", name, key);
            // The inner name is the path so far, so a bad value inside a nested record is reported
            // as, say, "style.margin".
            values[static_cast<size_t>(i)] = boxed(item, *layout->fields[static_cast<size_t>(i)].type, linker, inner);
            if (!layout->fields[static_cast<size_t>(i)].accepts(values[static_cast<size_t>(i)]))
                fail(fmt::format("field '{0}' does not fit the type {1}", inner,
                                 layout->fields[static_cast<size_t>(i)].type->name()));
        }
        return BoxedValue::fromRecord(t, std::move(values));
    }
    if (const auto* list = t.findExtension<RecordListLayout>()) {
        if (!value.is_array())
            fail(fmt::format("field '{0}' is not a list of {1} objects", name, list->element->name()));
        std::vector<BoxedValue> items;
        items.reserve(value.size());
        // Items are named by index from zero, so an error in the third one mentions "name[2]".
        for (size_t i = 0; i < value.size(); ++i)
            items.push_back(boxed(value[i], *list->element, linker, fmt::format("{0}[{1}]", name, i)));
        return BoxedValue::fromRecord(t, std::move(items));
    }
    // Reached by types without a branch above; Matrix4x4, for one, can be boxed but has no JSON
    // form here.
    fail(fmt::format("field '{0}' has the type {1}, which bundles cannot hold", name, t.name()));
}

// Sets the members named by the JSON keys and leaves the others alone. A key without a writable
// member is an error.
void setMembers(Object* target, const Type& type, const json& fields, BundleLinker* linker) {
    if (!fields.is_object())
        fail(fmt::format("the fields of {0} are not a JSON object", type.name()));
    // Every value is read before the first is set: a bad field leaves the object as it was.
    std::vector<std::pair<const MemberInfo*, BoxedValue>> values;
    for (const auto& [key, value] : fields.items()) {
        const MemberInfo* member = writableMember(type, key);
        if (member == nullptr)
            fail(fmt::format("{0} has no writable member '{1}'", type.name(), key));
        BoxedValue box = boxed(value, member->valueType(), linker, key);
        if (!member->acceptsValue(box))
            fail(fmt::format("field '{0}' does not fit the member's type {1}", key, member->valueType().name()));
        values.emplace_back(member, std::move(box));
    }
    // A null target makes the call a pure check: all fields have been converted and tested by now,
    // and nothing is set.
    if (target == nullptr)
        return;
    // Members are set in the order of the JSON object's iteration, which for nlohmann::json is
    // sorted by key, not the order in the source text. A setter that throws here leaves the
    // earlier members already changed.
    for (const auto& [member, box] : values)
        member->setValue(BoxedValue(static_cast<const Object*>(target)), box);
}

} // namespace bundle_fields

} // namespace engine
