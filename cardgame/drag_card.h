#pragma once

// The dragged card and its records.
//   CardData              one card of a hand (id and hidden order), shared by the hand lists and
//                         the hand cards
//   CardDropTarget        what a dragged card tells while it is dragged: the receiving area (the
//                         table row is one), found on the ManagerContainer's node
//   DragCard              follows the pointer over the desk (the hand card moves it), tells the
//                         drop target when it hovers over the receiving area (strictly inside), and
//                         at release goes back (onDropCancelled) or hands itself to the target,
//                         which plays one of its result routines (lift, settle after a success
//                         display, fly into the health bar after an error display)
//   DragCardUIController  the card's look by state, through its animator's integer "State"

#include "platform/engine/component.h"
#include "platform/engine/ray.h"
#include "platform/engine/routine.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class Transform;
template <class C>
class MemberTable;
} // namespace engine

class DragCard;

struct CardData {
    int32_t fundId = 0;
    int64_t orderId = 0;
};

class DragCardUIController final : public engine::Behaviour {
    ENGINE_OBJECT(DragCardUIController)
public:
    enum class State : int32_t { Normal = 0, Active = 1, DropOK = 2, DropError = 3 };
    State state() const { return m_state; }
    void SetState(State state);

private:
    State m_state = State::Normal;
};

class CardDropTarget {
    ENGINE_INTERFACE(CardDropTarget)
public:
    // The receiving area: its centre and size on the plane, and the plane the pointer's ray meets.
    virtual engine::Vector3 receiverCentre() const = 0;
    virtual engine::Vector2 receiverSize() const = 0;
    virtual const engine::Plane& receiverPlane() const = 0;

    // The dragged card came into the area, stays in it (every frame it is in), left it, and was
    // released in it at the hit.
    virtual void OnCardEnter(engine::Vector3 hitPosition, engine::Vector2 screenPosition) = 0;
    virtual void OnCardStay(engine::Vector3 hitPosition, engine::Vector2 screenPosition) = 0;
    virtual void OnCardExit() = 0;
    virtual void OnCardDrop(DragCard& card, engine::Vector3 hitPosition) = 0;

    virtual ~CardDropTarget() = default;
};

class DragCard final : public engine::Behaviour {
    ENGINE_OBJECT(DragCard)
public:
    static void registerMembers(engine::MemberTable<DragCard>& table);

    int32_t fundId = 0;
    int64_t order = 0;
    engine::WeakRef<engine::AudioSource> audioSource; // template
    std::shared_ptr<engine::AudioClip> floating;      // template
    std::function<void()> onDragCardHintFinsh;
    // Released outside the receiving area, just before the card goes.
    std::function<void()> onDropCancelled;

    bool dragging() const { return m_dragging; }
    bool inArea() const { return m_inArea; }
    engine::Vector3 hitPosition() const { return m_hitPosition; }
    engine::Vector4 receiverRange() const { return m_receiverRange; }

    void Draw();
    void OnInReceiveArea(engine::Vector2 screenPosition);
    void OnOutReceiveArea(engine::Vector2 screenPosition);
    void SetCardUIState(DragCardUIController::State state);
    void OnDrop();
    // The hover test of one frame.
    void hoverTest();

    static engine::Routine DropLiftPerform(engine::WeakRef<DragCard> self, engine::Vector3 position, float time);
    static engine::Routine DropOKPerform(engine::WeakRef<DragCard> self, engine::Vector3 position);
    static engine::Routine DropFailPerform(engine::WeakRef<DragCard> self);

    void start() override;
    void update() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    static engine::Routine moveLocal(engine::WeakRef<DragCard> self, engine::Vector3 to, float time);

    engine::WeakRef<CardDropTarget> m_receiver;
    engine::Plane m_receiverPlane;
    engine::Vector4 m_receiverRange;
    bool m_dragging = false;
    bool m_inArea = false;
    engine::Vector3 m_hitPosition;
    engine::WeakRef<engine::Transform> m_cardUI;
};
