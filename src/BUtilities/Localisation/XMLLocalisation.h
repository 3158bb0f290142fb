#pragma once
// The record read from one language file:
//
//     <XMLLocalisationLanguage id="de" name="Deutsch">
//       <LanguageItems>
//         <LanguageItem id="ButtonClose">Schließen</LanguageItem>
//       </LanguageItems>
//     </XMLLocalisationLanguage>
//
// In a text the two characters backslash, n stand for a line break (ApplySpecialChars).

#include "engine/xml/XmlRecord.h"

#include <string>
#include <vector>

namespace Brenvik::BUtilities::Localisation::XMLLocalisation {

struct XMLLanguageItem {
    std::string _sID;
    std::string _sText;
};

struct XMLLocalisationLanguage {
    std::string _sID;
    std::string _sName;
    std::vector<XMLLanguageItem> _languageSettings; // in document order

    // Takes the texts of another document of the same language: for each of its items, the
    // first item here with the same text id gets the new text (when overwriteData is set).
    // Items whose id is not here are dropped, so the first document of a language fixes which
    // ids it has. The name is taken only when overwriteInfo is set.
    void Merge(const XMLLocalisationLanguage& language, bool overwriteInfo, bool overwriteData);
    // Turns each backslash-n pair in the texts into a line break.
    void ApplySpecialChars();
    // Logs one information entry with the id, name, item count and every item.
    void print() const;

    static const engine::xml::XmlRecordFormat<XMLLocalisationLanguage>& XmlFormat();
};

} // namespace Brenvik::BUtilities::Localisation::XMLLocalisation
