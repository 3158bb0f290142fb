// The asset-bundle manager and the package operations under it: manifest-driven downloads through
// the download cache, shared fetches, every kind of bad answer, and operations whose world ends.
//
// Packages are served by a real HTTP server on 127.0.0.1 (native only) or, in both builds, from a
// folder through file:// addresses, which take the same path through the HTTP client.

#include "engine/package/AssetBundleManager.h"

#include "TempFolder.h"
#include "TestHttpServer.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "engine/package/PackageWriter.h"
#include "engine/platform/DownloadCache.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

AssetBundleManager& bundles() {
    return AssetBundleManager::instance();
}

// "Table": a root with a leg that shows the one mesh; "TableData": a data object. label changes
// the bytes (and so the hash) without changing the shape.
std::vector<std::uint8_t> tablePackage(const std::string& label = "oak") {
    PackageContent content;
    content.templates.push_back({"Table", JsonTree::parse(R"({
        "name": "Table", "tag": ")" + label + R"(",
        "children": [{"name": "Leg", "mesh": 0}]})")});
    content.templates.push_back({"TableData", JsonTree::parse(R"({"name": "TableData"})")});
    MeshPrimitive triangle;
    triangle.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    content.meshes.push_back({"LegMesh", {triangle}});
    PackageWriteResult written = writePackage(content);
    EXPECT_TRUE(written.ok()) << written.error;
    return written.bytes;
}

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// Packages at <base>/<platform>/<name>: on a real HTTP server, or in a folder read by file://.
class PackageServer {
public:
    PackageServer(bool http, const TempFolder& temp) : m_folder(temp.file("server")) {
        if (http) {
            m_http = std::make_unique<TestHttpServer>();
        }
    }
    void put(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = "/" + std::string(platformName()) + "/" + name;
        if (m_http) {
            m_http->setRoute("/bundles" + path,
                             TestHttpResponse(std::string(bytes.begin(), bytes.end()))
                                 .withContentType("application/octet-stream"));
            return;
        }
        ASSERT_TRUE(files::createDirectories(m_folder + "/" + std::string(platformName())));
        // Removed first: the web's in-memory file system keeps a replaced file findable.
        ASSERT_TRUE(files::removeRecursively(m_folder + path));
        ASSERT_TRUE(files::writeBytes(m_folder + path, bytes));
    }
    std::string base() const { return m_http ? m_http->url("/bundles") : "file://" + m_folder; }
    void stop() {
        if (m_http) {
            m_http->stop();
        } else {
            ASSERT_TRUE(files::removeRecursively(m_folder));
        }
    }
    TestHttpServer& http() { return *m_http; }

private:
    std::string m_folder;
    std::unique_ptr<TestHttpServer> m_http;
};

class AssetBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        FolderSettings settings;
        settings.applicationName = "BundleTests";
        settings.persistent = temp.file("persistent");
        settings.temporaryCache = temp.file("cache");
        configureFolders(settings);
        bundles().reset();
        m_savedHttp = HttpClient::instance().settings();
        HttpClientSettings http;
        http.connectTimeoutSeconds = 5.0;
        http.timeoutSeconds = 10.0;
        HttpClient::instance().setSettings(http);
        world = std::make_unique<World>();
    }
    void TearDown() override {
        world.reset();
        HttpClient::instance().cancelAll();
        HttpClient::instance().setSettings(m_savedHttp);
        bundles().reset();
    }

    // Steps frames until the operation is done; false if it never is.
    bool run(const AsyncOperation& op, int maxFrames = 5000) {
        for (int frame = 0; frame < maxFrames && !op.isDone(); ++frame) {
            world->step(1.0f / 60.0f);
#ifndef __EMSCRIPTEN__
            if (!op.isDone()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
#endif
        }
        return op.isDone();
    }

    void serveManifest(const std::string& base,
                       const std::vector<std::pair<std::string, ContentHash>>& packages) {
        PackageManifest manifest;
        for (const auto& [name, hash] : packages) {
            manifest.set(platformName(), name, hash);
        }
        bundles().setBaseDownloadingURL(base);
        bundles().setManifest(std::move(manifest));
    }

    TempFolder temp;
    CapturingLogSink log;
    std::unique_ptr<World> world;

private:
    HttpClientSettings m_savedHttp;
};

