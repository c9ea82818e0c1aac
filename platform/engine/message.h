#pragma once

// Messages by method name: each class registers the methods that may be called by name, taking no
// argument or one list of texts; sendMessage calls the method of that name on every component of a
// node whose class (or a base class) registered it, in component order.
//
//     engine::registerMessage<Door>("Open", &Door::open);           // void Door::open()
//     engine::registerMessage<Door>("Lock", &Door::lock);           // void Door::lock(MessageArgs)
//     engine::sendMessage(node, "Open");
//
// The list is optional: a null MessageArgs is "no list", which a method taking the list receives
// as null; a method without a parameter ignores any list. Messages go to the components of an
// active node, enabled or not. A receiver's failure is logged (its component as context) and the
// others are still called.

#include "platform/engine/component.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

using MessageArgs = const std::vector<std::string>*;

enum class SendMessageOptions : int32_t {
    RequireReceiver = 0,     // no receiver is logged as an error
    DontRequireReceiver = 1, // no receiver is no failure
};

// The methods a class registered, attached to its type descriptor.
class MessageTable : public TypeExtension {
public:
    using Method = std::function<void(Component&, MessageArgs)>;
    const Method* find(std::string_view name) const;
    void add(const Type& type, std::string name, Method method); // a duplicate name throws TypeRegistrationError

private:
    std::map<std::string, Method, std::less<>> m_methods;
};

template <class T>
void registerMessage(std::string name, void (T::*method)()) {
    T::staticType().template ensureExtension<MessageTable>().add(
        T::staticType(), std::move(name), [method](Component& c, MessageArgs) { (static_cast<T&>(c).*method)(); });
}

template <class T>
void registerMessage(std::string name, void (T::*method)(MessageArgs)) {
    T::staticType().template ensureExtension<MessageTable>().add(
        T::staticType(), std::move(name),
        [method](Component& c, MessageArgs args) { (static_cast<T&>(c).*method)(args); });
}

// Calls methodName on every receiving component of node; returns how many were called.
int sendMessage(Node& node, std::string_view methodName, MessageArgs args = nullptr,
                SendMessageOptions options = SendMessageOptions::RequireReceiver);

} // namespace engine
