/*
 * Connects the card game's outgoing events to the host when the scene starts. Waking creates the
 * instance and the controller, then gives the controller a closure over a host method looked up
 * through reflection, so that method's signature is checked at run time instead of by the
 * compiler.
 */
#include "cardgame/game_initializer.h"

#include "cardgame/game_instance.h"
#include "objects/custom_widget_call.h"
#include "platform/engine/boxed_value.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "platform/engine/transform.h"

#include <string>

ENGINE_DEFINE_TYPE(GameInitializer, {.fullName = "GameInitializer", .base = &engine::Behaviour::staticType})

namespace {

// The parameter count is tested before any indexing, so an overload with fewer parameters is
// turned down without reading past its list.
bool fitsCallVelk(const engine::MemberInfo& method) {
    const auto& params = method.parameters();
    if (method.kind() != engine::MemberKind::Method || !method.isStatic() || params.size() != 4)
        return false;
    // A parameter declared as a base type of Transform also fits, whereas the three texts must be
    // exactly std::string.
    if (params[0].type == nullptr || !params[0].type->isAssignableFrom(engine::Transform::staticType()))
        return false;
    for (size_t i = 1; i < 4; ++i)
        if (params[i].type != &engine::typeOf<std::string>())
            return false;
    return true;
}

U2VController::CallVelk makeVelkCall() {
    // Several overloads may share the name; the first that fits is bound.
    for (const engine::MemberInfo* method :
         engine::findMethods(CustomWidgetCall::staticType(), "sendForSpecifiedComponent",
                             engine::BindingFlags::Static | engine::BindingFlags::Public)) {
        if (!fitsCallVelk(*method))
            continue;
        return [method](engine::Transform& transform, std::string_view extraScopes, std::string_view eventCode,
                        std::string_view content) {
            // The views are copied into owning strings to match the checked parameter types. The
            // empty first value fills the place of an object, which a static method lacks.
            method->invoke(engine::BoxedValue(), {engine::BoxedValue(&transform), std::string(extraScopes),
                                                  std::string(eventCode), std::string(content)});
        };
    }
    return {};
}

} // namespace

void GameInitializer::awake() {
    auto* instance = node().addComponent<GameInstance>();
    GameInstance::setInstance(instance);
    auto* controller = node().addComponent<U2VController>();
    controller->velkCall = makeVelkCall();
    instance->setU2vController(controller);
}
