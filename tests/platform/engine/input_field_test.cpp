/*
 * Drives a text input field through its setters and through simulated typing and taps, and checks
 * the stored text, the label on screen and the events that come out. The fixture builds the field
 * with its two labels and records each change and end-edit event in a vector, so a test can check
 * how often an event fired as well as its value. Table-driven tests build a new field per row and
 * destroy it at the end of the row. The recorded events outlive a field, so they are cleared where
 * an exact list matters.
 */
#include "platform/engine/input_field.h"

#include "platform/engine/text.h"
#include "platform/engine/ui_input_driver.h"
#include "tests/platform/engine/ui_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;
using IF = InputField;

class InputFieldTest : public enginetest::UiTest {
protected:
    // Puts the field on a 200 by 40 background and gives it two child labels, one for the text and
    // one for the placeholder. The listeners are added last and capture the fixture, so events of
    // each field made in a test land in the same two vectors. A second call replaces the pointers
    // below but empties neither vector.
    InputField& makeField() {
        Image& bg = imageNode("Field", nullptr, {0, 0}, {200, 40});
        field = bg.node().addComponent<InputField>();
        RectTransform& label = rectNode("Text", &bg.node(), {0, 0}, {180, 28});
        label.node().addComponent<CanvasRenderer>();
        text = label.node().addComponent<Text>();
        RectTransform& hint = rectNode("PlaceHolder", &bg.node(), {0, 0}, {180, 28});
        hint.node().addComponent<CanvasRenderer>();
        placeholder = hint.node().addComponent<Text>();
        field->setTextComponent(text);
        field->setPlaceholder(placeholder);
        field->onValueChanged().addListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit().addListener([this](const std::string& t) { ends.push_back(t); });
        return *field;
    }
    // These point at the parts of the newest field and are null until makeField runs.
    InputField* field = nullptr;
    Text* text = nullptr;
    Text* placeholder = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, SetterTruncatesToTheLimitAndFiresOnChange) {
    struct Case {
        const char* name;
        int limit;
        std::string input;
        std::string expected;
    };
    // The two-byte row holds three characters in five bytes, and a limit of 2 keeps the first
    // three bytes. Literals such as "\xE0\xA0\x80" "b" are split because a hex escape runs on over
    // every hex digit that follows, so an unsplit b would become part of the last escape.
    const Case cases[] = {
        {"no limit", 0, "hello", "hello"},
        {"cut", 3, "hello", "hel"},
        {"shorter than the limit", 10, "hi", "hi"},
        {"counts characters, not bytes", 2, "\xC3\xA9t\xC3\xA9", "\xC3\xA9t"},
        {"four-byte characters stay whole", 1, "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80"},
        {"three-byte characters stay whole", 1, "\xE0\xA0\x80" "b", "\xE0\xA0\x80"},
        {"a byte that starts no sequence is one character", 2, "\xF8" "abc", "\xF8" "a"},
        {"a negative limit is no limit", -1, "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeField();
        field->setCharacterLimit(c.limit);
        // Drops what earlier rows recorded, so the list compared below belongs to this row alone.
        changes.clear();
        field->setText(c.input);
        // The repeated call must fire nothing. With a limit of 3, "hello" is cut to "hel" both
        // times, and the second result equals the stored text, which leaves one recorded change.
        field->setText(c.input);
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(changes, (std::vector<std::string>{c.expected}));
        EXPECT_EQ(text->text(), c.expected);
        Object::destroyImmediate(&field->node());
    }
}

TEST_F(InputFieldTest, LabelPlaceholderAndPassword) {
    makeField();
    EXPECT_TRUE(placeholder->enabled());
    field->setText("abc");
    EXPECT_FALSE(placeholder->enabled());
    EXPECT_EQ(text->text(), "abc");
    // Only the label is masked, with one asterisk per character, and it is redrawn at once without
    // a new text being set.
    field->setContentType(IF::ContentType::Password);
    EXPECT_EQ(text->text(), "***");
    // The placeholder still follows the empty text, but no event is sent, so the change list keeps
    // its single entry.
    field->setTextWithoutNotify("");
    EXPECT_TRUE(placeholder->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"abc"}));
    // A shorter limit cuts the text, reporting the change.
    field->setText("abcdef");
    field->setCharacterLimit(2);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(changes.back(), "ab");
}

TEST_F(InputFieldTest, ContentTypePresets) {
    struct Case {
        IF::ContentType type;
        IF::LineType line;
        IF::InputType input;
        IF::KeyboardType keyboard;
        IF::CharacterValidation validation;
    };
    using L = IF::LineType;
    using I = IF::InputType;
    using K = IF::KeyboardType;
    using V = IF::CharacterValidation;
    // The field starts multi-line with custom settings, so kept and written values differ.
    const Case cases[] = {
        {IF::ContentType::Standard, L::MultiLineNewline, I::Standard, K::Default, V::None},
        {IF::ContentType::Autocorrected, L::MultiLineNewline, I::AutoCorrect, K::Default, V::None},
        {IF::ContentType::IntegerNumber, L::SingleLine, I::Standard, K::NumberPad, V::Integer},
        {IF::ContentType::DecimalNumber, L::SingleLine, I::Standard, K::NumbersAndPunctuation, V::Decimal},
        {IF::ContentType::Alphanumeric, L::SingleLine, I::Standard, K::ASCIICapable, V::Alphanumeric},
        {IF::ContentType::Name, L::SingleLine, I::Standard, K::Default, V::Name},
        {IF::ContentType::EmailAddress, L::SingleLine, I::Standard, K::EmailAddress, V::EmailAddress},
        {IF::ContentType::Password, L::SingleLine, I::Password, K::Default, V::None},
        {IF::ContentType::Pin, L::SingleLine, I::Password, K::NumberPad, V::Integer},
        {IF::ContentType::Custom, L::MultiLineNewline, I::AutoCorrect, K::URL, V::Alphanumeric},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        makeField();
        // These four settings must come before the preset, which then overwrites some or all of
        // them. Password replaces all four, Standard leaves the line type alone, and Custom leaves
        // every one as set here.
        field->setLineType(L::MultiLineNewline);
        field->setInputType(I::AutoCorrect);
        field->setKeyboardType(K::URL);
        field->setCharacterValidation(V::Alphanumeric);
        EXPECT_EQ(field->contentType(), IF::ContentType::Custom);
        field->setContentType(c.type);
        EXPECT_EQ(field->contentType(), c.type);
        EXPECT_EQ(field->lineType(), c.line);
        EXPECT_EQ(field->inputType(), c.input);
        EXPECT_EQ(field->keyboardType(), c.keyboard);
        EXPECT_EQ(field->characterValidation(), c.validation);
        Object::destroyImmediate(&field->node());
    }
}

