/*
 * Gives boundary types readable names and holds the process-wide index of registered entry points.
 * Registration writes the index, and the lookups read the same vector without copying it. No lock
 * guards it, so writes must not overlap other use, and a span or entry pointer taken from it holds
 * only until a new name is added or the index is cleared.
 */
#include "host/entry_signature.h"

#include <vector>

namespace InterfaceRegister {

std::string describe(const ValueType& type) {
    switch (type.kind) {
    case ValueKind::Void:
        return "Void";
    case ValueKind::Bool:
        return "Boolean";
    case ValueKind::Int16:
        return "Int16";
    case ValueKind::Int32:
        return "Int32";
    case ValueKind::Int64:
        return "Int64";
    case ValueKind::UInt32:
        return "UInt32";
    case ValueKind::Float:
        return "Single";
    case ValueKind::Double:
        return "Double";
    case ValueKind::Pointer:
        return "Pointer";
    case ValueKind::Text:
        return "StrZeroTrmt";
    case ValueKind::Buffer:
        return "StrBuff";
    case ValueKind::Point2D:
        return "FloatPoint2D";
    case ValueKind::Vector3D:
        return "FloatVector3D";
    case ValueKind::Array:
        // The generic kinds recurse through element, which must be set for them: Array with an
        // Int32 element gives "ArrayBuff<Int32>".
        return "ArrayBuff<" + describe(*type.element) + ">";
    case ValueKind::Fetcher:
        return "TypeFetcher<" + describe(*type.element) + ">";
    case ValueKind::Ref:
        return "TypeRef<" + describe(*type.element) + ">";
    }
    return "?";
}

namespace {
std::vector<RegisteredEntry>& index() {
    // Built on first use, so a registration made during static initialisation finds a constructed
    // vector.
    static std::vector<RegisteredEntry> s_entries;
    return s_entries;
}
} // namespace

std::span<const RegisteredEntry> registeredEntries() { return index(); }

const RegisteredEntry* findRegisteredEntry(std::string_view name) {
    for (const RegisteredEntry& entry : index())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

void clearRegisteredEntries() { index().clear(); }

namespace detail {
void indexRegisteredEntry(std::string_view name, NhFunction function, const EntrySignature* signature) {
    for (RegisteredEntry& entry : index()) {
        if (entry.name == name) {
            entry.function = function;
            entry.signature = signature;
            return;
        }
    }
    // The entry owns a copy of the name but only points to the signature, which must outlive it.
    index().push_back({std::string(name), function, signature});
}
} // namespace detail

} // namespace InterfaceRegister
