#pragma once
// One language at run time: its id, its name, its flag image and its texts by text id.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Brenvik::BUtilities::Localisation {

class LocalisationLanguage {
public:
    LocalisationLanguage(std::string id, std::string name, std::optional<std::string> icon,
                         std::unordered_map<std::string, std::string> texts)
        : ID(std::move(id)), Name(std::move(name)), _spriteIcon(std::move(icon)),
          IDToTexts(std::move(texts)) {}

    std::string ID;
    std::string Name;
    // The file of the flag image, none when the language has no flag.
    std::optional<std::string> _spriteIcon;
    std::unordered_map<std::string, std::string> IDToTexts;
};

// Languages are built once per load and shared by everything that shows them; a list is
// replaced as a whole, never changed in place.
using LocalisationLanguageList = std::vector<std::shared_ptr<const LocalisationLanguage>>;
using LocalisationLanguages = std::shared_ptr<const LocalisationLanguageList>;

} // namespace Brenvik::BUtilities::Localisation
