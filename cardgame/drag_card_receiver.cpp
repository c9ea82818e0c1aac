/*
 * Keeps the table row: an ordered list of cards under one root node that slides sideways. The root
 * is moved by pointer drags, their inertia, a card held near a screen border, or the control bar;
 * moves made by the row are passed to the bar through SyncOutScrollPosition. A dragged card
 * hovering over the row opens a gap, remembered in m_lastTweeningIndex, and a drop is judged by
 * the orders of its two neighbours before ReceiveDragCard plays the result. Sends can reset or
 * destroy the row while its routines run, hence the survival checks and the deal number.
 */
#include "cardgame/drag_card_receiver.h"

#include "cardgame/card_wire.h"
#include "cardgame/control_scroll_manager.h"
#include "cardgame/drag_card.h"
#include "cardgame/hand_cards.h"
#include "cardgame/game_instance.h"
#include "cardgame/scene_registry.h"
#include "cardgame/table_card.h"

#include "platform/engine/application.h"
#include "platform/engine/audio.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/node.h"
#include "platform/engine/raw_input.h"
#include "platform/engine/reflection.h"
#include "platform/engine/scroll_rect.h"
#include "platform/engine/survives.h"
#include "platform/engine/transform.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <string>
#include <stdexcept>

// DragCard::start asks the node for a CardDropTarget, not for this class, so the interface has to
// stay listed here.
ENGINE_DEFINE_TYPE(DragCardReceiver, {.fullName = "DragCardReceiver",
                                      .base = &engine::Behaviour::staticType,
                                      .interfaces = {&CardDropTarget::staticType}})

void DragCardReceiver::registerMembers(engine::MemberTable<DragCardReceiver>& table) {
    table.field("position", &DragCardReceiver::position)
        .field("receiverRange", &DragCardReceiver::receiverRange)
        .field("tableCardWidth", &DragCardReceiver::tableCardWidth)
        .field("tableCardSpace", &DragCardReceiver::tableCardSpace)
        .field("tweeningCount", &DragCardReceiver::tweeningCount);
}
ENGINE_DEFINE_MEMBERS(DragCardReceiver)

namespace {

// Where the main camera's ray through a screen point crosses a plane, also behind the camera; the
// ray's origin when it runs parallel.
engine::Vector3 crossing(engine::Vector2 screen, const engine::Plane& plane) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr)
        throw std::runtime_error("the scene has no main camera");
    const engine::Ray ray = camera->screenPointToRay({screen.x, screen.y, 0});
    float enter = 0;
    plane.raycast(ray, enter);
    return ray.getPoint(enter);
}

} // namespace

// Engine callbacks.

void DragCardReceiver::awake() {
    m_tableCardList.clear();
    // Goes through position and faces along -z. It must exist before start, whose
    // OnResolutionChange casts a ray at it.
    m_receiverPlane = engine::Plane({0, 0, -1}, position);
}

void DragCardReceiver::start() {
    engine::Node& root = engine::Node::create("TableCardsRoot");
    root.transform().setPosition(position);
    m_tableCardsRoot = root.transform();
    auto* collider = node().addComponent<engine::BoxCollider2D>();
    collider->setOffset({position.x, position.y});
    collider->setSize(receiverRange);
    // onEnable and onDisable skip a collider that isn't made yet, so the present state is applied
    // by hand here.
    collider->setEnabled(isActiveAndEnabled());
    m_collider = collider;
    // Comes last in start: it sets the borders and limits that dragging and dropping compare with,
    // and needs the plane from awake.
    OnResolutionChange();
}

void DragCardReceiver::onEnable() {
    if (engine::BoxCollider2D* c = m_collider.get())
        c->setEnabled(true);
}

void DragCardReceiver::onDisable() {
    if (engine::BoxCollider2D* c = m_collider.get())
        c->setEnabled(false);
}

void DragCardReceiver::update() {
    if (engine::Screen::width() != m_screenWidth)
        OnResolutionChange();
}

