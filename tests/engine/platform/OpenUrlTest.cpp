#include "engine/platform/OpenUrl.h"

#include "TempFolder.h"
#include "engine/core/Log.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what reaches the opener instead of starting a browser.
struct RecordingOpener {
    std::vector<std::string> opened;
    RecordingOpener() {
        engine::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return engine::OpenUrlResult{};
        });
    }
    ~RecordingOpener() { engine::setUrlOpener({}); }
};

TEST(OpenUrl, HandsOnOnlyAddressesOfTheExpectedSchemes) {
    engine::CapturingLogSink log;
    RecordingOpener opener;
    struct Case {
        const char* url;
        bool web;
        bool opens;
    };
    const Case cases[] = {
        {"https://shop.example.invalid/cart?prodId=12&sku=A_B", true, true},
        {"HTTP://127.0.0.1:8080/", true, true},
        {"mailto:someone@example.invalid?subject=Hi%20there&body=a%0D%0Ab", false, true},
        {"file:///etc/passwd", true, false},
        {"javascript:alert(1)", true, false},
        {"--help", true, false},
        {"https:/no-host", true, false},
        {"https:///path", true, false},
        {"https://a.invalid/x y", true, false},
        {"https://a.invalid/\r\nHeader: x", true, false},
        {"https://a.invalid/\xC3\xA4", true, false},
        {"mailto:", false, false},
        {"https://shop.example.invalid/", false, false},
        {"mailto:a@b.invalid", true, false},
    };
    for (const Case& c : cases) {
        const auto before = opener.opened.size();
        const engine::OpenUrlResult result =
            c.web ? engine::openUrl(c.url) : engine::openMailUrl(c.url);
        EXPECT_EQ(result.ok(), c.opens) << c.url << ": " << result.error;
        EXPECT_EQ(opener.opened.size(), before + (c.opens ? 1 : 0)) << c.url;
        if (!c.opens) {
            EXPECT_FALSE(result.error.empty()) << c.url;
        }
    }
    EXPECT_EQ(opener.opened.front(), "https://shop.example.invalid/cart?prodId=12&sku=A_B");
}

TEST(OpenUrl, AnOpenerFailureIsTheCallersFailure) {
    engine::CapturingLogSink log;
    engine::setUrlOpener([](const std::string&) { return engine::OpenUrlResult{"no browser"}; });
    const engine::OpenUrlResult result = engine::openUrl("https://a.invalid/");
    engine::setUrlOpener({});
    EXPECT_EQ(result.error, "no browser");
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "no browser"));
}

#ifdef __EMSCRIPTEN__

// Under node there is no page window to open a tab in: a failure, not a silent success.
TEST(OpenUrl, WithoutAPageWindowOpeningFails) {
    engine::CapturingLogSink log;
    const engine::OpenUrlResult result = engine::openUrl("https://a.invalid/");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("no browser window"), std::string::npos);
}

#else

// The desktop opener gets the address as one argument, untouched by any shell: a stand-in
// opener writes its arguments, one per line, into a file.
TEST(OpenUrl, StartsTheDesktopOpenerWithTheAddressAsItsOneArgument) {
    engine::CapturingLogSink log;
    TempFolder folder;
    const std::string out = folder.file("args.txt");
    folder.write("opener.sh", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                  out + ".part'\nmv '" + out + ".part' '" + out + "'\n");
    std::filesystem::permissions(folder.file("opener.sh"), std::filesystem::perms::owner_all);
    engine::setDesktopOpenerProgram(folder.file("opener.sh"));

    const std::string url = "https://a.invalid/?q=$(touch%20x);rm&b='c'|d`e`";
    const engine::OpenUrlResult result = engine::openUrl(url);
    engine::setDesktopOpenerProgram({});
    ASSERT_TRUE(result.ok()) << result.error;

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(out) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("x")));
}

TEST(OpenUrl, AMissingDesktopOpenerIsAFailure) {
    engine::CapturingLogSink log;
    engine::setDesktopOpenerProgram("no-such-opener-program-here");
    const engine::OpenUrlResult result = engine::openUrl("https://a.invalid/");
    engine::setDesktopOpenerProgram({});
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find("no-such-opener-program-here"), std::string::npos);
}

#endif

} // namespace
