/*
 * Keeps an editable UTF-8 string and pushes each change to a text component and a placeholder.
 * Setters and typing meet in set(), which applies the character limit, stores the text, refreshes
 * the label and then fires the change event. Typing needs focus, which a click, a selection or
 * activateInputField gives, and passes each character through the validation first; text set from
 * code is limited but not validated. Deselecting, disabling or a line break that submits all end
 * the edit through deactivateInputField, which fires the end-edit event.
 */
#include "platform/engine/input_field.h"

#include "platform/engine/event_system.h"
#include "platform/engine/graphic.h"
#include "platform/engine/text.h"

#include <algorithm>
#include <cctype>

namespace engine {

ENGINE_DEFINE_TYPE(InputField, {.fullName = "engine.UI.InputField", .base = &Selectable::staticType,
                                .interfaces = {&IPointerClickHandler::staticType}})

void InputField::registerMembers(MemberTable<InputField>& table) {
    table.property("text", &InputField::text, &InputField::setText);
    table.property("readOnly", &InputField::readOnly, &InputField::setReadOnly);
    table.property("characterLimit", &InputField::characterLimit, &InputField::setCharacterLimit);
    table.method("activateInputField", &InputField::activateInputField);
    table.method("deactivateInputField", &InputField::deactivateInputField);
}
ENGINE_DEFINE_MEMBERS(InputField)

namespace {

// The byte length of the UTF-8 sequence that starts with lead (1 for a stray byte, so that
// malformed text still advances and is never split inside a sequence).
size_t sequenceLength(unsigned char lead) {
    // Checks run from the highest lead range down. Continuation bytes (0x80 to 0xBF) and 0xF8
    // upwards fall through to 1.
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Splits text into its characters (each a UTF-8 sequence, cut short at the end of the text).
template <class F>
void forEachCharacter(std::string_view text, F&& fn) {
    size_t i = 0;
    while (i < text.size()) {
        // Capped at the bytes left, so a sequence cut off at the end cannot run past the text. The
        // length is at least 1, so the loop always advances.
        const size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        // fn returns false to stop the walk early.
        if (!fn(text.substr(i, n)))
            return;
        i += n;
    }
}

size_t characterCount(std::string_view text) {
    size_t count = 0;
    forEachCharacter(text, [&](std::string_view) { return ++count, true; });
    return count;
}

// The first limit characters of text.
std::string truncated(std::string text, int limit) {
    // Negative limits count as no limit too, as 0 does.
    if (limit <= 0)
        return text;
    size_t bytes = 0;
    int count = 0;
    // Adds up the bytes of the characters that fit, so the cut falls between characters: "aéb"
    // with limit 2 keeps 1 + 2 = 3 bytes.
    forEachCharacter(text, [&](std::string_view ch) {
        if (count == limit)
            return false;
        ++count;
        bytes += ch.size();
        return true;
    });
    text.resize(bytes);
    return text;
}

// Expects one non-empty slice from forEachCharacter and goes by its length. "é" is C3 A9: (0x03 <<
// 6) | 0x29 gives U+00E9. Going through unsigned char stops bytes from 0x80 up being sign-extended
// where char is signed.
char32_t decode(std::string_view ch) {
    const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(ch[i])); };
    switch (ch.size()) {
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default: return b(0);
    }
}

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

} // namespace

// Judges ch only as an addition at the end of text, so '-' passes only as the first character.
bool InputField::acceptsCharacter(CharacterValidation validation, std::string_view text, char32_t ch) {
    const char last = text.empty() ? '\0' : text.back();
    switch (validation) {
    case CharacterValidation::None: return true;
    case CharacterValidation::Integer: return isDigit(ch) || (ch == '-' && text.empty());
    case CharacterValidation::Decimal:
        // One separator in total, of either kind: after "1.5" both '.' and ',' are refused.
        return isDigit(ch) || (ch == '-' && text.empty()) ||
               ((ch == '.' || ch == ',') && text.find('.') == std::string_view::npos &&
                text.find(',') == std::string_view::npos);
    case CharacterValidation::Alphanumeric: return isDigit(ch) || isAsciiLetter(ch);
    case CharacterValidation::Name:
        // Letters; a single space or apostrophe between words.
        if (isAsciiLetter(ch))
            return true;
        if (ch == ' ' || ch == '\'')
            return !text.empty() && last != ' ' && last != '\'';
        return false;
    case CharacterValidation::EmailAddress: {
        if (isDigit(ch) || isAsciiLetter(ch))
            return true;
        if (ch == '@')
            return text.find('@') == std::string_view::npos;
        if (ch == '.')
            return !text.empty() && last != '.';
        static constexpr std::string_view kSymbols = "!#$%&'*+-/=?^_`{|}~";
        // The range test must come before the narrowing cast: U+0121 would otherwise shrink to
        // 0x21 and pass as '!'.
        return ch < 0x80 && kSymbols.find(static_cast<char>(ch)) != std::string_view::npos;
    }
    }
    return false;
}

