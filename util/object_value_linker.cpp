/*
 * Reads and writes boxed values through reflected fields, properties and callables, with the
 * object and arguments fixed when a linker is made. The factories turn down what cannot fit and
 * store the rest as entries; a side taken from a linker is that same linker under another
 * interface. A member access takes the main object from its entry, throws if it is destroyed,
 * applies the optional validation and then calls the member. A callable access checks its fixed
 * arguments for destroyed objects and then invokes. No access changes a linker, so a failed one
 * leaves nothing to undo.
 */
#include "util/object_value_linker.h"

#include "util/unity_reflection_utility.h"

#include <fmt/format.h>

#include <stdexcept>

using engine::BoxedValue;
using engine::MemberInfo;
using engine::ParameterInfo;
using engine::Type;

namespace {

// An object reference whose object has been destroyed (a null box is no object at all).
bool isDestroyedObject(const BoxedValue& value) {
    return value.kind() == BoxedValue::Kind::Object && value.object() == nullptr;
}

// A null box passes, since a missing object and a destroyed one are different cases. The name in
// the message comes from the box's type, because the object pointer is already null here.
void requireAlive(const BoxedValue& value, const char* what) {
    if (isDestroyedObject(value))
        throw engine::MissingObjectError(
            fmt::format("the {0} of a value link is a destroyed {1}", what, value.type()->name()));
}

// The value can be passed as this parameter: its type fits, and the parameter takes it (a null box
// fits a reference type, but not every parameter of one takes null).
bool fitsParameter(const ParameterInfo& parameter, const BoxedValue& value) {
    // The type test comes first, so accepts is asked only about values whose type already fits. A
    // parameter without accepts sets no further condition.
    return UnityReflectionUtility::canAssignFromObject(parameter.type, value) &&
           (parameter.accepts == nullptr || parameter.accepts(value));
}

// A null member passes on purpose: a linker over no member can be built, and then reads none and
// ignores writes. The constructors call this, so a wrong kind throws before any linker exists.
void requireKind(const MemberInfo* member, engine::MemberKind kind, const char* linker) {
    if (member != nullptr && member->kind() != kind)
        throw engine::ArgumentError(fmt::format("{0} cannot link {1}", linker, member->toString()));
}

// Null values keep their place in the list, because entries are later matched to parameters by
// position.
std::vector<ObjectValueLinker::ArgumentEntry> fixedEntries(std::span<const BoxedValue> values) {
    std::vector<ObjectValueLinker::ArgumentEntry> entries;
    entries.reserve(values.size());
    for (const BoxedValue& v : values)
        entries.push_back(ObjectValueLinker::ArgumentEntry::createFix(v));
    return entries;
}

std::vector<const Type*> runtimeTypes(std::span<const BoxedValue> values) {
    std::vector<const Type*> types;
    types.reserve(values.size());
    for (const BoxedValue& v : values)
        types.push_back(v.type());
    return types;
}

} // namespace

// ObjectValueLinker.

const std::vector<BoxedValue> ObjectValueLinker::s_emptyObjects;

void ObjectValueLinker::requireLiveArgument(const BoxedValue& value) {
    requireAlive(value, "argument");
}

// The default floatSource returns none, so callers have no reason to come here. A subclass that
// returns a float source must override this as well, or its first changed value throws.
void ObjectValueLinker::DirectCopy::writeFloat(float value) const {
    (void)value;
    throw std::logic_error("a direct copy without a float source cannot write a float");
}

std::vector<BoxedValue> ObjectValueLinker::fetchEntryArray(std::span<const ArgumentEntry> entries) {
    std::vector<BoxedValue> values;
    values.reserve(entries.size());
    for (const ArgumentEntry& e : entries)
        values.push_back(e.fetchCurrentValue());
    return values;
}

bool ObjectValueLinker::validateParameters(std::span<const Type* const> types,
                                           std::span<const ParameterInfo> parameters) {
    // The loop below indexes both spans with one counter, so the lengths must agree first.
    if (types.size() != parameters.size())
        return false;
    for (size_t i = 0; i < types.size(); ++i) {
        const Type& parameterType = *parameters[i].type;
        // The parameter's type must be assignable from the argument's, not the reverse: a subclass
        // instance fits a base class parameter, while a base instance does not fit a subclass
        // parameter. A null type is never dereferenced; it fails for a value type and passes for
        // others.
        if (types[i] != nullptr ? !parameterType.isAssignableFrom(*types[i]) : parameterType.isValueType())
            return false;
    }
    return true;
}

