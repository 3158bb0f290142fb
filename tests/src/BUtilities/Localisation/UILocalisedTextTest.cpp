// Localised UI texts and the language menu against a manager holding two hand-made languages:
// what each kind shows, the fallbacks, a live switch of every text, and choosing in the menu.

#include "BUtilities/Localisation/UILocalisedText.h"

#include "AppEnvironment.h"
#include "BUtilities/Localisation/LanguageSelection.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Brenvik::BUtilities::Localisation;
using Kind = EUILocalisedTextContent;

namespace {

LocalisationLanguages TwoLanguages(std::string germanName = "Deutsch") {
    auto list = std::make_shared<LocalisationLanguageList>();
    list->push_back(std::make_shared<const LocalisationLanguage>(
        "en", "English", std::nullopt,
        std::unordered_map<std::string, std::string>{{"Size", "Size"}, {"Close", "Close"}}));
    list->push_back(std::make_shared<const LocalisationLanguage>(
        "de", std::move(germanName), std::nullopt,
        std::unordered_map<std::string, std::string>{
            {"Size", "Größe"}, {"Close", "Schließen"}, {"Price", "Preis: 1.299 €"}}));
    return list;
}

// A language file as the built-in ones are written.
std::string LanguageFile(const std::string& id, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& items) {
    std::string file =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLLocalisationLanguage id=\"" + id +
        "\" name=\"" + name + "\">\n  <LanguageItems>\n";
    for (const auto& [key, text] : items) {
        file += "    <LanguageItem id=\"" + key + "\">" + text + "</LanguageItem>\n";
    }
    return file + "  </LanguageItems>\n</XMLLocalisationLanguage>\n";
}

// A manager started from built-in English and German files in a sandbox, English current.
struct Texts {
    AppEnvironment env;
    engine::World world;
    LocalisationManager* manager = nullptr;

    explicit Texts(bool withManager = true) {
        if (!withManager) {
            return;
        }
        env.temp.write("shipped/resources/Localisation/LocalisationLanguage_en.xml",
                       LanguageFile("en", "English", {{"Size", "Size"}, {"Close", "Close"}}));
        env.temp.write(
            "shipped/resources/Localisation/LocalisationLanguage_de.xml",
            LanguageFile("de", "Deutsch",
                         {{"Size", "Größe"}, {"Close", "Schließen"}, {"Price", "Preis: 1.299 €"}}));
        manager = &world.createObject("Localisation").addComponent<LocalisationManager>();
        for (int i = 0; i < 100 && !manager->StartUpFinished(); ++i) {
            Frame();
        }
        EXPECT_TRUE(manager->StartUpFinished());
        EXPECT_EQ(manager->LanguageIDCurrent(), "en");
    }
    // A text widget showing `designed` with a localised text of that kind and id.
    engine::ui::Text& Add(Kind kind, const std::string& id, const std::string& designed = "") {
        engine::SceneObject& object = world.createObject("Text " + id);
        auto& text = object.addComponent<engine::ui::Text>();
        text.setText(designed);
        auto& localised = object.addComponent<UILocalisedText>();
        localised._uiText = &text;
        localised._sID = id;
        localised._eContentSet = kind;
        return text;
    }
    void Frame() { world.step(1.0f / 60.0f); }
};

} // namespace

TEST(UILocalisedText, EachKindShowsWhatItNamesInGerman) {
    struct Case {
        Kind kind;
        std::string id;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {Kind::Text, "Size", "Größe"},
        {Kind::TextLower, "Close", "schließen"},
        {Kind::TextUpper, "Size", "GRÖßE"},
        {Kind::LanguageID, "", "de"},
        {Kind::LanguageIDLower, "", "de"},
        {Kind::LanguageIDUpper, "", "DE"},
        {Kind::LanguageName, "", "Deutsch"},
        {Kind::LanguageNameLower, "", "deutsch"},
        {Kind::LanguageNameUpper, "", "DEUTSCH"},
    };
    Texts f;
    std::vector<engine::ui::Text*> widgets;
    for (const Case& c : cases) {
        widgets.push_back(&f.Add(c.kind, c.id, "designed"));
    }
    f.Frame(); // they start and show English at once
    f.manager->SetLanguage("de");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(widgets[i]->text(), cases[i].shown) << "case " << i;
    }
}

TEST(UILocalisedText, SwitchingLanguageChangesEveryTextAtOnceAndBack) {
    Texts f;
    auto& size = f.Add(Kind::Text, "Size");
    auto& close = f.Add(Kind::Text, "Close");
    auto& name = f.Add(Kind::LanguageName, "");
    f.Frame();
    const auto shown = [&] {
        return std::vector<std::string>{size.text(), close.text(), name.text()};
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"Size", "Close", "English"}));
    f.manager->SetLanguage("de"); // no frame in between: the announcement writes the texts
    EXPECT_EQ(shown(), (std::vector<std::string>{"Größe", "Schließen", "Deutsch"}));
    f.manager->SetLanguage("en");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Size", "Close", "English"}));
}