void InputField::set(std::string text, bool notify) {
    // Cut before comparing, so with limit 3 and "abc" stored, setting "abcd" changes nothing and
    // fires no event.
    text = truncated(std::move(text), m_characterLimit);
    if (text == m_text)
        return;
    m_text = std::move(text);
    // The label is refreshed before the event, so listeners find the shown text already matching
    // the stored one.
    updateLabel();
    if (notify)
        m_onValueChanged.invoke(m_text);
}

std::string InputField::displayText() const {
    if (m_inputType != InputType::Password)
        return m_text;
    // One asterisk per character, not per byte, so the mask has the length the user typed.
    return std::string(characterCount(m_text), '*');
}

void InputField::updateLabel() {
    // Both parts are optional weak references; a missing one is skipped.
    if (Text* label = m_textComponent.get())
        label->setText(displayText());
    if (Graphic* placeholder = m_placeholder.get())
        placeholder->setEnabled(m_text.empty());
}

void InputField::setCharacterLimit(int limit) {
    if (limit == m_characterLimit)
        return;
    m_characterLimit = limit;
    set(m_text, true);
}

void InputField::setContentType(ContentType type) {
    m_contentType = type;
    // Writes the fields directly, because the public setters would turn the content type to Custom
    // again. Text already stored is not checked against the new validation.
    auto preset = [this](LineType line, InputType input, KeyboardType keyboard, CharacterValidation validation) {
        m_lineType = line;
        m_inputType = input;
        m_keyboardType = keyboard;
        m_characterValidation = validation;
    };
    switch (type) {
    case ContentType::Standard:
        // Passing the current line type back in is what keeps it unchanged.
        preset(m_lineType, InputType::Standard, KeyboardType::Default, CharacterValidation::None);
        break;
    case ContentType::Autocorrected:
        preset(m_lineType, InputType::AutoCorrect, KeyboardType::Default, CharacterValidation::None);
        break;
    case ContentType::IntegerNumber:
        preset(LineType::SingleLine, InputType::Standard, KeyboardType::NumberPad, CharacterValidation::Integer);
        break;
    case ContentType::DecimalNumber:
        preset(LineType::SingleLine, InputType::Standard, KeyboardType::NumbersAndPunctuation,
               CharacterValidation::Decimal);
        break;
    case ContentType::Alphanumeric:
        preset(LineType::SingleLine, InputType::Standard, KeyboardType::ASCIICapable, CharacterValidation::Alphanumeric);
        break;
    case ContentType::Name:
        preset(LineType::SingleLine, InputType::Standard, KeyboardType::Default, CharacterValidation::Name);
        break;
    case ContentType::EmailAddress:
        preset(LineType::SingleLine, InputType::Standard, KeyboardType::EmailAddress, CharacterValidation::EmailAddress);
        break;
    case ContentType::Password:
        preset(LineType::SingleLine, InputType::Password, KeyboardType::Default, CharacterValidation::None);
        break;
    case ContentType::Pin:
        preset(LineType::SingleLine, InputType::Password, KeyboardType::NumberPad, CharacterValidation::Integer);
        break;
    case ContentType::Custom: break;
    }
    // The preset may have switched password masking on or off, so the label is rebuilt.
    updateLabel();
}

void InputField::setLineType(LineType type) {
    if (type == m_lineType)
        return;
    m_lineType = type;
    // Going multi-line on a Name field makes it Custom, while going back to single line leaves the
    // content type alone.
    if (type != LineType::SingleLine && m_contentType != ContentType::Standard &&
        m_contentType != ContentType::Autocorrected)
        setToCustom();
}

void InputField::setInputType(InputType type) {
    if (type == m_inputType)
        return;
    m_inputType = type;
    setToCustom();
    // Needed because displayText depends on the input type.
    updateLabel();
}

void InputField::setKeyboardType(KeyboardType type) {
    if (type == m_keyboardType)
        return;
    m_keyboardType = type;
    setToCustom();
}

