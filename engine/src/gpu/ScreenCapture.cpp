// The capture service: one pending request, taken by the next finished frame, encoded and saved
// into the pictures folder (natively) or offered to the browser (web).

#include "engine/gpu/ScreenCapture.h"

#include "engine/core/Log.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/platform/Files.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine {

namespace {

// Keeps at most one pending screenshot request and answers it with the next finished frame: the
// frame's pixels are cropped to the requested area, encoded as PNG or JPEG, then written to disk
// or, on the web without an exact path, offered by the browser. Success and failure both end in a
// stored last result, a log line and the optional callback. Separately, a replaceable function
// renders a camera into an off-screen image, and one implementation of it is built here on a scene
// renderer.
std::string lowerCase(std::string text) {
    for (char& c : text) {
        // tolower is undefined for negative values other than EOF, so bytes above 0x7f must go
        // through unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

CameraImageRenderer& installedCameraRenderer() {
    // Built on first call, so code that runs during static initialization can already install a
    // renderer. It holds an empty function until then.
    static CameraImageRenderer renderer;
    return renderer;
}

} // namespace

// Separators, control characters and dot-only names cannot leave the folder they are meant for.
std::string safeFileName(const std::string& name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // One character replaces one, so "../a:b" becomes ".._a_b". Bytes from 0x80 up pass
        // unchanged, which keeps UTF-8 names whole.
        out += (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) ? '_' : c;
    }
    // all_of is true for an empty string, so emptiness is tested too. An empty name stays empty,
    // which saveScreenshot reads as "no album"; ".." becomes "__".
    if (std::all_of(out.begin(), out.end(), [](char c) { return c == '.'; }) && !out.empty()) {
        out.assign(out.size(), '_');
    }
    return out;
}

void setCameraImageRenderer(CameraImageRenderer renderer) {
    installedCameraRenderer() = std::move(renderer);
}

const CameraImageRenderer& cameraImageRenderer() {
    return installedCameraRenderer();
}

// The returned function holds a reference to the renderer, not a copy, so the renderer must
// outlive it. Both a failed target and a failed draw give an empty image, which is how callers
// recognise failure.
CameraImageRenderer sceneCameraImageRenderer(SceneRenderer& renderer) {
    return [&renderer](const World& world, Camera& camera, const CameraShot& shot) {
        std::string why;
        auto target =
            RenderTexture::create(shot.width, shot.height, std::max(1, shot.samples), &why);
        if (!target) {
            log::error("No off-screen camera picture: " + why);
            return Image{};
        }
        // The camera belongs to the caller and is changed only for this one draw. These four
        // values are put back whether or not the draw succeeded.
        const CameraClearFlags clearFlags = camera.clearFlags;
        const glm::vec4 background = camera.backgroundColor;
        const int targetWidth = camera.targetWidth();
        const int targetHeight = camera.targetHeight();
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = shot.background;
        const bool drawn = renderer.render(world, camera, *target);
        camera.clearFlags = clearFlags;
        camera.backgroundColor = background;
        camera.setTargetSize(targetWidth, targetHeight);
        return drawn ? target->readPixels() : Image{};
    };
}

namespace {

// Local time to the second, 19 characters without colons or spaces, so it fits a file name and
// sorts by time. Two pictures within one second get the same text; saveScreenshot numbers them
// apart.
std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The two platform functions take their arguments in opposite order: the destination comes
    // first here and last below.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

#ifndef __EMSCRIPTEN__
// An unset variable and an empty one look the same to callers.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// XDG_PICTURES_DIR from a user-dirs.dirs text: `XDG_PICTURES_DIR="$HOME/Pictures"`; empty when
// the file does not set it.
std::string picturesFromUserDirs(const std::string& text, const std::string& home) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        // Moved on before any continue below, so a skipped line cannot be read again.
        start = end + 1;
        const std::string key = "XDG_PICTURES_DIR=";
        const std::size_t at = line.find_first_not_of(" \t");
        // The key must be the first thing after leading blanks, so a line starting with # is
        // passed over.
        if (at == std::string::npos || line.compare(at, key.size(), key) != 0) {
            continue;
        }
        std::string value = line.substr(at + key.size());
        // Trailing carriage returns and spaces go first; otherwise the closing quote would not be
        // the last character and the quotes would stay.
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) {
            value.pop_back();
        }
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // With home "/home/user", "$HOME/Pictures" loses its five leading characters and becomes
        // "/home/user/Pictures". Other relative values are placed under home as well.
        if (value.rfind("$HOME", 0) == 0) {
            value = home + value.substr(5);
        } else if (!value.empty() && value.front() != '/') {
            value = home + "/" + value;
        }
        // A lone "/" is kept, since stripping it would turn the root into an empty path.
        while (value.size() > 1 && value.back() == '/') {
            value.pop_back();
        }
        return value;
    }
    return "";
}
#endif

