#include "engine/platform/Folders.h"

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;

TEST(Folders, ConfiguredFoldersAreAbsoluteAndWritableOnesExist) {
    TempFolder temp;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.path()); // relative settings resolve against it
    FolderSettings settings;
    settings.applicationName = "App";
    settings.persistent = "p/";
    settings.temporaryCache = "cache/deeper";
    settings.shippedData = temp.file("shipped");
    EXPECT_TRUE(configureFolders(settings));

    EXPECT_EQ(folders::persistent(), temp.file("p"));
    EXPECT_EQ(folders::temporaryCache(), temp.file("cache/deeper"));
    EXPECT_EQ(folders::shippedData(), temp.file("shipped"));
    EXPECT_EQ(folders::data(), temp.file("shipped"));
    EXPECT_TRUE(files::isDirectory(folders::persistent()));
    EXPECT_TRUE(files::isDirectory(folders::temporaryCache()));
    EXPECT_FALSE(files::exists(folders::shippedData())); // read-only: never created

    // The default resource folder follows the shipped data.
    temp.write("shipped/resources/Hello.txt", "hi");
    resources::clearSearchFolders();
    EXPECT_EQ(resources::loadText("Hello"), "hi");

    settings = {};
    settings.data = temp.file("d");
    settings.persistent = temp.file("p");
    settings.temporaryCache = temp.file("c");
    configureFolders(settings);
    EXPECT_EQ(folders::shippedData(), temp.file("d"));
    std::filesystem::current_path(previous);
}

TEST(Folders, DefaultsFollowThePlatform) {
    TempFolder temp;
#ifndef __EMSCRIPTEN__
    ::setenv("XDG_DATA_HOME", temp.file("xdg-data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", "relative/is/ignored", 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", temp.file("home").c_str(), 1);
#endif
    FolderSettings settings;
    settings.applicationName = "App";
    configureFolders(settings);
#ifndef __EMSCRIPTEN__
    EXPECT_EQ(folders::persistent(), temp.file("xdg-data/App"));
    EXPECT_EQ(folders::temporaryCache(), temp.file("home/.cache/App"));
    EXPECT_TRUE(files::isDirectory(temp.file("xdg-data/App")));
    EXPECT_EQ(folders::data().substr(folders::data().size() - 5), "/data");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", home.c_str(), 1);
#else
    EXPECT_EQ(folders::persistent(), "/persistent");
    EXPECT_EQ(folders::temporaryCache(), "/tmp/App");
    EXPECT_EQ(folders::data(), "/data");
#endif
    EXPECT_EQ(folders::shippedData(), folders::data());
}

TEST(Folders, AFolderThatCannotBeCreatedIsReported) {
    TempFolder temp;
    temp.write("file", "x");
    FolderSettings settings;
    settings.persistent = temp.file("file/persistent");
    settings.temporaryCache = temp.file("cache");
    CapturingLogSink log;
    EXPECT_FALSE(configureFolders(settings));
    EXPECT_EQ(log.count(LogLevel::Error, temp.file("file/persistent")), 1) << log.dump();
    EXPECT_EQ(folders::persistent(), temp.file("file/persistent"));
}