// Runs a test against both kinds of package server; the HTTP one skips on the web.
class AssetBundleServedTest : public AssetBundleTest, public ::testing::WithParamInterface<bool> {
protected:
    bool http() const { return GetParam(); }
};

#define SERVER_OR_SKIP()                                                                           \
    do {                                                                                           \
        if (http()) {                                                                              \
            TEST_HTTP_SERVER_OR_SKIP();                                                            \
        }                                                                                          \
    } while (false)

INSTANTIATE_TEST_SUITE_P(Servers, AssetBundleServedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Http" : "Folder";
                         });

// ---- loading through the manager

TEST_P(AssetBundleServedTest, DownloadsOnceThenUsesTheOpenPackageAndThenTheCache) {
    SERVER_OR_SKIP();
    PackageServer server(http(), temp);
    const std::vector<std::uint8_t> package = tablePackage();
    const ContentHash hash = ContentHash::of(package);
    server.put("table.glb", package);
    serveManifest(server.base(), {{"table.glb", hash}});
    const std::string address = bundles().packageAddress("table.glb");

    std::shared_ptr<AssetLoadOperation> table = bundles().loadAssetAsync("table.glb", "Table");
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->isDone()) << "done in a later frame, not inside the call";
    ASSERT_TRUE(run(*table));
    ASSERT_NE(table->result(), nullptr) << table->error() << log.dump();
    EXPECT_TRUE(table->error().empty());
    SceneObject* root = table->result()->root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Table");
    ASSERT_EQ(table->meshes().size(), 1u);
    EXPECT_EQ(table->meshes()[0].object->name(), "Leg");
    const AssetBundleManager::LoadedPackage* loaded = bundles().loadedPackage("table.glb");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->hash, hash);
    EXPECT_EQ(loaded->package, table->package());
    EXPECT_TRUE(downloadcache::isCached(address, hash));
    if (http()) {
        EXPECT_EQ(
            server.http().requestCount("/bundles/" + std::string(platformName()) + "/table.glb"),
            1u);
    }

    // With the server gone: first the package already open, then, unloaded, the cache.
    server.stop();
    std::shared_ptr<AssetLoadOperation> data = bundles().loadAssetAsync("table.glb", "TableData");
    ASSERT_TRUE(run(*data));
    ASSERT_NE(data->result(), nullptr) << data->error();
    EXPECT_EQ(data->package(), table->package());

    bundles().unloadPackage("table.glb");
    EXPECT_EQ(bundles().loadedPackage("table.glb"), nullptr);
    std::shared_ptr<AssetLoadOperation> again = bundles().loadAssetAsync("table.glb", "Table");
    ASSERT_TRUE(run(*again));
    ASSERT_NE(again->result(), nullptr) << again->error() << log.dump();
    EXPECT_NE(again->package(), table->package()) << "opened anew from the cache";
    EXPECT_TRUE(log.contains(LogLevel::Info, "from the download cache")) << log.dump();

    // Templates own their objects: the unloaded package's template is whole.
    ASSERT_EQ(table->result()->root(), root);
    EXPECT_EQ(root->transform().childCount(), 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
    EXPECT_EQ(log.count(LogLevel::Warning), 0) << log.dump();
}