#ifdef __EMSCRIPTEN__
// Offers the picture to the user: the share sheet where the browser can share files, otherwise
// (or when sharing is not allowed from here) a download through a temporary blob address. The
// bytes and names come in as data.
// clang-format off
EM_JS(void, engineOfferPicture,
      (const unsigned char* bytes, int size, const char* name, const char* type), {
    if (typeof document === 'undefined') return;
    const fileName = UTF8ToString(name);
    const mime = UTF8ToString(type);
    const blob = new Blob([HEAPU8.slice(bytes, bytes + size)], {type: mime});
    const download = () => {
        const url = URL.createObjectURL(blob);
        const link = document.createElement('a');
        link.href = url;
        link.download = fileName;
        link.style.display = 'none';
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
    };
    try {
        if (typeof File !== 'undefined' && navigator.canShare) {
            const file = new File([blob], fileName, {type: mime});
            if (navigator.canShare({files: [file]})) {
                // Sharing finishes later, through a promise. AbortError means the user closed the
                // sheet, so no download follows; other failures fall back to one.
                navigator.share({files: [file], title: fileName}).catch((e) => {
                    if (!e || e.name !== 'AbortError') download();
                });
                // Leaves before the download below, which would otherwise offer the picture a
                // second time.
                return;
            }
        }
    } catch (e) {
    }
    download();
});
// clang-format on
#endif

} // namespace

ScreenCapture& screenCapture() {
    static ScreenCapture service;
    return service;
}

// The first request wins: while one waits, later ones return false and leave it untouched.
bool ScreenCapture::request(ScreenshotRequest request) {
    if (m_pending) {
        log::info("A screenshot is already being recorded; this request is ignored");
        return false;
    }
    m_pending = std::move(request);
    return true;
}

// Ends a waiting request that will get no frame, reporting it as a failure so that a listener
// still hears an outcome. Without a request it does nothing.
void ScreenCapture::cancel() {
    if (!m_pending) {
        return;
    }
    m_pending.reset();
    ScreenshotResult result;
    result.error = "no frame was finished for the screenshot";
    log::error("Screenshot not saved: " + result.error);
    m_lastResult = result;
    if (onFinished) {
        onFinished(result);
    }
}

// The frame size is recorded for every frame, but pixels are read back from the texture only when
// a request waits.
void ScreenCapture::frameFinished(const RenderTexture& frame) {
    m_frameWidth = frame.width();
    m_frameHeight = frame.height();
    if (!m_pending) {
        return; // the usual frame: nothing to read back
    }
    frameFinished(frame.readPixels());
}

void ScreenCapture::frameFinished(const Image& frame) {
    m_frameWidth = frame.width;
    m_frameHeight = frame.height;
    if (!m_pending) {
        return;
    }
    // Moving out of an optional leaves it engaged, so it is reset explicitly. This happens before
    // finish runs, so the callback can already place a new request.
    ScreenshotRequest request = std::move(*m_pending);
    m_pending.reset();
    finish(saveScreenshot(cropImage(frame, request.area), request));
}

void ScreenCapture::finish(ScreenshotResult result) {
    if (result.ok) {
        log::info("Screenshot saved to " + result.path);
    } else {
        log::error("Screenshot not saved: " + result.error);
    }
    // Stored before the callback, so a listener that looks up the last result sees this one.
    m_lastResult = result;
    if (onFinished) {
        onFinished(result);
    }
}

