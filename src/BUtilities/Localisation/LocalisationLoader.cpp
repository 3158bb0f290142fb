#include "BUtilities/Localisation/LocalisationLoader.h"

#include "BFileIO/XML/XMLIO.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Brenvik::BUtilities::Localisation::LocalisationData {

using XMLLocalisation::XMLLocalisationLanguage;

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

bool isPlainID(std::string_view id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

} // namespace

bool LocalisationLoader::IsLanguageResourceName(std::string_view resourceName) {
    const std::size_t slash = resourceName.rfind('/');
    const std::string_view base =
        slash == std::string_view::npos ? resourceName : resourceName.substr(slash + 1);
    return startsWithIgnoringCase(base, ResourcePrefix);
}

std::optional<std::string> LocalisationLoader::FindFlagIcon(std::string_view languageID) {
    if (!isPlainID(languageID)) {
        return std::nullopt;
    }
    for (const std::string& folder : engine::resources::searchFolders()) {
        for (const char* extension : {".png", ".jpg", ".jpeg"}) {
            const std::filesystem::path candidate =
                std::filesystem::path(folder) /
                (std::string(FlagFolder) + std::string(languageID) + extension);
            std::error_code error;
            if (std::filesystem::is_regular_file(candidate, error)) {
                return candidate.string();
            }
        }
    }
    return std::nullopt;
}

std::unordered_map<std::string, std::string>
LocalisationLoader::ToDictionary(const XMLLocalisationLanguage& record) {
    std::unordered_map<std::string, std::string> texts;
    texts.reserve(record._languageSettings.size());
    for (const auto& item : record._languageSettings) {
        if (!texts.emplace(item._sID, item._sText).second) {
            engine::log::warning("[LocalisationLoader] Language " + record._sID +
                                 " repeats the text id '" + item._sID +
                                 "'; its first text is kept.");
        }
    }
    return texts;
}

LocalisationLanguageList LocalisationLoader::LoadLocalisationLanguages(
    const std::optional<std::vector<std::string>>& textsFromWeb, bool downloadSuccess) {
    XMLLocalisationDictionary dictionary;
    if (downloadSuccess) {
        if (textsFromWeb) {
            for (const std::string& text : *textsFromWeb) {
                AddXMLLocalisationSettings(LoadXMLLocalisationSettingsFromString(text), dictionary,
                                           false, true);
            }
        }
    } else {
        for (const engine::TextResource& resource :
             engine::resources::loadAllText(ResourceFolder)) {
            if (IsLanguageResourceName(resource.name)) {
                AddXMLLocalisationSettings(LoadXMLLocalisationSettingsFromTextAsset(resource.text),
                                           dictionary, false, true);
            }
        }
    }
    LocalisationLanguageList languages;
    languages.reserve(dictionary.size());
    for (const auto& [id, record] : dictionary) {
        languages.push_back(std::make_shared<const LocalisationLanguage>(
            record._sID, record._sName, FindFlagIcon(record._sID), ToDictionary(record)));
    }
    return languages;
}

std::optional<XMLLocalisationLanguage>
LocalisationLoader::LoadXMLLocalisationSettingsFromString(std::string_view directString) {
    auto record =
        BFileIO::XML::XMLIO<XMLLocalisationLanguage>::ReadXMLFromDownloadHandlerText(directString);
    if (!record) {
        engine::log::error("LoadXMLLocalisationSettingsFromString failed => null!");
        return std::nullopt;
    }
    record->ApplySpecialChars();
    return record;
}

std::optional<XMLLocalisationLanguage>
LocalisationLoader::LoadXMLLocalisationSettingsFromTextAsset(std::string_view textAsset) {
    auto record = BFileIO::XML::XMLIO<XMLLocalisationLanguage>::ReadXMLFromString(textAsset);
    if (!record) {
        return std::nullopt;
    }
    record->print();
    record->ApplySpecialChars();
    return record;
}

void LocalisationLoader::AddXMLLocalisationSettings(
    const std::optional<XMLLocalisationLanguage>& xmlSetting, XMLLocalisationDictionary& dic,
    bool overwriteInfo, bool overwriteData) {
    if (!xmlSetting) {
        return;
    }
    for (auto& [id, existing] : dic) {
        if (id == xmlSetting->_sID) {
            existing.Merge(*xmlSetting, overwriteInfo, overwriteData);
            return;
        }
    }
    dic.emplace_back(xmlSetting->_sID, *xmlSetting);
}

} // namespace Brenvik::BUtilities::Localisation::LocalisationData
