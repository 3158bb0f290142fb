#pragma once
// Event arguments of the localisation manager: the language now current (which also answers text
// lookups), and the new list of languages.

#include "BUtilities/Localisation/LocalisationLanguage.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Brenvik::BUtilities::Localisation {

class LocalisationChangeArguments {
public:
    explicit LocalisationChangeArguments(std::shared_ptr<const LocalisationLanguage> language)
        : _language(std::move(language)) {}

    const std::string& LanguageID() const { return _language->ID; }
    const std::string& LanguageName() const { return _language->Name; }
    const LocalisationLanguage& Language() const { return *_language; }

    // The text stored under the id; none for an empty id or one the language does not have.
    std::optional<std::string> GetText(std::string_view id) const {
        if (id.empty()) {
            return std::nullopt;
        }
        const auto found = _language->IDToTexts.find(std::string(id));
        if (found == _language->IDToTexts.end()) {
            return std::nullopt;
        }
        return found->second;
    }

private:
    std::shared_ptr<const LocalisationLanguage> _language; // never null
};

class LocalisationsChangeArguments {
public:
    explicit LocalisationsChangeArguments(LocalisationLanguages languages)
        : _languages(std::move(languages)) {}
    const LocalisationLanguages& Languages() const { return _languages; }

private:
    LocalisationLanguages _languages;
};

} // namespace Brenvik::BUtilities::Localisation
