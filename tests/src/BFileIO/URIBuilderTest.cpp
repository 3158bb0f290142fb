#include "BFileIO/URIBuilder.h"

#include "TempFolder.h"
#include "engine/platform/Folders.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using Brenvik::BFileIO::URIBuilder;
using Protocol = URIBuilder::EURIProtocol;
using Path = URIBuilder::EPath;

// Distinct platform folders in a fresh temporary folder; the data folder ends in "/Assets" as in
// a development set-up.
class URIBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FolderSettings settings;
        settings.applicationName = "ZelvarTest";
        settings.shippedData = temp.file("shipped");
        settings.persistent = temp.file("persistent");
        settings.data = temp.file("project/Assets");
        settings.temporaryCache = temp.file("cache");
        engine::configureFolders(settings);
    }

    TempFolder temp;
};

TEST_F(URIBuilderTest, GetPathMapsEveryFolder) {
    std::string systemTemp = std::filesystem::temp_directory_path().string();
    std::replace(systemTemp.begin(), systemTemp.end(), '\\', '/');
    const std::string data = engine::folders::data();
    ASSERT_TRUE(data.ends_with("/project/Assets")) << data;

    struct Case {
        Path path;
        std::string expected;
    };
    const Case cases[] = {
        {Path::AbsolutePath, ""},
        {Path::StreamingAssetsPath, engine::folders::shippedData()},
        {Path::PersistentDataPath, engine::folders::persistent()},
        {Path::DataPath, data},
        {Path::TemporaryCachePath, engine::folders::temporaryCache()},
        {Path::SystemTempPath, systemTemp},
        {Path::AssetBundleEditor, data.substr(0, data.size() - 7) + "/AssetBundles"},
        {static_cast<Path>(7), ""},
        {static_cast<Path>(-1), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(URIBuilder::GetPath(c.path), c.expected) << static_cast<int>(c.path);
    }
    EXPECT_FALSE(engine::folders::persistent().empty());
    EXPECT_NE(engine::folders::persistent(), engine::folders::shippedData());
}

TEST_F(URIBuilderTest, AssetBundleEditorIsTheSiblingOfAnyDataFolder) {
    engine::FolderSettings settings;
    settings.applicationName = "ZelvarTest";
    settings.shippedData = temp.file("shipped");
    settings.persistent = temp.file("persistent");
    settings.data = temp.file("build/data");
    settings.temporaryCache = temp.file("cache");
    engine::configureFolders(settings);
    const std::string data = engine::folders::data();
    ASSERT_TRUE(data.ends_with("/build/data")) << data;
    EXPECT_EQ(URIBuilder::GetPath(Path::AssetBundleEditor),
              data.substr(0, data.size() - 5) + "/AssetBundles");
}

TEST_F(URIBuilderTest, GetProtocolStringGivesThePrefix) {
    struct Case {
        Protocol protocol;
        const char* prefix;
    };
    const Case cases[] = {
        {Protocol::None, ""},           {Protocol::File, "file://"},
        {Protocol::HTTP, "http://"},    {Protocol::HTTPS, "https://"},
        {Protocol::FTP, "ftp://"},      {Protocol::SFTP, "sftp://"},
        {static_cast<Protocol>(6), ""}, {static_cast<Protocol>(-3), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(URIBuilder::GetProtocolString(c.protocol), c.prefix)
            << static_cast<int>(c.protocol);
    }
}

TEST_F(URIBuilderTest, GetURIComposesSchemeFolderAndCleanedAppendix) {
    const std::string persistent = engine::folders::persistent();
    const std::string shipped = engine::folders::shippedData();
    struct Case {
        Protocol protocol;
        Path path;
        std::optional<std::string> appendix;
        std::string expected;
    };
    const Case cases[] = {
        {Protocol::HTTPS, Path::AbsolutePath, "data.example/zelvar/",
         "https://data.example/zelvar"},
        {Protocol::HTTP, Path::AbsolutePath, "host\\a\\b\\\\", "http://host/a/b"},
        {Protocol::FTP, Path::AbsolutePath, "/srv/files", "ftp:///srv/files"},
        {Protocol::None, Path::AbsolutePath, "", ""},
        {Protocol::None, Path::AbsolutePath, std::nullopt, ""},
        {Protocol::None, Path::AbsolutePath, "relative/x/", "relative/x"},
        {Protocol::File, Path::PersistentDataPath, "x", "file://" + persistent + "/x"},
        {Protocol::None, Path::PersistentDataPath, "", persistent},
        {Protocol::None, Path::PersistentDataPath, std::nullopt, persistent},
        {Protocol::File, Path::StreamingAssetsPath, "AssetBundles\\web",
         "file://" + shipped + "/AssetBundles/web"},
        {Protocol::None, Path::StreamingAssetsPath, "/a", shipped + "//a"},
        {Protocol::SFTP, Path::AbsolutePath, "///", "sftp://"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(URIBuilder::GetURI(c.protocol, c.path, c.appendix), c.expected)
            << c.appendix.value_or("<absent>");
        EXPECT_EQ(URIBuilder(c.protocol, c.path, c.appendix).URI(), c.expected);
    }
}

TEST_F(URIBuilderTest, GetProtocolTestsPrefixesCaseSensitively) {
    struct Case {
        const char* uri;
        Protocol protocol;
    };
    const Case cases[] = {
        {"file:///tmp/x", Protocol::File},
        {"http://h", Protocol::HTTP},
        {"https://h", Protocol::HTTPS},
        {"ftp://h", Protocol::FTP},
        {"sftp://h", Protocol::SFTP},
        {"HTTPS://h", Protocol::None},
        {"/var/data", Protocol::None},
        {"https:/h", Protocol::None},
        {"", Protocol::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(URIBuilder::GetProtocol(c.uri), c.protocol) << c.uri;
    }
}

TEST_F(URIBuilderTest, ParseSplitsAnAddressAndURIGivesItBackCleaned) {
    struct Case {
        const char* uri;
        Protocol protocol;
        const char* appendix;
        const char* uriAfter;
    };
    const Case cases[] = {
        {"https://data.example/zelvar/", Protocol::HTTPS, "data.example/zelvar/",
         "https://data.example/zelvar"},
        {"/var/zelvar/configs", Protocol::None, "/var/zelvar/configs", "/var/zelvar/configs"},
        {"HTTPS://data.example/", Protocol::None, "HTTPS://data.example/", "HTTPS://data.example"},
        {"C:\\zelvar\\data\\", Protocol::None, "C:\\zelvar\\data\\", "C:/zelvar/data"},
        {"file://", Protocol::File, "", "file://"},
        {"", Protocol::None, "", ""},
    };
    for (const Case& c : cases) {
        URIBuilder builder(Protocol::SFTP, Path::PersistentDataPath, "old");
        builder.Parse(c.uri);
        EXPECT_EQ(builder.Protocol(), c.protocol) << c.uri;
        EXPECT_EQ(builder.Path(), Path::AbsolutePath) << c.uri;
        EXPECT_EQ(builder.PathAppendix(), c.appendix) << c.uri;
        EXPECT_EQ(builder.URI(), c.uriAfter) << c.uri;
    }
}

TEST_F(URIBuilderTest, EnumerationsHaveTheirNames) {
    EXPECT_EQ(engine::enumName(Protocol::HTTPS), "HTTPS");
    EXPECT_EQ(engine::enumName(Path::AssetBundleEditor), "AssetBundleEditor");
}

} // namespace
