// The download cache: entries keyed by address and hash, checked on load, cleared as a whole.

#include "engine/platform/DownloadCache.h"

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct CacheFixture {
    TempFolder temp;
    CapturingLogSink log;
    CacheFixture() {
        FolderSettings settings;
        settings.applicationName = "PackageTests";
        settings.persistent = temp.file("persistent");
        settings.temporaryCache = temp.file("cache");
        configureFolders(settings);
    }
};

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

const std::string kAddress = "https://packages.example/Linux/table.glb";

TEST(DownloadCache, StoresAndLoadsByAddressAndHash) {
    CacheFixture f;
    std::vector<std::uint8_t> version1 = bytesOf("table version 1");
    ContentHash hash1 = ContentHash::of(version1);
    EXPECT_FALSE(downloadcache::isCached(kAddress, hash1));
    EXPECT_TRUE(downloadcache::load(kAddress, hash1).notFound);

    ASSERT_TRUE(downloadcache::store(kAddress, hash1, version1));
    EXPECT_TRUE(downloadcache::isCached(kAddress, hash1));
    EXPECT_FALSE(downloadcache::isCached(kAddress + "?other", hash1));
    auto loaded = downloadcache::load(kAddress, hash1);
    ASSERT_TRUE(loaded) << loaded.error;
    EXPECT_EQ(loaded.value, version1);

    // A new version replaces the old one at the same address.
    std::vector<std::uint8_t> version2 = bytesOf("table version 2");
    ContentHash hash2 = ContentHash::of(version2);
    ASSERT_TRUE(downloadcache::store(kAddress, hash2, version2));
    EXPECT_TRUE(downloadcache::isCached(kAddress, hash2));
    EXPECT_FALSE(downloadcache::isCached(kAddress, hash1));
}

TEST(DownloadCache, RefusesBytesThatDoNotMatchTheirHash) {
    CacheFixture f;
    ContentHash expected = ContentHash::of(bytesOf("the real package"));
    FileStatus stored = downloadcache::store(kAddress, expected, bytesOf("an HTML error page"));
    EXPECT_FALSE(stored);
    EXPECT_NE(stored.error.find(expected.toText()), std::string::npos) << stored.error;
    EXPECT_FALSE(downloadcache::isCached(kAddress, expected));
    EXPECT_EQ(f.log.count(LogLevel::Error, "Not stored"), 1);
}

TEST(DownloadCache, DropsACorruptEntry) {
    CacheFixture f;
    std::vector<std::uint8_t> package = bytesOf("table package");
    ContentHash hash = ContentHash::of(package);
    ASSERT_TRUE(downloadcache::store(kAddress, hash, package));
    auto entries = files::list(downloadcache::folder());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries.value.size(), 1u);
    std::string path = downloadcache::folder() + "/" + entries.value[0].name;
    // Removed first: on the web's in-memory file system a rename over an existing file leaves
    // the old node findable after a later delete, which would hide what this test checks.
    ASSERT_TRUE(files::removeRecursively(path));
    ASSERT_TRUE(files::writeText(path, "table packagf"));

    auto loaded = downloadcache::load(kAddress, hash);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.notFound);
    EXPECT_EQ(f.log.count(LogLevel::Warning, "does not match its hash"), 1);
    EXPECT_FALSE(files::exists(path));
    EXPECT_FALSE(downloadcache::isCached(kAddress, hash));
}

TEST(DownloadCache, ClearRemovesEverything) {
    CacheFixture f;
    std::vector<std::uint8_t> package = bytesOf("lamp package");
    ContentHash hash = ContentHash::of(package);
    ASSERT_TRUE(downloadcache::store(kAddress, hash, package));
    ASSERT_TRUE(downloadcache::store(kAddress + "2", hash, package));
    EXPECT_TRUE(downloadcache::clear());
    EXPECT_FALSE(downloadcache::isCached(kAddress, hash));
    EXPECT_FALSE(downloadcache::isCached(kAddress + "2", hash));
    EXPECT_FALSE(files::exists(downloadcache::folder()));
    EXPECT_TRUE(downloadcache::clear()) << "clearing an empty cache succeeds";
    ASSERT_TRUE(downloadcache::store(kAddress, hash, package)) << "the cache works after a clear";
}

} // namespace