void DragCardReceiver::lateUpdate() {
    // Unscaled time keeps the row coasting when the game's time scale is changed.
    const float dt = engine::Time::unscaledDeltaTime();
    ControlScrollManager* control = bar();
    engine::ScrollRect* view = control != nullptr ? control->scrollRect.get() : nullptr;
    // Inertia and deceleration are read from the bar's scroll view, so row and bar share one
    // setting; without a bar the row doesn't coast.
    const bool inertia = view != nullptr && view->inertia();
    const engine::Vector3 pointer = engine::Input::mousePosition();
    if (dt > 0 && !m_Dragging && m_Velocity.sqrMagnitude() >= 1e-10f) {
        float offset = 0;
        if (inertia) {
            // Decay is a power of dt, which makes it independent of the frame rate. With a rate of
            // 0.25 and dt 0.5 the factor is 0.5: a velocity of 4 becomes 2 and the row moves by 1.
            // Below 1 the sideways speed is cut to 0 instead of creeping on.
            m_Velocity.x *= std::pow(view->decelerationRate(), dt);
            if (std::fabs(m_Velocity.x) < 1)
                m_Velocity.x = 0;
            offset = m_Velocity.x * dt;
        }
        moveRootX(offset);
        if (ManagerContainer::Instance() != nullptr && bar() != nullptr)
            SyncOutScrollPosition();
    }
    if (dt > 0 && m_Dragging && inertia) {
        // Pointer speed in pixels per second, divided by 100 to match the 0.01 units per pixel of
        // onPointerDrag. It is smoothed: 20 pixels in 0.02 seconds give a sample of 10, of which a
        // fifth is blended in, so a velocity of 0 becomes 2. From dt 0.1 on the sample is taken
        // whole.
        const engine::Vector2 v = (pointer.xy() - m_PrevPosition.xy()) / dt / 100.0f;
        m_Velocity += (v - m_Velocity) * std::clamp(dt * 10, 0.0f, 1.0f);
    }
    // Stored in frames without a drag too, so that the first sample of a new drag measures one
    // frame's movement and not the jump from the last drag.
    m_PrevPosition = pointer;
}

// A press alone stops the coasting in lateUpdate; m_selfDragging is set separately, once the
// pointer really drags.
void DragCardReceiver::onPointerDown() { m_Dragging = true; }

void DragCardReceiver::onPointerDrag() {
    if (m_tableCardList.empty())
        return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    // The first drag call only records where the pointer is and turns the bar's auto scrolling
    // off; the row moves from the second call on, when there is a distance to apply.
    if (!m_selfDragging) {
        m_lastSelfDragPosition = pointer;
        m_selfDragging = true;
        if (ControlScrollManager* control = bar())
            control->SetScrollAuto(false);
        return;
    }
    const float dx = pointer.x - m_lastSelfDragPosition.x;
    m_lastSelfDragPosition = pointer;
    // How far the end card has been pulled inside its limit: the first card when dragging right,
    // the last when dragging left. Negative means there is still row to reveal on that side.
    const float a = dx > 0 ? cardWorldX(0) + m_hitPointLastCardMaxX
                           : m_hitPointLastCardMaxX - cardWorldX(m_tableCardList.size() - 1);
    // Normal speed is 0.01 units per pixel; past the limit it drops with distance, like a
    // stretched band. At a = 1 the factor is 0.0025, so 40 pixels move the row by 0.1 instead of
    // 0.4. Both branches meet at a = 0, so there is no jump.
    const float f = a < 0 ? 0.01f : 0.01f / (3 * a + 1);
    moveRootX(dx * f);
    SyncOutScrollPosition();
}

void DragCardReceiver::onPointerUp() {
    if (m_selfDragging)
        DoPositionCorrection();
    m_selfDragging = false;
    m_Dragging = false;
}

// Operations.

