// The configurator's photo, share and cart buttons as the window and the page have them, pressed
// by a scripted pointer: the photo in a temporary pictures folder (pixels from the real renderer),
// the share card's link and QR code, the mail address handed to the mail program, and the cart
// against a real shop server on 127.0.0.1.

#include "app/Window/ShareBar.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "HeadlessGpu.h"
#include "TemporaryHome.h"
#include "TestHttpServer.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "app/Headless/ArticleApply.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Window/ConfiguratorScreen.h"
#include "app/Window/ConfiguratorView.h"
#include "app/Window/ScreenUi.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/Image.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/platform/Files.h"
#include "engine/platform/OpenUrl.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "sharing/GeneralSharing.h"
#include "sharing/QRCode.h"
#include "sharing/SpecSheet.h"
#include "sharing/URLFunctions.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Brenvik;

namespace {

// The tests press the share bar's buttons in a complete configurator and look at what leaves the
// program: files in a temporary home, addresses handed to the URL opener, clipboard text and
// requests to a local server. A press travels from the scripted source through the input to the
// button while the world steps, and results may arrive frames later, so several tests wait in
// bounded loops. Drawing is off by default; the photo test turns it on because a capture needs
// finished frames. The opener, the clipboard backend and the capture service are shared by the
// whole process, so Screen clears or replaces them.
constexpr glm::ivec2 kScreen{960, 600};

HeadlessGpu& gpu() {
    return headlessGpu();
}

// Returns a value so that it can be a member initialiser and run before the session, which is
// declared after it.
bool ShippedResources() {
    engine::resources::clearSearchFolders();
    return true;
}

// Declaration order matters: the temporary home exists before the session is built and is removed
// after it, and the session with its world outlives the objects that refer to it.
struct Screen {
    TemporaryHome home;
    bool resources = ShippedResources();
    Zelvar::ArticleApplySession session{ZELVAR_TEST_DATA_DIR};
    engine::ScriptedInputSource* script = nullptr;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<App::ConfiguratorView> view;
    std::unique_ptr<App::ScreenUi> ui;
    std::unique_ptr<App::ConfiguratorScreen> menus;
    std::unique_ptr<App::ShareBar> share;
    std::vector<std::string> opened; // what went to the browser or the mail program
    std::unique_ptr<engine::RenderTexture> target;
    bool draw = false; // render every frame and hand it to the capture service

