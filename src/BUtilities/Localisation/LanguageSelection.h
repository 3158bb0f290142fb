#pragma once
// The language menu: a button opens a list with one button per loaded language (in the
// localisation manager's order, each labelled with the language's id); choosing one switches the
// application's language at once and closes the list.
//
//     handler = &opener.addComponent<LanguageSelectionHandler>();
//     openButton.onClick.addListener([handler] { handler->OpenLanguageSelectionMenu(); });
//     auto& menu = menuObject.addComponent<LanguageSelectionMenu>();
//     menu.visualContent = &panel;              // hidden until opened
//     menu.layoutGroup = &list;                 // where the buttons go
//     menu.buttonTemplate = &templateButton;    // an inactive object with a LanguageButton
//     menu.languageSelectionHandler = handler;
//     menu.onLanguageSelected.addListener([](const std::string& id) { /* app settings */ });
//
// A language button's own Button (on the same object) calls SelectLanguage on click once the
// button is initialised; a scene should not bind that click again. Choosing a language: SetLanguage
// on the manager, then onLanguageSelected (the application sets its website language and clears the
// room there, as those live above this layer), then Close(), then LanguageChanged.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine {
class SceneObject;
namespace ui {
class Text;
}
} // namespace engine

namespace Brenvik::BUtilities::Localisation {

class LanguageSelectionHandler : public engine::Component {
public:
    engine::Event<> OpenLanguageSelection;
    void OpenLanguageSelectionMenu() { OpenLanguageSelection.invoke(); }
    const char* typeName() const override { return "LanguageSelectionHandler"; }
};

class LanguageButton : public engine::Component {
public:
    engine::Ref<engine::ui::Text> languageText;
    std::string languageId;
    engine::Event<const std::string&> LanguageSelected;

    // Stores the language and shows its id.
    void Initialze(const std::string& language);
    void SelectLanguage() { LanguageSelected.invoke(languageId); }
    const char* typeName() const override { return "LanguageButton"; }

private:
    bool _clickHooked = false;
};

class LanguageSelectionMenu : public engine::Component {
public:
    engine::Ref<engine::SceneObject> visualContent;
    engine::Ref<engine::SceneObject> layoutGroup;
    engine::Ref<engine::SceneObject> buttonTemplate;
    engine::Ref<LanguageSelectionHandler> languageSelectionHandler;

    std::vector<std::string> availableLanguages;
    std::vector<engine::Ref<LanguageButton>> languageButtons;

    engine::Event<> LanguageChanged;
    // The chosen language, after the manager has switched to it.
    engine::Event<const std::string&> onLanguageSelected;

    // Shows the list anew with the languages loaded now.
    void OpenLanguageSelection();
    // Destroys the buttons and hides the list.
    void Close();
    void LanguageButton_LanguageSelected(const std::string& languageId);
    bool IsOpen() const;

    const char* typeName() const override { return "LanguageSelectionMenu"; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    void Close(bool hide);

    engine::Ref<LanguageSelectionHandler> _followed;
    engine::ListenerId _openListener = 0;
};

} // namespace Brenvik::BUtilities::Localisation
