// The package manifest: writing, reading back and refusing bad entries.

#include "engine/package/PackageManifest.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(PackageManifest, RoundTripsInSortedOrder) {
    PackageManifest manifest;
    ContentHash table = ContentHash::of(std::string_view("table"));
    ContentHash lamp = ContentHash::of(std::string_view("lamp"));
    manifest.set("WebGL", "table.glb", table);
    manifest.set("Linux", "table.glb", table);
    manifest.set("Linux", "lamp.glb", lamp);
    manifest.set("Linux", "lamp.glb", table); // replaced
    std::string text = manifest.toText();
    EXPECT_LT(text.find("Linux"), text.find("WebGL"));
    EXPECT_LT(text.find("lamp.glb"), text.find("table.glb"));

    ManifestReadResult read = readPackageManifest(text, "manifest.json");
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.manifest.find("Linux", "lamp.glb"), table);
    EXPECT_EQ(read.manifest.find("WebGL", "table.glb"), table);
    EXPECT_FALSE(read.manifest.find("WebGL", "lamp.glb"));
    EXPECT_FALSE(read.manifest.find("Android", "table.glb"));
    EXPECT_EQ(read.manifest.packages("Linux").size(), 2u);
    EXPECT_EQ(read.manifest.toText(), text);
}

TEST(PackageManifest, BadDocumentsAreErrorsNamingTheEntry) {
    const std::pair<const char*, const char*> cases[] = {
        {"{", "manifest.json: not JSON: line 1"},
        {"<html><body>Moved</body></html>", "manifest.json: not JSON: starts with '<html>"},
        {"[]", "\"platforms\""},
        {R"({"platforms": {"Linux": []}})", "platforms.Linux: expected an object"},
        {R"({"platforms": {"Linux": {"a.glb": "123"}}})", "platforms.Linux.a.glb: expected a hash"},
        {R"({"platforms": {"Linux": {"a.glb": 5}}})", "platforms.Linux.a.glb"},
    };
    for (const auto& [text, message] : cases) {
        CapturingLogSink log;
        ManifestReadResult read = readPackageManifest(text, "manifest.json");
        EXPECT_FALSE(read.ok()) << text;
        EXPECT_NE(read.error.find(message), std::string::npos) << text << ": " << read.error;
        EXPECT_TRUE(read.manifest.platforms().empty()) << text;
        EXPECT_EQ(log.count(LogLevel::Error), 1) << text;
    }
}