    // The first setting is the cart address, the second the link-shortening address. With the
    // defaults neither service is set, so the bar uses the direct link and the article's own shop
    // page.
    explicit Screen(App::ShareBar::Settings settings = {}, const char* article = "TableArvelund") {
        App::ZelvarAppSettings::ResetForTests();
        // Drops a capture request that an earlier test in this process may have left behind.
        engine::screenCapture().cancel();
        // Records addresses instead of opening them. The lambda holds this Screen, so the
        // destructor has to remove it.
        engine::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return engine::OpenUrlResult{};
        });
        EXPECT_TRUE(session.Ready()) << session.Error();
        auto source = std::make_unique<engine::ScriptedInputSource>(kScreen);
        script = source.get();
        input = std::make_unique<engine::Input>(session.GetWorld(), std::move(source));
        view = std::make_unique<App::ConfiguratorView>(session, [] { return kScreen; });
        view->Camera().setTargetSize(kScreen.x, kScreen.y);
        ui = std::make_unique<App::ScreenUi>(session.GetWorld(), *input);
        menus = std::make_unique<App::ConfiguratorScreen>(session.GetWorld(), *ui);
        menus->FollowCamera(&view->Camera()); // as the window and the page do
        share =
            std::make_unique<App::ShareBar>(session.GetWorld(), *ui, *menus, std::move(settings));
        // Installed before the first article is shown, so that menus and share bar both receive
        // that instance.
        view->onShown = [this](const std::string&) {
            menus->Show(view->Instance());
            share->Show(view->Instance());
        };
        const auto names = Zelvar::ArticleNames();
        std::size_t index = 0;
        // If the name is not in the list the index stays 0 and the first article is shown.
        for (std::size_t i = 0; i < names.size(); ++i) {
            index = names[i] == article ? i : index;
        }
        EXPECT_TRUE(view->ShowArticle(index, false));
        using BUtilities::Localisation::LocalisationManager;
        for (int i = 0; i < 600 && !LocalisationManager::Instance()->StartUpFinished(); ++i) {
            frame();
        }
        frames(20);
    }
    // The share bar was built on the menus and the UI, and the menus on the UI, so they are taken
    // down in the opposite order, before the shared hooks and settings are reset.
    ~Screen() {
        share.reset();
        menus.reset();
        ui.reset();
        engine::setUrlOpener({});
        engine::ui::Clipboard::setBackend(nullptr, nullptr);
        App::ZelvarAppSettings::ResetForTests();
    }
    engine::World& world() { return session.GetWorld(); }
    // Steps the world once and, with drawing on, returns the picture of that frame; otherwise the
    // image is empty. Drawing needs a GPU context, so a test checks for one before it sets the
    // flag.
    engine::Image frame() {
        world().step(1.0f / 60.0f);
        if (!draw) {
            return {};
        }
        if (!target && gpu().ui) { // the context first: the texture is made in it
            target = engine::RenderTexture::create(kScreen.x, kScreen.y, 1);
        }
        // The scene comes first and the UI is drawn over it. The pixels are read before the
        // capture service receives the target, so the returned picture is the frame as it was
        // drawn.
        EXPECT_TRUE(gpu().scene->render(world(), view->Camera(), *target));
        EXPECT_TRUE(gpu().ui->render(world(), *target, 96.0f));
        engine::Image shown = target->readPixels();
        engine::screenCapture().frameFinished(*target);
        return shown;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    glm::vec2 centreOf(const engine::SceneObject& object) {
        const engine::ui::Rect r = object.getComponent<engine::ui::RectTransform>()->screenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // The button's position is read at the moment of the click, so it has to be laid out by then.
    // The two frames after the release let the press take effect.
    void click(const engine::ui::Button& button) {
        script->moveMouse(centreOf(button.sceneObject()));
        frame();
        script->pressMouse(0);
        frame();
        script->releaseMouse(0);
        frames(2);
    }
    // A hidden label counts as no message, so text left over in it is not mistaken for a new one.
    std::string message() const {
        return share->MessageText().sceneObject().activeInHierarchy() ? share->MessageText().text()
                                                                      : "";
    }
    // Frames until a message shows (the answers of servers come in later frames).
    std::string awaitMessage() {
        // Gives up after 600 frames and returns an empty string, so a missing answer fails the
        // caller's comparison instead of hanging the test.
        for (int i = 0; i < 600 && message().empty(); ++i) {
            frame();
        }
        return message();
    }
};

// A pixel of an image, by screen position from the bottom left.
glm::ivec4 PixelAt(const engine::Image& image, glm::vec2 at) {
    // Image rows run from the top while screen positions run from the bottom: in a picture 600
    // pixels high, y = 14 is row 585.
    const std::uint8_t* p =
        image.pixel(static_cast<int>(at.x), image.height - 1 - static_cast<int>(at.y));
    return {p[0], p[1], p[2], p[3]};
}

// Strong blue with little red; green and alpha are not looked at, so the test does not depend on
// the exact accent colour.
bool Bluish(glm::ivec4 p) {
    return p.z > 150 && p.x < 80;
}

TEST(ShareBar, APhotoIsTheViewWithTheWatermarkAndWithoutTheMenus) {
    if (!gpu().ui) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;
    }
    Screen s;
    s.draw = true;
    s.share->Sharing()._sFileType = "png"; // exact pixels
    // Beside the cart button's label, on its accent background.
    const engine::ui::Rect button =
        s.share->CartButton().sceneObject().getComponent<engine::ui::RectTransform>()->screenRect();
    // Ten pixels in from the left edge at half height. The same point is read before the photo, in
    // the photo and afterwards.
    const glm::vec2 cart{button.x + 10, button.y + button.height * 0.5f};
    const engine::Image before = s.frame();
    if (const char* look = std::getenv("ZELVAR_LOOK")) {
        (void)engine::files::writeBytes(look, engine::encodePng(before));
    }
    ASSERT_TRUE(Bluish(PixelAt(before, cart))) << "the cart button is drawn in the accent colour";

    s.click(s.share->PhotoButton());
    // The capture progresses through finished frames, so frames are drawn until it ends, 300 at
    // the most.
    for (int i = 0; i < 300 && s.share->Sharing().IsTakingScreenshot(); ++i) {
        s.frame();
    }
    const auto album = s.home.temp.path() / "Pictures" / "Zelvar";
    std::vector<std::filesystem::path> files;
    // Iterating a folder that does not exist would throw; with this check a missing album shows up
    // as a file count of 0.
    if (std::filesystem::is_directory(album)) {
        for (const auto& entry : std::filesystem::directory_iterator(album)) {
            files.push_back(entry.path());
        }
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(s.awaitMessage().find(files[0].string()), std::string::npos)
        << "the message says where the photo went: " << s.message();
    const auto bytes = engine::files::readBytes(files[0].string());
    ASSERT_TRUE(bytes);
    const std::optional<engine::Image> photo = engine::decodeImage(bytes.value);
    ASSERT_TRUE(photo);
    // The points below are screen coordinates, which match the photo's pixels only if it has the
    // screen's size.
    ASSERT_EQ(photo->width, kScreen.x);
    EXPECT_FALSE(Bluish(PixelAt(*photo, cart))) << "the buttons are not in the photo";
    // The watermark's dark letters are; in the shown frame that corner has none.
    // Where the watermark is laid out: the bottom right corner (its rectangle is not laid out
    // while it is hidden).
    const engine::ui::Rect mark{kScreen.x - 380.0f, 14.0f, 360.0f, 28.0f};
    if (const char* look = std::getenv("ZELVAR_LOOK_PHOTO")) {
        (void)engine::files::writeBytes(look, engine::encodePng(*photo));
    }
    // Counts pixels whose three channels sum to less than 500 of 765. The rectangle spans x 580 to
    // 940 and y 14 to 42, about 10000 pixels, of which the letters must darken more than 40.
    auto darkIn = [&](const engine::Image& image) {
        int dark = 0;
        for (int y = static_cast<int>(mark.y); y < static_cast<int>(mark.y + mark.height); ++y) {
            for (int x = static_cast<int>(mark.x); x < static_cast<int>(mark.x + mark.width); ++x) {
                const glm::ivec4 p = PixelAt(image, {x, y});
                dark += (p.x + p.y + p.z) < 500 ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_GT(darkIn(*photo), 40);
    const engine::Image after = s.frame();
    EXPECT_TRUE(Bluish(PixelAt(after, cart))) << "the buttons come back";
    EXPECT_FALSE(s.share->Watermark().activeSelf());
}

TEST(ShareBar, TheShareCardShowsTheLinkAndItsQrCodeAndCopiesTheLink) {
    Screen s;
    std::string clipboard;
    // Both functions work on the local string, so the test never touches the machine's clipboard.
    engine::ui::Clipboard::setBackend([&] { return clipboard; },
                                      [&](const std::string& text) { clipboard = text; });
    s.click(s.share->ShareButton());
    ASSERT_TRUE(s.share->ShareOpen());
    const std::string link = s.share->Link();
    ASSERT_FALSE(link.empty());
    EXPECT_EQ(s.share->LinkText().text(), link);
    // Without a shortening service the shared link is the direct one.
    EXPECT_EQ(s.share->SharedLink(), link);
    // The link opens this configuration.
    const auto parsed = Sharing::URLFunctions::ParseLink(link);
    ASSERT_TRUE(parsed) << link;
    // An article without a configuration SKU counts as an empty string, to be comparable with the
    // parsed field.
    EXPECT_EQ(parsed->skuConfiguration,
              s.view->Instance()->ArticleConfigurationCurrent()->SKUConfiguration().value_or(""));
    // The QR code is the link's.
    ASSERT_NE(s.share->QrImage().sprite, nullptr);
    // The pixels are compared byte for byte, so the expected code must be made at the same scale,
    // 4, as the one on the card.
    const engine::Image code = Sharing::QRCode::Encode(link)->ToImage(4);
    EXPECT_EQ(s.share->QrImage().sprite->rgba, code.rgba);

    s.click(s.share->CopyButton());
    EXPECT_EQ(clipboard, link);
    EXPECT_EQ(s.message(), "Link copied.");

    // Another option: another link, and the card follows.
    s.click(s.share->ShareButton());
    // The share button toggles: the first press opened the card and this one closes it.
    EXPECT_FALSE(s.share->ShareOpen());
}

// With a link-shortening service the card shares its short address once it answers, and the
// direct link while it cannot.
TEST(ShareBar, WithAShortLinkServiceTheCardSharesTheShortAddress) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer service;
    // The answer ends in a line break, while the address expected on the card has none, so the
    // break has to be trimmed.
    service.setRoute("/shorten", TestHttpResponse("https://s.example.invalid/Ab3\n"));
    service.setRoute("/broken", TestHttpResponse("oops", 500));
    {
        Screen s({"", service.url("/shorten"), {}});
        s.click(s.share->ShareButton());
        // The direct link is shared until the answer arrives, so the two being different marks its
        // arrival.
        for (int i = 0; i < 600 && s.share->SharedLink() == s.share->Link(); ++i) {
            s.frame();
        }
        EXPECT_EQ(s.share->SharedLink(), "https://s.example.invalid/Ab3");
        EXPECT_EQ(s.share->LinkText().text(), "https://s.example.invalid/Ab3");
        EXPECT_EQ(s.share->QrImage().sprite->rgba,
                  Sharing::QRCode::Encode("https://s.example.invalid/Ab3")->ToImage(4).rgba);
        ASSERT_EQ(service.requests().size(), 1u);
        EXPECT_NE(service.requests()[0].body.find("url=https%3A%2F%2F"), std::string::npos)
            << service.requests()[0].body;
        s.frames(10);
        EXPECT_EQ(service.requests().size(), 1u) << "asked once for one configuration";
    }
    {
        Screen s({"", service.url("/broken"), {}});
        s.click(s.share->ShareButton());
        // The server still counts the request of the first part, so this Screen's own request is
        // the second. The 30 frames after the loop give the failed answer time to be handled
        // before the link is checked.
        for (int i = 0; i < 100 && service.requests().size() < 2; ++i) {
            s.frame();
        }
        s.frames(30);
        EXPECT_EQ(s.share->SharedLink(), s.share->Link());
    }
}

// The product sheet from the share card: a PDF of the shown configuration in the downloads
// folder, and a message that says where.
TEST(ShareBar, TheSheetButtonPutsTheProductSheetIntoTheDownloads) {
    if (!gpu().ui) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu().why;
    }
    if (!Sharing::SpecSheet::Available()) {
        GTEST_SKIP() << "this build writes no PDF";
    }
    Screen s;
    // The sheet contains pictures of the article, which this hook renders with the scene renderer.
    // It is shared by the process and is removed right after the click, before a failing assertion
    // could leave the test early.
    engine::setCameraImageRenderer(engine::sceneCameraImageRenderer(*gpu().scene));
    s.click(s.share->ShareButton());
    ASSERT_NE(s.share->SheetButton(), nullptr);
    s.click(*s.share->SheetButton());
    engine::setCameraImageRenderer({});
    const auto downloads = s.home.temp.path() / "Downloads";
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(downloads)) {
        for (const auto& entry : std::filesystem::directory_iterator(downloads)) {
            files.push_back(entry.path());
        }
    }
    ASSERT_EQ(files.size(), 1u) << s.message();
    EXPECT_EQ(files[0].extension(), ".pdf");
    EXPECT_NE(files[0].filename().string().find("TableArvelund"), std::string::npos);
    const auto bytes = engine::files::readBytes(files[0].string());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes.value.begin(), bytes.value.begin() + 5), "%PDF-");
    EXPECT_NE(s.message().find(files[0].string()), std::string::npos) << s.message();
}

