#include "TestHttpServer.h"
#include "ar/Selection/GetSceneObject.h"
#include "sharing/GetDirectLink.h"
#include "sharing/MailUtility.h"
#include "sharing/ShortLinkClient.h"
#include "sharing/URLFunctions.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"
#include "src/sharing/SharingFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace Brenvik::Sharing;

namespace {

struct MailScene {
    instancetest::ArticleData data;
    instancetest::InstanceFixture fixture{{"matFrame"}};
    MailUtility* mail = nullptr;
    GetDirectLink* link = nullptr;
    MailScene() {
        data.Configuration("P", 1.0f, {data.Group("matFrame", {"oak"})});
        fixture.instance->SetArticleConfigurationGroup(data.group);
        auto& selection =
            fixture.world.createObject("selection").addComponent<Brenvik::AR::GetSceneObject>();
        selection.SetArticleInstanceSelected(fixture.instance);
        link = &fixture.world.createObject("link").addComponent<GetDirectLink>();
        link->_selectionScript = &selection;
        link->_urlBase = "https://l.invalid/";
        mail = &fixture.world.createObject("mail").addComponent<MailUtility>();
        mail->email_string = "files@example.invalid";
    }
};

TEST(MailUtility, WritesTheRequestWithEncodedSubjectAndBody) {
    MailScene scene;
    sharingtest::RecordingOpener opener;
    scene.mail->subject_string = "Tom & Jerry = 100% #1";
    scene.mail->body_string = "Hi there & more";
    scene.mail->_GetDirectLink = scene.link;
    ASSERT_TRUE(scene.mail->sendEMailToSingleRecipient().ok());
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0],
              "mailto:files@example.invalid?subject=Tom%20%26%20Jerry%20%3D%20100%25%20%231"
              "&body=Hi%20there%20%26%20more%0D%0A"
              "https%3A%2F%2Fl.invalid%2F%3FP%2BmatFrame%2Boak%0D%0A%0D%0ABest%20Regards%2C");

    EXPECT_TRUE(scene.mail->OpenMailClient().ok());
    EXPECT_EQ(opener.opened.back(), "mailto:files@example.invalid");
}

// Line breaks in the subject would start headers of their own once the mail program decodes
// it; they arrive as blanks. The body keeps its line breaks (it is no header).
TEST(MailUtility, NoLineBreakReachesAHeader) {
    MailScene scene;
    sharingtest::RecordingOpener opener;
    scene.mail->subject_string = "Files\r\nBcc: all@example.invalid\nX: y";
    ASSERT_TRUE(scene.mail->sendEMailToSingleRecipient().ok());
    const std::string& address = opener.opened.at(0);
    const std::string subject =
        address.substr(address.find("subject="), address.find("&body=") - address.find("subject="));
    EXPECT_EQ(subject, "subject=Files%20%20Bcc%3A%20all%40example.invalid%20X%3A%20y");
    EXPECT_NE(address.find("&body=Hello%21%0D%0A%0D%0AI%20would"), std::string::npos);
    EXPECT_EQ(address.find('\r'), std::string::npos);
    EXPECT_EQ(address.find('\n'), std::string::npos);
}

TEST(MailUtility, RefusesARecipientThatIsNotOnePlainAddress) {
    sharingtest::RecordingOpener opener;
    for (const char* recipient :
         {"", "files", "@example.invalid", "files@", "a@b@c.invalid",
          "files@example.invalid?bcc=all@example.invalid", "files@example.invalid&cc=x",
          "files@example.invalid\r\nBcc: x", "a b@example.invalid", "a%40b@example.invalid",
          "files@example.invalid#x", "<files@example.invalid>", "a,b@example.invalid"}) {
        MailScene scene;
        scene.mail->email_string = recipient;
        EXPECT_FALSE(scene.mail->sendEMailToSingleRecipient().ok()) << recipient;
        EXPECT_FALSE(scene.mail->OpenMailClient().ok()) << recipient;
        EXPECT_TRUE(scene.fixture.log.contains(engine::LogLevel::Error, "[MailUtility]"));
    }
    EXPECT_TRUE(opener.opened.empty());
}

// The share link from the configured service, or the direct link whenever that fails.
TEST(ShortLinkClient, SharesTheServicesLinkOrFallsBackToTheDirectLink) {
    TEST_HTTP_SERVER_OR_SKIP();
    MailScene scene;
    TestHttpServer server;
    server.setRoute("/short", TestHttpResponse("https://s.invalid/x7\r\n"));
    server.setRoute("/broken", TestHttpResponse("oops", 500));
    server.setRoute("/script", TestHttpResponse("javascript:alert(1)"));
    server.setRoute("/slow", TestHttpResponse("https://s.invalid/late").delayedBy(5000));
    const std::string direct = "https://l.invalid/?P+matFrame+oak";
    scene.link->_fShortLinkTimeout = 1.0f;

    struct Case {
        std::string service;
        std::string link;
        bool shortened;
    };
    const Case cases[] = {
        {"", direct, false},
        {server.url("/short"), "https://s.invalid/x7", true},
        {server.url("/broken"), direct, false},
        {server.url("/script"), direct, false},
        {server.url("/missing"), direct, false},
        {"http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/", direct, false},
        {server.url("/slow"), direct, false},
    };
    for (const Case& c : cases) {
        scene.link->_sShortLinkService = c.service;
        std::optional<ShortLinkResult> result;
        scene.link->RequestShareLink([&](const ShortLinkResult& r) { result = r; });
        ASSERT_TRUE(sharingtest::StepUntil(scene.fixture.world, [&] { return result.has_value(); }))
            << c.service;
        EXPECT_EQ(result->link, c.link) << c.service;
        EXPECT_EQ(result->shortened, c.shortened) << c.service;
        EXPECT_EQ(result->error.empty(), c.shortened || c.service.empty()) << c.service;
    }
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].form.at("url"), direct);
    EXPECT_EQ(requests[0].header("content-type"), "application/x-www-form-urlencoded");
}

} // namespace
