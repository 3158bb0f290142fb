#include "BUtilities/Localisation/XMLLocalisation.h"

#include "engine/core/Log.h"

#include <string_view>
#include <unordered_map>

namespace Brenvik::BUtilities::Localisation::XMLLocalisation {

void XMLLocalisationLanguage::Merge(const XMLLocalisationLanguage& language, bool overwriteInfo,
                                    bool overwriteData) {
    if (_sID != language._sID) {
        engine::log::error("XMLLocalisation xmlSettingFetch.Merge => (_sID != language._sID) ");
        return;
    }
    if (overwriteInfo) {
        _sName = language._sName;
    }
    if (!overwriteData) {
        return;
    }
    // The first item of each id, found once, so merging takes time linear in both documents.
    std::unordered_map<std::string_view, XMLLanguageItem*> firstOfID;
    firstOfID.reserve(_languageSettings.size());
    for (XMLLanguageItem& itemOrg : _languageSettings) {
        firstOfID.try_emplace(itemOrg._sID, &itemOrg);
    }
    for (const XMLLanguageItem& item : language._languageSettings) {
        const auto found = firstOfID.find(item._sID);
        if (found == firstOfID.end()) {
            continue;
        }
        XMLLanguageItem& itemOrg = *found->second;
        engine::log::debug("XMLLocalisation xmlSettingFetch.Merge => overwriteData = true -> "
                           "itemOrg._sText = " +
                           engine::log::excerpt(itemOrg._sText, 300) +
                           " item._sText = " + engine::log::excerpt(item._sText, 300));
        itemOrg._sText = item._sText;
    }
}

void XMLLocalisationLanguage::ApplySpecialChars() {
    for (XMLLanguageItem& item : _languageSettings) {
        std::string& text = item._sText;
        std::string converted;
        converted.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
                converted += '\n';
                ++i;
            } else {
                converted += text[i];
            }
        }
        text = std::move(converted);
    }
}

void XMLLocalisationLanguage::print() const {
    std::string entry = "XMLLocalisationLanguage id: " + _sID + " name: " + _sName +
                        " items: " + std::to_string(_languageSettings.size());
    for (const XMLLanguageItem& item : _languageSettings) {
        entry += "\n  " + item._sID + ": " + item._sText;
    }
    engine::log::info(entry);
}

const engine::xml::XmlRecordFormat<XMLLocalisationLanguage>& XMLLocalisationLanguage::XmlFormat() {
    static const auto format = [] {
        const auto item = engine::xml::XmlRecordFormat<XMLLanguageItem>("LanguageItem")
                              .attribute("id", &XMLLanguageItem::_sID)
                              .text(&XMLLanguageItem::_sText);
        return engine::xml::XmlRecordFormat<XMLLocalisationLanguage>("XMLLocalisationLanguage")
            .attribute("id", &XMLLocalisationLanguage::_sID)
            .attribute("name", &XMLLocalisationLanguage::_sName)
            .list("LanguageItems", &XMLLocalisationLanguage::_languageSettings, item);
    }();
    return format;
}

} // namespace Brenvik::BUtilities::Localisation::XMLLocalisation
