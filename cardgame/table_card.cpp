/*
 * Runs a placed card and the controller of its UI. When a card starts, it asks the script runtime
 * to draw it, then takes the first child of "UIRoot" as the card's UI. Year and highlight calls go
 * through that child to its controller, so they depend on a finished draw; an early year request
 * is remembered, while an early highlight throws. Movement is separate: one routine at a time
 * steps the card's own transform.
 */
#include "cardgame/table_card.h"

#include "cardgame/card_tween.h"
#include "cardgame/card_wire.h"
#include "cardgame/game_instance.h"
#include "cardgame/scene_registry.h"

#include "platform/engine/camera.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/image.h"
#include "platform/engine/node.h"
#include "platform/engine/reflection.h"
#include "platform/engine/sprite.h"
#include "platform/engine/survives.h"
#include "platform/engine/text.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <string>

ENGINE_DEFINE_TYPE(TableCardUIController,
                   {.fullName = "TableCardUIController", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(TableCard, {.fullName = "TableCard", .base = &engine::Behaviour::staticType})

void TableCardUIController::registerMembers(engine::MemberTable<TableCardUIController>& table) {
    table.field("dropHintBack", &TableCardUIController::dropHintBack);
}
ENGINE_DEFINE_MEMBERS(TableCardUIController)

void TableCard::registerMembers(engine::MemberTable<TableCard>& table) {
    table.field("fundId", &TableCard::fundId).field("cardOrder", &TableCard::cardOrder);
}
ENGINE_DEFINE_MEMBERS(TableCard)

namespace {

engine::Transform& partOf(const engine::Node& node, const std::string& name) {
    return GroperHierarchy::PartOf(node, name);
}

// Fails with the part's name when the component is missing, so a wrongly built template shows up
// as a readable error instead of a null access.
template <class T>
T& requireOn(engine::Transform& part, const char* what) {
    T* found = part.node().getComponent<T>();
    if (found == nullptr)
        throw std::runtime_error(fmt::format("the part '{0}' has no {1}", part.node().name(), what));
    return *found;
}

} // namespace

// TableCardUIController.

void TableCardUIController::SetState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    engine::Image* hint = dropHintBack.get();
    if (state == State::Normal) {
        if (hint != nullptr)
            hint->setEnabled(false);
        return;
    }
    if (hint != nullptr)
        hint->setEnabled(true);
    // The first highlight also reveals the year. The flag is set before the routine starts, so
    // neither a further highlight nor ShowYear starts a second reveal, and going back to Normal
    // leaves the year visible.
    if (!m_ValueFace) {
        m_ValueFace = true;
        startRoutine(TweenShowYear(this));
    }
    if (hint != nullptr)
        hint->setSprite(state == State::DropOk ? dropOKBack : dropErrorBack);
}

// The immediate form of the reveal. It shares m_ValueFace with the fade, so a call during a
// running fade returns and lets the fade finish.
void TableCardUIController::ShowYear() {
    if (m_ValueFace)
        return;
    m_ValueFace = true;
    requireOn<engine::Text>(partOf(node(), "Desc"), "text").setColor({0, 0, 0, 0});
    requireOn<engine::CanvasGroup>(partOf(node(), "YearRoot"), "canvas group").setAlpha(1.0f);
}

engine::Routine TableCardUIController::TweenShowYear(engine::WeakRef<TableCardUIController> self) {
    engine::Text& desc = requireOn<engine::Text>(partOf(self->node(), "Desc"), "text");
    engine::WeakRef<engine::Text> descRef(desc);
    engine::WeakRef<engine::CanvasGroup> year(requireOn<engine::CanvasGroup>(partOf(self->node(), "YearRoot"), "canvas group"));
    desc.crossFadeColor({0, 0, 0, 0}, 0.5f, false, true);
    float t = 0.0f;
    while (t < 0.5f) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        // The alpha follows elapsed time: t = 0.2 gives 0.4. The last frame usually overshoots,
        // say t = 0.52, and the clamp holds that at 1.
        year->setAlpha(std::clamp(t / 0.5f, 0.0f, 1.0f));
    }
    descRef->setText("");
}