// MemberInfoLinker.

std::shared_ptr<ObjectValueLinker::MemberInfoLinker> ObjectValueLinker::MemberInfoLinker::createFixed(
    const BoxedValue& mainObject, const MemberInfo* member, std::span<const BoxedValue> memberArguments) {
    if (member == nullptr)
        return nullptr;
    ArgumentEntry mainEntry = ArgumentEntry::createFix(mainObject);
    switch (member->kind()) {
    case engine::MemberKind::Field:
        // A field has no index, so memberArguments is ignored without an error. The leading true
        // turns validation on.
        return std::make_shared<MemberFieldLinker>(true, std::move(mainEntry), member);
    case engine::MemberKind::Property:
        // The temporary entry vector lives until make_shared returns, and the constructor copies
        // the entries out of its span before then.
        return std::make_shared<MemberPropertyLinker>(true, std::move(mainEntry), member, fixedEntries(memberArguments));
    case engine::MemberKind::Method:
        break;
    }
    return nullptr;
}

// MemberFieldLinker.

ObjectValueLinker::MemberInfoLinker::MemberFieldLinker::MemberFieldLinker(bool alwaysValidate, ArgumentEntry mainEntry,
                                                                          const MemberInfo* field)
    : m_alwaysVaidate(alwaysValidate), m_mainEntry(std::move(mainEntry)), m_memberInfo(field) {
    requireKind(field, engine::MemberKind::Field, "a field linker");
}

const Type* ObjectValueLinker::MemberInfoLinker::MemberFieldLinker::getRelatedType() const {
    return m_memberInfo ? &m_memberInfo->valueType() : nullptr;
}

// Dereferences m_memberInfo without a test, so callers must rule out a null member first.
bool ObjectValueLinker::MemberInfoLinker::MemberFieldLinker::validTarget(const BoxedValue& mainObject) const {
    if (mainObject.isNull())
        return m_memberInfo->isStatic();
    return UnityReflectionUtility::instanceHasMember(mainObject, m_memberInfo);
}

BoxedValue ObjectValueLinker::MemberInfoLinker::MemberFieldLinker::seekValue() const {
    const BoxedValue& mainObject = m_mainEntry.fetchCurrentValue();
    // This stands before the member test and outside validation, so a destroyed object throws even
    // where the read would otherwise yield none.
    requireAlive(mainObject, "object");
    // The null test must stay on the left, since validTarget needs a member. With validation off,
    // a mismatched object goes straight on to getValue.
    if (m_memberInfo == nullptr || (m_alwaysVaidate && !validTarget(mainObject)))
        return BoxedValue();
    return m_memberInfo->getValue(mainObject);
}

void ObjectValueLinker::MemberInfoLinker::MemberFieldLinker::putValue(const BoxedValue& value) const {
    const BoxedValue& mainObject = m_mainEntry.fetchCurrentValue();
    requireAlive(mainObject, "object");
    if (m_memberInfo == nullptr)
        return;
    // The tests run from object to type to acceptsValue, so the last sees only values whose type
    // fits. A refused write returns just as a completed one does, so the caller cannot tell them
    // apart.
    if (m_alwaysVaidate &&
        (!validTarget(mainObject) || !UnityReflectionUtility::canAssignFromObject(&m_memberInfo->valueType(), value) ||
         !m_memberInfo->acceptsValue(value)))
        return;
    m_memberInfo->setValue(mainObject, value);
}

int32_t ObjectValueLinker::MemberInfoLinker::MemberFieldLinker::explainDefine(ArgumentEntry& outMainEntry,
                                                                              const MemberInfo*& outMember,
                                                                              std::vector<ArgumentEntry>& outEntries) const {
    outMainEntry = m_mainEntry;
    outMember = m_memberInfo;
    // A caller may reuse its vector, and entries from an earlier linker would otherwise look like
    // this field's.
    outEntries.clear();
    return 0;
}