void InputField::setCharacterValidation(CharacterValidation validation) {
    if (validation == m_characterValidation)
        return;
    m_characterValidation = validation;
    setToCustom();
}

void InputField::setTextComponent(Text* text) {
    m_textComponent = text;
    updateLabel();
}

void InputField::setPlaceholder(Graphic* placeholder) {
    m_placeholder = placeholder;
    updateLabel();
}

void InputField::activateInputField() {
    // Read-only is not checked here: such a field can take focus, and typeText refuses the input.
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    m_focused = true;
}

void InputField::deactivateInputField() {
    if (!m_focused)
        return;
    // Cleared before the event, so a listener that deactivates the field again returns at the
    // guard and the event fires once per edit.
    m_focused = false;
    m_onEndEdit.invoke(m_text);
}

void InputField::typeText(std::string_view characters) {
    if (!m_focused || m_readOnly)
        return;
    // Each accepted character runs change listeners, which may destroy this field or end the edit.
    // The weak reference is tested before any member is read for the next character.
    WeakRef<InputField> self = this;
    forEachCharacter(characters, [&](std::string_view ch) {
        if (self.get() == nullptr || !m_focused)
            return false;
        const char32_t c = decode(ch);
        if (c == '\n' || c == '\r') {
            if (m_lineType != LineType::MultiLineNewline) {
                // The rest of the input is dropped once a line break ends the edit. In
                // MultiLineNewline the break skips validation but still counts towards the limit.
                deactivateInputField();
                return false;
            }
        } else if (!acceptsCharacter(m_characterValidation, m_text, c)) {
            // Skips just this character: typing "1a2" into an integer field leaves "12".
            return true;
        }
        // Goes on instead of stopping, so a later line break can still end the edit of a full
        // field.
        if (m_characterLimit > 0 && characterCount(m_text) >= static_cast<size_t>(m_characterLimit))
            return true;
        std::string next = m_text;
        if (m_characterValidation == CharacterValidation::Name && isAsciiLetter(c)) {
            // Names capitalise the first letter of each word and lower the rest.
            const bool wordStart = m_text.empty() || m_text.back() == ' ';
            const char letter = static_cast<char>(c);
            next += wordStart ? static_cast<char>(std::toupper(letter)) : static_cast<char>(std::tolower(letter));
        } else {
            next.append(ch);
        }
        setText(std::move(next));
        return true;
    });
}

void InputField::onPointerClick(PointerEventData& eventData) {
    if (!mayAct(eventData))
        return;
    activateInputField();
}

void InputField::onSelect(PointerEventData* eventData) {
    Selectable::onSelect(eventData);
    activateInputField();
}

void InputField::onDeselect(PointerEventData* eventData) {
    // Ends the edit before the base class handles the deselection; onDisable keeps the same order.
    deactivateInputField();
    Selectable::onDeselect(eventData);
}

void InputField::onEnable() {
    Selectable::onEnable();
    // Brings the label and placeholder in line with text that copyTo wrote straight into the
    // field.
    updateLabel();
}

void InputField::onDisable() {
    deactivateInputField();
    Selectable::onDisable();
}

void InputField::copyTo(Component& clone, const CloneMap& remap) const {
    Selectable::copyTo(clone, remap);
    // The clone must be an InputField, as the cast is unchecked. Fields are written directly, so
    // no events fire and the content type is kept. Focus is not copied.
    auto& c = static_cast<InputField&>(clone);
    c.m_text = m_text;
    c.m_readOnly = m_readOnly;
    c.m_characterLimit = m_characterLimit;
    c.m_contentType = m_contentType;
    c.m_lineType = m_lineType;
    c.m_inputType = m_inputType;
    c.m_keyboardType = m_keyboardType;
    c.m_characterValidation = m_characterValidation;
    c.m_caretBlinkRate = m_caretBlinkRate;
    c.m_caretWidth = m_caretWidth;
    c.m_customCaretColor = m_customCaretColor;
    c.m_caretColor = m_caretColor;
    c.m_selectionColor = m_selectionColor;
    c.m_shouldHideMobileInput = m_shouldHideMobileInput;
    // References go through remap instead of being copied as they are, unlike the plain values
    // above.
    c.m_textComponent = remap.mapAs(m_textComponent.get());
    c.m_placeholder = remap.mapAs(m_placeholder.get());
    m_onValueChanged.copyStoredListenersTo(c.m_onValueChanged, remap);
    m_onEndEdit.copyStoredListenersTo(c.m_onEndEdit, remap);
}

} // namespace engine
