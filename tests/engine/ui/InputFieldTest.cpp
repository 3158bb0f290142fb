// The text entry with scripted keys: focus by click, typing over UTF-8 characters, the caret
// and selection keys, the clipboard, limits, read-only copyable text and ending the edit.

#include "engine/ui/InputField.h"

#include "UiTestRig.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;
using zelvar_ui_test::UiRig;

namespace {

// One focused-by-click field with its label, covering x 100 to 400 and y 100 to 140, and a record
// of what its three events report.
struct FieldRig : UiRig {
    InputField* field = nullptr;
    Text* shown = nullptr;
    std::vector<std::string> ended, submitted;
    int changes = 0;
    FieldRig() {
        SceneObject& object = panel("Search", {100, 100}, {300, 40});
        field = &object.addComponent<InputField>();
        shown = &element("Label", {0, 0}, {300, 40}, &object).addComponent<Text>();
        field->textComponent = shown;
        field->onEndEdit.addListener([this](const std::string& s) { ended.push_back(s); });
        field->onSubmitText.addListener([this](const std::string& s) { submitted.push_back(s); });
        field->onValueChanged.addListener([this](const std::string&) { ++changes; });
        // The clipboard is shared by all tests in the process. Without backends it keeps the text
        // itself, and emptying it removes what an earlier test left.
        Clipboard::setBackend(nullptr, nullptr);
        Clipboard::setText("");
    }
    // The field ends its edit when the world goes (after this rig's members): end it while the
    // recording lists still exist.
    ~FieldRig() { field->sceneObject().setActive(false); }
    // Holds the modifier down around the whole key stroke, then runs a frame so that its release
    // is seen before the next step. The call is qualified because the parameter named key hides
    // the method.
    void chord(Key modifier, Key key) {
        script->pressKey(modifier);
        UiRig::key(key);
        script->releaseKey(modifier);
        frame();
    }
};

TEST(InputFieldTest, TypingEditsAtTheCaretOverWholeCharacters) {
    FieldRig rig;
    rig.field->typeText("ignored");
    EXPECT_EQ(rig.field->text(), "") << "not focused yet";
    rig.click({150, 120});
    ASSERT_TRUE(rig.field->isFocused());
    rig.field->typeText("Größe");
    // Two steps left put the caret between ö and ß, so Backspace takes the character before it
    // and, further on, Delete takes the ß after it.
    rig.key(Key::Left);
    rig.key(Key::Left);
    rig.key(Key::Backspace); // the ö, two bytes, goes at once
    EXPECT_EQ(rig.field->text(), "Grße");
    rig.field->typeText("ö");
    rig.key(Key::Delete);
    EXPECT_EQ(rig.field->text(), "Gröe");
    EXPECT_EQ(rig.shown->text(), "Gröe") << "the label follows";

    rig.chord(Key::LeftShift, Key::Left); // select the ö
    EXPECT_EQ(rig.field->selectedText(), "ö");
    rig.field->typeText("ü");
    EXPECT_EQ(rig.field->text(), "Grüe");
    // One change each for the first text, Backspace, the typed ö, Delete and the ü. Replacing a
    // selection counts once, not as a removal and an insertion.
    EXPECT_EQ(rig.changes, 5);

    rig.key(Key::Enter);
    EXPECT_FALSE(rig.field->isFocused());
    EXPECT_EQ(rig.ended, (std::vector<std::string>{"Grüe"}));
    EXPECT_EQ(rig.submitted, (std::vector<std::string>{"Grüe"}));
    // The edit is over, so keys must no longer reach the field.
    rig.key(Key::Left);
    EXPECT_EQ(rig.field->text(), "Grüe");
}

TEST(InputFieldTest, CopyCutAndPasteGoThroughTheClipboard) {
    FieldRig rig;
    std::string system;
    // Both functions refer to the local string, so the backend is taken out again at the end of
    // the test, before that string is gone.
    Clipboard::setBackend([&] { return system; }, [&](const std::string& s) { system = s; });
    rig.click({150, 120});
    rig.field->typeText("Eiche 499 €");
    rig.chord(Key::LeftControl, Key::A);
    rig.chord(Key::LeftControl, keyFromChar('C'));
    EXPECT_EQ(system, "Eiche 499 €");
    // Copying left the selection in place, so the cut takes the whole text without selecting it
    // again.
    rig.chord(Key::LeftControl, keyFromChar('X'));
    EXPECT_EQ(rig.field->text(), "");
    system = "Zeile eins\nZeile zwei";
    rig.chord(Key::LeftControl, keyFromChar('V'));
    EXPECT_EQ(rig.field->text(), "Zeile eins Zeile zwei") << "one line";
    Clipboard::setBackend(nullptr, nullptr);
}

TEST(InputFieldTest, LimitAndReadOnlyKeepTheTextAsAllowed) {
    FieldRig rig;
    rig.field->characterLimit = 4;
    rig.click({150, 120});
    rig.field->typeText("Größen");
    // The limit counts characters, not bytes: "Größ" is four characters but six bytes in UTF-8.
    // Text that is too long is cut, not refused.
    EXPECT_EQ(rig.field->text(), "Größ");
    rig.field->typeText("x");
    EXPECT_EQ(rig.field->text(), "Größ");

    rig.field->readOnly = true; // copyable text
    // Seven characters stay although the limit is still 4, since text set from code is not cut.
    // The silent setter also works on a read-only field.
    rig.field->setTextWithoutNotify("ABC-123");
    rig.chord(Key::LeftControl, Key::A);
    rig.key(Key::Backspace);
    rig.field->typeText("x");
    rig.chord(Key::LeftControl, keyFromChar('C'));
    EXPECT_EQ(rig.field->text(), "ABC-123");
    EXPECT_EQ(Clipboard::text(), "ABC-123");

    // Escape ends the edit as Enter does, but without submitting.
    rig.key(Key::Escape);
    EXPECT_FALSE(rig.field->isFocused());
    EXPECT_TRUE(rig.submitted.empty());
}

} // namespace