TEST_F(InputFieldTest, SettingsMakeTheContentTypeCustom) {
    makeField();
    field->setLineType(IF::LineType::MultiLineSubmit); // standard stays standard
    EXPECT_EQ(field->contentType(), IF::ContentType::Standard);
    field->setContentType(IF::ContentType::IntegerNumber);
    // The integer preset made the field single-line, so this is a real change and the preset no
    // longer holds. The same call on a standard field above left the type alone.
    field->setLineType(IF::LineType::MultiLineSubmit);
    EXPECT_EQ(field->contentType(), IF::ContentType::Custom);
    field->setContentType(IF::ContentType::Standard);
    field->setKeyboardType(IF::KeyboardType::Default); // unchanged: no effect
    EXPECT_EQ(field->contentType(), IF::ContentType::Standard);
    field->setInputType(IF::InputType::Password);
    EXPECT_EQ(field->contentType(), IF::ContentType::Custom);
}

TEST_F(InputFieldTest, TypingFollowsValidationLimitAndReadOnly) {
    struct Case {
        const char* name;
        IF::CharacterValidation validation;
        std::string typed;
        std::string expected;
    };
    using V = IF::CharacterValidation;
    // Characters are judged one at a time against the text accepted so far. For "-12-3a4" the
    // leading minus stays, while the later minus and the letter are dropped, giving "-1234". In
    // the name row leading and doubled spaces go, the first letter of each word is raised and the
    // rest are lowered, but the n after the apostrophe stays small.
    const Case cases[] = {
        {"none", V::None, "a1 -.@", "a1 -.@"},
        {"integer", V::Integer, "-12-3a4", "-1234"},
        {"decimal", V::Decimal, "3.1.4,5", "3.145"},
        {"alphanumeric", V::Alphanumeric, "ab c!9", "abc9"},
        {"name", V::Name, "  jOHN  o'neil", "John O'neil"},
        {"e-mail", V::EmailAddress, "a..b@@c d", "a.b@cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeField();
        field->setCharacterValidation(c.validation);
        UiInputDriver driver;
        driver.typeText(*field, c.typed);
        EXPECT_EQ(field->text(), c.expected);
        Object::destroyImmediate(&field->node());
    }
    makeField();
    field->setCharacterLimit(3);
    changes.clear();
    UiInputDriver driver;
    // Each accepted character reports its own change. The last three letters exceed the limit and
    // report nothing.
    driver.typeText(*field, "abcdef");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "abc"}));
    field->setReadOnly(true);
    driver.typeText(*field, "x");
    EXPECT_EQ(field->text(), "abc");
}

TEST_F(InputFieldTest, EndEditFiresOnEnterDeselectionAndExplicitEnd) {
    addEventSystem();
    makeField();
    UiInputDriver driver;
    driver.tap(screen({0, 0}));
    EXPECT_TRUE(field->isFocused());
    // On a single-line field the newline ends the edit, and the characters after it are discarded.
    // The call still returns true because a field took the input.
    EXPECT_TRUE(driver.typeText("hi\nignored"));
    EXPECT_EQ(ends, (std::vector<std::string>{"hi"}));
    EXPECT_FALSE(field->isFocused());
    // Naming the field starts a new edit without a tap, and the character is added after the
    // existing "hi".
    driver.typeText(*field, "!");
    driver.tap({5, 5}); // a press elsewhere deselects
    EXPECT_EQ(ends, (std::vector<std::string>{"hi", "hi!"}));
    driver.endEdit(*field); // not editing: nothing
    EXPECT_EQ(ends.size(), 2u);
    // With this line type a newline becomes part of the text, so only the explicit end below
    // finishes the edit.
    field->setLineType(IF::LineType::MultiLineNewline);
    driver.typeText(*field, "\nx");
    EXPECT_EQ(field->text(), "hi!\nx");
    driver.endEdit(*field);
    EXPECT_EQ(ends.back(), "hi!\nx");
    // Typing goes to the selected field, activating it; with nothing selected it goes nowhere.
    driver.tap({5, 5});
    EXPECT_FALSE(driver.typeText("lost"));
    EventSystem::current()->setSelectedGameObject(&field->node());
    // Leaves the field selected but not being edited, so the typing below has to activate it
    // first.
    field->deactivateInputField();
    EXPECT_TRUE(driver.typeText("z"));
    EXPECT_EQ(field->text(), "hi!\nxz");
}

} // namespace
