// Option texts cut to their field with "..." and shown whole in the overlay on a tap, measured
// with the shipped font.

#include "PanelRig.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "ui/UIMainPanelTemplates.h"
#include "ui/UIOverlayFullText.h"
#include "ui/UITextLengthLimiter.h"
#include "ui/UITextTools.h"

#include <sstream>
#include <string>

using namespace Brenvik;
using paneltest::PanelWorld;

namespace {

// A field under the main panel's root (which carries the overlay): a button with a bold text.
struct Field : PanelWorld {
    // Comes first because the field below is parented to parts.root, and members are initialised
    // in declaration order.
    UI::MainPanelParts parts = UI::BuildMainPanel(world, canvasObject);
    engine::SceneObject& field = element("Field", {40, 300}, {120, 30}, parts.root);
    engine::ui::Button& button = field.addComponent<engine::ui::Button>();
    engine::SceneObject& textObject = element("Text", {0, 0}, {120, 30}, &field);
    engine::ui::Text& text = textObject.addComponent<engine::ui::Text>();
    UI::UITextLengthLimiter& limiter = field.addComponent<UI::UITextLengthLimiter>();

    Field() {
        field.addComponent<engine::ui::Image>();
        button.targetGraphic = field.getComponent<engine::ui::Image>();
        // With wrapping off and overflow allowed the text stays one line of its natural width, so
        // any shortening seen by the tests is the limiter's work.
        text.wrap = false;
        text.overflow = engine::Overflow::Overflow;
        text.fontSize = 16;
        limiter.txtBold = &text;
        // The width to fit is that of the field itself, which is why setWidth changes the field
        // and not the text object.
        limiter.parentTextSize = field.getComponent<engine::ui::RectTransform>();
        limiter.btnElement = &button;
    }
    // What a panel does with a new text: writes it, then tells the limiter.
    void show(const std::string& full) {
        text.setText(full);
        // Must follow setText: the limiter takes up the text as it stands there, still uncut.
        limiter.ChangeText();
        frame();
    }
    // Measures the text as shown now, which may be the cut one, dots included.
    float width() const { return UI::TextWidth(text, text.text()); }
    // Does not call ChangeText: the limiter has to notice the new width by itself during the
    // frame.
    void setWidth(float w) {
        field.getComponent<engine::ui::RectTransform>()->sizeDelta.x = w;
        frame();
    }
};

// The last three bytes, enough to compare with "..."; a shorter text comes back whole, so substr
// never starts before the beginning.
std::string Ending(const std::string& text) {
    return text.size() >= 3 ? text.substr(text.size() - 3) : text;
}

} // namespace

TEST(TextLengthLimiter, ALongTextEndsInDotsAndFitsWideningShowsItAgain) {
    Field f;
    const std::string full = "Walnut veneer, natural oiled finish";
    f.show(full);
    ASSERT_NE(f.text.text(), full);
    EXPECT_EQ(Ending(f.text.text()), "...");
    EXPECT_LE(f.width(), 120.0f);
    // The lower bound matters as much as the upper one: a bare "..." would fit the field too.
    EXPECT_GT(f.width(), 80.0f) << "not cut more than needed: " << f.text.text();

    f.setWidth(600);
    // The shown text has lost its end, so it can only come back from the full text the limiter
    // kept.
    EXPECT_EQ(f.text.text(), full);
    f.setWidth(200);
    EXPECT_EQ(Ending(f.text.text()), "...");
    EXPECT_LE(f.width(), 200.0f);
    EXPECT_GT(f.width(), 150.0f);

    // Umlauts are cut as whole characters; a text that fits stays as it is.
    f.setWidth(90);
    // Each umlaut and the ß take two bytes in UTF-8, so a cut counted in bytes could land inside
    // one.
    f.show("Größenänderungsübersicht");
    EXPECT_NE(f.text.text(), "Größenänderungsübersicht");
    EXPECT_EQ(Ending(f.text.text()), "...");
    EXPECT_LE(f.width(), 90.0f);
    f.show("Oak");
    EXPECT_EQ(f.text.text(), "Oak");
}

