// The configurator application. Natively it opens a window on the configurator: one catalogue
// article with the orbit camera (app/Window/ConfiguratorWindow.h). Without a display, or with
// --headless, it loads the start scene and the configurator scene from the shipped data, spawns
// every catalogue article once and reports, per article, its source, default SKU and price; then
// it quits (without a display it also leaves one picture per article in a folder it names).
// With --screenshot it spawns one article the same way and renders it headless into a PNG file.

#include "BUtilities/ApplicationHelper.h"
#include "CameraFlags.h"
#include "View.h"
#include "WebView.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Headless/ArticlePhotograph.h"
#include "app/Headless/CataloguePictures.h"
#include "app/Headless/HeadlessRun.h"
#include "app/Registration/ZelvarComponents.h"
#include "app/Window/ConfiguratorWindow.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gpu/Image.h"
#include "engine/net/Http.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Brenvik::App;

namespace {

// parseOptions fills this once; afterwards main changes only headless. The three flags at the end
// record that a kind of option was typed at all, which the values cannot show, since a typed
// default looks the same as no option. The checks on forbidden combinations rest on them.
struct Options {
    std::string dataFolder = ZELVAR_DEFAULT_DATA_DIR;
    std::string persistentFolder;
    std::string articleServer;
    std::string cartService; // the shop's cart service for "Add to cart"
    std::string shortLinks;  // the link-shortening service of the share card
    bool clearCaches = false;
    engine::LogLevel logLevel = engine::LogLevel::Warning;
    long long frames = -1; // -1: until the window closes or the catalogue has been reported
    bool headless = false; // the catalogue report without a window
    std::string pictures;  // where the run without a display leaves its pictures
    // --screenshot: one article rendered into a PNG file instead of the catalogue run.
    std::string screenshot;
    std::string article;
    // The screenshot's configuration and choices (GROUP, OPTIONSKU), applied in order.
    std::optional<std::string> configuration;
    // Kept as a list and not a map, so the typed order survives and a group may be named twice;
    // the later choice is then applied on top of the earlier one.
    std::vector<std::pair<std::string, std::string>> choices;
    Brenvik::Zelvar::PhotoSettings photo;
    bool photoOptions = false;  // a photo option was given
    bool articleOption = false; // --article (the screenshot's or the window's)
    bool runOptions = false;    // an option of the catalogue run was given
};

// The whole text is one printf format with no arguments, so a literal percent sign added here must
// be doubled. It goes to standard output even when parseOptions calls it after an error, while the
// error line itself goes to standard error.
void printUsage() {
    std::printf(
        "usage: zelvar [--data FOLDER] [--persistent FOLDER] [--article-server URL]\n"
        "              [--clear-cache] [--frames N] [--log LEVEL]\n"
        "              [--article NAME] [--headless] [--pictures FOLDER] [--cart URL]\n"
        "              [--short-links URL]\n"
        "       zelvar view FILE [...]      (a glTF 2.0 model; zelvar view --help)\n"
        "       zelvar --screenshot OUT.png [--article NAME] [--size WxH] [--fov DEG]\n"
        "              [--orbit \"AZIMUTH POLAR RADIUS\"] [--target \"X Y Z\"]\n"
        "              [--background transparent|#rrggbb] [--outline] [--outline-color #rrggbb]\n"
        "              [--brackets] [--render-scale S] [--configuration SKU]\n"
        "              [--set GROUP=OPTIONSKU]... [--data FOLDER] [--log LEVEL]\n"
        "  --data FOLDER         shipped data (default: the build's staged data)\n"
        "  --persistent FOLDER   where preferences and downloads are kept\n"
        "                        (default: $ZELVAR_PERSISTENT_DIR, else the user's data folder)\n"
        "  --article-server URL  load articles from a server first (see scripts/serve-articles);\n"
        "                        runs the catalogue report without a window\n"
        "  --clear-cache         delete downloaded packages and cached configurations first\n"
        "                        (also without a window)\n"
        "  --frames N            quit after N frames (in the window: of the configurator, after\n"
        "                        the start screens; default: when the window is closed, or\n"
        "                        headless once the catalogue is reported)\n"
        "  --headless            no window: report the catalogue and quit\n"
        "  --cart URL            the shop's cart service for Add to cart ({0}: the language);\n"
        "                        default: the article's own shop page opens\n"
        "  --short-links URL     share the configuration's short link from this service\n"
        "                        (a POST with url=LINK answered by the short address)\n"
        "  --pictures FOLDER     without a display, where one picture per article goes\n"
        "                        (default: a new folder in the system's temporary folder)\n"
        "  --log LEVEL           debug, info, warning or error: the least severe log lines shown\n"
        "                        (default warning)\n"
        "  --screenshot OUT.png  render one article headless into a PNG file and quit\n"
        "  --article NAME        the article to show or render (default: the catalogue's first)\n"
        "  --size WxH            the image's size in pixels (default 1280x720)\n"
        "  --fov DEG             the camera's vertical field of view (default 30)\n"
        "  --orbit \"A P R\"       camera azimuth (degrees about +Y from +Z towards +X), polar\n"
        "                        (degrees from +Y) and radius (metres); default: framed to fit\n"
        "  --target \"X Y Z\"      the point the camera looks at (default: the model's centre)\n"
        "  --background B        transparent or #rrggbb (default #f7f7f7)\n"
        "  --outline             outline the article as the selected one is outlined\n"
        "  --outline-color C     the outline's colour, #rrggbb (default #3fa0ed; implies "
        "--outline)\n"
        "  --brackets            mark the corners of the article's bounds with brackets\n"
        "  --render-scale S      draw at S (0.1 to 1) of the size, then scale up\n"
        "  --configuration SKU   render the article in this configuration\n"
        "  --set GROUP=OPTIONSKU choose an option first (repeatable, applied in order)\n"
        "window keys: Left/Right article, Up/Down option group, Space next option, Esc quits\n"
        "exit status: 0 when every article spawned, 3 when one did not; with --screenshot\n"
        "  0 when the file was written, 3 when the article did not spawn, 4 when this machine\n"
        "  cannot render headless (no EGL/OpenGL ES 3.0 context), 5 when the file cannot be "
        "written\n");
}

// Returns false (after printing why) when the arguments cannot be used.
bool parseOptions(int argc, char** argv, Options& options, bool& helpOnly) {
    // Read before the arguments so that --persistent overrides it. It does not set runOptions, so
    // a machine with the variable exported can still use --screenshot, which refuses a typed
    // --persistent.
    if (const char* persistent = std::getenv("ZELVAR_PERSISTENT_DIR")) {
        options.persistentFolder = persistent;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Each option with a value tests this first and then takes the next argument with ++i.
        // When the value is missing, as in a final "--frames", its branch does not match and the
        // chain ends in the "unknown or incomplete" message. The value is taken as it stands:
        // "--article --outline" asks for an article named "--outline".
        const bool hasValue = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            // Returns at once, so arguments after --help are never looked at and the combination
            // checks below are skipped. A bad argument before it still fails first.
            helpOnly = true;
            return true;
        } else if (argument == "--data" && hasValue) {
            options.dataFolder = argv[++i];
        } else if (argument == "--persistent" && hasValue) {
            options.persistentFolder = argv[++i];
            options.runOptions = true;
        } else if (argument == "--short-links" && hasValue) {
            options.shortLinks = argv[++i];
        } else if (argument == "--cart" && hasValue) {
            options.cartService = argv[++i];
        } else if (argument == "--article-server" && hasValue) {
            options.articleServer = argv[++i];
            // runOptions serves only to refuse the option beside --screenshot; by itself it does
            // not choose the headless run. main makes that choice from headless, articleServer and
            // clearCaches.
            options.runOptions = true;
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
            options.runOptions = true;
        } else if (argument == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (argument == "--article" && hasValue) {
            options.article = argv[++i];
            options.articleOption = true;
        } else if (argument == "--outline") {
            options.photo.outline = true;
            options.photoOptions = true;
        } else if (argument == "--outline-color" && hasValue) {
            const std::optional<glm::vec4> colour = Brenvik::Zelvar::ParseBackground(argv[++i]);
            // The parser is the one for backgrounds, where a fully transparent result is allowed.
            // An outline with zero alpha could not be seen, so it is refused together with text
            // that does not parse.
            if (!colour || colour->w == 0.0f) {
                std::fprintf(stderr, "zelvar: --outline-color takes #rrggbb, not '%s'\n", argv[i]);
                return false;
            }
            options.photo.outline = true;
            options.photo.outlineColor = *colour;
            options.photoOptions = true;
        } else if (argument == "--configuration" && hasValue) {
            options.configuration = argv[++i];
            options.photoOptions = true;
        } else if (argument == "--set" && hasValue) {
            const std::string choice = argv[++i];
            // Splits at the first equals sign, so "A=B=C" becomes group "A" and option "B=C". An
            // empty group is refused here, while "A=" passes with an empty option and is left for
            // ApplyChoice to judge.
            const auto equals = choice.find('=');
            if (equals == std::string::npos || equals == 0) {
                std::fprintf(stderr, "zelvar: --set takes GROUP=OPTIONSKU, not '%s'\n",
                             choice.c_str());
                return false;
            }
            options.choices.emplace_back(choice.substr(0, equals), choice.substr(equals + 1));
            options.photoOptions = true;
        } else if (argument == "--brackets") {
            options.photo.brackets = true;
            options.photoOptions = true;
        } else if (argument == "--render-scale" && hasValue) {
            char* end = nullptr;
            const float scale = std::strtof(argv[++i], &end);
            // Three ways to fail: nothing was read (end did not move), text follows the number
            // ("0.5x"), or the value is out of range. The range test is written as a negation so
            // that "nan" is refused too, because comparisons with it are false; "scale < 0.1f ||
            // scale > 1.0f" would let it through.
            if (end == argv[i] || *end != '\0' || !(scale >= 0.1f && scale <= 1.0f)) {
                std::fprintf(stderr,
                             "zelvar: --render-scale takes a number from 0.1 to 1, not '%s'\n",
                             argv[i]);
                return false;
            }
            options.photo.renderScale = scale;
            options.photoOptions = true;
        } else if (const CameraFlag flag = ReadCameraFlag("zelvar", argc, argv, i, options.photo);
                   flag != CameraFlag::NotOne) {
            // The camera reader sits inside the else-if chain, so the options below are compared
            // only once it has answered NotOne. Bad ends the parsing like the other errors here,
            // and main turns that into exit status 2.
            if (flag == CameraFlag::Bad) {
                return false;
            }
            options.photoOptions = true;
        } else if (argument == "--headless") {
            options.headless = true;
            options.runOptions = true;
        } else if (argument == "--pictures" && hasValue) {
            options.pictures = argv[++i];
            options.runOptions = true;
        } else if (argument == "--frames" && hasValue) {
            char* end = nullptr;
            options.frames = std::strtoll(argv[++i], &end, 10);
            options.runOptions = true;
            // An empty value leaves end on the terminating zero but yields 0, so the test for a
            // positive number catches it. Refusing zero and below also keeps -1 free as the sign
            // that no limit was given, which main relies on when it decides about the pictures.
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
    // Combinations are checked after the loop because the order on the command line is free:
    // "--outline --screenshot a.png" must pass just like the reverse. --article is not among the
    // photo options, since the window takes it too.
    if (options.screenshot.empty() && options.photoOptions) {
        std::fprintf(
            stderr, "zelvar: --size, --fov, --orbit, --target, --background, --outline, "
                    "--outline-color, --brackets, --render-scale, --configuration and --set belong "
                    "to --screenshot\n");
        return false;
    }
    if (!options.screenshot.empty() && options.runOptions) {
        std::fprintf(stderr,
                     "zelvar: --persistent, --article-server, --clear-cache, --frames, "
                     "--headless and --pictures do not go with --screenshot (it renders from "
                     "the shipped data)\n");
        return false;
    }
    return true;
}

// --screenshot: the article spawned as the headless run spawns it, rendered headless, written
// as PNG. Returns the exit status.
int runScreenshot(const Options& options) {
#ifdef __EMSCRIPTEN__
    (void)options;
    std::fprintf(stderr, "zelvar: --screenshot needs the native build\n");
    return 4;
#else
    using namespace Brenvik::Zelvar;
    std::string articleName = options.article;
    if (articleName.empty()) {
        // Copied into a string because the name is passed on as c_str() in the messages below, and
        // a string_view does not promise a terminating zero.
        articleName = std::string(ArticleNames().front());
    }
    // The name is checked before the studio and the data are set up, so a misspelt article fails
    // quickly with status 2 and a list of the valid names, even on a machine that cannot render.
    const auto article = ArticleFromName(articleName);
    if (!article) {
        std::string names;
        for (std::string_view name : ArticleNames()) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        std::fprintf(stderr, "zelvar: no catalogue article named '%s'; the catalogue has %s\n",
                     articleName.c_str(), names.c_str());
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    std::string why;
    // Made before the article data is loaded, so a machine without a usable rendering context ends
    // with status 4 without the loading work. The studio is declared before the session and
    // therefore outlives it.
    std::unique_ptr<ArticlePhotoStudio> studio = ArticlePhotoStudio::Create(&why);
    if (!studio) {
        std::fprintf(stderr, "zelvar: cannot take a screenshot on this machine: %s\n", why.c_str());
        return 4;
    }
    ArticleApplySession session(options.dataFolder);
    if (!session.Ready()) {
        std::fprintf(stderr, "zelvar: %s\n", session.Error().c_str());
        return 1;
    }
    // The instance is used through a plain pointer and nothing here deletes it; session must stay
    // alive until the picture has been taken.
    ArticleInstance* instance = session.Spawn(*article);
    if (!instance) {
        std::fprintf(stderr, "zelvar: %s\n", session.Error().c_str());
        return 3;
    }
    // The configuration goes first because the --set choices below are changes on top of it;
    // applied the other way round, it could undo them. The optional keeps "not given" apart from
    // an empty SKU, which would still be handed over.
    if (options.configuration && !instance->SetConfigurationSKU(options.configuration)) {
        std::fprintf(stderr, "zelvar: --configuration %s: %s has no such configuration\n",
                     options.configuration->c_str(), articleName.c_str());
        return 2;
    }
    for (const auto& [group, option] : options.choices) {
        // ApplyChoice answers with a problem text, so an empty optional means success. The first
        // choice that fails ends the run before anything is rendered, and no file is written.
        if (const auto problem = ApplyChoice(*instance, group, option)) {
            std::fprintf(stderr, "zelvar: --set %s=%s: %s\n", group.c_str(), option.c_str(),
                         problem->c_str());
            return 2;
        }
    }
    // Runs the session once between the last choice and the picture, so that the world has had a
    // step with the chosen options before it is drawn.
    session.Step();
    const auto image = studio->Photograph(session.GetWorld(), *instance, options.photo, &why);
    if (!image) {
        std::fprintf(stderr, "zelvar: cannot render %s: %s\n", articleName.c_str(), why.c_str());
        return 4;
    }
    // The PNG is completed in memory before the output path is touched, so a failed spawn, choice
    // or render leaves an existing file of that name as it was.
    const std::vector<std::uint8_t> png = engine::encodePng(*image);
    if (const engine::FileStatus written = engine::files::writeBytes(options.screenshot, png);
        !written) {
        std::fprintf(stderr, "zelvar: cannot write %s: %s\n", options.screenshot.c_str(),
                     written.error.c_str());
        return 5;
    }
    // Covers creating the studio, loading, spawning, rendering, encoding and writing; started was
    // taken after the name check. The line is logged at info level, so the default level of
    // warning hides it.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - started)
                                  .count();
    engine::log::info("[zelvar] Rendered " + articleName + " at " + std::to_string(image->width) +
                      " x " + std::to_string(image->height) + " into " + options.screenshot +
                      " in " + std::to_string(milliseconds) + " ms");
    return 0;
#endif
}

// What the application accepts from any server, in one place: how much a download may bring and
// how long a request may wait. Every request takes these unless it names its own.
void configureDownloads() {
    engine::HttpClientSettings http;
    http.connectTimeoutSeconds = 10.0;
    http.stallSeconds = 10.0;   // no answer, or less than lowSpeedBytesPerSecond, for this long
    // This bounds the whole transfer and works together with the size limits: a package at the
    // full 256 MiB would have to arrive at about 8.5 MiB per second to finish in 30 seconds.
    http.timeoutSeconds = 30.0; // the whole request
    http.limits.documentBytes = 8 * engine::DownloadLimits::MiB; // configurations, language files
    http.limits.manifestBytes = 1 * engine::DownloadLimits::MiB;
    http.limits.packageBytes = 256 * engine::DownloadLimits::MiB;
    engine::HttpClient::instance().setSettings(std::move(http));
}

// Everything the running application owns. Lives on the heap: in the web build main() returns
// while the browser keeps calling the frame loop.
struct Application {
    // Members are built in the order they are declared below, not in the order written here. world
    // must stay declared before scenes and loop, which both receive it, and for the same reason it
    // is destroyed after them.
    explicit Application(const Options& options)
        : dataFolder(options.dataFolder), scenes(world, options.dataFolder),
          loop(world, loopSettings(options)) {}

    // Runs while loop is still being constructed, so it may read only its parameter and store the
    // this pointer; finish, which uses loop, must not be called from here. The stored pointer also
    // means that an Application must not be copied or moved.
    engine::FrameLoopSettings loopSettings(const Options& options) {
        engine::FrameLoopSettings settings;
        settings.maxFrames = options.frames;
        settings.onStopped = [this] {
            finish();
        };
        return settings;
    }

    void finish() {
        // The reference and the counts are read before world.quit() below, while the scene and its
        // root objects are still there to be reported.
        engine::Scene& active = world.activeScene();
        engine::log::info("[zelvar] Ran " + std::to_string(loop.frameCount()) +
                          " frames; active scene '" + active.name() + "' (build index " +
                          std::to_string(scenes.activeSceneBuildIndex()) + ") with " +
                          std::to_string(active.roots().size()) + " root objects");
        engine::PreferenceStore::shared().flush();
        world.quit();
#ifdef __EMSCRIPTEN__
        // Comes last because the view sets the folders anew: the preferences have been flushed and
        // the world has quit by then.
        StartWebView(dataFolder); // the page's canvas, from now on (WebView.h)
#endif
    }

    // A copy of its own, because in the web build main has returned, and its Options are gone, by
    // the time finish passes this on.
    std::string dataFolder;
    engine::World world;
    engine::SceneManager scenes;
    engine::FrameLoop loop;
    // Starts as false and is set only by the run's onFinished. If --frames ends the loop before
    // the report is complete, it stays false and the native program exits with 3.
    bool catalogueOk = false;
};

// Without a display: one picture per article, so the run still shows the catalogue. The status
// stays the catalogue's; a machine that cannot render headless only loses the pictures.
int writePictures(const Options& options, int status) {
#ifdef __EMSCRIPTEN__
    (void)options;
    return status;
#else
    std::string folder = options.pictures;
    if (folder.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zelvar-pictures-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs the
        // string's own writable buffer, and pattern holds the real name afterwards. A failure
        // costs only the pictures: the catalogue's status is returned unchanged.
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "zelvar: cannot make a folder for the pictures in %s\n",
                         std::filesystem::temp_directory_path().string().c_str());
            return status;
        }
        folder = pattern;
    }
    std::string why;
    const int written = WriteCataloguePictures(options.dataFolder, folder, &why);
    // A negative result means that no pictures could be made at all and why holds the reason;
    // otherwise it is the number reported.
    if (written < 0) {
        std::fprintf(stderr, "zelvar: no pictures either: %s\n", why.c_str());
    } else {
        std::fprintf(stderr, "zelvar: %d pictures of the catalogue's articles in %s\n", written,
                     folder.c_str());
    }
    return status;
#endif
}

} // namespace

int main(int argc, char** argv) {
    // Checked before the ordinary parsing, which would refuse "view" as unknown. RunView gets only
    // what follows the word: for "zelvar view a.glb" that is a count of 1 with "a.glb" at index 0,
    // so there is no program name in front.
    if (argc >= 2 && std::string_view(argv[1]) == "view") {
        return RunView(argc - 2, argv + 2);
    }
    const auto started = std::chrono::steady_clock::now();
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
    if (!options.screenshot.empty()) {
        return runScreenshot(options);
    }
    bool noDisplay = false;
#ifndef __EMSCRIPTEN__
    // The window shows what ships with the application; a server or a cache to clear is the
    // catalogue run's business.
    if (!options.headless && (!options.articleServer.empty() || options.clearCaches)) {
        options.headless = true;
    }
    if (!options.headless) {
        WindowRunSettings window;
        window.dataFolder = options.dataFolder;
        window.article = options.article;
        window.frames = options.frames;
        window.persistentFolder = options.persistentFolder;
        window.cartService = options.cartService;
        window.shortLinkService = options.shortLinks;
        window.started = started;
        std::string why;
        const int status = RunConfiguratorWindow(window, &why);
        // Only kNoWindow falls through to the catalogue run. Any other status, including a failure
        // after the window had opened, is the program's exit status.
        if (status != kNoWindow) {
            return status;
        }
        noDisplay = true;
        std::fprintf(stderr, "zelvar: no window (%s); reporting the catalogue headless instead\n",
                     why.c_str());
    }
#endif
    // With noDisplay set, --article was given for a window that could not open, so the run goes on
    // and reports the catalogue. With --headless it was never going to have a use, and that is
    // refused.
    if (options.articleOption && !noDisplay) {
        std::fprintf(stderr, "zelvar: --article belongs to the window or to --screenshot\n");
        return 2;
    }
    engine::FolderSettings folders;
    folders.applicationName = "Zelvar";
    folders.shippedData = options.dataFolder;
    folders.persistent = options.persistentFolder;
    // The folders must be set before the scenes load and before the log line below asks for the
    // persistent folder. An empty persistent setting stands for the default.
    if (!engine::configureFolders(folders)) {
        return 1;
    }
    // Component types are registered before the first scene is loaded, so that scene data naming
    // them can find them, and the download limits are in place before the run can make a request.
    Brenvik::Zelvar::RegisterZelvarComponents(engine::ComponentRegistry::global());
    configureDownloads();

    auto* app = new Application(options);
    if (!app->scenes.loadBuildSettings() || !app->scenes.loadScene(0)) {
        engine::log::error("[zelvar] Cannot start: no start scene in '" + options.dataFolder + "'");
        delete app;
        return 1;
    }
    // The object goes into the persistent scene and not the active one, because the run moves on
    // from the start scene to the configurator scene and must not be lost with the first.
    auto& run = app->world.createObject("HeadlessRun", &app->world.persistentScene())
                    .addComponent<HeadlessRun>();
    run.articleServer = options.articleServer;
    run.clearCaches = options.clearCaches;
    // Only records the result and asks the loop to stop; the closing work is left to finish,
    // through onStopped. The raw pointer stays valid because app is deleted only after loop.run()
    // has returned, and in the web build not at all.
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
    // Copied out because app is deleted on the next line, before the pictures are made.
    // WriteCataloguePictures is given just the data folder and works without this world.
    const bool ok = app->catalogueOk;
    delete app;
    // Pictures are written only when a window was wanted and could not open, and no --frames was
    // given. An explicit --headless leaves noDisplay false, so it reports without pictures.
    if (noDisplay && options.frames < 0) {
        return writePictures(options, ok ? 0 : 3);
    }
    return ok ? 0 : 3;
#else
    // The browser goes on calling the loop after this return, so the result is not known yet and
    // app must stay alive.
    return 0;
#endif
}
