#pragma once

// engine::Selectable: the base of the UI controls (button, toggle, slider, scrollbar, input field).
// It is interactable or not, follows the pointer (hover, press) and the selection, and shows its
// state through its transition on its target graphic:
//   none          nothing
//   colour tint   the target graphic cross-fades to the state's colour times the multiplier
//   sprite swap   the target image shows the state's sprite (the normal state: its own sprite)
//   animation     the state's trigger name is recorded (lastAnimationTrigger) for an animator
// States, first match wins: not interactable -> disabled; pressed (primary button down on it while
// the pointer is inside) -> pressed; pointer inside -> highlighted; selected -> selected; else normal.
// A control is interactable when its own flag is on and no enabled canvas group above it (up to
// and including one that ignores its parents) turns interaction off.

#include "platform/engine/reflection.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/pointer_events.h"

#include <memory>
#include <string>

namespace engine {

class Graphic;
class Image;
class Sprite;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
    friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

struct AnimationTriggers {
    std::string normalTrigger = "Normal";
    std::string highlightedTrigger = "Highlighted";
    std::string pressedTrigger = "Pressed";
    std::string selectedTrigger = "Selected";
    std::string disabledTrigger = "Disabled";
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
    ENGINE_OBJECT(Selectable)
public:
    enum class Transition { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
    enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    // Members found by name (reflection.h).
    static void registerMembers(MemberTable<Selectable>& table);

    // The node's first selectable (in component order); null when it has none.
    static Selectable* firstOn(const Node& node) { return node.getComponent<Selectable>(); }

    // Interaction.
    bool interactable() const { return m_interactable; }
    void setInteractable(bool value);
    // The own flag and the canvas groups above (see the header comment).
    bool isInteractable() const;

    // Transition.
    Transition transition() const { return m_transition; }
    void setTransition(Transition transition); // unknown transitions act as None
    Graphic* targetGraphic() const { return m_targetGraphic.get(); }
    void setTargetGraphic(Graphic* graphic);
    // The target graphic when it is an image.
    Image* image() const;
    const ColorBlock& colors() const { return m_colors; }
    void setColors(const ColorBlock& colors);
    const SpriteState& spriteState() const { return m_spriteState; }
    void setSpriteState(SpriteState state);
    const AnimationTriggers& animationTriggers() const { return m_animationTriggers; }
    void setAnimationTriggers(AnimationTriggers triggers);
    const std::string& lastAnimationTrigger() const { return m_lastTrigger; }

    // State.
    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }
    bool hasSelection() const { return m_hasSelection; }
    // Makes this the event system's selection (nothing without an event system).
    void select();

    // Pointer and selection handlers.
    void onPointerDown(PointerEventData& eventData) override;
    void onPointerUp(PointerEventData& eventData) override;
    void onPointerEnter(PointerEventData& eventData) override;
    void onPointerExit(PointerEventData& eventData) override;
    void onSelect(PointerEventData* eventData) override;
    void onDeselect(PointerEventData* eventData) override;

    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

protected:
    Selectable() = default;
    // Shows the current state; instant skips the fade.
    void evaluateAndTransition(bool instant = false);
    // Whether a pointer event may act on the control: active, interactable and the primary button.
    bool mayAct(const PointerEventData& eventData) const;

private:
    void doStateTransition(SelectionState state, bool instant);
    void tint(Color color, bool instant);

    bool m_interactable = true;
    Transition m_transition = Transition::ColorTint;
    WeakRef<Graphic> m_targetGraphic;
    ColorBlock m_colors;
    SpriteState m_spriteState;
    AnimationTriggers m_animationTriggers;
    std::string m_lastTrigger;
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_hasSelection = false;
};

} // namespace engine