// MemberPropertyLinker.

ObjectValueLinker::MemberInfoLinker::MemberPropertyLinker::MemberPropertyLinker(
    bool alwaysValidate, ArgumentEntry mainEntry, const MemberInfo* property, std::span<const ArgumentEntry> indexEntries)
    : m_alwaysVaidate(alwaysValidate), m_mainEntry(std::move(mainEntry)), m_memberInfo(property),
      m_indexEntries(indexEntries.begin(), indexEntries.end()) {
    requireKind(property, engine::MemberKind::Property, "a property linker");
}

const Type* ObjectValueLinker::MemberInfoLinker::MemberPropertyLinker::getRelatedType() const {
    return m_memberInfo ? &m_memberInfo->valueType() : nullptr;
}

std::shared_ptr<const ObjectValueLinker::Fetcher>
ObjectValueLinker::MemberInfoLinker::MemberPropertyLinker::relatedFetcher() const {
    // The pointer to this converts to the Fetcher base while the reference count stays the
    // linker's, so no separate side object is made.
    return CanRead() ? shareAs<ObjectValueLinker::Fetcher>(this) : nullptr;
}

std::shared_ptr<const ObjectValueLinker::Putter>
ObjectValueLinker::MemberInfoLinker::MemberPropertyLinker::relatedPutter() const {
    return CanWrite() ? shareAs<ObjectValueLinker::Putter>(this) : nullptr;
}

// Returns false for a failed validation and throws for a destroyed object. The outputs may be
// partly filled on false, so callers must not use them then. Needs a non-null member, which the
// CanRead and CanWrite tests of its callers ensure.
bool ObjectValueLinker::MemberInfoLinker::MemberPropertyLinker::prepare(BoxedValue& outMainObject,
                                                                        std::vector<BoxedValue>& outIndex) const {
    outMainObject = m_mainEntry.fetchCurrentValue();
    requireAlive(outMainObject, "object");
    if (m_alwaysVaidate && !UnityReflectionUtility::instanceHasMember(outMainObject, m_memberInfo))
        return false;
    outIndex = fetchEntryArray(m_indexEntries);
    // Runs with validation off too, and before the count and type tests, so a destroyed index
    // value throws rather than counting as a mismatch.
    for (const BoxedValue& v : outIndex)
        requireAlive(v, "index value");
    if (!m_alwaysVaidate)
        return true;
    const auto& params = m_memberInfo->parameters();
    // Protects the indexing below: with two index parameters and one stored value, this returns
    // before outIndex[1] is touched.
    if (outIndex.size() != params.size())
        return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (!fitsParameter(params[i], outIndex[i]))
            return false;
    return true;
}

BoxedValue ObjectValueLinker::MemberInfoLinker::MemberPropertyLinker::seekValue() const {
    // Must precede prepare, which dereferences the member; CanRead is false for a null one.
    if (!CanRead())
        return BoxedValue();
    BoxedValue mainObject;
    std::vector<BoxedValue> index;
    if (!prepare(mainObject, index))
        return BoxedValue();
    return m_memberInfo->getValue(mainObject, index);
}

void ObjectValueLinker::MemberInfoLinker::MemberPropertyLinker::putValue(const BoxedValue& value) const {
    if (!CanWrite())
        return;
    BoxedValue mainObject;
    std::vector<BoxedValue> index;
    if (!prepare(mainObject, index))
        return;
    m_memberInfo->setValue(mainObject, value, index);
}

int32_t ObjectValueLinker::MemberInfoLinker::MemberPropertyLinker::explainDefine(
    ArgumentEntry& outMainEntry, const MemberInfo*& outMember, std::vector<ArgumentEntry>& outEntries) const {
    outMainEntry = m_mainEntry;
    outMember = m_memberInfo;
    outEntries = m_indexEntries;
    return 0;
}

// DelegateInvokeLinker.

ObjectValueLinker::DelegateInvokeLinker::DelegateInvokeLinker(engine::Callable function,
                                                              std::span<const BoxedValue> arguments)
    : m_function(std::move(function)), m_argumentEntries(fixedEntries(arguments)),
      m_fixedValues(arguments.begin(), arguments.end()) {}