// Prefers the folder named in user-dirs.dirs, then Pictures under home, then the current directory
// when HOME is unset.
std::string userPicturesFolder() {
#ifdef __EMSCRIPTEN__
    return "/pictures";
#else
    std::string home = environment("HOME");
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored in favour of .config under home.
    if (config.empty() || config.front() != '/') {
        config = home.empty() ? "" : home + "/.config";
    }
    if (!config.empty()) {
        if (auto text = files::readText(config + "/user-dirs.dirs")) {
            std::string folder = picturesFromUserDirs(text.value, home);
            if (!folder.empty() && folder.front() == '/') {
                return folder;
            }
        }
    }
    return home.empty() ? std::string(".") : home + "/Pictures";
#endif
}

Image cropImage(const Image& image, const ScreenArea& area) {
    // An empty area means the whole frame, not an empty picture.
    if (area.empty() || image.empty()) {
        return image;
    }
    // Both edges are clamped separately, so an area partly outside keeps its visible part: x -10
    // and width 30 in a 100-wide image give columns 0 to 19.
    const int left = std::clamp(area.x, 0, image.width);
    const int right = std::clamp(area.x + area.width, 0, image.width);
    const int bottom = std::clamp(area.y, 0, image.height);
    const int top = std::clamp(area.y + area.height, 0, image.height);
    Image out;
    if (right <= left || top <= bottom) {
        return out; // nothing of the frame is inside the area
    }
    out.width = right - left;
    out.height = top - bottom;
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int row = 0; row < out.height; ++row) {
        // Rows are stored from the top; the area counts from the bottom.
        const int sourceRow = image.height - top + row;
        const std::uint8_t* from = image.pixel(left, sourceRow);
        std::copy(from, from + static_cast<std::size_t>(out.width) * 4,
                  out.rgba.begin() + static_cast<std::ptrdiff_t>(row) * out.width * 4);
    }
    return out;
}

// Each step that fails returns at once with its error text, ok left unset. Nothing is created on
// disk until the picture has been encoded.
ScreenshotResult saveScreenshot(const Image& image, const ScreenshotRequest& request) {
    ScreenshotResult result;
    if (image.empty()) {
        result.error = "the frame gave no pixels (or the area lies outside it)";
        return result;
    }
    const std::string type = lowerCase(request.fileType);
    const bool png = type == "png";
    if (!png && type != "jpg" && type != "jpeg") {
        result.error = "unknown picture type '" + request.fileType + "' (jpg or png)";
        return result;
    }
    const std::vector<std::uint8_t> bytes = png ? encodePng(image) : encodeJpeg(image);
    if (bytes.empty()) {
        result.error = "the picture could not be encoded";
        return result;
    }
    const std::string extension = png ? ".png" : ".jpg";

#ifdef __EMSCRIPTEN__
    // Only requests without an exact path go to the browser; the others continue to the file
    // writing below. Here ok means the picture was offered, since the user's choice comes later
    // and is not reported back.
    if (request.exactPath.empty()) {
        result.path = safeFileName(request.fileNamePrefix) + timestamp() + extension;
        engineOfferPicture(bytes.data(), static_cast<int>(bytes.size()), result.path.c_str(),
                           png ? "image/png" : "image/jpeg");
        result.ok = true;
        return result;
    }
#endif
    // An exact path is used as given, without name cleaning, timestamp or numbering.
    std::string path = request.exactPath;
    if (path.empty()) {
        std::string folder = userPicturesFolder();
        // Separators in the album become underscores, so "a/b" makes the single folder "a_b".
        const std::string album = safeFileName(request.album);
        if (!album.empty()) {
            folder += "/" + album;
        }
        if (FileStatus made = files::createDirectories(folder); !made) {
            result.error = made.error;
            return result;
        }
        const std::string stem = folder + "/" + safeFileName(request.fileNamePrefix) + timestamp();
        path = stem + extension;
        // The first picture has no number, so the next with the same stem ends in "_2", then "_3".
        for (int n = 2; files::exists(path); ++n) {
            path = stem + "_" + std::to_string(n) + extension;
        }
    } else {
        const std::size_t slash = path.find_last_of('/');
        // "shot.png" has no folder part and "/shot.png" sits in the root, so neither needs a
        // directory made.
        if (slash != std::string::npos && slash > 0) {
            if (FileStatus made = files::createDirectories(path.substr(0, slash)); !made) {
                result.error = made.error;
                return result;
            }
        }
    }
    if (FileStatus written = files::writeBytes(path, bytes); !written) {
        result.error = written.error;
        return result;
    }
    result.ok = true;
    result.path = path;
    return result;
}

} // namespace engine
