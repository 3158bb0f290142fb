// `zelvar view FILE`: any glTF 2.0 model (.gltf with its files, or .glb) drawn by the renderer,
// framed to its bounding sphere unless camera options say otherwise. There is no window yet, so
// the picture goes to --screenshot OUT.png, else to a PNG in the temporary folder whose path is
// printed. --bench-frames N times N frames instead and prints one JSON line.

#include "View.h"

#include "CameraFlags.h"
#include "app/Headless/ArticlePhotograph.h"
#include "app/Headless/ModelView.h"
#include "engine/core/Log.h"
#include "engine/gpu/Image.h"
#include "engine/platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

using namespace Brenvik::Zelvar;

namespace {

void PrintViewUsage() {
    std::printf(
        "usage: zelvar view FILE [--screenshot OUT.png] [--size WxH] [--fov DEG]\n"
        "                   [--orbit \"AZIMUTH POLAR RADIUS\"] [--target \"X Y Z\"]\n"
        "                   [--background transparent|#rrggbb] [--bench-frames N] [--log LEVEL]\n"
        "  FILE                  a glTF 2.0 model: .gltf (with its files beside it) or .glb\n"
        "  --screenshot OUT.png  write the picture there (default: a PNG in the temporary\n"
        "                        folder, whose path is printed)\n"
        "  --bench-frames N      draw N frames at the size and print\n"
        "                        "
        "{\"frames\":N,\"width\":W,\"height\":H,\"median_ms\":..,\"p95_ms\":..}\n"
        "  camera options as for zelvar --screenshot; default: framed to the model's bounding\n"
        "  sphere\n"
        "exit status: 0 drawn (faults in the file are reported and the rest drawn), 1 not a glTF\n"
        "  2.0 file, 2 bad arguments, 4 no headless GPU context, 5 the picture cannot be "
        "written\n");
}

bool Fail(const char* format, const char* value) {
    std::fprintf(stderr, format, value);
    return false;
}

struct ViewOptions {
    std::string file;
    std::string screenshot;
    int benchFrames = 0;
    PhotoSettings photo;
};

bool ParseViewOptions(int argc, char** argv, ViewOptions& options, bool& help) {
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            help = true;
            return true;
        } else if (argument == "--screenshot" && hasValue) {
            options.screenshot = argv[++i];
        } else if (argument == "--log" && hasValue) {
            const std::string_view level = argv[++i];
            if (level == "debug") {
                engine::log::setConsoleLevel(engine::LogLevel::Debug);
            } else if (level == "info") {
                engine::log::setConsoleLevel(engine::LogLevel::Info);
            } else if (level == "warning") {
                engine::log::setConsoleLevel(engine::LogLevel::Warning);
            } else if (level == "error") {
                engine::log::setConsoleLevel(engine::LogLevel::Error);
            } else {
                return Fail("zelvar view: --log takes debug, info, warning or error, not '%s'\n",
                            argv[i]);
            }
        } else if (argument == "--bench-frames" && hasValue) {
            char* end = nullptr;
            const long frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || frames <= 0 || frames > 1000000) {
                return Fail("zelvar view: --bench-frames takes 1 to 1000000 frames, not '%s'\n",
                            argv[i]);
            }
            options.benchFrames = int(frames);
        } else if (const CameraFlag flag =
                       ReadCameraFlag("zelvar view", argc, argv, i, options.photo);
                   flag != CameraFlag::NotOne) {
            if (flag == CameraFlag::Bad) {
                return false;
            }
        } else if (!argument.empty() && argument[0] != '-' && options.file.empty()) {
            options.file = argv[i];
        } else {
            Fail("zelvar view: unknown or incomplete argument '%s'\n", argv[i]);
            PrintViewUsage();
            return false;
        }
    }
    if (options.file.empty()) {
        std::fprintf(stderr, "zelvar view: which file? (zelvar view FILE)\n");
        return false;
    }
    return true;
}

} // namespace

int RunView(int argc, char** argv) {
    ViewOptions options;
    bool help = false;
    if (!ParseViewOptions(argc, argv, options, help)) {
        return 2;
    }
    if (help) {
        PrintViewUsage();
        return 0;
    }
#ifdef __EMSCRIPTEN__
    std::fprintf(stderr, "zelvar view: needs the native build\n");
    return 4;
#else
    std::string why;
    std::unique_ptr<ModelView> view = ModelView::Create(&why);
    if (!view) {
        std::fprintf(stderr, "zelvar view: cannot draw on this machine: %s\n", why.c_str());
        return 4;
    }
    if (!view->Open(options.file, &why)) {
        std::fprintf(stderr, "zelvar view: %s\n", why.c_str());
        return 1;
    }
    if (!view->Problems().empty()) {
        std::fprintf(stderr,
                     "zelvar view: %zu fault(s) in the file (see above); the rest is drawn\n",
                     view->Problems().size());
    }
    if (options.benchFrames > 0) {
        const auto times = view->Bench(options.photo, options.benchFrames, &why);
        if (!times) {
            std::fprintf(stderr, "zelvar view: cannot time frames: %s\n", why.c_str());
            return 4;
        }
        std::printf("%s\n", times->Json().c_str());
        if (options.screenshot.empty()) {
            return 0;
        }
    }
    const auto image = view->Render(options.photo, &why);
    if (!image) {
        std::fprintf(stderr, "zelvar view: cannot render %s: %s\n", options.file.c_str(),
                     why.c_str());
        return 4;
    }
    std::string out = options.screenshot;
    if (out.empty()) {
        std::error_code code;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(code);
        out = ((code ? std::filesystem::path("/tmp") : folder) /
               ("zelvar-view-" + std::filesystem::path(options.file).stem().string() + ".png"))
                  .string();
    }
    if (const engine::FileStatus written =
            engine::files::writeBytes(out, engine::encodePng(*image));
        !written) {
        std::fprintf(stderr, "zelvar view: cannot write %s: %s\n", out.c_str(),
                     written.error.c_str());
        return 5;
    }
    if (options.screenshot.empty()) {
        std::printf("%s\n", out.c_str());
    }
    return 0;
#endif
}
