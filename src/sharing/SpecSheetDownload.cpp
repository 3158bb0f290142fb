/*
 * Makes the sheet for the article on screen and hands it to the user. MakeShownSheet goes from
 * fonts to camera picture to content to PDF, stops at the first failure, and leaves the finished
 * bytes in a SheetFile in memory. OfferSheet delivers that file: as a browser download under
 * Emscripten, otherwise as a new file in the user's downloads folder. Its where string holds the
 * file's name or path on success and the cause on failure, so it has to be read together with the
 * returned bool.
 */
#include "sharing/SpecSheetDownload.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/platform/Files.h"
#include "sharing/SkuScreenshots.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace Brenvik::Sharing {

namespace {

// The constant false lets OfferSheet return the call's result directly.
bool Fail(std::string* error, const std::string& why) {
    engine::log::error("[SpecSheet] No sheet: " + why);
    if (error) {
        *error = why;
    }
    return false;
}

// The date follows the machine's local time zone, not UTC, so around midnight it matches the
// user's calendar. Ten characters and the terminator fit the buffer of 16.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

std::string TwoDecimals(double price) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", price);
    return text;
}

#ifdef __EMSCRIPTEN__
// The browser downloads the bytes under the name, through a temporary blob address.
// clang-format off
EM_JS(int, zelvarDownloadFile, (const unsigned char* bytes, int size, const char* name), {
    if (typeof document === 'undefined') return 0;
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: 'application/pdf'});
    const url = URL.createObjectURL(blob);
    const link = document.createElement('a');
    link.href = url;
    link.download = UTF8ToString(name);
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
    return 1;
});
// clang-format on
#else
std::string DownloadsFolder() {
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the working folder.
    const std::string homeFolder = home && *home ? home : ".";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification demands.
    const std::string configFolder =
        config && *config == '/' ? std::string(config) : homeFolder + "/.config";
    if (const auto dirs = engine::files::readText(configFolder + "/user-dirs.dirs")) {
        const std::string& text = dirs.value;
        const std::string key = "XDG_DOWNLOAD_DIR=\"";
        if (const std::size_t at = text.find(key); at != std::string::npos) {
            const std::size_t start = at + key.size();
            const std::size_t end = text.find('"', start);
            // Takes the text up to the closing quote; when there is none, npos as the count takes
            // the rest of the file.
            std::string folder = text.substr(start, end == std::string::npos ? end : end - start);
            if (folder.rfind("$HOME", 0) == 0) {
                // Five is the length of "$HOME", the only variable expanded here: with HOME set to
                // /home/u, "$HOME/Loads" becomes "/home/u/Loads".
                folder = homeFolder + folder.substr(5);
            }
            // Only an absolute folder is accepted; an empty or relative entry leads to the default
            // below.
            if (!folder.empty() && folder.front() == '/') {
                return folder;
            }
        }
    }
    return homeFolder + "/Downloads";
}
#endif

} // namespace

