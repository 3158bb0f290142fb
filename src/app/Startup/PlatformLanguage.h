#pragma once
// The language the shopper's system or browser asks for, and the start in it: the built-in start
// texts (StartupText) take it at once, and the localisation manager switches to it once its start
// has finished, when it has texts in that language (English stays otherwise).
//
//     const std::string language = PlatformLanguageID();      // "de" for de_DE.UTF-8 or de-AT
//     StartupText::Language = language.empty() ? "en" : language;
//     world.createObject("PlatformLanguage").addComponent<ApplyPlatformLanguage>()._sLanguageID =
//         language;                                           // in the scene that has the manager
//
// Natively the language comes from LC_ALL, LC_MESSAGES or LANG (in that order; "C" and "POSIX"
// mean none); on the web page from the browser (navigator.language). The answer is the primary
// subtag in lower case, or empty.

#include "engine/core/Component.h"

#include <string>
#include <string_view>

namespace Brenvik::App {

// The primary language subtag of a locale or language tag ("de_DE.UTF-8", "de-AT" → "de").
std::string PrimaryLanguage(std::string_view tag);
std::string PlatformLanguageID();

class ApplyPlatformLanguage : public engine::Component {
public:
    const char* typeName() const override { return "ApplyPlatformLanguage"; }
    std::string _sLanguageID;

protected:
    void onUpdate() override;
};

} // namespace Brenvik::App
