// The capture service without a GPU: where pictures land (the XDG pictures folder of a temporary
// home), what they hold (JPEG or PNG of the requested area), and one request at a time.

#include "engine/gpu/ScreenCapture.h"

#include "TemporaryHome.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// A 4 x 2 frame: the top row red, the bottom row blue.
Image twoRows() {
    Image image;
    image.width = 4;
    image.height = 2;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const std::vector<std::uint8_t> colour =
                y == 0 ? std::vector<std::uint8_t>{255, 0, 0, 255}
                       : std::vector<std::uint8_t>{0, 0, 255, 255};
            image.rgba.insert(image.rgba.end(), colour.begin(), colour.end());
        }
    }
    return image;
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

} // namespace

// The web build offers pictures to the page instead of writing them into a folder.
#ifdef __EMSCRIPTEN__
#define SKIP_ON_WEB() GTEST_SKIP() << "the web build offers pictures to the page"
#else
#define SKIP_ON_WEB()
#endif

TEST(ScreenCapture, PicturesFolderFollowsUserDirsWithHomeFallback) {
    SKIP_ON_WEB();
    TemporaryHome home;
    const std::string root = home.temp.path().string();
    EXPECT_EQ(userPicturesFolder(), root + "/Pictures"); // no user-dirs.dirs

    home.temp.write("config/user-dirs.dirs", "# written by the desktop\n"
                                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                             "XDG_PICTURES_DIR=\"$HOME/Bilder/\"\n");
    EXPECT_EQ(userPicturesFolder(), root + "/Bilder");

    home.temp.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/photos\"\n");
    EXPECT_EQ(userPicturesFolder(), "/srv/photos");
}

TEST(ScreenCapture, NextFrameLandsInTheAlbumAsJpegWithoutReplacingFiles) {
    SKIP_ON_WEB();
    TemporaryHome home;
    home.temp.write("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    CapturingLogSink log;
    ScreenCapture capture;
    ScreenshotRequest request;
    request.fileNamePrefix = "Shot_";
    request.album = "Studio";

    for (int picture = 0; picture < 2; ++picture) {
        ASSERT_TRUE(capture.request(request));
        EXPECT_TRUE(capture.isRecording());
        EXPECT_FALSE(capture.request(request)) << "a second request while recording";
        capture.frameFinished(twoRows());
        EXPECT_FALSE(capture.isRecording());
        ASSERT_TRUE(capture.lastResult() && capture.lastResult()->ok)
            << capture.lastResult()->error;
    }
    capture.frameFinished(twoRows()); // no request: nothing saved

    const std::string album = home.temp.file("Fotos/Studio");
    const std::vector<std::string> names = filesIn(album);
    ASSERT_EQ(names.size(), 2u) << "two pictures in the same second keep both";
    for (const std::string& name : names) {
        EXPECT_EQ(name.rfind("Shot_", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".jpg") << name;
    }
    const auto bytes = files::readBytes(capture.lastResult()->path);
    const std::optional<Image> back = decodeImage(bytes.value);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->height, 2);
    EXPECT_GT(back->pixel(0, 0)[0], 200); // red on top survives the JPEG round trip
    EXPECT_GT(back->pixel(0, 1)[2], 200);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Screenshot saved to " + capture.lastResult()->path));
}

TEST(ScreenCapture, AreaTypeAndNamesAreChecked) {
    SKIP_ON_WEB();
    TemporaryHome home;
    CapturingLogSink log;
    ScreenCapture capture;

    // The bottom row only, as PNG; prefix and album cannot climb out of the pictures folder.
    ScreenshotRequest request;
    request.fileType = "PNG";
    request.area = {0, 0, 4, 1};
    request.album = "../outside";
    request.fileNamePrefix = "a/b_";
    capture.request(request);
    capture.frameFinished(twoRows());
    ASSERT_TRUE(capture.lastResult()->ok) << capture.lastResult()->error;
    const std::string path = capture.lastResult()->path;
    EXPECT_EQ(path.rfind(home.temp.file("Pictures/.._outside/a_b_"), 0), 0u) << path;
    const std::optional<Image> back = decodeImage(files::readBytes(path).value);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 4);
    EXPECT_EQ(back->height, 1);
    EXPECT_EQ(back->pixel(0, 0)[2], 255); // blue: the bottom row

    struct Bad {
        std::string type;
        ScreenArea area;
        std::string error;
    };
    for (const Bad& bad :
         {Bad{"gif", {}, "unknown picture type 'gif'"}, Bad{"png", {10, 10, 5, 5}, "outside"}}) {
        request.fileType = bad.type;
        request.area = bad.area;
        capture.request(request);
        capture.frameFinished(twoRows());
        ASSERT_FALSE(capture.lastResult()->ok) << bad.type;
        EXPECT_NE(capture.lastResult()->error.find(bad.error), std::string::npos)
            << capture.lastResult()->error;
        EXPECT_FALSE(capture.isRecording());
    }
    EXPECT_TRUE(log.contains(LogLevel::Error, "Screenshot not saved"));
}