TEST_P(AssetBundleServedTest, BadPackagesAreErrorsAndNeverCached) {
    SERVER_OR_SKIP();
    PackageServer server(http(), temp);
    const std::vector<std::uint8_t> good = tablePackage();
    const std::vector<std::uint8_t> otherVersion = tablePackage("ash");
    const std::vector<std::uint8_t> html =
        bytesOf("\n<!DOCTYPE html><html><body>Page not found</body></html>");
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + good.size() / 2);

    struct Case {
        std::string package;
        std::vector<std::uint8_t> served;
        ContentHash manifestHash;
        std::string asset;
        std::string error; // a part of the error text
        bool cached;       // a good package that lacks the template is kept
    };
    const Case cases[] = {
        {"html.glb", html, ContentHash::of(good), "Table",
         "hash mismatch: expected " + ContentHash::of(good).toText() + " got " +
             ContentHash::of(html).toText() + " (the server sent an HTML page, not a package)",
         false},
        {"other.glb", otherVersion, ContentHash::of(good), "Table",
         "hash mismatch: expected " + ContentHash::of(good).toText() + " got " +
             ContentHash::of(otherVersion).toText(),
         false},
        // The manifest names the cut file's own hash: only opening it shows the fault.
        {"cut.glb", cut, ContentHash::of(cut), "Table", "cut.glb: ", false},
        {"lacking.glb", good, ContentHash::of(good), "Chair", "has no template 'Chair'", true},
    };
    std::vector<std::pair<std::string, ContentHash>> manifest;
    for (const Case& c : cases) {
        server.put(c.package, c.served);
        manifest.emplace_back(c.package, c.manifestHash);
    }
    serveManifest(server.base(), manifest);

    std::vector<std::shared_ptr<AssetLoadOperation>> loads;
    for (const Case& c : cases) {
        loads.push_back(bundles().loadAssetAsync(c.package, c.asset));
        ASSERT_NE(loads.back(), nullptr);
    }
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.package);
        ASSERT_TRUE(run(*loads[i]));
        EXPECT_EQ(loads[i]->result(), nullptr);
        EXPECT_NE(loads[i]->error().find(c.error), std::string::npos) << loads[i]->error();
        EXPECT_EQ(log.count(LogLevel::Error, c.package), 1) << log.dump();
        EXPECT_EQ(downloadcache::isCached(bundles().packageAddress(c.package), c.manifestHash),
                  c.cached);
        EXPECT_EQ(bundles().loadedPackage(c.package) != nullptr, c.cached);
    }
    EXPECT_EQ(log.count(LogLevel::Error), static_cast<int>(std::size(cases))) << log.dump();

    // A failed fetch is not remembered: once the server has the right bytes, the load works.
    server.put("html.glb", good);
    std::shared_ptr<AssetLoadOperation> fixed = bundles().loadAssetAsync("html.glb", "Table");
    ASSERT_TRUE(run(*fixed));
    EXPECT_NE(fixed->result(), nullptr) << fixed->error();
    EXPECT_TRUE(
        downloadcache::isCached(bundles().packageAddress("html.glb"), ContentHash::of(good)));
}

TEST_P(AssetBundleServedTest, ACacheThatCannotBeWrittenStillDelivers) {
    SERVER_OR_SKIP();
    PackageServer server(http(), temp);
    const std::vector<std::uint8_t> package = tablePackage();
    server.put("table.glb", package);
    serveManifest(server.base(), {{"table.glb", ContentHash::of(package)}});
    // A file where the cache folder belongs: no entry can be written (as with a read-only or full
    // disk, and unlike permissions this holds for every user).
    ASSERT_TRUE(files::createDirectories(folders::persistent()));
    ASSERT_TRUE(files::writeText(downloadcache::folder(), "in the way"));

    std::shared_ptr<AssetLoadOperation> table = bundles().loadAssetAsync("table.glb", "Table");
    ASSERT_TRUE(run(*table));
    EXPECT_NE(table->result(), nullptr) << table->error();
    EXPECT_FALSE(
        downloadcache::isCached(bundles().packageAddress("table.glb"), ContentHash::of(package)));
    EXPECT_EQ(log.count(LogLevel::Error, "[DownloadCache]"), 1) << log.dump();
}