// The sprites are shared, but the hint image is remapped so that a clone highlights its own image.
// The state and the year flag are not copied.
void TableCardUIController::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& to = static_cast<TableCardUIController&>(clone);
    to.dropOKBack = dropOKBack;
    to.dropErrorBack = dropErrorBack;
    to.dropHintBack = remap.mapAs(dropHintBack.get());
}

// TableCard.

void TableCard::start() { Draw(); }

void TableCard::Draw() {
    if (!engine::survives([&] { U2VController::send(*this, cardwire::kNoScope, "U2V_DrawTableCard", std::to_string(fundId)); },
                          *this))
        return; // the script runtime's answer took the card (a reset of the row)
    // Looked up only after the send, so that children the answer has put under "UIRoot" are seen.
    // With no child m_cardUI is null, and a pending year request simply stays pending in
    // initShowYear.
    engine::Transform& uiRoot = partOf(node(), "UIRoot");
    m_cardUI = uiRoot.childCount() > 0 ? &uiRoot.child(0) : nullptr;
    if (initShowYear)
        ShowYear();
}

TableCardUIController& TableCard::ui() const {
    engine::Transform* card = m_cardUI.get();
    if (card == nullptr)
        throw std::runtime_error(fmt::format("the table card '{0}' has no card UI", node().name()));
    return requireOn<TableCardUIController>(*card, "card UI controller");
}

void TableCard::ShowYear() {
    if (m_cardUI)
        ui().ShowYear();
    else
        initShowYear = true;
}

void TableCard::SetCardUIState(TableCardUIController::State state) { ui().SetState(state); }

void TableCard::TweenTo(engine::Vector3 position, engine::Vector3 scale, float t) {
    // The old routine must stop first, or both would write position and scale in the same frames.
    stopRoutine(m_coroutine);
    m_coroutine = engine::RoutineHandle();
    m_coroutine = startRoutine(DoTween(this, position, scale, t));
}

// Starts from the card's current place, so a tween that replaces another goes on from where that
// one stopped. Both paths wait a frame before the first change, so the card does not move within
// TweenTo itself.
engine::Routine TableCard::DoTween(engine::WeakRef<TableCard> self, engine::Vector3 position, engine::Vector3 scale,
                                   float time) {
    engine::Transform& t = self->transform();
    // Too short to step: the card jumps to the exact target on the next frame.
    if (time <= 0.001f) {
        co_await engine::NextFrame{};
        t.setLocalPosition(position);
        t.setLocalScale(scale);
        self->m_coroutine = engine::RoutineHandle();
        co_return;
    }
    CardTweenTrack move = CardTweenTrack::make(t.localPosition(), position, time);
    CardTweenTrack grow = CardTweenTrack::make(t.localScale(), scale, time);
    // Position and scale have separate tracks, and the routine lasts until both have arrived.
    while (move.moving || grow.moving) {
        co_await engine::NextFrame{};
        const float dt = engine::Time::deltaTime();
        stepLocalPosition(move, t, dt);
        stepLocalScale(grow, t, dt);
    }
    self->m_coroutine = engine::RoutineHandle();
}

void TableCard::EnableUIEvent() {
    engine::Transform& uiRoot = partOf(node(), "UIRoot");
    requireOn<engine::Canvas>(uiRoot, "canvas").setWorldCamera(engine::Camera::main());
    // Added only when missing, so enabling twice leaves a single raycaster.
    if (uiRoot.node().getComponent<engine::GraphicRaycaster>() == nullptr)
        uiRoot.node().addComponent<engine::GraphicRaycaster>();
}

// The running tween and the UI reference stay behind: a clone finds its own UI when its start
// draws it, and then shows the year if initShowYear was set.
void TableCard::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& to = static_cast<TableCard&>(clone);
    to.fundId = fundId;
    to.cardOrder = cardOrder;
    to.initShowYear = initShowYear;
}
