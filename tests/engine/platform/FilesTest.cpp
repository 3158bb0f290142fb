#include "engine/platform/Files.h"

#include "TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace engine;

namespace {

std::vector<std::string> names(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> result;
    for (const DirectoryEntry& entry : entries) {
        result.push_back(entry.name + (entry.isDirectory ? "/" : ""));
    }
    return result;
}

} // namespace

TEST(Files, WriteReplacesAtomicallyAndReadsBack) {
    TempFolder temp;
    const std::string path = temp.file("a.json");
    ASSERT_TRUE(files::writeText(path, "a much longer first content"));
    ASSERT_TRUE(files::writeText(path, "short"));
    const auto text = files::readText(path);
    ASSERT_TRUE(text) << text.error;
    EXPECT_EQ(text.value, "short");

    const std::vector<std::uint8_t> bytes = {0, 1, 0xFF, 0, 42};
    ASSERT_TRUE(files::writeBytes(temp.file("b.bin"), bytes));
    const auto read = files::readBytes(temp.file("b.bin"));
    ASSERT_TRUE(read) << read.error;
    EXPECT_EQ(read.value, bytes);

    ASSERT_TRUE(files::writeText(temp.file("empty.txt"), ""));
    EXPECT_TRUE(files::isFile(temp.file("empty.txt")));
    EXPECT_EQ(files::readText(temp.file("empty.txt")).value, "");

    // No temporaries stay behind.
    const auto listed = files::list(temp.path().string());
    ASSERT_TRUE(listed) << listed.error;
    EXPECT_EQ(names(listed.value), (std::vector<std::string>{"a.json", "b.bin", "empty.txt"}));

    // A replaced file is really gone once removed (the web's in-memory file system once kept the
    // replaced entry findable).
    ASSERT_TRUE(files::removeRecursively(path));
    EXPECT_FALSE(files::exists(path));
    EXPECT_FALSE(files::readText(path));
}

TEST(Files, FailuresAreValuesNamingPathAndCause) {
    TempFolder temp;
    temp.write("file", "x");

    const auto missing = files::readText(temp.file("missing.txt"));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.notFound);
    EXPECT_NE(missing.error.find(temp.file("missing.txt")), std::string::npos) << missing.error;
    EXPECT_NE(missing.error.find("No such file"), std::string::npos) << missing.error;

    const auto folderRead = files::readText(temp.path().string());
    EXPECT_FALSE(folderRead);
    EXPECT_FALSE(folderRead.notFound);

    const FileStatus underFile = files::writeText(temp.file("file/inside.json"), "x");
    EXPECT_FALSE(underFile);
    EXPECT_NE(underFile.error.find(temp.file("file/inside.json")), std::string::npos);
#ifndef __EMSCRIPTEN__ // the web file system gives another cause
    EXPECT_NE(underFile.error.find("Not a directory"), std::string::npos) << underFile.error;
#endif

    const FileStatus noFolder = files::writeText(temp.file("none/inside.json"), "x");
    EXPECT_FALSE(noFolder);

    std::filesystem::create_directories(temp.path() / "dir");
    const FileStatus overFolder = files::writeText(temp.file("dir"), "x");
    EXPECT_FALSE(overFolder);
    EXPECT_TRUE(files::isDirectory(temp.file("dir")));

    EXPECT_FALSE(files::createDirectories(temp.file("file/sub")));
    EXPECT_FALSE(files::createDirectories(temp.file("file")));
    EXPECT_EQ(files::readText(temp.file("file")).value, "x"); // nothing was lost
    const auto entries = files::list(temp.path().string());
    EXPECT_EQ(names(entries.value), (std::vector<std::string>{"dir/", "file"}));
}

TEST(Files, WriteIntoReadOnlyFolderFails) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web file system does not enforce permissions";
#else
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root ignores folder permissions";
    }
    TempFolder temp;
    const std::string folder = temp.file("locked");
    ASSERT_TRUE(files::createDirectories(folder));
    ASSERT_TRUE(files::writeText(folder + "/a.txt", "old"));
    ::chmod(folder.c_str(), 0555);
    const FileStatus status = files::writeText(folder + "/a.txt", "new");
    ::chmod(folder.c_str(), 0755);
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("Permission denied"), std::string::npos) << status.error;
    EXPECT_EQ(files::readText(folder + "/a.txt").value, "old");
#endif
}

TEST(Files, FoldersAreCreatedListedAndRemoved) {
    TempFolder temp;
    const std::string root = temp.file("r");
    ASSERT_TRUE(files::createDirectories(root + "/b/c"));
    ASSERT_TRUE(files::createDirectories(root + "/b/c")); // already there
    ASSERT_TRUE(files::writeText(root + "/b/c/deep.txt", "1"));
    ASSERT_TRUE(files::writeText(root + "/Z.txt", "1"));
    ASSERT_TRUE(files::writeText(root + "/a.txt", "1"));

    const auto listed = files::list(root);
    ASSERT_TRUE(listed) << listed.error;
    EXPECT_EQ(names(listed.value), (std::vector<std::string>{"Z.txt", "a.txt", "b/"}));

    const auto missing = files::list(temp.file("nope"));
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.notFound);

    ASSERT_TRUE(files::removeRecursively(root + "/b"));
    EXPECT_FALSE(files::exists(root + "/b"));
    EXPECT_TRUE(files::removeRecursively(root + "/b")); // gone already: fine
    ASSERT_TRUE(files::removeRecursively(root + "/a.txt"));
    EXPECT_EQ(names(files::list(root).value), (std::vector<std::string>{"Z.txt"}));
}

TEST(Files, RenameNeverReplacesAndStaleTemporariesGo) {
    TempFolder temp;
    temp.write("a", "A");
    temp.write("b", "B");
    EXPECT_FALSE(files::renameWithoutReplacing(temp.file("a"), temp.file("b")));
    EXPECT_EQ(files::readText(temp.file("b")).value, "B");
    EXPECT_TRUE(files::renameWithoutReplacing(temp.file("a"), temp.file("c")));
    EXPECT_EQ(files::readText(temp.file("c")).value, "A");

    temp.write("p.json", "{}");
    temp.write("p.json.tmp-123-1", "{\"torn");
    temp.write("p.json.tmp-9-2", "");
    temp.write("other.json.tmp-1-1", "keep");
    files::removeStaleTemporaries(temp.file("p.json"));
    EXPECT_EQ(names(files::list(temp.path().string()).value),
              (std::vector<std::string>{"b", "c", "other.json.tmp-1-1", "p.json"}));
}
