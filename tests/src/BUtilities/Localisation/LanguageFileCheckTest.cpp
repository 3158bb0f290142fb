#include "BUtilities/Localisation/LanguageFileCheck.h"

#include "TempFolder.h"
#include "engine/platform/Resources.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace Brenvik::BUtilities::Localisation;
using Kind = LanguageFileProblem::Kind;

TEST(LanguageFileCheck, ReportsEachKindOfProblemWithItsPlace) {
    const std::vector<LanguageFileText> files = {
        {"en.xml", "<XMLLocalisationLanguage id=\"en\" name=\"English\"><LanguageItems>\n"
                   "<LanguageItem id=\"A\">a</LanguageItem>\n"
                   "<LanguageItem id=\"B\">b</LanguageItem>\n"
                   "  <LanguageItem id=\"A\">again</LanguageItem>\n"
                   "</LanguageItems></XMLLocalisationLanguage>"},
        {"de.xml", "<XMLLocalisationLanguage id=\"de\" name=\"Deutsch\"><LanguageItems>"
                   "<LanguageItem id=\"A\">a</LanguageItem><LanguageItem id=\"C\">c</LanguageItem>"
                   "</LanguageItems></XMLLocalisationLanguage>"},
        {"broken.xml", "<XMLLocalisationLanguage id=\"fr\">\n  <LanguageItems>\n</Language>"},
        {"other.xml", "<Texts id=\"it\"/>"},
        {"noid.xml", "<XMLLocalisationLanguage name=\"x\"/>"},
    };
    const std::vector<LanguageFileProblem> problems = CheckLanguageFiles(files);
    std::string all;
    for (const auto& problem : problems) {
        all += problem.describe() + "\n";
    }
    ASSERT_EQ(problems.size(), 6u) << all;

    EXPECT_EQ(problems[0].kind, Kind::DuplicateID);
    EXPECT_EQ(problems[0].describe(), "en.xml:4:3: text id 'A' is repeated (first on line 2)");

    EXPECT_EQ(problems[1].kind, Kind::Malformed);
    EXPECT_EQ(problems[1].file, "broken.xml");
    EXPECT_EQ(problems[1].line, 3);
    EXPECT_GT(problems[1].column, 0);

    EXPECT_EQ(problems[2].kind, Kind::NotALanguageFile);
    EXPECT_EQ(problems[2].file, "other.xml");
    EXPECT_EQ(problems[3].kind, Kind::NotALanguageFile);
    EXPECT_EQ(problems[3].file, "noid.xml");

    EXPECT_EQ(problems[4].kind, Kind::MissingID);
    EXPECT_EQ(problems[4].describe(),
              "en.xml: language 'en' lacks text id 'C', which language 'de' has");
    EXPECT_EQ(problems[5].kind, Kind::MissingID);
    EXPECT_EQ(problems[5].file, "de.xml");
    EXPECT_EQ(problems[5].textID, "B");
}

TEST(LanguageFileCheck, FilesOfOneLanguageCountTogether) {
    const std::vector<LanguageFileText> files = {
        {"en.xml", "<XMLLocalisationLanguage id=\"en\"><LanguageItems><LanguageItem id=\"A\"/>"
                   "</LanguageItems></XMLLocalisationLanguage>"},
        {"en-extra.xml", "<XMLLocalisationLanguage id=\"en\"><LanguageItems><LanguageItem "
                         "id=\"B\"/></LanguageItems></XMLLocalisationLanguage>"},
        {"de.xml", "\xEF\xBB\xBF<XMLLocalisationLanguage id=\"de\"><LanguageItems><LanguageItem "
                   "id=\"B\"/><LanguageItem id=\"A\"/></LanguageItems></XMLLocalisationLanguage>"},
    };
    EXPECT_TRUE(CheckLanguageFiles(files).empty());
}

TEST(LanguageFileCheck, ReadsFilesAndReportsOnesThatCannotBeRead) {
    TempFolder temp;
    temp.write("en.xml", "<XMLLocalisationLanguage id=\"en\"/>");
    temp.write("folder.xml/inside.xml", "<XMLLocalisationLanguage id=\"en\"/>");
    const auto problems = CheckLanguageFilePaths(
        {temp.file("en.xml"), temp.file("absent.xml"), temp.file("folder.xml")});
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].kind, Kind::CannotRead);
    EXPECT_EQ(problems[0].file, temp.file("absent.xml"));
    EXPECT_EQ(problems[0].describe(),
              "cannot read '" + temp.file("absent.xml") + "': No such file or directory");
    // A folder reads as the same text the other tools give, not as an empty document.
    EXPECT_EQ(problems[1].kind, Kind::CannotRead);
    EXPECT_EQ(problems[1].describe(),
              "cannot read '" + temp.file("folder.xml") + "': Is a directory");
}

TEST(LanguageFileCheck, AForbiddenCharacterReferenceIsMalformedWithItsPlace) {
    const auto problems =
        CheckLanguageFiles({{"en.xml", "<XMLLocalisationLanguage id=\"en\"><LanguageItems>\n"
                                       "  <LanguageItem id=\"A\">a&#0;b</LanguageItem>\n"
                                       "</LanguageItems></XMLLocalisationLanguage>"}});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, Kind::Malformed);
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[0].column, 25);
}

TEST(LanguageFileCheck, ShippedLanguageFilesAreCompleteAndClean) {
    const std::filesystem::path folder =
        std::filesystem::path(ZELVAR_TEST_DATA_DIR) / "resources" / "Localisation";
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".xml") {
            paths.push_back(entry.path().string());
        }
    }
    ASSERT_GE(paths.size(), 2u);
    std::string all;
    for (const auto& problem : CheckLanguageFilePaths(paths)) {
        all += problem.describe() + "\n";
    }
    EXPECT_TRUE(all.empty()) << all;
}
