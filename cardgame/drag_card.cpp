/*
 * Runs one dragged card from pick-up to release. On start the card copies the receiving area from
 * its drop target, has its face drawn, and then lets update run the hover test, which turns
 * crossings of the area's edge into calls on the target and changes of the card's look. OnDrop
 * ends the test and acts on its last result: the card goes to the target or is destroyed. The
 * static result routines are driven by the target and move the card over several frames.
 */
#include "cardgame/drag_card.h"

#include "cardgame/card_wire.h"
#include "cardgame/drag_card_rotator.h"
#include "cardgame/game_instance.h"
#include "cardgame/scene_registry.h"

#include "platform/engine/animator.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/quaternion.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/reflection.h"
#include "platform/engine/survives.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

ENGINE_DEFINE_TYPE(CardDropTarget, {.fullName = "CardDropTarget", .flags = engine::TypeFlags::Interface})
ENGINE_DEFINE_TYPE(DragCardUIController, {.fullName = "DragCardUIController", .base = &engine::Behaviour::staticType})
ENGINE_DEFINE_TYPE(DragCard, {.fullName = "DragCard", .base = &engine::Behaviour::staticType})

void DragCard::registerMembers(engine::MemberTable<DragCard>& table) {
    table.field("audioSource", &DragCard::audioSource);
}
ENGINE_DEFINE_MEMBERS(DragCard)

namespace {

engine::Camera& mainCamera() {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr)
        throw std::runtime_error("the scene has no main camera");
    return *camera;
}

ManagerContainer& container() {
    ManagerContainer* c = ManagerContainer::Instance();
    if (c == nullptr)
        throw std::runtime_error("the scene has no ManagerContainer");
    return *c;
}

} // namespace

void DragCardUIController::SetState(State state) {
    if (state == m_state)
        return;
    m_state = state;
    if (auto* animator = node().getComponent<engine::Animator>())
        animator->setInteger("State", static_cast<int32_t>(state));
}

void DragCard::start() {
    CardDropTarget* row = container().node().getComponent<CardDropTarget>();
    if (row == nullptr)
        throw std::runtime_error("the ManagerContainer's node has no table row");
    m_receiver = row;
    const engine::Vector3 p = row->receiverCentre();
    const engine::Vector2 r = row->receiverSize();
    // Packed as left, right, bottom, top: centre (1, 2) with size (10, 4) gives -4, 6, 0, 4. It is
    // read once, so a later change of the target's area doesn't reach this card.
    m_receiverRange = {p.x - r.x / 2, p.x + r.x / 2, p.y - r.y / 2, p.y + r.y / 2};
    m_receiverPlane = row->receiverPlane();
    // The send inside Draw can destroy this card and Draw's return doesn't tell, so survival is
    // checked again before a member is touched. Dragging begins after it because the hover test
    // needs the drawn UI.
    if (!engine::survives([&] { Draw(); }, *this))
        return;
    m_dragging = true;
    if (engine::AudioSource* source = audioSource.get()) {
        source->setClip(floating);
        source->play();
    }
}

void DragCard::Draw() {
    if (!engine::survives([&] { U2VController::send(*this, cardwire::kNoScope, "U2V_DrawDraggingCard", std::to_string(fundId)); },
                          *this))
        return;
    engine::Transform& uiRoot = GroperHierarchy::PartOf(node(), "UIRoot");
    // Takes whatever the send left first under UIRoot; with nothing there the reference is null
    // and the next SetCardUIState throws.
    m_cardUI = uiRoot.childCount() > 0 ? &uiRoot.child(0) : nullptr;
}

void DragCard::update() {
    if (m_dragging)
        hoverTest();
}

void DragCard::hoverTest() {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    const engine::Ray ray = mainCamera().screenPointToRay(pointer);
    float d = 0;
    // Without a hit in front of the camera the frame changes nothing: the area flag and the hit
    // position keep their last values.
    if (!m_receiverPlane.raycast(ray, d) || !(d > 0))
        return;
    m_hitPosition = ray.getPoint(d);
    const engine::Vector4 r = m_receiverRange;
    if (r.x < m_hitPosition.x && m_hitPosition.x < r.y && r.z < m_hitPosition.y && m_hitPosition.y < r.w)
        OnInReceiveArea(pointer.xy());
    else
        OnOutReceiveArea(pointer.xy());
}

void DragCard::OnInReceiveArea(engine::Vector2 screenPosition) {
    CardDropTarget& row = *m_receiver;
    if (!m_inArea) {
        m_inArea = true;
        row.OnCardEnter(m_hitPosition, screenPosition);
        SetCardUIState(DragCardUIController::State::Active);
    }
    row.OnCardStay(m_hitPosition, screenPosition);
}

