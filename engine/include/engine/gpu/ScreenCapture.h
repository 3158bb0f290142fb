#pragma once
// Capturing the next presented frame as a picture and saving it for the user.
//
//     engine::ScreenshotRequest shot;
//     shot.fileNamePrefix = "Zelvar_";   // the file is Zelvar_2026-12-25_11-45-02.jpg
//     shot.album = "Zelvar";             // a subfolder of the user's pictures folder
//     shot.fileType = "jpg";             // or "png"
//     engine::screenCapture().request(shot);
//     while (engine::screenCapture().isRecording()) co_await engine::nextFrame();
//
//     // The app's frame (window, page or headless run), after the UI is drawn:
//     engine::screenCapture().frameFinished(target);   // target: the frame's RenderTexture
//
// A request waits for the next frame the app reports; that frame is cropped to the request's area
// (an empty area is the whole frame), encoded and saved. Natively the file goes into the user's
// pictures folder (XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures), in the
// album's subfolder, created when missing; an existing file is never replaced (a counter is
// added). In the web build the picture is offered through the browser's share sheet where it has
// one for files, otherwise as a download. Each saved picture is one log line with its path.
//
// Prefix and album are names, not paths: separators and ".." in them become "_", so a setting can
// never place a picture outside the album. One request is handled at a time; another one while
// recording is refused (false). Main thread only; frameFinished on the GPU context's thread.

#include "engine/gpu/Image.h"

#include <functional>
#include <glm/vec4.hpp>
#include <optional>
#include <string>

namespace engine {

class Camera;
class RenderTexture;
class SceneRenderer;
class World;

// A part of the frame in pixels, x and y from the bottom left; empty means the whole frame.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

struct ScreenshotRequest {
    std::string fileNamePrefix = "Screenshot_";
    std::string album;            // empty: the pictures folder itself
    std::string fileType = "jpg"; // "jpg" / "jpeg" or "png"
    ScreenArea area;
    // When set, the picture goes exactly to this file (developer exports) instead of the album.
    std::string exactPath;
};

struct ScreenshotResult {
    bool ok = false;
    std::string path;  // where it went (natively a file; on the web the offered file's name)
    std::string error; // why not, when !ok
};

class ScreenCapture {
public:
    // Asks for the next finished frame; false (logged) while another capture is recording.
    bool request(ScreenshotRequest request);
    // True from an accepted request until its picture is saved or has failed.
    bool isRecording() const { return m_pending.has_value(); }
    // Gives up the pending request (logged), e.g. when no frame comes.
    void cancel();

    // The app calls one of these after every frame's UI: a pending request takes this frame.
    void frameFinished(const RenderTexture& frame);
    void frameFinished(const Image& frame);

    // The size of the last frame reported (0 x 0 before the first): the screen's size.
    int frameWidth() const { return m_frameWidth; }
    int frameHeight() const { return m_frameHeight; }

    // The outcome of the last capture; none before the first.
    const std::optional<ScreenshotResult>& lastResult() const { return m_lastResult; }
    // Called with every capture's outcome.
    std::function<void(const ScreenshotResult&)> onFinished;

private:
    void finish(ScreenshotResult result);
    std::optional<ScreenshotRequest> m_pending;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    std::optional<ScreenshotResult> m_lastResult;
};

// The process's capture service.
ScreenCapture& screenCapture();

// A camera drawn once into an off-screen image, for exports. The app that owns the renderer
// installs the function (a headless run or a window); without one, exports report that nothing
// can draw.
struct CameraShot {
    int width = 0;
    int height = 0;
    int samples = 1;
    glm::vec4 background{0, 0, 0, 1}; // linear RGBA the image is cleared to
};
using CameraImageRenderer = std::function<Image(const World&, Camera&, const CameraShot&)>;
void setCameraImageRenderer(CameraImageRenderer renderer);
const CameraImageRenderer& cameraImageRenderer();
// The usual one over a scene renderer (which must outlive it): the camera cleared to the shot's
// background into a render texture of the shot's size and samples, read back; the camera's clear
// flags, background and target size are as before afterwards. An empty image (logged) when the
// render texture cannot be made or the GPU fails.
CameraImageRenderer sceneCameraImageRenderer(SceneRenderer& renderer);

// A setting as one file name: separators, control characters and dot-only names become "_".
std::string safeFileName(const std::string& name);

// The user's pictures folder (see above), without a trailing separator; natively never empty
// (falls back to the current folder without HOME), "/pictures" on the web.
std::string userPicturesFolder();

// The frame's part inside the area, clipped to the image; the whole image for an empty area.
Image cropImage(const Image& image, const ScreenArea& area);

// Encodes and stores one picture as the request says; the path (or the reason) comes back.
ScreenshotResult saveScreenshot(const Image& image, const ScreenshotRequest& request);

} // namespace engine
