#pragma once
// Builds the run-time languages from language files: the downloaded ones when the download
// succeeded, the built-in text resources ("Localisation/LocalisationLanguage_<id>") otherwise.
// Several files of one language are merged; the first one fixes the name and the text ids.

#include "BUtilities/Localisation/LocalisationLanguage.h"
#include "BUtilities/Localisation/XMLLocalisation.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::BUtilities::Localisation::LocalisationData {

// Language records by language id, in the order the ids were first added.
using XMLLocalisationDictionary =
    std::vector<std::pair<std::string, XMLLocalisation::XMLLocalisationLanguage>>;

class LocalisationLoader {
public:
    // The resource folder and name prefix (compared without regard to case) of built-in files.
    static inline const char* const ResourceFolder = "Localisation";
    static inline const char* const ResourcePrefix = "LocalisationLanguage_";
    // Where flag images lie, below a resource search folder: <folder>/<language id>.png.
    static inline const char* const FlagFolder = "Localisation/Sprites/Flags/";

    static LocalisationLanguageList
    LoadLocalisationLanguages(const std::optional<std::vector<std::string>>& textsFromWeb,
                              bool downloadSuccess);
    static std::optional<XMLLocalisation::XMLLocalisationLanguage>
    LoadXMLLocalisationSettingsFromString(std::string_view directString);
    static std::optional<XMLLocalisation::XMLLocalisationLanguage>
    LoadXMLLocalisationSettingsFromTextAsset(std::string_view textAsset);
    static void AddXMLLocalisationSettings(
        const std::optional<XMLLocalisation::XMLLocalisationLanguage>& xmlSetting,
        XMLLocalisationDictionary& dic, bool overwriteInfo, bool overwriteData);

    // True for a resource name of a built-in language file
    // ("Localisation/localisationlanguage_fr").
    static bool IsLanguageResourceName(std::string_view resourceName);
    // The flag image file of a language; none when there is none. Only plain ids (letters,
    // digits, "-" and "_") are looked up, since ids come from downloaded files.
    static std::optional<std::string> FindFlagIcon(std::string_view languageID);
    // The texts of a record by text id; where a document repeats an id, its first text stays.
    static std::unordered_map<std::string, std::string>
    ToDictionary(const XMLLocalisation::XMLLocalisationLanguage& record);
};

} // namespace Brenvik::BUtilities::Localisation::LocalisationData