TEST(ShareBar, MailOpensTheMailProgramWithTheLinkInTheBody) {
    Screen s;
    s.click(s.share->ShareButton());
    s.click(s.share->MailButton());
    ASSERT_EQ(s.opened.size(), 1u);
    const std::string& mail = s.opened[0];
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check. No recipient stands before the question mark.
    EXPECT_EQ(mail.rfind("mailto:?subject=", 0), 0u) << mail;
    const auto body = mail.find("&body=");
    ASSERT_NE(body, std::string::npos);
    // The first line break in the whole address must be the first one after the body begins. A
    // break in the subject at 20 with the body at 60 would give 20 against a later position. If
    // there were none at all both sides would be equal, so the next line checks that one exists.
    EXPECT_EQ(mail.find("%0D%0A"), mail.find("%0D%0A", body)) << "no line break in the subject";
    EXPECT_NE(mail.find("%0D%0A", body), std::string::npos) << "the body keeps its line break";
    // The link is in the body, percent-encoded, so it cannot end or add a field.
    const std::string link = s.share->Link();
    // A bare # would begin a URL's fragment and cut the body off there.
    EXPECT_EQ(mail.find('#'), std::string::npos);
    EXPECT_NE(mail.find("https%3A%2F%2F"), std::string::npos) << mail;
    EXPECT_NE(link.find("https://"), std::string::npos);
}

