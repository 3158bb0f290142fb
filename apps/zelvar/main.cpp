// The configurator application. For now it runs headless: it loads the start scene and the
// configurator scene from the shipped data, spawns every catalogue article once and reports, per
// article, its source, default SKU and price; then it quits.

#include "BUtilities/ApplicationHelper.h"
#include "app/Headless/HeadlessRun.h"
#include "app/Registration/ZelvarComponents.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"
#include "engine/platform/Folders.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

using namespace Brenvik::App;

namespace {

struct Options {
    std::string dataFolder = ZELVAR_DEFAULT_DATA_DIR;
    std::string persistentFolder;
    std::string articleServer;
    bool clearCaches = false;
    engine::LogLevel logLevel = engine::LogLevel::Warning;
    long long frames = -1; // -1: until the catalogue has been reported
};

void printUsage() {
    std::printf(
        "usage: zelvar [--data FOLDER] [--persistent FOLDER] [--article-server URL]\n"
        "              [--clear-cache] [--frames N] [--log LEVEL]\n"
        "  --data FOLDER         shipped data (default: the build's staged data)\n"
        "  --persistent FOLDER   where preferences and downloads are kept\n"
        "                        (default: $ZELVAR_PERSISTENT_DIR, else the user's data folder)\n"
        "  --article-server URL  load articles from a server first (see scripts/serve-articles)\n"
        "  --clear-cache         delete downloaded packages and cached configurations first\n"
        "  --frames N            quit after N frames (default: once the catalogue is reported)\n"
        "  --log LEVEL           debug, info, warning or error: the least severe log lines shown\n"
        "                        (default warning)\n"
        "exit status: 0 when every article spawned, 3 when one did not\n");
}

// Returns false (after printing why) when the arguments cannot be used.
bool parseOptions(int argc, char** argv, Options& options, bool& helpOnly) {
    if (const char* persistent = std::getenv("ZELVAR_PERSISTENT_DIR")) {
        options.persistentFolder = persistent;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            helpOnly = true;
            return true;
        } else if (argument == "--data" && hasValue) {
            options.dataFolder = argv[++i];
        } else if (argument == "--persistent" && hasValue) {
            options.persistentFolder = argv[++i];
        } else if (argument == "--article-server" && hasValue) {
            options.articleServer = argv[++i];
        } else if (argument == "--log" && hasValue) {
            const std::string_view level = argv[++i];
            if (level == "debug") {
                options.logLevel = engine::LogLevel::Debug;
            } else if (level == "info") {
                options.logLevel = engine::LogLevel::Info;
            } else if (level == "warning") {
                options.logLevel = engine::LogLevel::Warning;
            } else if (level == "error") {
                options.logLevel = engine::LogLevel::Error;
            } else {
                std::fprintf(stderr,
                             "zelvar: --log takes debug, info, warning or error, not '%s'\n",
                             argv[i]);
                return false;
            }
        } else if (argument == "--clear-cache") {
            options.clearCaches = true;
        } else if (argument == "--frames" && hasValue) {
            char* end = nullptr;
            options.frames = std::strtoll(argv[++i], &end, 10);
            if (!end || *end != '\0' || options.frames <= 0) {
                std::fprintf(stderr, "zelvar: --frames needs a positive number, not '%s'\n",
                             argv[i]);
                return false;
            }
        } else {
            std::fprintf(stderr, "zelvar: unknown or incomplete argument '%s'\n", argv[i]);
            printUsage();
            return false;
        }
    }
    return true;
}

// What the application accepts from any server, in one place: how much a download may bring and
// how long a request may wait. Every request takes these unless it names its own.
void configureDownloads() {
    engine::HttpClientSettings http;
    http.connectTimeoutSeconds = 10.0;
    http.stallSeconds = 10.0;   // no answer, or less than lowSpeedBytesPerSecond, for this long
    http.timeoutSeconds = 30.0; // the whole request
    http.limits.documentBytes = 8 * engine::DownloadLimits::MiB; // configurations, language files
    http.limits.manifestBytes = 1 * engine::DownloadLimits::MiB;
    http.limits.packageBytes = 256 * engine::DownloadLimits::MiB;
    engine::HttpClient::instance().setSettings(std::move(http));
}

// Everything the running application owns. Lives on the heap: in the web build main() returns
// while the browser keeps calling the frame loop.
struct Application {
    explicit Application(const Options& options)
        : scenes(world, options.dataFolder), loop(world, loopSettings(options)) {}

    engine::FrameLoopSettings loopSettings(const Options& options) {
        engine::FrameLoopSettings settings;
        settings.maxFrames = options.frames;
        settings.onStopped = [this] {
            finish();
        };
        return settings;
    }

    void finish() {
        engine::Scene& active = world.activeScene();
        engine::log::info("[zelvar] Ran " + std::to_string(loop.frameCount()) +
                          " frames; active scene '" + active.name() + "' (build index " +
                          std::to_string(scenes.activeSceneBuildIndex()) + ") with " +
                          std::to_string(active.roots().size()) + " root objects");
        engine::PreferenceStore::shared().flush();
        world.quit();
    }

    engine::World world;
    engine::SceneManager scenes;
    engine::FrameLoop loop;
    bool catalogueOk = false;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    bool helpOnly = false;
    if (!parseOptions(argc, argv, options, helpOnly)) {
        return 2;
    }
    if (helpOnly) {
        printUsage();
        return 0;
    }

    engine::log::setConsoleLevel(options.logLevel);
    engine::FolderSettings folders;
    folders.applicationName = "Zelvar";
    folders.shippedData = options.dataFolder;
    folders.persistent = options.persistentFolder;
    if (!engine::configureFolders(folders)) {
        return 1;
    }
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    configureDownloads();

    auto* app = new Application(options);
    if (!app->scenes.loadBuildSettings() || !app->scenes.loadScene(0)) {
        engine::log::error("[zelvar] Cannot start: no start scene in '" + options.dataFolder + "'");
        delete app;
        return 1;
    }
    auto& run = app->world.createObject("HeadlessRun", &app->world.persistentScene())
                    .addComponent<HeadlessRun>();
    run.articleServer = options.articleServer;
    run.clearCaches = options.clearCaches;
    run.onFinished = [app](bool ok) {
        app->catalogueOk = ok;
        app->loop.requestStop();
    };
    const auto& info = Brenvik::BUtilities::ApplicationHelper::GetApplicationInfo();
    engine::log::info("[zelvar] " + info.ProductName() + " " + info.VersionMajor() + "." +
                      info.VersionMinor() + " build " + info.BuildNumber() + " (hash " +
                      info.Hash() + "), data from '" + options.dataFolder +
                      "', persistent folder '" + engine::folders::persistent() + "'");
    app->loop.run();
#ifndef __EMSCRIPTEN__
    const bool ok = app->catalogueOk;
    delete app;
    return ok ? 0 : 3;
#else
    return 0;
#endif
}
