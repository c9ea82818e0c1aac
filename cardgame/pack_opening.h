#pragma once

// The pack-opening scene.
//   GachPack     the pack and its flow: a timeline on its node plays the entry, the pour and the
//                exit; its signals call the pack's operations by name (TLPackEntered,
//                TLOpenPerformed, CardsExit, OpenFlowDone, the two sounds), the script runtime
//                answers a tap on the box with ExecuteSuccess or ExecuteFailed
//   GachaCard    one card of an opened pack: turned over by a tap (its own timeline calls OpenDone),
//                shows an info card while pressed once turned
//   DeckManager  a scene-wide list of card ids that the script runtime fills (SetOriginalCards)
//
// The pack that woke last receives the cards' "opened" notices; it and the deck manager are held
// weakly, so a gone one reads as absent.

#include "platform/engine/component.h"
#include "platform/engine/message.h"
#include "platform/engine/physics2d.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Node;
class PlayableDirector;
class Transform;
template <class C>
class MemberTable;
} // namespace engine

class GachaCard;
class MouseInteractListener;

class GachPack final : public engine::Behaviour {
    ENGINE_OBJECT(GachPack)
public:
    static void registerMembers(engine::MemberTable<GachPack>& table);

    enum class State : int32_t { Init = 0, Enter = 1, Drop = 2 };

    // Template.
    std::vector<engine::WeakRef<engine::Transform>> cardRoots;
    engine::WeakRef<engine::Node> cardPrefab;
    engine::WeakRef<MouseInteractListener> cardBoxInteractListener;
    std::shared_ptr<engine::AudioClip> open_gachapack, pour_out_cards;

    const std::vector<engine::WeakRef<GachaCard>>& cards() const { return m_cards; }
    bool canOpen() const { return m_canOpen; }
    State state() const { return m_state; }

    void Replay();
    void CardPackEnter();
    void TLPackEntered();
    void CardBoxMouseUp(engine::Node& go);
    // The ids of the opened cards; more ids than slots fail with "open cards quantity not match"
    // before anything is placed, a bad text ends the placing there.
    void ExecuteSuccess(engine::MessageArgs cards_funds);
    void ExecuteFailed();
    void TLOpenPerformed();
    void CardOpened();
    void CardsExit();
    void OpenFlowDone();
    void PlayOpenPackSound();
    void PlayPourOutCardsSound();

    void awake() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    void destroyCards();

    std::vector<engine::WeakRef<GachaCard>> m_cards;
    engine::WeakRef<engine::PlayableDirector> m_director;
    engine::WeakRef<engine::AudioSource> m_audioSource;
    bool m_canOpen = false;
    State m_state = State::Init;
};

class GachaCard final : public engine::Behaviour, public engine::ColliderPointerHandler {
    ENGINE_OBJECT(GachaCard)
public:
    static void registerMembers(engine::MemberTable<GachaCard>& table);

    int32_t fundId = 0;
    int64_t cardOrder = 0;
    bool canOpen = false;
    bool opened = false;
    engine::Node* infoRoot() const { return m_infoRoot.get(); }

    // The pack that receives the "opened" notices; null when it is gone.
    static GachPack* cardOpenedPack();
    static void setCardOpened(GachPack* pack);

    void Open();
    void OpenDone();

    void start() override;
    void onPointerDown() override;
    void onPointerUp() override;
    // A card destroyed while pressed (the flow's end, a new draw) takes its info card with it and
    // ends the blur it asked for.
    void onDestroy() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    engine::WeakRef<engine::Node> m_infoRoot;
    bool m_blurShown = false; // "U2V_Camera_EnableBlur" sent, its end not yet
};

class DeckManager final : public engine::Behaviour {
    ENGINE_OBJECT(DeckManager)
public:
    static DeckManager* Instance();
    const std::vector<int32_t>& GetCardIdList() const { return sortedCardIdList; }
    void SetOriginalCards(engine::MessageArgs context);

    // Fails with "More than one DeckManager" while another deck manager exists (it is kept).
    void awake() override;

private:
    std::vector<int32_t> sortedCardIdList;
};
