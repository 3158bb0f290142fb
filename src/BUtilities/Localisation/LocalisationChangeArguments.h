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
        : m_language(std::move(language)) {}

    const std::string& LanguageID() const { return m_language->ID; }
    const std::string& LanguageName() const { return m_language->Name; }
    const LocalisationLanguage& Language() const { return *m_language; }

    // The text stored under the id; none for an empty id or one the language does not have.
    std::optional<std::string> GetText(std::string_view id) const {
        if (id.empty()) {
            return std::nullopt;
        }
        const auto found = m_language->IDToTexts.find(std::string(id));
        if (found == m_language->IDToTexts.end()) {
            return std::nullopt;
        }
        return found->second;
    }

private:
    std::shared_ptr<const LocalisationLanguage> m_language; // never null
};

class LocalisationsChangeArguments {
public:
    explicit LocalisationsChangeArguments(LocalisationLanguages languages)
        : m_languages(std::move(languages)) {}
    const LocalisationLanguages& Languages() const { return m_languages; }

private:
    LocalisationLanguages m_languages;
};

} // namespace Brenvik::BUtilities::Localisation
