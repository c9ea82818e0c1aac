#pragma once

// A placed card of the table row and its UI.
//   TableCard               id and order; draws itself when it starts ("U2V_DrawTableCard"), tweens
//                           to a place and scale at constant speed (a new tween stops the running
//                           one), shows its year, takes pointer events once enabled
//   TableCardUIController   the highlight behind the card (DropOk / DropError) and the year display:
//                           the description text ("Desc") fades out as the year group ("YearRoot")
//                           fades in

#include "platform/engine/component.h"
#include "platform/engine/routine.h"
#include "platform/engine/vector.h"

#include <cstdint>
#include <memory>

namespace engine {
class Image;
class Sprite;
class Transform;
template <class C>
class MemberTable;
} // namespace engine

class TableCardUIController final : public engine::Behaviour {
    ENGINE_OBJECT(TableCardUIController)
public:
    static void registerMembers(engine::MemberTable<TableCardUIController>& table);
    enum class State : int32_t { Normal = 0, DropOk = 1, DropError = 2 };

    std::shared_ptr<engine::Sprite> dropOKBack, dropErrorBack; // template
    engine::WeakRef<engine::Image> dropHintBack;               // template

    State state() const { return m_state; }
    bool valueFace() const { return m_ValueFace; }
    void SetState(State state);
    void ShowYear();
    static engine::Routine TweenShowYear(engine::WeakRef<TableCardUIController> self);

    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    State m_state = State::Normal;
    bool m_ValueFace = false;
};

class TableCard final : public engine::Behaviour {
    ENGINE_OBJECT(TableCard)
public:
    static void registerMembers(engine::MemberTable<TableCard>& table);

    int32_t fundId = 0;
    int64_t cardOrder = 0;
    bool initShowYear = false;
    engine::Transform* cardUI() const { return m_cardUI.get(); }
    bool tweening() const { return m_coroutine.isRunning(); }

    void Draw();
    void ShowYear();
    void SetCardUIState(TableCardUIController::State state);
    void TweenTo(engine::Vector3 position, engine::Vector3 scale, float t);
    void EnableUIEvent();

    void start() override;
    void copyTo(engine::Component& clone, const CloneMap& remap) const override;

private:
    static engine::Routine DoTween(engine::WeakRef<TableCard> self, engine::Vector3 position, engine::Vector3 scale,
                                   float time);
    TableCardUIController& ui() const;

    engine::RoutineHandle m_coroutine;
    engine::WeakRef<engine::Transform> m_cardUI;
};
