#pragma once

// The hands.
//   HandCard         one card of the current hand: shows an info card with a camera blur while
//                    pressed or hovered, starts a drag past 25 pixels (the shared isDragging), moves
//                    the dragged card over the desk and drops it at release
//   HandCardManager  every player's card data, the displayed hand on two arcs (HandLayout), the
//                    fly-in of dealt cards, the player switch (out, then in; a switch asked for
//                    while one runs follows it), the deal within a round. Players are 0-based
//                    indexes below cardwire::kMaxPlayers; a player outside, a switch to a player
//                    without data and an addition without a current player fail before anything
//                    changes.

#include "cardgame/drag_card.h"
#include "cardgame/hand_layout.h"

#include "platform/engine/component.h"
#include "platform/engine/physics2d.h"
#include "platform/engine/routine.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace engine {
class AudioClip;
class Canvas;
class Node;
class Sprite;
class SpriteRenderer;
class Transform;
template <class C>
class MemberTable;
} // namespace engine

class HandCard final : public engine::Behaviour, public engine::ColliderPointerHandler {
    ENGINE_OBJECT(HandCard)
public:
    static bool isDragging;

    std::shared_ptr<CardData> cardData;
    bool inHand = false;
    int32_t sortingOrder = 0;

    int32_t ID() const { return cardData ? cardData->fundId : 0; }
    DragCard* dragCard() const { return m_dragCard.get(); }
    engine::Node* hoverInfoCard() const { return m_hoverInfoCardGo.get(); }

    // Sends "U2V_DrawHandCard"; false when the answer destroyed the card.
    [[nodiscard]] bool Draw();
    void SetVisibility(bool active);
    void SetSortingOrder(int32_t order);
    void TweenTo(engine::Vector3 position, float zRotation, float t);
    void ShowHoverOver();
    void CloseHoverOver();
    void OnBeginDrag();
    void OnDrag();
    void OnEndDrag();

    void start() override;
    void onDestroy() override;
    void onPointerDown() override;
    void onPointerEnter() override;
    void onPointerExit() override;
    void onPointerDrag() override;
    void onPointerUp() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    static engine::Routine DoTween(engine::WeakRef<HandCard> self, engine::Vector3 position, float zRotation,
                                   float time);
    static engine::Routine HoverTween(engine::WeakRef<HandCard> self, bool hover);
    engine::Transform* renderRoot() const;

    engine::WeakRef<engine::Transform> m_renderRoot;
    engine::WeakRef<engine::Canvas> m_uiCanvas;
    engine::Vector3 m_dragStartPosition;
    engine::WeakRef<DragCard> m_dragCard;
    engine::WeakRef<engine::Node> m_hoverInfoCardGo;
    engine::RoutineHandle m_hoverCoroutine, m_moveCoroutine;
};

class HandCardManager final : public engine::Behaviour {
    ENGINE_OBJECT(HandCardManager)
public:
    static void registerMembers(engine::MemberTable<HandCardManager>& table);

    // Template.
    engine::Vector2 cardSize{2, 3};
    float spaceWidth = 0.5f;
    HandLayout arcs;
    std::shared_ptr<engine::Sprite> separatorSprite;
    std::shared_ptr<engine::AudioClip> deal;

    bool initialConfirmed = false;
    bool handCardOperatable = false;

    int32_t currentPlayer() const { return m_CurrentPlayer; }
    const std::vector<std::vector<std::shared_ptr<CardData>>>& AllPlayerCardsData() const { return m_MutiHandCardDataList; }
    std::vector<HandCard*> displayed() const;
    HandCard* draggingHandCard() const { return m_draggingHandCard.get(); }
    void setDraggingHandCard(HandCard* card) { m_draggingHandCard = card; }
    engine::SpriteRenderer* separator() const { return m_backFrontSeparator.get(); }

    // A copy of the hand-card template, drawn; null when the answer to its draw destroyed it, the
    // manager or ended the game (an exit), and then no half-made card is left.
    HandCard* CreateHandCard(std::shared_ptr<CardData> data);
    void SetPlayerHandCards(int32_t player, std::span<const int32_t> ids, std::span<const int64_t> values);
    void AddHandCards(std::span<const int32_t> ids, std::span<const int64_t> values);
    void SwitchPlayer(int32_t player);
    static engine::Routine InitialHandCards(engine::WeakRef<HandCardManager> self);
    void OnDraggingCardDroppedSuccess() { removeDragged(); }
    void OnDraggingCardDroppedFail() { removeDragged(); }
    void OnDraggingCardDroppedCancel();
    void RefreshBackCardsPosition();
    void RefreshFrontCardsPosition();
    void ShowSeparator();
    void HideSeparator();
    void OnGameExit();

    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    void removeDragged();
    void layOut();
    void markAllInHand();
    void restartSeparatorTween(bool active);
    static engine::Routine TweenSeparatorActive(engine::WeakRef<HandCardManager> self, bool active);
    static engine::Routine HandCardsDealFlyInPerform(engine::WeakRef<HandCardManager> self,
                                                     std::vector<std::shared_ptr<CardData>> cards, bool isSwitch);
    static engine::Routine HandCardsDealPerform(engine::WeakRef<HandCardManager> self,
                                                std::vector<std::shared_ptr<CardData>> cards);
    // Runs the asked switches one after another.
    static engine::Routine SwitchPlayersInTurn(engine::WeakRef<HandCardManager> self);
    static engine::Routine SwitchPlayerPerform(engine::WeakRef<HandCardManager> self, int32_t player);
    static engine::Routine CurrentPlayerOut(engine::WeakRef<HandCardManager> self);
    static engine::Routine SwitchPlayerIn(engine::WeakRef<HandCardManager> self, int32_t player);
    // Sends code to the module; false when its answer destroyed the manager or ended the game (an
    // exit: the work in progress stops there, as it may run inside its own send).
    [[nodiscard]] bool send(const char* code);
    // A card's draw by the manager: false as send is, or when the card went.
    [[nodiscard]] bool draw(HandCard& card);

    std::vector<std::vector<std::shared_ptr<CardData>>> m_MutiHandCardDataList;
    std::vector<engine::WeakRef<HandCard>> m_HandCardList;
    std::vector<bool> m_MutiEverDealed;
    int32_t m_CurrentPlayer = -1;
    engine::WeakRef<HandCard> m_draggingHandCard;
    engine::WeakRef<engine::SpriteRenderer> m_backFrontSeparator;
    engine::RoutineHandle m_separatorTween;
    std::deque<int32_t> m_switchQueue; // the running switch's player first, then the asked ones
    engine::RoutineHandle m_switching;
    uint64_t m_exits = 0; // moves on at every exit, which ends the work in progress
};