std::optional<SheetFile> MakeShownSheet(engine::World& world,
                                        const Zelvar::ArticleInstance& instance,
                                        const SheetOptions& options, std::string* error) {
    const auto fail = [&](const std::string& why) -> std::optional<SheetFile> {
        Fail(error, why);
        return std::nullopt;
    };
    const auto& configuration = instance.ArticleConfigurationCurrent();
    // Past this point the configuration can be dereferenced for its share address, and Describe
    // does not take its early return.
    if (!configuration) {
        return fail("no article is shown");
    }
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    const Clock::time_point start = Clock::now();
    std::string why;
    // Looked up before the camera is drawn, so a missing font ends the call without the cost of a
    // render. The lookup's time counts towards the picture's milliseconds.
    const auto fonts = SpecSheetFonts::Shipped(&why);
    if (!fonts) {
        return fail(why);
    }
    // The background is opaque white, the colour of the paper, so the picture's edges do not show
    // on the sheet.
    const std::optional<engine::Image> picture = CurrentCameraPicture(
        world, options.pictureWidth, options.pictureHeight, {1.0f, 1.0f, 1.0f, 1.0f}, 4, &why);
    if (!picture) {
        return fail("the article cannot be drawn: " + why);
    }
    const Clock::time_point drawn = Clock::now();
    // The caller's base wins over the configuration's own share address. With neither, the base is
    // empty and the sheet has no link and no code.
    const std::string base = !options.linkBase.empty()
                                 ? options.linkBase
                                 : configuration->ShareURL().value_or(std::string());
    SpecSheetContent content = SpecSheet::Describe(
        instance, options.formatPrice ? options.formatPrice : TwoDecimals, base);
    // Labels and date are set after Describe, which returns a fresh content with default labels
    // and no date.
    content.labels = options.labels;
    content.date = options.date.empty() ? Today() : options.date;
    std::optional<std::vector<std::uint8_t>> pdf =
        SpecSheet::Build(content, *picture, *fonts, &why);
    if (!pdf) {
        return fail(why);
    }
    SheetFile file;
    // The extension is added after the name is made safe, so it stays intact; OfferSheet relies on
    // it when it cuts the last four characters.
    file.fileName = engine::safeFileName(std::string(engine::enumName(instance.Article)) + "-" +
                                         instance.ArticleSKU().SKU()) +
                    ".pdf";
    file.pdf = std::move(*pdf);
    file.pictureMilliseconds = milliseconds(start, drawn);
    file.pdfMilliseconds = milliseconds(drawn, Clock::now());
    engine::log::info("[SpecSheet] " + file.fileName + ": picture drawn in " +
                      std::to_string(std::lround(file.pictureMilliseconds)) +
                      " ms, PDF written in " + std::to_string(std::lround(file.pdfMilliseconds)) +
                      " ms");
    return file;
}

bool OfferSheet(const SheetFile& file, std::string* where) {
    if (file.pdf.empty()) {
        return Fail(where, "the sheet is empty");
    }
#ifdef __EMSCRIPTEN__
    // The script copies the bytes into a blob before it returns, so the file may be released right
    // after the call. It returns 0 where there is no document, as in a worker.
    if (!zelvarDownloadFile(file.pdf.data(), static_cast<int>(file.pdf.size()),
                            file.fileName.c_str())) {
        return Fail(where, "this page cannot download files");
    }
    engine::log::info("[SpecSheet] Offered " + file.fileName + " as a download");
    if (where) {
        *where = file.fileName;
    }
    return true;
#else
    const std::string folder = DownloadsFolder();
    if (const auto made = engine::files::createDirectories(folder); !made) {
        return Fail(where, made.error);
    }
    // Expects a name ending in ".pdf"; a name shorter than four characters would make the length
    // wrap around.
    const std::string stem = file.fileName.substr(0, file.fileName.size() - 4);
    std::string path = folder + "/" + file.fileName;
    // Earlier sheets are kept: if "A.pdf" exists, "A (2).pdf" is tried, then "A (3).pdf", until a
    // name is free.
    for (int copy = 2; engine::files::exists(path); ++copy) {
        path = folder + "/" + stem + " (" + std::to_string(copy) + ").pdf";
    }
    if (const auto written = engine::files::writeBytes(path, file.pdf); !written) {
        return Fail(where, written.error);
    }
    engine::log::info("[SpecSheet] Written to " + path);
    if (where) {
        *where = path;
    }
    return true;
#endif
}

bool DownloadShownSheet(engine::World& world, const Zelvar::ArticleInstance& instance,
                        const SheetOptions& options, std::string* where) {
    const std::optional<SheetFile> file = MakeShownSheet(world, instance, options, where);
    // OfferSheet runs only if the sheet was made; otherwise where keeps the cause that
    // MakeShownSheet put there.
    return file && OfferSheet(*file, where);
}

} // namespace Brenvik::Sharing