std::vector<TableCard*> DragCardReceiver::TableCards() const {
    // Keeps one entry per place in the row, so a card that has been destroyed shows up as a null
    // pointer.
    std::vector<TableCard*> out;
    for (const auto& ref : m_tableCardList)
        out.push_back(ref.get());
    return out;
}

// The count is a parameter so callers can ask for places in a row of another size than the present
// one. World positions add the root's position and need start to have made the root.
engine::Vector3 DragCardReceiver::GetExpectedPosition(int index, int count, bool world) const {
    engine::Vector3 p = layout().slot(index, count);
    if (world)
        p += m_tableCardsRoot->position();
    return p;
}

engine::Routine DragCardReceiver::InitialTableCards(engine::WeakRef<DragCardReceiver> self) {
    // Set before the send, because the reply can start the deal from inside it. The wait ends when
    // the deal clears the flag, when OnGameExit does, or when the row is gone.
    self->m_performing = true;
    if (!engine::survives([&] { U2VController::send(*self, cardwire::kNoScope, "U2V_ResetTableCards"); }, *self))
        co_return;
    co_await engine::WaitUntil{[self] { return !self || !self->m_performing; }};
}

void DragCardReceiver::ResetTableCards(std::span<const int32_t> ids, std::span<const int64_t> orders) {
    // Checked before anything is destroyed, so a mismatch leaves the old row standing.
    if (ids.size() != orders.size())
        throw std::invalid_argument("the row's ids and orders differ in number");
    m_tableCardsRoot->setPosition(position);
    ++m_dealNumber; // a deal running now (this may be inside its own send) ends at its next step
    stopRoutine(m_performingCoroutine);
    for (const auto& ref : m_tableCardList)
        if (TableCard* card = ref.get())
            engine::Object::destroyImmediate(&card->node());
    m_tableCardList.clear();
    // Sorts indexes rather than the values, to keep each id with its order: ids 7, 8, 9 with
    // orders 30, 10, 20 give the indexes 1, 2, 0 and so the ids 8, 9, 7. Equal orders keep their
    // incoming sequence.
    std::vector<size_t> byOrder(ids.size());
    std::iota(byOrder.begin(), byOrder.end(), size_t{0});
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](size_t a, size_t b) { return orders[a] < orders[b]; });
    std::vector<int32_t> sortedIds;
    std::vector<int64_t> sortedOrders;
    for (size_t i : byOrder) {
        sortedIds.push_back(ids[i]);
        sortedOrders.push_back(orders[i]);
    }
    // The sorted copies are moved into the routine, which outlives this call; the caller's spans
    // might not.
    m_performingCoroutine = startRoutine(TableCardsInitPerform(this, std::move(sortedIds), std::move(sortedOrders)));
}

engine::Routine DragCardReceiver::TableCardsInitPerform(engine::WeakRef<DragCardReceiver> self,
                                                        std::vector<int32_t> ids, std::vector<int64_t> orders) {
    const int count = static_cast<int>(ids.size());
    const uint64_t deal = self->m_dealNumber;
    for (int i = 0; i < count; ++i) {
        co_await engine::WaitForSeconds{0.2f};
        TableCard* card = self->AddTableCard(ids[static_cast<size_t>(i)], orders[static_cast<size_t>(i)], i);
        if (!self || self->m_dealNumber != deal)
            co_return; // reset or gone inside the card's send; a reset deals anew
        if (card != nullptr) {
            // Cards enter from the right and head for their slot in the finished row of count
            // cards, so those already dealt needn't shift when the next one comes.
            card->transform().setLocalPosition({25, 0, 0});
            card->TweenTo(self->layout().slot(i, count), {1, 1, 1}, 0.4f);
        }
        self->playOneShot(self->deal);
    }
    // Longer than the last card's 0.4 second tween, so the row is at rest when the flag falls.
    // Five cards take 5 x 0.2 + 0.5 = 1.5 seconds.
    co_await engine::WaitForSeconds{0.5f};
    self->m_performing = false;
}