TEST_F(AssetBundleTest, TwoLoadsOfOnePackageInAFrameShareOneRequest) {
    TEST_HTTP_SERVER_OR_SKIP();
    PackageServer server(true, temp);
    const std::vector<std::uint8_t> package = tablePackage();
    server.put("table.glb", package);
    serveManifest(server.base(), {{"table.glb", ContentHash::of(package)}});

    auto table = bundles().loadAssetAsync("table.glb", "Table");
    auto data = bundles().loadAssetAsync("table.glb", "TableData");
    ASSERT_TRUE(run(*table));
    ASSERT_TRUE(run(*data));
    EXPECT_NE(table->result(), nullptr) << table->error();
    EXPECT_NE(data->result(), nullptr) << data->error();
    EXPECT_EQ(table->package(), data->package());
    EXPECT_EQ(server.http().requestCount("/bundles/" + std::string(platformName()) + "/table.glb"),
              1u);
}

TEST_F(AssetBundleTest, LoadsThatCannotStartAreNull) {
    EXPECT_EQ(bundles().loadAssetAsync("table.glb", "Table"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning, "there is no manifest"), 1) << log.dump();

    PackageManifest manifest;
    const std::string otherPlatform = platformName() == "Linux" ? "WebGL" : "Linux";
    manifest.set(otherPlatform, "table.glb", ContentHash::of(tablePackage()));
    bundles().setManifest(manifest);
    ASSERT_TRUE(bundles().hasManifest());
    EXPECT_EQ(bundles().loadAssetAsync("table.glb", "Table"), nullptr);
    EXPECT_EQ(log.count(LogLevel::Warning, "no such package"), 1) << log.dump();

    bundles().setLogMode(AssetBundleManager::LogMode::ErrorsOnly);
    log.clear();
    EXPECT_EQ(bundles().loadAssetAsync("table.glb", "Table"), nullptr);
    EXPECT_TRUE(log.entries().empty()) << log.dump();

    bundles().setBaseDownloadingURL("https://packages.example/bundles/");
    const std::string platform(platformName());
    EXPECT_EQ(bundles().packageAddress("table.glb"),
              "https://packages.example/bundles/" + platform + "/table.glb");
    EXPECT_EQ(bundles().manifestAddress(),
              "https://packages.example/bundles/" + platform + "/" + platform);
}

TEST_F(AssetBundleTest, OperationsEndWithTheirWorld) {
    PackageServer server(false, temp);
    const std::vector<std::uint8_t> package = tablePackage();
    server.put("table.glb", package);
    serveManifest(server.base(), {{"table.glb", ContentHash::of(package)}});

    auto table = bundles().loadAssetAsync("table.glb", "Table");
    auto file =
        openPackageFileAsync(temp.file("server/" + std::string(platformName()) + "/table.glb"));
    world.reset();
    ASSERT_TRUE(table->isDone());
    EXPECT_NE(table->error().find("stopped before it finished"), std::string::npos)
        << table->error();
    ASSERT_TRUE(file->isDone());
    EXPECT_FALSE(file->result());

    // The abandoned fetch does not block the next world's load.
    world = std::make_unique<World>();
    auto again = bundles().loadAssetAsync("table.glb", "Table");
    ASSERT_TRUE(run(*again));
    EXPECT_NE(again->result(), nullptr) << again->error();
}

// ---- the operations on their own