// On return out.values points into out itself, so out must not be copied or moved and must live
// until the invocation ends.
void ObjectValueLinker::DelegateInvokeLinker::callArguments(int32_t skipSlot, CallArguments& out) const {
    const size_t count = m_argumentEntries.size();
    // The span covers exactly count values: two entries give a span of two over the array of four,
    // and a fifth entry moves all five to spill. The resize comes before the span is taken, since
    // it may reallocate.
    if (count <= out.local.size()) {
        out.values = std::span<BoxedValue>(out.local.data(), count);
    } else {
        out.spill.resize(count);
        out.values = out.spill;
    }
    for (size_t i = 0; i < count; ++i)
        out.values[i] = m_argumentEntries[i].fetchCurrentValue();
    // The slot to be replaced may hold a destroyed placeholder, which never reaches the callable.
    // The signed comparison lets a negative skipSlot match no index, so every value is then
    // checked.
    for (size_t i = 0; i < count; ++i)
        if (static_cast<int64_t>(i) != skipSlot)
            requireAlive(out.values[i], "argument");
}

std::shared_ptr<ObjectValueLinker::DelegateInvokeLinker> ObjectValueLinker::DelegateInvokeLinker::createFixedFetcher(
    const engine::Callable& function, std::span<const BoxedValue> fixedArguments) {
    // The empty test guards the call to parameters. Only types are compared here; a parameter's
    // accepts is not consulted.
    if (!function || !validateParameters(runtimeTypes(fixedArguments), function.parameters()))
        return nullptr;
    return std::make_shared<DelegateInvokeFetcher>(function, fixedArguments);
}

std::shared_ptr<ObjectValueLinker::DelegateInvokeLinker> ObjectValueLinker::DelegateInvokeLinker::createFixedPutter(
    const engine::Callable& function, std::span<const BoxedValue> fixedArguments, int32_t inputIndex) {
    if (!function)
        return nullptr;
    const auto& params = function.parameters();
    // The sign is tested before the cast, which would turn a negative index into a huge one. With
    // three parameters, index 3 is refused and -1 passes.
    if (fixedArguments.size() != params.size() || (inputIndex >= 0 && static_cast<size_t>(inputIndex) >= params.size()))
        return nullptr;
    std::vector<const Type*> types = runtimeTypes(fixedArguments);
    // validateParameters refuses a null type for a value type, so an empty placeholder borrows the
    // parameter's own type. A placeholder that is not null still has to fit.
    if (inputIndex >= 0 && fixedArguments[static_cast<size_t>(inputIndex)].isNull())
        types[static_cast<size_t>(inputIndex)] = params[static_cast<size_t>(inputIndex)].type;
    if (!validateParameters(types, params))
        return nullptr;
    return std::make_shared<DelegateInvokePutter>(function, fixedArguments, inputIndex);
}

// DelegateInvokeFetcher.

ObjectValueLinker::DelegateInvokeLinker::DelegateInvokeFetcher::DelegateInvokeFetcher(
    engine::Callable function, std::span<const BoxedValue> arguments)
    : DelegateInvokeLinker(std::move(function), arguments) {}

const Type* ObjectValueLinker::DelegateInvokeLinker::DelegateInvokeFetcher::getRelatedType() const {
    return m_function ? &m_function.returnType() : nullptr;
}

std::shared_ptr<const ObjectValueLinker::Fetcher>
ObjectValueLinker::DelegateInvokeLinker::DelegateInvokeFetcher::relatedFetcher() const {
    // The address of a return type is never null, so only an empty callable lacks a readable side.
    return getRelatedType() ? shareAs<ObjectValueLinker::Fetcher>(this) : nullptr;
}

BoxedValue ObjectValueLinker::DelegateInvokeLinker::DelegateInvokeFetcher::seekValue() const {
    if (!m_function)
        return BoxedValue();
    // Repeated on each read, because an object can be destroyed between two reads. No slot is
    // replaced, so the stored values are passed as they are, without callArguments.
    for (const BoxedValue& value : m_fixedValues)
        requireAlive(value, "argument");
    return m_function.invoke(m_fixedValues);
}