// Inserts where the caller says and doesn't sort by order or place the card; callers set its
// position. Null means the row or the new card was destroyed during the bar's Insert, so callers
// must check before using either.
TableCard* DragCardReceiver::AddTableCard(int32_t id, int64_t orderValue, int index) {
    ManagerContainer* container = ManagerContainer::Instance();
    ResourceReference* resources = container != nullptr ? container->Resources() : nullptr;
    engine::Node* prefab = resources != nullptr ? resources->tableCardRoot.get() : nullptr;
    if (prefab == nullptr)
        throw std::runtime_error("the scene has no table-card template");
    engine::Node& copy = engine::Node::instantiate(*prefab, &m_tableCardsRoot->node());
    auto* card = copy.getComponent<TableCard>();
    if (card == nullptr) {
        engine::Object::destroyImmediate(&copy);
        throw std::runtime_error(fmt::format("the table-card template '{0}' has no TableCard", prefab->name()));
    }
    card->fundId = id;
    card->cardOrder = orderValue;
    // The row may have shrunk since the caller chose the index: 7 in a row of 3 becomes 3, which
    // appends.
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(m_tableCardList.size())));
    m_tableCardList.insert(m_tableCardList.begin() + static_cast<std::ptrdiff_t>(at), engine::WeakRef<TableCard>(card));
    ControlScrollManager* control = bar();
    if (control != nullptr && !engine::survives([&] { control->Insert(static_cast<int>(at), id); }, *this, *card))
        return nullptr;
    return card;
}

void DragCardReceiver::OnCardEnter(engine::Vector3, engine::Vector2) {
    if (ControlScrollManager* control = bar())
        control->SetScrollAuto(false);
}