TEST(TextLengthLimiter, ATapShowsTheWholeTextForFourSecondsAPressElsewhereHidesIt) {
    Field f;
    const std::string full = "Walnut veneer, natural oiled finish";
    f.show(full);
    UI::UIOverlayFullText& overlay = *f.parts.overlay;
    f.clickOn(f.field);
    // The tap marks the limiter open at once, while the overlay itself waits a few frames longer.
    EXPECT_TRUE(f.limiter.isOpen);
    EXPECT_FALSE(overlay.IsShowing()) << "shown only four frames after the tap";
    f.frames(4);
    ASSERT_TRUE(overlay.IsShowing());
    EXPECT_EQ(overlay.txtConfigName->text(), full);
    EXPECT_EQ(overlay.currentGO.get(), &f.field);
    // Four seconds at 60 frames each, plus two frames to spare.
    f.frames(60 * 4 + 2);
    EXPECT_FALSE(overlay.IsShowing());
    EXPECT_FALSE(f.limiter.isOpen);
    EXPECT_EQ(Ending(f.text.text()), "...");

    // A second tap after the timeout also proves that the first showing left nothing behind that
    // blocks another.
    f.clickOn(f.field);
    f.frames(5);
    ASSERT_TRUE(overlay.IsShowing());
    // The press alone hides the overlay: the check comes before the button is released.
    f.press({700, 100}); // elsewhere
    EXPECT_FALSE(overlay.IsShowing());
    EXPECT_FALSE(f.limiter.isOpen);
    f.release();
}

TEST(OverlayFullText, TextsThatWouldLeaveTheScreenAreBrokenIntoLines) {
    Field f;
    UI::UIOverlayFullText& overlay = *f.parts.overlay;
    const engine::ui::Text& label = *overlay.txtConfigName;
    const std::string solid = "Kabelführungsverlängerungsadapterset";
    // Starting at 860 on a 960 wide screen leaves 100 units for each line.
    const float x = 860;
    const float screen = 960;
    // Guards the test's own premise: if the word fitted, the checks below would prove nothing.
    ASSERT_GT(x + UI::TextWidth(label, solid), screen);

    const std::string wrapped = overlay.WrapForScreen(solid, x, screen);
    std::string joined;
    // The lines are measured one by one and joined without a separator. As the word has no spaces,
    // getting it back unchanged shows that breaks were only inserted and no character was lost.
    std::istringstream lines(wrapped);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_LE(x + UI::TextWidth(label, line), screen) << line;
        joined += line;
    }
    EXPECT_GT(count, 1);
    EXPECT_EQ(joined, solid);

    // Between words the break takes the place of the space, and a text that fits is returned
    // without any break.
    EXPECT_EQ(overlay.WrapForScreen("Walnut veneer oiled", x, screen), "Walnut\nveneer\noiled");
    EXPECT_EQ(overlay.WrapForScreen("Oak", x, screen), "Oak");

    // Shown over a field near the right edge, the overlay breaks it the same way.
    engine::SceneObject& edge = f.element("Edge", {x, 100}, {100, 30}, f.parts.root);
    overlay.ShowText(*edge.getComponent<engine::ui::RectTransform>(), solid);
    EXPECT_NE(overlay.txtConfigName->text().find('\n'), std::string::npos);
    // Only the field that is being shown may hide the overlay; a request from another field is
    // ignored.
    overlay.HideText(*f.field.getComponent<engine::ui::RectTransform>()); // another field's
    EXPECT_TRUE(overlay.IsShowing());
    overlay.HideText(*edge.getComponent<engine::ui::RectTransform>());
    EXPECT_FALSE(overlay.IsShowing());
}
