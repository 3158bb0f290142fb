#include "AppEnvironment.h"
#include "BFileIO/XML/XMLIO.h"
#include "BUtilities/Localisation/LocalisationLoader.h"
#include "BUtilities/Localisation/XMLLocalisation.h"

#include <gtest/gtest.h>
#include <string>

using namespace Brenvik::BUtilities::Localisation;
using engine::LogLevel;
using LocalisationData::LocalisationLoader;
using XMLLocalisation::XMLLocalisationLanguage;

namespace {

std::string languageFile(const std::string& id, const std::string& name,
                         const std::vector<std::pair<std::string, std::string>>& items) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLLocalisationLanguage id=\"" + id +
        "\" name=\"" + name + "\">\n  <LanguageItems>\n";
    for (const auto& [itemID, itemText] : items) {
        text += "    <LanguageItem id=\"" + itemID + "\">" + itemText + "</LanguageItem>\n";
    }
    return text + "  </LanguageItems>\n</XMLLocalisationLanguage>\n";
}

const std::string& textOf(const LocalisationLanguage& language, const std::string& id) {
    return language.IDToTexts.at(id);
}

} // namespace

TEST(XMLIO, DownloadedTextWithByteOrderMarkReadsLikeOneWithout) {
    AppEnvironment env;
    const std::string plain = languageFile("de", "Deutsch", {{"Close", "Schließen"}});
    const auto withBom =
        LocalisationLoader::LoadXMLLocalisationSettingsFromString("\xEF\xBB\xBF" + plain);
    const auto without = LocalisationLoader::LoadXMLLocalisationSettingsFromString(plain);
    ASSERT_TRUE(withBom && without) << env.log.dump();
    EXPECT_EQ(withBom->_sID, "de");
    EXPECT_EQ(withBom->_sName, without->_sName);
    ASSERT_EQ(withBom->_languageSettings.size(), 1u);
    EXPECT_EQ(withBom->_languageSettings[0]._sText, "Schließen");
    EXPECT_EQ(env.log.count(LogLevel::Error), 0) << env.log.dump();
}

TEST(XMLIO, ServerErrorDocumentIsReportedAndYieldsNothing) {
    AppEnvironment env;
    const auto record = LocalisationLoader::LoadXMLLocalisationSettingsFromString(
        "<error><code>503</code><message>Maintenance</message></error>");
    EXPECT_FALSE(record);
    EXPECT_TRUE(
        env.log.contains(LogLevel::Error, "document.DocumentElement.Name == error 503 Maintenance"))
        << env.log.dump();
    EXPECT_TRUE(env.log.contains(LogLevel::Error, "ReadXMLFromString -> Exception: "));
    EXPECT_TRUE(
        env.log.contains(LogLevel::Error, "LoadXMLLocalisationSettingsFromString failed => null!"));

    env.log.clear();
    EXPECT_FALSE(LocalisationLoader::LoadXMLLocalisationSettingsFromString("<error/>"));
    EXPECT_TRUE(env.log.contains(LogLevel::Error, "document.DocumentElement.Name == error  "))
        << env.log.dump();
}

TEST(XMLIO, EachErrorClassHasItsMessage) {
    AppEnvironment env;
    using Reader = Brenvik::BFileIO::XML::XMLIO<XMLLocalisationLanguage>;
    EXPECT_FALSE(Reader::ReadXMLFromString("<XMLLocalisationLanguage id=\"en\">\n<LanguageItems>"));
    EXPECT_TRUE(env.log.contains(LogLevel::Error, "ReadXMLFromString -> Exception: "));
    EXPECT_TRUE(env.log.contains(LogLevel::Error, "(line 2, column")) << env.log.dump();

    env.log.clear();
    EXPECT_FALSE(Reader::ReadXMLFromString(std::string(engine::xml::MaxDocumentBytes + 1, ' ')));
    EXPECT_TRUE(env.log.contains(LogLevel::Error, "ReadXMLFromString -> xmlReader Exception: "))
        << env.log.dump();
    EXPECT_FALSE(env.log.contains(LogLevel::Error, "ReadXMLFromString -> Exception: "));
}

TEST(XMLLocalisation, MissingAttributesAndContentAreEmpty) {
    AppEnvironment env;
    const auto record = Brenvik::BFileIO::XML::XMLIO<XMLLocalisationLanguage>::ReadXMLFromString(
        "<XMLLocalisationLanguage><LanguageItems><LanguageItem/><LanguageItem id=\"x\"/>"
        "<Other id=\"y\">z</Other></LanguageItems><LanguageItem id=\"outside\"/>"
        "</XMLLocalisationLanguage>");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->_sID, "");
    EXPECT_EQ(record->_sName, "");
    ASSERT_EQ(record->_languageSettings.size(), 2u);
    EXPECT_EQ(record->_languageSettings[0]._sID, "");
    EXPECT_EQ(record->_languageSettings[1]._sID, "x");
    EXPECT_EQ(record->_languageSettings[1]._sText, "");
}

