#include "engine/platform/Resources.h"

#include "TempFolder.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<std::string> namesOf(const std::vector<TextResource>& loaded) {
    std::vector<std::string> names;
    for (const TextResource& resource : loaded) {
        names.push_back(resource.name + "=" + resource.text);
    }
    return names;
}

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources::clearSearchFolders();
        resources::addSearchFolder(temp.file("first"));
        resources::addSearchFolder(temp.file("second/"));
    }
    void TearDown() override { resources::clearSearchFolders(); }

    TempFolder temp;
};

} // namespace

TEST_F(ResourcesTest, ListsAFolderSortedByNameFirstFolderWinning) {
    temp.write("second/Localisation/fr.xml", "fr");
    temp.write("second/Localisation/en.xml", "en (second)");
    temp.write("first/Localisation/en.xml", "en");
    temp.write("first/Localisation/de.xml", "de");
    temp.write("first/Localisation/Zz.txt", "Zz");
    temp.write("first/Localisation/a.json", "a");
    temp.write("first/Localisation/a.xml", "a as xml");
    temp.write("first/Localisation/flag.png", "not text");
    temp.write("first/Localisation/.hidden.txt", "hidden");
    temp.write("first/Localisation/Sprites/x.txt", "one level deeper");

    const auto loaded = resources::loadAllText("Localisation");
    EXPECT_EQ(namesOf(loaded), (std::vector<std::string>{"Localisation/Zz=Zz", "Localisation/a=a",
                                                         "Localisation/de=de", "Localisation/en=en",
                                                         "Localisation/fr=fr"}));
    EXPECT_EQ(namesOf(resources::loadAllText("Localisation/")), namesOf(loaded));
    EXPECT_TRUE(resources::loadAllText("Nothing").empty());
}

TEST_F(ResourcesTest, LoadsANamedResource) {
    temp.write("first/ApplicationInfo.json", "{\"a\": 1}");
    temp.write("second/ApplicationInfo.json", "second");
    temp.write("second/Localisation/en.xml", "<en/>");
    temp.write("first/Both.xml", "xml");
    temp.write("first/Both.json", "json");

    EXPECT_EQ(resources::loadText("ApplicationInfo"), "{\"a\": 1}");
    EXPECT_EQ(resources::loadText("Localisation/en"), "<en/>");
    EXPECT_EQ(resources::loadText("Both"), "json");
    EXPECT_FALSE(resources::loadText("Missing"));
    EXPECT_FALSE(resources::loadText("Localisation/en.xml")); // names carry no extension

    CapturingLogSink log;
    temp.write("outside.txt", "secret");
    EXPECT_FALSE(resources::loadText("../outside"));
    EXPECT_TRUE(resources::loadAllText("../first").empty());
    EXPECT_EQ(log.count(LogLevel::Warning), 2) << log.dump();
}

TEST_F(ResourcesTest, LoadsAShippedFileAsBytes) {
    temp.write("second/Fonts/Face.ttf", std::string("\0\1\2\3second", 10));
    EXPECT_EQ(resources::loadBytes("Fonts/Face.ttf"),
              (std::vector<std::uint8_t>{0, 1, 2, 3, 's', 'e', 'c', 'o', 'n', 'd'}));
    temp.write("first/Fonts/Face.ttf", "first");
    EXPECT_EQ(resources::loadBytes("Fonts/Face.ttf"),
              (std::vector<std::uint8_t>{'f', 'i', 'r', 's', 't'}));
    EXPECT_FALSE(resources::loadBytes("Fonts/Missing.ttf"));
    EXPECT_FALSE(resources::loadBytes("Fonts")); // a folder is no file
    log::setEnabled(false);
    for (const char* name :
         {"", "../first/Fonts/Face.ttf", "/etc/passwd", "Fonts\\Face.ttf", "Fonts//Face.ttf"}) {
        EXPECT_FALSE(resources::loadBytes(name)) << name;
    }
    log::setEnabled(true);
}