TEST(UILocalisedText, MissingTextKeepsTheSceneTextAndMissingNameClears) {
    Texts f;
    auto& price = f.Add(Kind::Text, "Price", "Price: €1,299");
    auto& unknown = f.Add(Kind::TextUpper, "NoSuchId", "designed");
    f.Frame();
    EXPECT_EQ(price.text(), "Price: €1,299"); // English has no "Price"
    f.manager->SetLanguage("de");
    EXPECT_EQ(price.text(), "Preis: 1.299 €");
    f.manager->SetLanguage("en");
    EXPECT_EQ(price.text(), "Preis: 1.299 €"); // the previous text stays
    EXPECT_EQ(unknown.text(), ""); // only the plain text kind keeps the scene's text

    auto& name = f.Add(Kind::LanguageName, "");
    f.Frame();
    f.manager->SetLanguages(TwoLanguages(""));
    f.manager->SetLanguage("de");
    EXPECT_EQ(name.text(), ""); // no name: the English one must not stay
}

TEST(UILocalisedText, WithoutManagerRemovesItselfAndTheTextStays) {
    Texts f(false);
    auto& text = f.Add(Kind::Text, "Size", "As designed");
    engine::SceneObject& lone = f.world.createObject("Lone");
    lone.addComponent<UILocalisedText>()._sID = "Size";
    f.Frame();
    f.Frame();
    EXPECT_EQ(text.text(), "As designed");
    EXPECT_EQ(text.sceneObject().getComponent<UILocalisedText>(), nullptr);
    EXPECT_NE(text.sceneObject().getComponent<engine::ui::Text>(), nullptr);
    EXPECT_EQ(f.world.findByName("Lone"), nullptr);
}

TEST(UILocalisedText, DestroyedTextStopsListening) {
    Texts f;
    auto& text = f.Add(Kind::Text, "Size");
    f.Frame();
    const std::size_t before = f.manager->_onLanguageChanged.listenerCount();
    f.world.destroyImmediate(text.sceneObject());
    EXPECT_EQ(f.manager->_onLanguageChanged.listenerCount(), before - 1);
    f.manager->SetLanguage("de"); // must not reach the destroyed widget
}

TEST(LanguageSelectionMenu, ListsTheLoadedLanguagesAndChoosingOneSwitchesAndCloses) {
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    Texts f;
    auto& size = f.Add(Kind::Text, "Size");
    engine::SceneObject& root = f.world.createObject("Menu");
    root.addComponent<engine::ui::RectTransform>();
    engine::SceneObject& content = f.world.createObject("Content", root.transform());
    content.addComponent<engine::ui::RectTransform>();
    engine::SceneObject& original = f.world.createObject("Template", root.transform());
    original.addComponent<engine::ui::RectTransform>();
    original.addComponent<engine::ui::Button>();
    auto& label = original.addComponent<engine::ui::Text>();
    original.addComponent<LanguageButton>().languageText = &label;
    original.setActive(false);
    auto& handler = root.addComponent<LanguageSelectionHandler>();
    auto& menu = root.addComponent<LanguageSelectionMenu>();
    menu.visualContent = &content;
    menu.layoutGroup = &content;
    menu.buttonTemplate = &original;
    menu.languageSelectionHandler = &handler;
    int changed = 0;
    std::vector<std::string> chosen;
    menu.LanguageChanged.addListener([&] { ++changed; });
    menu.onLanguageSelected.addListener([&](const std::string& id) { chosen.push_back(id); });
    f.Frame();
    EXPECT_FALSE(content.activeSelf()); // hidden until opened

    handler.OpenLanguageSelectionMenu();
    ASSERT_TRUE(content.activeSelf());
    const std::vector<std::string> loaded = *f.manager->LanguageIDsAvailable();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(menu.availableLanguages, loaded); // the manager's order
    ASSERT_EQ(menu.languageButtons.size(), 2u);
    std::vector<std::string> labels;
    for (const auto& button : menu.languageButtons) {
        labels.push_back(button->languageText->text());
        EXPECT_EQ(&button->sceneObject().transform().parent()->sceneObject(), &content);
    }
    EXPECT_EQ(labels, loaded);

    // Opening again lists them anew, not twice.
    handler.OpenLanguageSelectionMenu();
    f.Frame();
    ASSERT_EQ(menu.languageButtons.size(), 2u);

    const std::size_t german = loaded[0] == "de" ? 0 : 1;
    menu.languageButtons[german]->sceneObject().getComponent<engine::ui::Button>()->press();
    EXPECT_EQ(f.manager->LanguageIDCurrent(), "de");
    EXPECT_EQ(size.text(), "Größe");
    EXPECT_EQ(chosen, std::vector<std::string>{"de"});
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(content.activeSelf());
    EXPECT_TRUE(menu.languageButtons.empty());
    f.Frame();
    EXPECT_EQ(content.transform().childCount(), 0u); // the buttons are gone
}
