#pragma once

// engine::InputField: an editable line or block of text, shown through a text component, with a
// placeholder graphic shown while the text is empty.
//
// Text rule: setText cuts the text to the character limit (in characters, not bytes; 0 is no
// limit), fires the text-changed event when the stored text changes, and updates the shown text
// (asterisks for a password) and the placeholder's visibility. Typing (typeText, while the field is
// focused and not read-only) adds the characters the character validation accepts, up to the limit,
// firing the text-changed event once per accepted character; a line break in a single-line field, or
// in a multi-line-submit field, ends the edit instead. Ending the edit (deactivation, deselection)
// fires the end-edit event with the text.
//
// Content type: a preset of line type, input type, keyboard type and character validation.
// Setting it writes its preset (standard and auto-corrected keep the line type; custom writes
// nothing). Setting the input type, keyboard type or validation makes the content type custom;
// setting a multi-line type does so unless the content type is standard or auto-corrected.
//   content type     line     input        keyboard                validation
//   standard         kept     standard     default                 none
//   auto-corrected   kept     auto-correct default                 none
//   integer number   single   standard     number pad              integer
//   decimal number   single   standard     numbers and punctuation decimal
//   alphanumeric     single   standard     ASCII capable           alphanumeric
//   name             single   standard     default                 name
//   e-mail address   single   standard     e-mail address          e-mail address
//   password         single   password     default                 none
//   PIN              single   password     number pad              integer

#include "platform/engine/reflection.h"
#include "platform/engine/engine_event.h"
#include "platform/engine/selectable.h"

#include <string>
#include <string_view>

namespace engine {

class Text;

class InputField final : public Selectable, public IPointerClickHandler {
    ENGINE_OBJECT(InputField)
public:
    enum class ContentType {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9
    };
    enum class LineType { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    enum class InputType { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class KeyboardType {
        Default = 0,
        ASCIICapable = 1,
        NumbersAndPunctuation = 2,
        URL = 3,
        NumberPad = 4,
        PhonePad = 5,
        NamePhonePad = 6,
        EmailAddress = 7,
        NintendoNetworkAccount = 8,
        Social = 9,
        Search = 10,
        DecimalPad = 11,
        OneTimeCode = 12
    };
    enum class CharacterValidation { None = 0, Integer = 1, Decimal = 2, Alphanumeric = 3, Name = 4, EmailAddress = 5 };
    class OnChangeEvent : public Event<std::string> {};
    class SubmitEvent : public Event<std::string> {};

    // Members found by name (reflection.h).
    static void registerMembers(MemberTable<InputField>& table);

    // Text.
    const std::string& text() const { return m_text; }
    void setText(std::string text) { set(std::move(text), true); }
    void setTextWithoutNotify(std::string text) { set(std::move(text), false); }
    OnChangeEvent& onValueChanged() { return m_onValueChanged; }
    SubmitEvent& onEndEdit() { return m_onEndEdit; }
    // The text as the text component shows it.
    std::string displayText() const;

    // Editing rules.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    int characterLimit() const { return m_characterLimit; }
    void setCharacterLimit(int limit); // cuts the current text when it is longer
    ContentType contentType() const { return m_contentType; }
    void setContentType(ContentType type);
    LineType lineType() const { return m_lineType; }
    void setLineType(LineType type);
    InputType inputType() const { return m_inputType; }
    void setInputType(InputType type);
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);
    CharacterValidation characterValidation() const { return m_characterValidation; }
    void setCharacterValidation(CharacterValidation validation);
    bool multiLine() const { return m_lineType != LineType::SingleLine; }
    // Whether validation accepts ch appended to text.
    static bool acceptsCharacter(CharacterValidation validation, std::string_view text, char32_t ch);

    // Caret and selection (kept settings: nothing is drawn headless).
    float caretBlinkRate() const { return m_caretBlinkRate; }
    void setCaretBlinkRate(float rate) { m_caretBlinkRate = rate; }
    int caretWidth() const { return m_caretWidth; }
    void setCaretWidth(int width) { m_caretWidth = width; }
    bool customCaretColor() const { return m_customCaretColor; }
    void setCustomCaretColor(bool value) { m_customCaretColor = value; }
    Color caretColor() const { return m_caretColor; }
    void setCaretColor(Color color) { m_caretColor = color; }
    Color selectionColor() const { return m_selectionColor; }
    void setSelectionColor(Color color) { m_selectionColor = color; }
    bool shouldHideMobileInput() const { return m_shouldHideMobileInput; }
    void setShouldHideMobileInput(bool value) { m_shouldHideMobileInput = value; }

    // Parts.
    Text* textComponent() const { return m_textComponent.get(); }
    void setTextComponent(Text* text); // shows the text on the new component
    Graphic* placeholder() const { return m_placeholder.get(); }
    void setPlaceholder(Graphic* placeholder);

    // Editing.
    bool isFocused() const { return m_focused; }
    void activateInputField();
    // Ends the edit: the end-edit event fires when the field was focused.
    void deactivateInputField();
    // Types characters (UTF-8) as a keyboard would (see the header comment).
    void typeText(std::string_view characters);

    void onPointerClick(PointerEventData& eventData) override;
    void onSelect(PointerEventData* eventData) override;
    void onDeselect(PointerEventData* eventData) override;
    void onEnable() override;
    void onDisable() override;
    void copyTo(Component& clone, const CloneMap& remap) const override;

private:
    void set(std::string text, bool notify);
    void updateLabel();
    void setToCustom() { m_contentType = ContentType::Custom; }

    std::string m_text;
    bool m_readOnly = false;
    int m_characterLimit = 0;
    ContentType m_contentType = ContentType::Standard;
    LineType m_lineType = LineType::SingleLine;
    InputType m_inputType = InputType::Standard;
    KeyboardType m_keyboardType = KeyboardType::Default;
    CharacterValidation m_characterValidation = CharacterValidation::None;
    float m_caretBlinkRate = 0.85f;
    int m_caretWidth = 1;
    bool m_customCaretColor = false;
    Color m_caretColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    Color m_selectionColor{168.0f / 255.0f, 206.0f / 255.0f, 255.0f / 255.0f, 192.0f / 255.0f};
    bool m_shouldHideMobileInput = false;
    WeakRef<Text> m_textComponent;
    WeakRef<Graphic> m_placeholder;
    bool m_focused = false;
    OnChangeEvent m_onValueChanged;
    SubmitEvent m_onEndEdit;
};

} // namespace engine