void DragCard::OnOutReceiveArea(engine::Vector2) {
    // The exit is told once per visit; frames outside before an entry or after the exit end here.
    if (!m_inArea)
        return;
    SetCardUIState(DragCardUIController::State::Normal);
    m_inArea = false;
    m_receiver->OnCardExit();
}

void DragCard::SetCardUIState(DragCardUIController::State state) {
    engine::Transform* ui = m_cardUI.get();
    DragCardUIController* controller = ui != nullptr ? ui->node().getComponent<DragCardUIController>() : nullptr;
    if (controller == nullptr)
        throw std::runtime_error(fmt::format("the dragged card '{0}' has no card UI controller", node().name()));
    controller->SetState(state);
}

void DragCard::OnDrop() {
    if (engine::AudioSource* source = audioSource.get())
        source->stop();
    m_dragging = false;
    // Relies on the flag and hit of the last hover test instead of testing the release point
    // again. Inside the area the card stays alive, because the target's routine still animates it.
    if (m_inArea) {
        m_receiver->OnCardDrop(*this, m_hitPosition);
        return;
    }
    if (onDropCancelled)
        onDropCancelled();
    // Takes this component along with the node, so no member may be used after it.
    engine::Object::destroyImmediate(&node());
}

// Interpolates in the parent's space from where the card is at the first step. With time 0.1 and
// frames of 0.04 the fractions are 0.4, 0.8 and, clamped, 1, so it ends exactly on the target; a
// time of zero or less leaves the card where it is.
engine::Routine DragCard::moveLocal(engine::WeakRef<DragCard> self, engine::Vector3 to, float time) {
    const engine::Vector3 from = self->transform().localPosition();
    float t = 0;
    while (time > t) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        self->transform().setLocalPosition(from + (to - from) * std::clamp(t / time, 0.0f, 1.0f));
    }
}

engine::Routine DragCard::DropLiftPerform(engine::WeakRef<DragCard> self, engine::Vector3 position, float time) {
    if (auto* rotator = self->node().getComponent<DragCardRotator>())
        rotator->SetAlive(false);
    co_await moveLocal(self, position, time);
}

engine::Routine DragCard::DropOKPerform(engine::WeakRef<DragCard> self, engine::Vector3 position) {
    self->SetCardUIState(DragCardUIController::State::DropOK);
    co_await engine::WaitForSeconds{1.0f};
    if (self->onDragCardHintFinsh)
        self->onDragCardHintFinsh();
    co_await moveLocal(self, position, 0.1f);
}

engine::Routine DragCard::DropFailPerform(engine::WeakRef<DragCard> self) {
    if (auto* rotator = self->node().getComponent<DragCardRotator>())
        rotator->SetAlive(false);
    self->SetCardUIState(DragCardUIController::State::DropError);
    co_await engine::WaitForSeconds{1.0f};
    // Called between the error display and the flight; the row uses this moment to close the gap
    // it had opened.
    if (self->onDragCardHintFinsh)
        self->onDragCardHintFinsh();
    HealthBar* bar = container().healthBar.get();
    if (bar == nullptr)
        throw std::runtime_error("the scene has no health bar");
    const engine::Vector3 slot = bar->GetLastSlotPosition();
    const engine::Ray ray = mainCamera().screenPointToRay(slot);
    float enter = 0;
    self->m_receiverPlane.raycast(ray, enter);
    // The slot is a screen point, so it is projected onto the receiving plane to get a world
    // position to fly to.
    const engine::Vector3 target = ray.getPoint(enter);
    const engine::Vector3 from = self->transform().position();
    float t = 0;
    while (0.2f > t) {
        co_await engine::NextFrame{};
        const float dt = engine::Time::deltaTime();
        t += dt;
        const float k = std::clamp(t / 0.2f, 0.0f, 1.0f);
        engine::Transform& tr = self->transform();
        tr.setPosition(from + (target - from) * k);
        // Scale is the rest of the way: 1 at the start, 0.5 after 0.1 seconds, 0 on arrival. The
        // spin is multiplied by dt to keep its speed independent of the frame rate.
        tr.setLocalScale({1 - k, 1 - k, 1 - k});
        tr.setLocalRotation(tr.localRotation() * engine::Quaternion::euler(0, 0, 10000 * dt));
    }
}

void DragCard::copyTo(engine::Component& clone, const CloneMap& remap) const {
    auto& to = static_cast<DragCard&>(clone);
    // Copies identity and template parts only. Drag state and callbacks stay behind, and the
    // clone's own start looks up its receiver.
    to.fundId = fundId;
    to.order = order;
    to.audioSource = remap.mapAs(audioSource.get());
    to.floating = floating;
}