TEST(XMLLocalisation, MergeKeepsTheFirstNameAndIdsAndTakesLaterTexts) {
    AppEnvironment env;
    XMLLocalisationLanguage first{"de", "Deutsch", {{"A", "a1"}, {"B", "b1"}}};
    const XMLLocalisationLanguage later{"de", "German", {{"B", "b2"}, {"C", "c2"}}};
    first.Merge(later, false, true);
    EXPECT_EQ(first._sName, "Deutsch");
    ASSERT_EQ(first._languageSettings.size(), 2u);
    EXPECT_EQ(first._languageSettings[0]._sText, "a1");
    EXPECT_EQ(first._languageSettings[1]._sText, "b2");
    // Taking a later text is a success: a developer's trace, not an error.
    EXPECT_FALSE(env.log.contains(LogLevel::Error, "overwriteData")) << env.log.dump();
    EXPECT_TRUE(env.log.contains(LogLevel::Debug,
                                 "XMLLocalisation xmlSettingFetch.Merge => overwriteData = true -> "
                                 "itemOrg._sText = b1 item._sText = b2"))
        << env.log.dump();

    first.Merge(later, true, false);
    EXPECT_EQ(first._sName, "German");
    EXPECT_EQ(first._languageSettings[1]._sText, "b2");

    env.log.clear();
    first.Merge(XMLLocalisationLanguage{"en", "English", {{"A", "x"}}}, true, true);
    EXPECT_EQ(first._sName, "German");
    EXPECT_EQ(first._languageSettings[0]._sText, "a1");
    EXPECT_TRUE(env.log.contains(
        LogLevel::Error, "XMLLocalisation xmlSettingFetch.Merge => (_sID != language._sID) "));
}

TEST(XMLLocalisation, BackslashNBecomesALineBreakAndRealBreaksStay) {
    XMLLocalisationLanguage record{"en", "English", {{"A", "one\\ntwo\nthree\\"}, {"B", "\\\\n"}}};
    record.ApplySpecialChars();
    EXPECT_EQ(record._languageSettings[0]._sText, "one\ntwo\nthree\\");
    EXPECT_EQ(record._languageSettings[1]._sText, "\\\n");
}

TEST(LocalisationLoader, SameLanguageTwiceMergesInDownloadOrder) {
    AppEnvironment env;
    const std::vector<std::string> downloaded = {
        languageFile("de", "Deutsch", {{"A", "a1"}, {"B", "b1"}}),
        languageFile("en", "English", {{"A", "one"}}),
        languageFile("de", "German", {{"B", "b2"}, {"C", "c2"}}),
    };
    const LocalisationLanguageList languages =
        LocalisationLoader::LoadLocalisationLanguages(downloaded, true);
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0]->ID, "de");
    EXPECT_EQ(languages[0]->Name, "Deutsch");
    EXPECT_EQ(textOf(*languages[0], "B"), "b2");
    EXPECT_EQ(languages[0]->IDToTexts.count("C"), 0u);
    EXPECT_EQ(languages[1]->ID, "en");
}

TEST(LocalisationLoader, SuccessfulDownloadsIgnoreBuiltInFilesEvenWhenOneFailsToRead) {
    AppEnvironment env;
    env.temp.write("shipped/resources/Localisation/LocalisationLanguage_en.xml",
                   languageFile("en", "English", {{"A", "built-in"}}));
    const std::vector<std::string> downloaded = {"<XMLLocalisationLanguage id=\"de\"",
                                                 languageFile("fr", "Français", {{"A", "fr"}})};
    const LocalisationLanguageList languages =
        LocalisationLoader::LoadLocalisationLanguages(downloaded, true);
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0]->ID, "fr");

    EXPECT_TRUE(LocalisationLoader::LoadLocalisationLanguages(std::nullopt, true).empty());
}

TEST(LocalisationLoader, BuiltInFilesAreFoundByPrefixInAnyCase) {
    AppEnvironment env;
    env.temp.write("shipped/resources/Localisation/localisationlanguage_fr.xml",
                   languageFile("fr", "Français", {{"Close", "Fermer\\nmaintenant"}}));
    env.temp.write("shipped/resources/Localisation/LocalisationLanguage_en.xml",
                   languageFile("en", "English", {{"Close", "Close"}}));
    env.temp.write("shipped/resources/Localisation/Texts_it.xml",
                   languageFile("it", "Italiano", {{"Close", "Chiudi"}}));
    env.temp.write("shipped/resources/Localisation/Sprites/Flags/en.png", "not really a picture");

    const LocalisationLanguageList languages =
        LocalisationLoader::LoadLocalisationLanguages(std::vector<std::string>{"ignored"}, false);
    ASSERT_EQ(languages.size(), 2u) << env.log.dump();
    // Byte order of the resource names: upper-case "L" sorts before lower-case "l".
    EXPECT_EQ(languages[0]->ID, "en");
    EXPECT_EQ(languages[1]->ID, "fr");
    EXPECT_EQ(textOf(*languages[1], "Close"), "Fermer\nmaintenant");
    ASSERT_TRUE(languages[0]->_spriteIcon);
    EXPECT_NE(languages[0]->_spriteIcon->find("Sprites/Flags/en.png"), std::string::npos);
    EXPECT_FALSE(languages[1]->_spriteIcon);
    // Built-in files are printed as they are read.
    EXPECT_TRUE(env.log.contains(LogLevel::Info, "Close: Fermer\\nmaintenant")) << env.log.dump();
}

TEST(LocalisationLoader, FlagLookupTakesOnlyPlainIds) {
    AppEnvironment env;
    env.temp.write("shipped/resources/secret.png", "x");
    EXPECT_FALSE(LocalisationLoader::FindFlagIcon("../../secret"));
    EXPECT_FALSE(LocalisationLoader::FindFlagIcon(""));
    EXPECT_FALSE(LocalisationLoader::FindFlagIcon("de"));
}

TEST(LocalisationLoader, RepeatedTextIdKeepsItsFirstText) {
    AppEnvironment env;
    const LocalisationLanguageList languages = LocalisationLoader::LoadLocalisationLanguages(
        std::vector<std::string>{languageFile("en", "English", {{"A", "first"}, {"A", "second"}})},
        true);
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(textOf(*languages[0], "A"), "first");
    EXPECT_TRUE(env.log.contains(LogLevel::Warning, "repeats the text id 'A'"));
}
