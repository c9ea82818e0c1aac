/*
 * Dispatches calls by method name. sendMessage takes a snapshot of the node's components, looks
 * the name up in the tables registered for each one's class, and runs the match inside a guard so
 * that one failure does not stop the rest.
 */
#include "platform/engine/message.h"

#include "platform/engine/detail/engine_state.h"
#include "platform/engine/node.h"

#include <fmt/format.h>

namespace engine {

const MessageTable::Method* MessageTable::find(std::string_view name) const {
    auto it = m_methods.find(name);
    return it == m_methods.end() ? nullptr : &it->second;
}

void MessageTable::add(const Type& type, std::string name, Method method) {
    if (name.empty())
        throw TypeRegistrationError(fmt::format("{0} registers a message without a name", type.fullName()));
    if (m_methods.count(name) != 0)
        throw TypeRegistrationError(fmt::format("{0} registers the message {1} twice", type.fullName(), name));
    m_methods.emplace(std::move(name), std::move(method));
}

namespace {
const MessageTable::Method* findMethod(const Type& type, std::string_view name) {
    // Walks from the component's own class up to its bases, so a derived registration hides a base
    // one of the same name.
    for (const Type* t = &type; t != nullptr; t = t->base())
        if (const MessageTable* table = t->findExtension<MessageTable>())
            if (const MessageTable::Method* m = table->find(name))
                return m;
    return nullptr;
}
} // namespace

int sendMessage(Node& node, std::string_view methodName, MessageArgs args, SendMessageOptions options) {
    if (!node.isAlive())
        throw MissingObjectError(fmt::format("the message {0} is sent to a destroyed node", methodName));
    int receivers = 0;
    // An inactive node ends up with no receivers, so the error below can still be logged for it.
    if (node.activeInHierarchy()) {
        // A copy of the list as weak references: a receiver may add or remove components.
        std::vector<WeakRef<Component>> components(node.components().begin(), node.components().end());
        for (auto& ref : components) {
            Component* c = ref.get();
            // Gone since the snapshot, for example destroyed by an earlier receiver.
            if (c == nullptr)
                continue;
            const MessageTable::Method* method = findMethod(c->type(), methodName);
            if (method == nullptr)
                continue;
            // Counted before the call, so a receiver that fails is included in the result.
            ++receivers;
            // The local copy keeps the callable alive for the whole call, whatever the receiver
            // does.
            const MessageTable::Method call = *method;
            detail::guarded(*c, [&] { call(*c, args); });
        }
    }
    if (receivers == 0 && options == SendMessageOptions::RequireReceiver)
        Log::error(fmt::format("message {0} has no receiver on '{1}'", methodName, node.name()), &node);
    return receivers;
}

} // namespace engine