TEST_F(AssetBundleTest, DownloadFailuresNameTheirCause) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    const std::vector<std::uint8_t> package = tablePackage();
    const std::string body(package.begin(), package.end());
    server.setRoute("/broken.glb", TestHttpResponse("database down", 500));
    server.setRoute("/slow.glb", TestHttpResponse(body).delayedBy(3000));
    server.setRoute("/cut.glb", TestHttpResponse(body).truncatedAt(body.size() / 2));
    HttpClientSettings settings = HttpClient::instance().settings();
    settings.timeoutSeconds = 0.3;
    HttpClient::instance().setSettings(settings);

    struct Case {
        std::string address;
        std::string cause;
    };
    const Case cases[] = {
        {"http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/down.glb",
         "connection refused"},
        {server.url("/missing.glb"), "HTTP 404 Not Found"},
        {server.url("/broken.glb"), "HTTP 500 Internal Server Error"},
        {server.url("/slow.glb"), "timed out after 0.3 s"},
        {server.url("/cut.glb"), "the connection closed before the whole body arrived"},
    };
    std::vector<std::shared_ptr<PackageDownloadOperation>> downloads;
    for (const Case& c : cases) {
        downloads.push_back(loadFromCacheOrDownload(c.address, ContentHash::of(package)));
    }
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.address);
        ASSERT_TRUE(run(*downloads[i]));
        EXPECT_EQ(downloads[i]->package(), nullptr);
        EXPECT_EQ(downloads[i]->error().rfind("cannot load '" + c.address + "': " + c.cause, 0), 0u)
            << downloads[i]->error();
        EXPECT_EQ(log.count(LogLevel::Error, c.address), 1) << log.dump();
        EXPECT_FALSE(downloadcache::isCached(c.address, ContentHash::of(package)));
    }
}

TEST_F(AssetBundleTest, HugeEndlessAndDrippingPackagesFailWithinTheirLimits) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    constexpr std::uint64_t GiB = 1ull << 30;
    server.setRoute("/huge.glb", TestHttpResponse("glTF").announcing(GiB));
    server.setRoute("/endless.glb", TestHttpResponse("glTF").endless());
    server.setRoute("/drip.glb", TestHttpResponse(std::string(4096, 'x')).drippingEvery(600));
    HttpClientSettings settings = HttpClient::instance().settings();
    settings.limits.packageBytes = 2 * DownloadLimits::MiB;
    settings.stallSeconds = 0.4;
    HttpClient::instance().setSettings(settings);

    struct Case {
        std::string address;
        std::string cause;
        bool timedOut;
    };
    const Case cases[] = {
        {server.url("/huge.glb"),
         "refused: the server announced 1073741824 bytes, more than the limit of 2 MiB", false},
        {server.url("/endless.glb"), "refused: the body is larger than the limit of 2 MiB", false},
        {server.url("/drip.glb"), "stalled: ", true},
    };
    const ContentHash hash = ContentHash::of(tablePackage());
    std::vector<std::shared_ptr<PackageDownloadOperation>> downloads;
    for (const Case& c : cases) {
        downloads.push_back(loadFromCacheOrDownload(c.address, hash));
    }
    for (std::size_t i = 0; i < downloads.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.address);
        ASSERT_TRUE(run(*downloads[i]));
        EXPECT_EQ(downloads[i]->error().rfind("cannot load '" + c.address + "': " + c.cause, 0), 0u)
            << downloads[i]->error();
        EXPECT_EQ(downloads[i]->timedOut(), c.timedOut);
        EXPECT_EQ(log.count(LogLevel::Error, c.address), 1) << log.dump();
        EXPECT_FALSE(downloadcache::isCached(c.address, hash));
    }
    // Cut off near the limit, not read to the end.
    EXPECT_LT(server.bodyBytesSent(), GiB / 16);
}

// ---- the manifest

