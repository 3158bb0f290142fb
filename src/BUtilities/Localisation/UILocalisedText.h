#pragma once
// A UI text that follows the application's language: on every language announcement of the
// localisation manager it writes the text with its id (or the language's id or name) into its
// text widget, so that switching the language changes every visible localised text at once.
//
//     auto& label = object.addComponent<engine::ui::Text>();
//     label.setText("Price");                       // shown when the language lacks the id
//     auto& localised = object.addComponent<UILocalisedText>();
//     localised._uiText = &label;
//     localised._sID = "PanelPriceLabel";
//     // from its start on, LocalisationManager::SetLanguage("de") shows "Preis"
//
// Kinds (EUILocalisedTextContent): the text of the id, as is or in lower or upper case; the
// language's id or name, as is or in lower or upper case. A text id the language does not have
// leaves the widget's text as it is (the scene's text is the fallback); a language without a
// name or id clears a widget that shows one. Without a localisation manager at start the
// component removes itself (and its object when nothing else is on it) and the scene's text
// stays. Case changes are ASCII plus the German umlauts, which is what the shipped languages need.

#include "BUtilities/Localisation/LocalisationChangeArguments.h"
#include "engine/core/Component.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine::ui {
class Text;
}

namespace Brenvik::BUtilities::Localisation {

class LocalisationManager;

// What a localised text shows (see above).
enum class EUILocalisedTextContent : std::int32_t {
    Text = 0,
    LanguageID = 1,
    LanguageIDLower = 2,
    LanguageIDUpper = 3,
    LanguageName = 4,
    LanguageNameLower = 5,
    LanguageNameUpper = 6,
    TextLower = 7,
    TextUpper = 8,
};
ENGINE_REFLECT_ENUM(EUILocalisedTextContent, Text, LanguageID, LanguageIDLower, LanguageIDUpper,
                    LanguageName, LanguageNameLower, LanguageNameUpper, TextLower, TextUpper)

class UILocalisedText : public engine::Component {
public:
    using EUILocalisedTextContent = Localisation::EUILocalisedTextContent;

    engine::Ref<engine::ui::Text> _uiText;
    std::string _sID;
    EUILocalisedTextContent _eContentSet = EUILocalisedTextContent::Text;

    // Follows the manager's language announcements (an earlier registration is dropped first)
    // and shows the current language at once; false without a manager.
    bool Register();
    void Unregister();
    // Shows what the kind asks for in that language; nothing without arguments or a widget.
    void HandleLanguageChanged(const LocalisationManager* sender,
                               const LocalisationChangeArguments* args);

    // What the kind shows in that language; none where the language has nothing for it.
    static std::optional<std::string> TextFor(const LocalisationChangeArguments& args,
                                              EUILocalisedTextContent kind, const std::string& id);

    const char* typeName() const override { return "UILocalisedText"; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Ref<LocalisationManager> _registeredWith;
    engine::ListenerId _listener = 0;
};

// Lower and upper case of UTF-8 text: ASCII letters and the German umlauts; the rest unchanged.
std::string LocalisedLower(std::string text);
std::string LocalisedUpper(std::string text);

} // namespace Brenvik::BUtilities::Localisation