int32_t ObjectValueLinker::DelegateInvokeLinker::DelegateInvokeFetcher::explainDefine(
    engine::Callable& outFunction, std::vector<ArgumentEntry>& outEntries) const {
    outFunction = m_function;
    outEntries = m_argumentEntries;
    return 0;
}

// DelegateInvokePutter.

ObjectValueLinker::DelegateInvokeLinker::DelegateInvokePutter::DelegateInvokePutter(
    engine::Callable function, std::span<const BoxedValue> arguments, int32_t inputIndex)
    : DelegateInvokeLinker(std::move(function), arguments), m_inputIndex(inputIndex) {}

const Type* ObjectValueLinker::DelegateInvokeLinker::DelegateInvokePutter::getRelatedType() const {
    return UnityReflectionUtility::getParameterTypeOrNull(m_function.parameters(), m_inputIndex);
}

std::shared_ptr<const ObjectValueLinker::Putter>
ObjectValueLinker::DelegateInvokeLinker::DelegateInvokePutter::relatedPutter() const {
    return getRelatedType() ? shareAs<ObjectValueLinker::Putter>(this) : nullptr;
}

void ObjectValueLinker::DelegateInvokeLinker::DelegateInvokePutter::putValue(const BoxedValue& value) const {
    // Covers an index outside the parameter list, negative ones included, so the cast and indexing
    // below stay in range.
    if (getRelatedType() == nullptr)
        return;
    const auto slot = static_cast<size_t>(m_inputIndex);
    // A value that does not fit ends the write before any fixed argument is fetched, and the
    // callable is not invoked.
    if (!fitsParameter(m_function.parameters()[slot], value))
        return;
    CallArguments args;
    callArguments(m_inputIndex, args);
    // Must follow callArguments, which fills every slot and would overwrite the value. For entries
    // a, null, c and slot 1, writing 5 invokes with a, 5, c.
    args.values[slot] = value;
    m_function.invoke(args.values);
}

int32_t ObjectValueLinker::DelegateInvokeLinker::DelegateInvokePutter::explainDefine(
    engine::Callable& outFunction, std::vector<ArgumentEntry>& outEntries) const {
    outFunction = m_function;
    outEntries = m_argumentEntries;
    return m_inputIndex;
}

// CustomizedLinker.

const Type* ObjectValueLinker::CustomizedLinker::getRelatedType() const {
    // A side that is absent leaves its type null, so a linker with neither side answers none at
    // the end.
    const Type* fetcherType = nullptr;
    const Type* putterType = nullptr;
    if (CanRead()) {
        // CanRead is virtual and may be overridden apart from relatedFetcher, so the side is
        // tested again. A side that claims to exist but has no known type makes the whole answer
        // none.
        auto fetcher = relatedFetcher();
        fetcherType = fetcher ? fetcher->getRelatedType() : nullptr;
        if (fetcherType == nullptr)
            return nullptr;
    }
    if (CanWrite()) {
        auto putter = relatedPutter();
        putterType = putter ? putter->getRelatedType() : nullptr;
        if (putterType == nullptr)
            return nullptr;
    }
    // What is read must be writable back: a fetcher of a subclass with a putter of its base class
    // agrees, and the reverse gives none.
    if (fetcherType != nullptr && putterType != nullptr && !putterType->isAssignableFrom(*fetcherType))
        return nullptr;
    return putterType != nullptr ? putterType : fetcherType;
}

// A dash marks an absent side and "none" a side whose type is unknown. A readable side of type T
// with no writable one gives "CustomizedLinker(read T, write -)".
void ObjectValueLinker::CustomizedLinker::explainDefine(std::string& outText) const {
    auto nameOf = [](const Type* t) { return t != nullptr ? t->name() : std::string("none"); };
    auto fetcher = relatedFetcher();
    auto putter = relatedPutter();
    outText = fmt::format("CustomizedLinker(read {0}, write {1})", fetcher ? nameOf(fetcher->getRelatedType()) : "-",
                          putter ? nameOf(putter->getRelatedType()) : "-");
}