TEST_F(AssetBundleTest, TheManifestIsFetchedOncePerStartWhateverTheOutcome) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    const std::string platform(platformName());
    const std::string path = "/bundles/" + platform + "/" + platform;
    PackageManifest manifest;
    manifest.set(platform, "table.glb", ContentHash::of(tablePackage()));
    HttpClientSettings settings = HttpClient::instance().settings();
    settings.stallSeconds = 0.3;
    HttpClient::instance().setSettings(settings);

    struct Case {
        const char* name;
        TestHttpResponse answer;
        std::string error; // the start of the error; empty: success
        bool timedOut;
    };
    const Case cases[] = {
        {"good", TestHttpResponse(manifest.toText()), "", false},
        {"silent", TestHttpResponse().neverAnswering(), "stalled: no answer for 0.3 s", true},
        {"a web page", TestHttpResponse::htmlPage(),
         server.url(path) + ": not JSON: starts with '<!DOCTYPE html> <html>", false},
        {"announced 1 GiB", TestHttpResponse("{").announcing(1ull << 30),
         "refused: the server announced 1073741824 bytes, more than the limit of 1 MiB", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundles().reset();
        server.setRoute(path, c.answer);
        const std::size_t before = server.requestCount(path);
        bundles().setBaseDownloadingURL(server.url("/bundles"));
        const HttpRequest request = HttpRequest::get(bundles().manifestAddress());

        // Many articles ask at once, and more after it ended: one request.
        std::vector<std::shared_ptr<ManifestLoadOperation>> asked;
        for (int article = 0; article < 11; ++article) {
            asked.push_back(bundles().loadManifestAsync(request));
        }
        ASSERT_TRUE(run(*asked.front()));
        for (int article = 0; article < 11; ++article) {
            asked.push_back(bundles().loadManifestAsync(request));
        }
        for (const auto& op : asked) {
            EXPECT_EQ(op, asked.front());
        }
        const ManifestLoadOperation& fetch = *asked.front();
        EXPECT_EQ(server.requestCount(path) - before, 1u);
        EXPECT_EQ(fetch.succeeded(), c.error.empty()) << fetch.error();
        EXPECT_EQ(fetch.error().rfind(c.error, 0), 0u) << fetch.error();
        EXPECT_EQ(fetch.timedOut(), c.timedOut);
        EXPECT_EQ(fetch.unusable(), c.error.rfind(server.url(path), 0) == 0);
        EXPECT_EQ(bundles().hasManifest(), c.error.empty());
        EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0)
            << "the caller reports it: " << log.dump();
    }

    // Forgetting it fetches again.
    server.setRoute(path, TestHttpResponse(manifest.toText()));
    bundles().clearManifest();
    auto again = bundles().loadManifestAsync(HttpRequest::get(bundles().manifestAddress()));
    ASSERT_TRUE(run(*again));
    EXPECT_TRUE(again->succeeded()) << again->error();
    EXPECT_TRUE(bundles().hasManifest());
    EXPECT_NE(bundles().loadAssetAsync("table.glb", "Table"), nullptr);
}

TEST_F(AssetBundleTest, OpensAPackageFileOverFrames) {
    ASSERT_TRUE(files::writeBytes(temp.file("table.glb"), tablePackage()));
    temp.write("notes.glb", "not a package");

    auto table = openPackageFileAsync(temp.file("table.glb"));
    auto missing = openPackageFileAsync(temp.file("absent.glb"));
    auto notes = openPackageFileAsync(temp.file("notes.glb"));
    EXPECT_FALSE(table->isDone());
    ASSERT_TRUE(run(*table));
    ASSERT_TRUE(table->result()) << table->result().error;
    EXPECT_EQ(table->result().package->name(), "table.glb");
    EXPECT_TRUE(table->result().package->hasTemplate("TableData"));

    ASSERT_TRUE(run(*missing));
    EXPECT_FALSE(missing->result());
    EXPECT_NE(missing->result().error.find("absent.glb"), std::string::npos)
        << missing->result().error;
    ASSERT_TRUE(run(*notes));
    EXPECT_NE(notes->result().error.find("notes.glb: not a glTF binary"), std::string::npos)
        << notes->result().error;
    EXPECT_EQ(log.count(LogLevel::Error), 2) << log.dump();
}

} // namespace