void DragCardReceiver::OnCardStay(engine::Vector3 hitPosition, engine::Vector2 screenPosition) {
    const int n = static_cast<int>(m_tableCardList.size());
    // The border slide comes before the index search, so the gap is chosen for the row's new
    // position in the same frame.
    if (n > 0)
        TryBorderMove(screenPosition.x);
    SyncOutScrollPosition();
    const int i = FindInsertIndex(hitPosition.x);
    // Called every frame of the hover, but sound and tweens start only when the gap moves to
    // another index.
    if (i == m_lastTweeningIndex)
        return;
    playOneShot(pluck);
    const auto old = TableRowLayout::tweeningIndexes(m_lastTweeningIndex, n, tweeningCount);
    const auto now = TableRowLayout::tweeningIndexes(i, n, tweeningCount);
    m_lastTweeningIndex = i;
    auto contains = [](const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    // Sends home only the cards that leave the gap's neighbourhood. If the old sets hold cards 1
    // to 4 and the new ones 2 to 5, card 1 returns to its slot and the others go straight to their
    // new places below.
    for (const auto* side : {&old.left, &old.right})
        for (int index : *side)
            if (!contains(now.left, index) && !contains(now.right, index))
                ResetToExpectedPosition(index);
    const TableRowLayout geometry = layout();
    for (const auto* side : {&now.left, &now.right})
        for (int j : *side)
            if (TableCard* card = m_tableCardList[static_cast<size_t>(j)].get())
                card->TweenTo(geometry.gapSlot(j, i, n), {1, 1, 1}, 0.2f);
}

void DragCardReceiver::OnCardExit() {
    DoPositionCorrection();
    DragTweeningExit();
}

void DragCardReceiver::OnCardDrop(DragCard& card, engine::Vector3 hitPosition) {
    const int i = FindInsertIndex(hitPosition.x);
    const int n = static_cast<int>(m_tableCardList.size());
    // The card would land before index i, between i - 1 and i. In a row of three, index 0 has no
    // left neighbour and index 3 no right one; the missing side stays empty.
    std::optional<int64_t> left, right;
    if (i <= n - 1)
        if (TableCard* c = m_tableCardList[static_cast<size_t>(i)].get())
            right = c->cardOrder;
    if (i >= 1)
        if (TableCard* c = m_tableCardList[static_cast<size_t>(i - 1)].get())
            left = c->cardOrder;
    const bool accepted = TableRowLayout::dropAccepted(card.order, left, right);
    ManagerContainer* container = ManagerContainer::Instance();
    if (HandCardManager* hands = container != nullptr ? container->_handCardManager.get() : nullptr) {
        if (accepted)
            hands->OnDraggingCardDroppedSuccess();
        else
            hands->OnDraggingCardDroppedFail();
    }
    // Remembered so that OnGameExit can destroy the card: it stops the routine started next, which
    // would otherwise do so at its end.
    m_receiving = card;
    startRoutine(ReceiveDragCard(this, engine::WeakRef<DragCard>(card), i, accepted));
}

// Plays a drop in stages: lift card and neighbours, show the result, then either swap the dragged
// card for a real table card or let it fly off. Neighbours are held weakly, since a reset can
// destroy them during the waits.
engine::Routine DragCardReceiver::ReceiveDragCard(engine::WeakRef<DragCardReceiver> self,
                                                  engine::WeakRef<DragCard> card, int dropIndex, bool success) {
    DragCardReceiver& row = *self;
    const TableRowLayout geometry = row.layout();
    const int count = static_cast<int>(row.m_tableCardList.size());
    engine::WeakRef<TableCard> rightN = dropIndex < count ? row.m_tableCardList[static_cast<size_t>(dropIndex)]
                                                          : engine::WeakRef<TableCard>();
    engine::WeakRef<TableCard> leftN = dropIndex > 0 && dropIndex - 1 < count
                                           ? row.m_tableCardList[static_cast<size_t>(dropIndex - 1)]
                                           : engine::WeakRef<TableCard>();
    // Slots are computed for the row with the new card already in it, so a successful drop settles
    // without a second shift.
    const int m = count + 1;
    const float g = geometry.slotX(dropIndex, m);
    float lx = g, rx = g;
    if (leftN) {
        lx = geometry.slotX(dropIndex - 1, m);
        leftN->TweenTo({lx, -0.4f, -1.5f}, {1, 1, 1}, 0.2f);
    }
    if (rightN) {
        rx = geometry.slotX(dropIndex + 1, m);
        rightN->TweenTo({rx, -0.4f, -1.5f}, {1, 1, 1}, 0.2f);
    }
    row.playOneShot(!success ? row.drop_wrong : (leftN && rightN ? row.drop_right_three : row.drop_right_two));
    const engine::Vector3 r = row.m_tableCardsRoot->position();
    const float limit = row.m_hitPointLastCardMaxX;
    // Slides the row just far enough to show both neighbours. With a limit of 6 and the right one
    // at 7.5 the shift is -1.5. At an end of the row the missing neighbour's x is that of the
    // dropped card itself.
    float shift = 0;
    if (lx + r.x < -limit)
        shift = -limit - (lx + r.x);
    else if (rx + r.x > limit)
        shift = limit - (rx + r.x);
    if (shift != 0)
        row.startRoutine(RootTween(self, r.x + shift, 0.2f));
    // The target includes the shift, so the card meets its place after the row's slide. It gets
    // the same -0.4 and -1.5 offsets as the neighbours.
    card->startRoutine(DragCard::DropLiftPerform(card, {r.x + g + shift, r.y - 0.4f, r.z - 1.5f}, 0.1f));
    co_await engine::WaitForSeconds{0.2f};
    // Copied now because the closing send needs the id after the card has been destroyed.
    const std::string s = std::to_string(card->fundId);
    auto showOn = [](const engine::WeakRef<TableCard>& c, TableCardUIController::State state) {
        if (TableCard* t = c.get()) // a neighbour reset meanwhile is skipped
            t->SetCardUIState(state);
    };
    if (success) {
        if (!engine::survives([&] { U2VController::send(*self, cardwire::kNoScope, "U2V_ShowCardDictInfo", s); },
                              *self, *card))
            co_return; // the game exited inside the send: the card went with it
        card->onDragCardHintFinsh = nullptr;
        const engine::Vector3 target = geometry.slot(dropIndex, m);
        showOn(leftN, TableCardUIController::State::DropOk);
        showOn(rightN, TableCardUIController::State::DropOk);
        // Under the root the card follows further slides of the row, and the local target handed
        // to DropOKPerform is its slot.
        card->transform().setParent(self->m_tableCardsRoot.get(), engine::WorldPositionStays::Yes);
        co_await DragCard::DropOKPerform(card, target);
        // The row may have been reset meanwhile: insert within its present count.
        engine::WeakRef<TableCard> added = self->AddTableCard(card->fundId, card->order, dropIndex);
        if (!self || !card)
            co_return; // the game exited inside the send
        if (added) { // null: a reset inside the send took it; the drop still ends
            // The table card appears exactly where the dragged one has settled, which hides the
            // swap; the dragged card is destroyed further down.
            added->transform().setLocalPosition(target);
            added->ShowYear();
        }
        self->RefreshTableCardsPosition();
        // The new card fills the gap, so there is none left for DragTweeningExit to close.
        self->m_lastTweeningIndex = -1;
        self->SyncOutScrollPosition();
        // Lets the 0.2 second tweens of RefreshTableCardsPosition finish before the card reacts to
        // input.
        co_await engine::WaitForSeconds{0.2f};
        if (TableCard* a = added.get())
            a->EnableUIEvent();
    } else {
        engine::WeakRef<DragCardReceiver> hint = self;
        // Closes the gap after the error display, while the card leaves. The callback holds the
        // row weakly because it belongs to the card.
        card->onDragCardHintFinsh = [hint] {
            if (DragCardReceiver* r = hint.get())
                r->DragTweeningExit();
        };
        showOn(leftN, TableCardUIController::State::DropError);
        showOn(rightN, TableCardUIController::State::DropError);
        co_await DragCard::DropFailPerform(card);
    }
    self->DoPositionCorrection();
    showOn(leftN, TableCardUIController::State::Normal);
    showOn(rightN, TableCardUIController::State::Normal);
    engine::Object::destroyImmediate(&card->node());
    self->m_receiving = nullptr;
    // Sent last, with the card destroyed and m_receiving cleared, since the reply may reset the
    // row.
    U2VController::send(*self, cardwire::kScope, success ? "U2V_HandCardPlaySuccess" : "U2V_HandCardPlayFail", s);
}

int DragCardReceiver::FindInsertIndex(float hitPositionX) const {
    return layout().findInsertIndex(hitPositionX, m_tableCardsRoot->localPosition().x,
                                    static_cast<int>(m_tableCardList.size()));
}

void DragCardReceiver::TryBorderMove(float x) {
    const float dt = engine::Time::deltaTime();
    if (m_tableCardList.empty()) {
        m_tableCardsRootMovingSpeed = 0;
        return;
    }
    // Slides only while cards are still hidden on that side. Speed grows by 50 per second up to
    // about 20, so holding the card at the border for 0.4 seconds reaches full speed; leaving the
    // border drops it to 0 at once.
    if (x < m_borders.left && cardWorldX(0) < -m_hitPointNeighborMaxX) {
        if (m_tableCardsRootMovingSpeed < 20)
            m_tableCardsRootMovingSpeed += 50 * dt;
    } else if (x > m_borders.right && cardWorldX(m_tableCardList.size() - 1) > m_hitPointNeighborMaxX) {
        if (m_tableCardsRootMovingSpeed > -20)
            m_tableCardsRootMovingSpeed -= 50 * dt;
    } else {
        m_tableCardsRootMovingSpeed = 0;
        return;
    }
    moveRootX(m_tableCardsRootMovingSpeed * dt);
}

void DragCardReceiver::DragTweeningExit() {
    if (m_lastTweeningIndex == -1)
        return;
    // The affected cards must be worked out before the index is cleared in the next step.
    const auto sides = TableRowLayout::tweeningIndexes(m_lastTweeningIndex, static_cast<int>(m_tableCardList.size()),
                                                       tweeningCount);
    m_lastTweeningIndex = -1;
    for (const auto* side : {&sides.left, &sides.right})
        for (int index : *side)
            ResetToExpectedPosition(index);
}

void DragCardReceiver::ResetToExpectedPosition(int index) {
    const int n = static_cast<int>(m_tableCardList.size());
    // Indexes can come from a row that has since become shorter, so those out of range are
    // ignored.
    if (index < 0 || index >= n)
        return;
    if (TableCard* card = m_tableCardList[static_cast<size_t>(index)].get())
        card->TweenTo(layout().slot(index, n), {1, 1, 1}, 0.2f);
}

void DragCardReceiver::RefreshTableCardsPosition() {
    for (int i = 0; i < static_cast<int>(m_tableCardList.size()); ++i)
        ResetToExpectedPosition(i);
}

void DragCardReceiver::SyncOutScrollPosition() {
    if (ControlScrollManager* control = bar())
        control->SyncInPosition(m_tableCardsRoot->localPosition().x, tableCardDis());
}

void DragCardReceiver::SyncInRootPosition(float controlScrollOffset, float space) {
    engine::Transform& root = *m_tableCardsRoot;
    engine::Vector3 p = root.localPosition();
    // Converts through a number of cards: an offset of -80 with elements of 40 is -2 cards, and at
    // 3 units per card the root goes to x = -6. The space must not be 0. The bar isn't called
    // back, which would make the two sync in a circle.
    p.x = controlScrollOffset / space * tableCardDis();
    root.setLocalPosition(p);
}

// Moves nothing itself; it enables the bar's scroll view again, which then takes over the scroll
// position.
void DragCardReceiver::DoPositionCorrection() {
    if (ControlScrollManager* control = bar())
        if (engine::ScrollRect* view = control->scrollRect.get())
            view->setEnabled(true);
}

void DragCardReceiver::OnResolutionChange() {
    m_screenWidth = engine::Screen::width();
    m_borders = TableRowLayout::borders(m_screenWidth);
    const engine::Vector3 p = crossing({static_cast<float>(m_screenWidth), 0}, m_receiverPlane);
    // The furthest x at which an end card still leaves one card distance to the screen edge. With
    // the edge at 10, width 2 and distance 3 the limit is 6, and the neighbour limit 3. Callers
    // use the negated value on the left, which suits a view centred on x = 0.
    m_hitPointLastCardMaxX = p.x - tableCardWidth * 0.5f - tableCardDis();
    m_hitPointNeighborMaxX = m_hitPointLastCardMaxX - tableCardDis();
    DoPositionCorrection();
}

void DragCardReceiver::OnStartGameFlowDone() {
    for (const auto& ref : m_tableCardList)
        if (TableCard* card = ref.get())
            card->EnableUIEvent();
}

void DragCardReceiver::OnGameExit() {
    // Raised along with stopping the routines, so a deal that is inside its own send at this
    // moment also ends at its next check.
    ++m_dealNumber;
    stopAllRoutines();
    if (DragCard* card = m_receiving.get()) // a drop in its result: the card goes with the game
        engine::Object::destroyImmediate(&card->node());
    m_receiving = nullptr;
    m_performing = false;
    m_selfDragging = false;
    for (const auto& ref : m_tableCardList)
        if (TableCard* card = ref.get())
            engine::Object::destroyImmediate(&card->node());
    m_tableCardList.clear();
    m_lastTweeningIndex = -1;
}

engine::Routine DragCardReceiver::RootTween(engine::WeakRef<DragCardReceiver> self, float toX, float time) {
    const engine::Vector3 p = self->m_tableCardsRoot->position();
    // Short slides run at 5 units per second and longer ones take the given time: with 0.2
    // allowed, 0.5 units take 0.1 seconds and 3 units take 0.2. No distance means no frames.
    time = std::min(std::fabs(toX - p.x) / 5.0f, time);
    float t = 0;
    while (time > t) {
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        self->m_tableCardsRoot->setPosition({p.x + (toX - p.x) * std::clamp(t / time, 0.0f, 1.0f), p.y, p.z});
        self->SyncOutScrollPosition();
    }
}

engine::Routine DragCardReceiver::TweenToExpectedArea(engine::WeakRef<DragCardReceiver> self) {
    const float limit = self->m_hitPointLastCardMaxX;
    const size_t count = self->m_tableCardList.size();
    // Half the distance between first and last card. The count is converted to float before
    // subtracting, so an empty row gives a negative span rather than a wrapped number and, with a
    // positive limit, skips the card lookups below.
    const float halfSpan = self->tableCardDis() * (static_cast<float>(count) - 1.0f) * 0.5f;
    float offset = 0;
    if (halfSpan > limit) {
        if (self->cardWorldX(0) > -limit) {
            // Brings the end card to its limit: five cards 3 apart span 6 to each side, so with a
            // limit of 4 the offset is 2 and the first card lands at -4. A row that fits keeps
            // offset 0 and is centred.
            offset = halfSpan - limit;
        } else if (self->cardWorldX(count - 1) < limit) {
            offset = limit - halfSpan;
        } else {
            self->DoPositionCorrection();
            co_return;
        }
    }
    const engine::Vector3 from = self->m_tableCardsRoot->position();
    const engine::Vector3 to = self->position + engine::Vector3{offset, 0, 0};
    const float time = std::min(std::fabs(to.x - from.x) * 0.25f, 0.2f);
    float t = 0;
    while (time > t) { // NaN or 0: no frames
        co_await engine::NextFrame{};
        t += engine::Time::deltaTime();
        const float k = std::clamp(t / time, 0.0f, 1.0f);
        self->m_tableCardsRoot->setPosition(from + (to - from) * k);
        self->SyncOutScrollPosition();
    }
    // Without frames the loop has placed nothing, so the target is set directly.
    if (!(time > 0)) {
        self->m_tableCardsRoot->setPosition(to);
        self->SyncOutScrollPosition();
    }
    self->DoPositionCorrection();
}

// Helpers.

ControlScrollManager* DragCardReceiver::bar() const {
    ManagerContainer* container = ManagerContainer::Instance();
    return container != nullptr ? container->scrollManager.get() : nullptr;
}

void DragCardReceiver::playOneShot(const std::shared_ptr<engine::AudioClip>& clip) const {
    ManagerContainer* container = ManagerContainer::Instance();
    engine::AudioSource* source = container != nullptr ? container->AudioSourceInstance() : nullptr;
    if (source == nullptr)
        throw std::runtime_error("the scene has no audio source");
    source->playOneShot(clip);
}

void DragCardReceiver::moveRootX(float dx) {
    engine::Transform& root = *m_tableCardsRoot;
    engine::Vector3 p = root.position();
    p.x += dx;
    root.setPosition(p);
}

// The index must lie within the list, so callers rule out an empty row first. A destroyed card is
// given the root's x.
float DragCardReceiver::cardWorldX(size_t index) const {
    TableCard* card = m_tableCardList[index].get();
    return card != nullptr ? card->transform().position().x : m_tableCardsRoot->position().x;
}

void DragCardReceiver::copyTo(engine::Component& clone, const CloneMap&) const {
    auto& to = static_cast<DragCardReceiver&>(clone);
    // Settings and sounds only; the clone builds its own root, collider and card list in awake and
    // start.
    to.position = position;
    to.receiverRange = receiverRange;
    to.tableCardWidth = tableCardWidth;
    to.tableCardSpace = tableCardSpace;
    to.pluck = pluck;
    to.drop_wrong = drop_wrong;
    to.drop_right_two = drop_right_two;
    to.drop_right_three = drop_right_three;
    to.deal = deal;
    to.tweeningCount = tweeningCount;
}
