// libFuzzer target for language files on their way to run-time languages: two documents (the
// input split at its first NUL byte, which no XML text holds) are read as downloaded language
// files, merged as two files of one language are, and turned into LocalisationLanguage text
// tables. Nothing may crash or leak, and the texts must be the ones a plain reading of the
// documents gives: the first document fixes the ids, the second one's last text of an id wins.

#include "BUtilities/Localisation/LocalisationLanguage.h"
#include "BUtilities/Localisation/LocalisationLoader.h"
#include "BUtilities/Localisation/XMLLocalisation.h"
#include "FuzzSupport.h"
#include "engine/xml/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace {

using Brenvik::BUtilities::Localisation::LocalisationLanguage;
using Brenvik::BUtilities::Localisation::LocalisationData::LocalisationLoader;
using Brenvik::BUtilities::Localisation::LocalisationData::XMLLocalisationDictionary;
using Brenvik::BUtilities::Localisation::XMLLocalisation::XMLLocalisationLanguage;

using fuzzsupport::check;

// Whether the loader should accept the text: a well-formed document with the language root.
bool isLanguageDocument(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) {
        text.remove_prefix(bom.size());
    }
    const engine::xml::XmlDocument document = engine::xml::XmlDocument::parse(text);
    return document.ok() && document.root().name() == "XMLLocalisationLanguage";
}

// A backslash followed by n is a line break once the special characters are applied.
bool hasEscapedLineBreak(std::string_view text) {
    return text.find("\\n") != std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string_view first = input.substr(0, split);
    const std::string_view second =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const std::optional<XMLLocalisationLanguage> a =
        LocalisationLoader::LoadXMLLocalisationSettingsFromString(first);
    const std::optional<XMLLocalisationLanguage> b =
        LocalisationLoader::LoadXMLLocalisationSettingsFromString(second);
    check(a.has_value() == isLanguageDocument(first));
    check(b.has_value() == isLanguageDocument(second));
    for (const auto* record : {&a, &b}) {
        if (*record) {
            for (const auto& item : (*record)->_languageSettings) {
                check(!hasEscapedLineBreak(item._sText));
            }
        }
    }

    XMLLocalisationDictionary dictionary;
    LocalisationLoader::AddXMLLocalisationSettings(a, dictionary, false, true);
    LocalisationLoader::AddXMLLocalisationSettings(b, dictionary, false, true);
    const bool oneLanguage = a && b && a->_sID == b->_sID;
    check(dictionary.size() == static_cast<std::size_t>(a.has_value()) +
                                   static_cast<std::size_t>(b.has_value()) -
                                   static_cast<std::size_t>(oneLanguage));

    for (const auto& [id, record] : dictionary) {
        const LocalisationLanguage language(record._sID, record._sName, std::nullopt,
                                            LocalisationLoader::ToDictionary(record));
        check(language.ID == id);
        // The texts by a plain reading: each id's first text in the document that fixed the
        // language, replaced by the last text of that id in a later document of the language.
        const XMLLocalisationLanguage& fixing = a && a->_sID == id ? *a : *b;
        check(language.Name == fixing._sName);
        std::map<std::string, std::string> expected;
        for (const auto& item : fixing._languageSettings) {
            expected.emplace(item._sID, item._sText);
        }
        if (oneLanguage) {
            for (const auto& item : b->_languageSettings) {
                if (auto found = expected.find(item._sID); found != expected.end()) {
                    found->second = item._sText;
                }
            }
        }
        check(language.IDToTexts.size() == expected.size());
        for (const auto& [textID, text] : expected) {
            const auto found = language.IDToTexts.find(textID);
            check(found != language.IDToTexts.end() && found->second == text);
        }
    }
    return 0;
}