TEST(ShareBar, TheCartHandsTheArticleToTheShopAndTellsTheShopperHowItWent) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer shop;
    shop.setRoute("/en/cart", TestHttpResponse(""));
    shop.setRoute("/en/broken", TestHttpResponse("oops", 500));
    {
        // The placeholder in the address is filled with the language, here "en", which gives the
        // route registered above.
        Screen s({shop.url("/{0}/cart"), "", {}});
        s.click(s.share->CartButton());
        EXPECT_EQ(s.awaitMessage(), "The article is in your cart.");
        ASSERT_EQ(shop.requests().size(), 1u);
        EXPECT_EQ(shop.requests()[0].path, "/en/cart");
        // After the shop has accepted the article, one address is opened, and it carries the
        // redirect parameter.
        ASSERT_EQ(s.opened.size(), 1u);
        EXPECT_NE(s.opened[0].find("redirect=1"), std::string::npos) << s.opened[0];
    }
    {
        // The server answers with status 500, which the shopper sees as a failed connection.
        Screen s({shop.url("/{0}/broken"), "", {}});
        s.click(s.share->CartButton());
        EXPECT_EQ(s.awaitMessage(), "Cannot connect to the server.");
        EXPECT_TRUE(s.opened.empty()) << "nothing opens after a failure";
    }
    {
        // Without a cart service and without an embedding shop: the article's own shop page.
        Screen s;
        s.click(s.share->CartButton());
        EXPECT_EQ(s.awaitMessage(), "The shop's page is open.");
        ASSERT_EQ(s.opened.size(), 1u);
        EXPECT_EQ(s.opened[0].rfind("https://", 0), 0u) << s.opened[0];
    }
}

} // namespace
