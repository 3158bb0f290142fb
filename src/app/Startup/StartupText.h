#pragma once
// Shows a built-in text on the start screens, by its id in the built-in language files
// (resources Localisation/LocalisationLanguage_<id>.xml), in the current language: the language
// manager's when one is running, else StartupText::Language ("en" unless the application sets
// the device language). An id missing in that language falls back to English, then to the text
// already on the label. The start screens come before the language manager's start-up, so they
// read the files themselves.
//
//     {"type": "Text", "fields": {"m_text": "Accept"}},
//     {"type": "StartupText", "fields": {"_sTextID": "PrivacyPolicyAccept"}}

#include "engine/core/Component.h"

#include <optional>
#include <string>

namespace Brenvik::App {

class StartupText : public engine::Component {
public:
    const char* typeName() const override { return "StartupText"; }

    static inline std::string Language = "en";

    // Set in the scene.
    std::string _sTextID;

    // The built-in text of an id in a language (English when that language lacks it).
    static std::optional<std::string> Lookup(const std::string& textID,
                                             const std::string& languageID);

protected:
    void onCreate() override;
};

} // namespace Brenvik::App
