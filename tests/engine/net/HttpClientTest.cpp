#include "TempFolder.h"
#include "TestHttpServer.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/net/Http.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <thread>

using namespace engine;

namespace {

HttpClient& client() {
    return HttpClient::instance();
}

void breathe() {
#ifndef __EMSCRIPTEN__
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
#endif
}

// Polls until the operation is done; false if it never finishes within the bound.
bool pollUntilDone(const HttpOperation& op, int maxPolls = 5000) {
    for (int i = 0; i < maxPolls && !op.isDone(); ++i) {
        client().poll();
        if (!op.isDone()) {
            breathe();
        }
    }
    return op.isDone();
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = client().settings();
        HttpClientSettings settings;
        settings.connectTimeoutSeconds = 5.0;
        settings.timeoutSeconds = 10.0;
        client().setSettings(settings);
    }
    void TearDown() override {
        client().cancelAll();
        client().setSettings(m_saved);
    }

private:
    HttpClientSettings m_saved;
};

} // namespace

// ---- escaping (the same in both builds)

TEST(HttpEscaping, FormEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(HttpClient::formEncode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(HttpClient::formEncode("a b&c=d/e?f+g#h%"), "a%20b%26c%3Dd%2Fe%3Ff%2Bg%23h%25");
    EXPECT_EQ(HttpClient::formEncode("!'()*"), "%21%27%28%29%2A");
    EXPECT_EQ(HttpClient::formEncode("Grüße 漢"), "Gr%C3%BC%C3%9Fe%20%E6%BC%A2");
    EXPECT_EQ(HttpClient::formEncode(""), "");

    const HttpFormField fields[] = {{"name", "value"}, {"a&b", "c=d e"}};
    EXPECT_EQ(HttpClient::formEncode(fields), "name=value&a%26b=c%3Dd%20e");
}

TEST(HttpEscaping, UrlEscapingKeepsDelimitersAndExistingEscapes) {
    EXPECT_EQ(HttpClient::escapeUrl("https://shop.example/cart?sku=A 1&name=Stühle#top"),
              "https://shop.example/cart?sku=A%201&name=St%C3%BChle#top");
    EXPECT_EQ(HttpClient::escapeUrl("http://h/a%20b?x=1+2&y=[3]"), "http://h/a%20b?x=1+2&y=[3]");
    EXPECT_EQ(HttpClient::escapeUrl("http://h/\"<>\\^`{|}\t"),
              "http://h/%22%3C%3E%5C%5E%60%7B%7C%7D%09");
    EXPECT_EQ(HttpClient::escapeUrl(""), "");
}

// ---- file:// (both builds)

TEST_F(HttpClientTest, FileAddressesReadLocalFilesInALaterPoll) {
    TempFolder temp;
    const std::string content = std::string("\xEF\xBB\xBF<texts/>\n\0\xFF", 14);
    temp.write("lang files/de.xml", content);

    int completions = 0;
    auto read = client().get("file://" + HttpClient::escapeUrl(temp.file("lang files/de.xml")),
                             [&](const HttpOperation&) { ++completions; });
    EXPECT_FALSE(read->isDone());
    EXPECT_EQ(completions, 0);
    client().poll();
    ASSERT_TRUE(read->isDone());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(read->succeeded()) << read->error();
    EXPECT_EQ(read->text(), content); // byte order mark and all
    EXPECT_EQ(read->bytes().size(), content.size());
    EXPECT_EQ(read->bytes()[13], 0xFF);
    EXPECT_EQ(read->status(), 0);

    auto withQuery =
        client().get("file://localhost" + temp.file("lang%20files/de.xml") + "?p=20261223045959");
    client().poll();
    EXPECT_TRUE(withQuery->succeeded()) << withQuery->error();
    EXPECT_EQ(withQuery->text(), content);

    auto missing = client().get("file://" + temp.file("absent.xml"));
    client().poll();
    ASSERT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->succeeded());
    EXPECT_NE(missing->error().find("absent.xml"), std::string::npos) << missing->error();
    EXPECT_TRUE(missing->text().empty());
}

TEST_F(HttpClientTest, AddressesThatCannotBeSentFailInALaterPoll) {
    auto empty = client().get("");
    auto remote = client().get("file://elsewhere/share/file.txt");
    EXPECT_FALSE(empty->isDone());
    ASSERT_TRUE(pollUntilDone(*empty));
    ASSERT_TRUE(pollUntilDone(*remote));
    EXPECT_EQ(empty->error(), "empty address");
    EXPECT_NE(remote->error().find("not a local file address"), std::string::npos);
}

// ---- real transfers against a local server (native)

TEST_F(HttpClientTest, GetDeliversTextBytesAndStatus) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    ASSERT_TRUE(server.isRunning());
    const std::string binary("\x00\x01\xFE\xFF payload", 12);
    server.setRoute("/text", TestHttpResponse("Grüße\n"));
    server.setRoute("/bytes", TestHttpResponse(binary).withContentType("application/octet-stream"));

    int completions = 0;
    auto text = client().get(server.url("/text"), [&](const HttpOperation& done) {
        ++completions;
        EXPECT_TRUE(done.isDone());
    });
    auto bytes = client().get(server.url("/bytes"));
    EXPECT_EQ(completions, 0); // never inside send
    ASSERT_TRUE(pollUntilDone(*text));
    ASSERT_TRUE(pollUntilDone(*bytes));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(text->succeeded()) << text->error();
    EXPECT_EQ(text->status(), 200);
    EXPECT_EQ(text->text(), "Grüße\n");
    EXPECT_EQ(text->progress(), 1.0f);
    EXPECT_TRUE(bytes->succeeded()) << bytes->error();
    ASSERT_EQ(bytes->bytes().size(), binary.size());
    EXPECT_EQ(bytes->bytes()[0], 0x00);
    EXPECT_EQ(bytes->bytes()[3], 0xFF);
    EXPECT_EQ(server.requests().front().method, "GET");
    EXPECT_EQ(server.requests().front().header("user-agent"), client().settings().userAgent);
}

TEST_F(HttpClientTest, PostSendsTheFormAndHeadersAsGiven) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    server.setRoute("/validate", TestHttpResponse("ok"));

    HttpRequest request = HttpRequest::post(server.url("/validate?article=A%201"),
                                            {{"name", "value"}, {"näme & co", "a=b+c/d?é 漢%"}},
                                            {{"Authorization", "Basic dXNlcjpwYXNz"}});
    auto post = client().send(std::move(request));
    ASSERT_TRUE(pollUntilDone(*post));
    EXPECT_TRUE(post->succeeded()) << post->error();
    EXPECT_EQ(post->text(), "ok");

    const std::vector<TestHttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const TestHttpRequest& seen = requests.front();
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.query, "article=A%201");
    EXPECT_EQ(seen.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.header("authorization"), "Basic dXNlcjpwYXNz");
    EXPECT_EQ(seen.body, "name=value&n%C3%A4me%20%26%20co=a%3Db%2Bc%2Fd%3F%C3%A9%20%E6%BC%A2%25");
    ASSERT_EQ(seen.form.size(), 2u);
    EXPECT_EQ(seen.form.at("name"), "value");
    EXPECT_EQ(seen.form.at("näme & co"), "a=b+c/d?é 漢%");
}

TEST_F(HttpClientTest, PostWithoutFieldsSendsTheBodyAsItIs) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    server.setRoute("/json", TestHttpResponse("{}"));
    // Large enough that a client waiting for "100 Continue" would stall or split it.
    std::string body = R"({"a":")" + std::string(300000, 'x') + R"("})";
    HttpRequest request = HttpRequest::post(server.url("/json"), {});
    request.body = body;
    request.headers = {{"Content-Type", "application/json"}};
    auto post = client().send(std::move(request));
    ASSERT_TRUE(pollUntilDone(*post));
    EXPECT_TRUE(post->succeeded()) << post->error();
    const std::vector<TestHttpRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().body, body);
    EXPECT_EQ(requests.front().header("content-type"), "application/json");
}

TEST_F(HttpClientTest, FailuresNameTheirCauseAndKeepWhatArrived) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    server.setRoute("/missing", TestHttpResponse("<error>gone</error>", 404));
    server.setRoute("/broken", TestHttpResponse("product not found", 500));
    server.setRoute("/slow", TestHttpResponse("late").delayedBy(5000));
    server.setRoute("/cut", TestHttpResponse("0123456789").truncatedAt(4));

    struct Case {
        const char* name;
        std::string url;
        double timeoutSeconds;
        std::string error; // expected start of the error text
        int status;
        std::string body;
        HttpFailure failure;
    };
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/", 0.0,
         "connection refused", 0, "", HttpFailure::Unreachable},
        {"404", server.url("/missing"), 0.0, "HTTP 404 Not Found", 404, "<error>gone</error>",
         HttpFailure::Status},
        {"500", server.url("/broken"), 0.0, "HTTP 500 Internal Server Error", 500,
         "product not found", HttpFailure::Status},
        {"no route", server.url("/nowhere"), 0.0, "HTTP 404", 404, "no such route",
         HttpFailure::Status},
        {"slow", server.url("/slow"), 0.3, "timed out after 0.3 s", 0, "", HttpFailure::TimedOut},
        {"truncated", server.url("/cut"), 0.0,
         "the connection closed before the whole body arrived (4 of 10 bytes)", 200, "0123",
         HttpFailure::Incomplete},
        {"closed", server.closingUrl(), 0.0, "the server closed the connection without answering",
         0, "", HttpFailure::Incomplete},
        {"scheme", "gopher://127.0.0.1/", 0.0, "unsupported address", 0, "", HttpFailure::Address},
    };
    std::vector<std::shared_ptr<HttpOperation>> ops;
    for (const Case& c : cases) {
        HttpRequest request = HttpRequest::get(c.url);
        request.timeoutSeconds = c.timeoutSeconds;
        ops.push_back(client().send(std::move(request)));
    }
    for (std::size_t i = 0; i < ops.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(pollUntilDone(*ops[i]));
        EXPECT_FALSE(ops[i]->succeeded());
        EXPECT_EQ(ops[i]->error().rfind(cases[i].error, 0), 0u) << ops[i]->error();
        EXPECT_EQ(ops[i]->status(), cases[i].status);
        EXPECT_EQ(ops[i]->text(), cases[i].body);
        EXPECT_EQ(ops[i]->failure(), cases[i].failure);
        EXPECT_EQ(ops[i]->timedOut(), cases[i].failure == HttpFailure::TimedOut);
    }
}

TEST_F(HttpClientTest, BodiesOverTheLimitAreRefusedWhileTheyArrive) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    constexpr std::uint64_t GiB = 1ull << 30;
    constexpr std::uint64_t limit = DownloadLimits::MiB;
    server.setRoute("/huge", TestHttpResponse("PK").announcing(GiB));
    server.setRoute("/absurd", TestHttpResponse("0123456789")
                                   .announcing(std::numeric_limits<std::uint64_t>::max())
                                   .truncatedAt(10));
    server.setRoute("/endless", TestHttpResponse("{").endless());
    server.setRoute("/fits", TestHttpResponse(std::string(limit, 'x')));

    struct Case {
        const char* name;
        const char* path;
        std::string error;
    };
    const Case cases[] = {
        {"announced 1 GiB", "/huge",
         "refused: the server announced 1073741824 bytes, more than the limit of 1 MiB (1048576 "
         "bytes)"},
        {"announced 2^64-1, sent 10", "/absurd", "refused: the server announced "},
        {"no length, no end", "/endless",
         "refused: the body is larger than the limit of 1 MiB (1048576 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpRequest request = HttpRequest::get(server.url(c.path));
        request.maxBodyBytes = limit;
        auto op = client().send(std::move(request));
        ASSERT_TRUE(pollUntilDone(*op));
        EXPECT_EQ(op->failure(), HttpFailure::TooLarge) << op->error();
        EXPECT_EQ(op->error().rfind(c.error, 0), 0u) << op->error();
        EXPECT_TRUE(op->text().empty()) << "what arrived of a refused body is dropped";
    }
    // The client stopped reading at once: a small part of the gigabyte left the server.
    EXPECT_LT(server.bodyBytesSent(), GiB / 16);

    // Exactly the limit is fine.
    HttpRequest fits = HttpRequest::get(server.url("/fits"));
    fits.maxBodyBytes = limit;
    auto op = client().send(std::move(fits));
    ASSERT_TRUE(pollUntilDone(*op));
    EXPECT_TRUE(op->succeeded()) << op->error();
    EXPECT_EQ(op->text().size(), limit);
}

TEST_F(HttpClientTest, RequestsWithoutALimitTakeTheClientsDocumentLimit) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    TempFolder temp;
    const std::string text(5000, 'x');
    server.setRoute("/text", TestHttpResponse(text));
    temp.write("big.json", text);
    HttpClientSettings settings = client().settings();
    settings.limits.documentBytes = 4096;
    client().setSettings(settings);

    auto web = client().get(server.url("/text"));
    auto file = client().get("file://" + temp.file("big.json"));
    HttpRequest larger = HttpRequest::get(server.url("/text"));
    larger.maxBodyBytes = 8192;
    auto allowed = client().send(std::move(larger));
    ASSERT_TRUE(pollUntilDone(*web));
    ASSERT_TRUE(pollUntilDone(*file));
    ASSERT_TRUE(pollUntilDone(*allowed));
    EXPECT_EQ(web->failure(), HttpFailure::TooLarge) << web->error();
    EXPECT_NE(web->error().find("the limit of 4 KiB (4096 bytes)"), std::string::npos)
        << web->error();
    EXPECT_EQ(file->failure(), HttpFailure::TooLarge) << file->error();
    EXPECT_NE(file->error().find("big.json': 5000 bytes, more than the limit of 4 KiB"),
              std::string::npos)
        << file->error();
    EXPECT_TRUE(allowed->succeeded()) << allowed->error();
    EXPECT_EQ(allowed->text(), text);
}

TEST_F(HttpClientTest, SilentAndDrippingServersStallSteadyOnesDoNot) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    server.setRoute("/silent", TestHttpResponse().neverAnswering());
    server.setRoute("/drip", TestHttpResponse(std::string(1000, 'x')).drippingEvery(2500));
    server.setRoute("/steady", TestHttpResponse(std::string(20, 'x')).drippingEvery(20));
    HttpClientSettings settings = client().settings();
    settings.lowSpeedBytesPerSecond = 10.0;
    client().setSettings(settings);

    const auto send = [&](const char* path) {
        HttpRequest request = HttpRequest::get(server.url(path));
        // Generous against a loaded machine: the steady server sends every 20 ms.
        request.stallSeconds = 1.5;
        return client().send(std::move(request));
    };
    auto silent = send("/silent");
    auto drip = send("/drip");
    auto steady = send("/steady");
    ASSERT_TRUE(pollUntilDone(*silent));
    ASSERT_TRUE(pollUntilDone(*drip));
    ASSERT_TRUE(pollUntilDone(*steady));

    EXPECT_EQ(silent->failure(), HttpFailure::Stalled) << silent->error();
    EXPECT_EQ(silent->error(), "stalled: no answer for 1.5 s after connecting");
    EXPECT_TRUE(silent->timedOut());
    EXPECT_EQ(drip->failure(), HttpFailure::Stalled) << drip->error();
    EXPECT_EQ(drip->error().rfind("stalled: ", 0), 0u) << drip->error();
    EXPECT_NE(drip->error().find(" bytes)"), std::string::npos) << "how far it got";
    EXPECT_EQ(drip->status(), 200);
    // 50 bytes a second: slow, but above the low-speed minimum.
    EXPECT_TRUE(steady->succeeded()) << steady->error();
    EXPECT_EQ(steady->text(), std::string(20, 'x'));
}

TEST_F(HttpClientTest, ManyRequestsShareTheParallelTransfers) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    server.setHandler("/echo", [&](const TestHttpRequest& request) {
        const int now = ++inFlight;
        int seen = mostInFlight.load();
        while (now > seen && !mostInFlight.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        --inFlight;
        return TestHttpResponse("echo " + request.query);
    });
    HttpClientSettings settings = client().settings();
    settings.maxParallelTransfers = 3;
    client().setSettings(settings);

    constexpr int count = 30;
    std::vector<std::shared_ptr<HttpOperation>> ops;
    int completions = 0;
    for (int i = 0; i < count; ++i) {
        ops.push_back(client().get(server.url("/echo?" + std::to_string(i)),
                                   [&](const HttpOperation&) { ++completions; }));
    }
    for (int i = 0; i < 5000 && client().pendingCount() > 0; ++i) {
        client().poll();
        breathe();
    }
    EXPECT_EQ(completions, count);
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(ops[i]->succeeded()) << ops[i]->error();
        EXPECT_EQ(ops[i]->text(), "echo " + std::to_string(i));
    }
    EXPECT_LE(mostInFlight.load(), 3);
    EXPECT_GE(mostInFlight.load(), 2);
}

namespace {

struct AwaitingComponent : Component {
    std::shared_ptr<HttpOperation> request;
    long long resumedInFrame = -1;
    std::string body;
    Routine<> wait() {
        co_await waitFor(request);
        resumedInFrame = world().time().frameCount;
        body = request->text();
    }
};

} // namespace

TEST_F(HttpClientTest, TheWorldKeepsSteppingWhileARequestIsInFlight) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    server.setRoute("/slow", TestHttpResponse("at last").delayedBy(300));
    World world;
    auto& waiter = world.createObject("waiter").addComponent<AwaitingComponent>();
    waiter.request = client().get(server.url("/slow"));
    waiter.startRoutine(waiter.wait());

    // Only world steps drive the client here, with a fixed clock.
    long long framesWhilePending = 0;
    for (int i = 0; i < 20000 && !waiter.request->isDone(); ++i) {
        world.step(1.0f / 60.0f);
        ++framesWhilePending;
        breathe();
    }
    ASSERT_TRUE(waiter.request->isDone());
    EXPECT_TRUE(waiter.request->succeeded()) << waiter.request->error();
    // A blocking client would have spent the whole delay inside one step.
    EXPECT_GT(framesWhilePending, 20);
    world.step(1.0f / 60.0f);
    EXPECT_EQ(waiter.body, "at last");
    EXPECT_GT(waiter.resumedInFrame, 1);
}

TEST_F(HttpClientTest, DroppedAndCancelledRequestsInFlightAreSafe) {
    TEST_HTTP_SERVER_OR_SKIP();
    TestHttpServer server;
    server.setRoute("/slow", TestHttpResponse("late").delayedBy(200));

    // A dropped handle: the client keeps the request and still delivers it.
    int dropped = 0;
    client().get(server.url("/slow"), [&](const HttpOperation& done) {
        EXPECT_EQ(done.text(), "late");
        ++dropped;
    });

    // A cancelled one ends at once, without its callback; cancelling again does nothing.
    int cancelledCallbacks = 0;
    auto cancelled =
        client().get(server.url("/slow"), [&](const HttpOperation&) { ++cancelledCallbacks; });
    for (int i = 0; i < 20; ++i) {
        client().poll(); // under way
        breathe();
    }
    cancelled->cancel();
    EXPECT_TRUE(cancelled->isDone());
    EXPECT_EQ(cancelled->error(), "cancelled");
    cancelled->cancel();
    cancelled.reset();

    // A callback that cancels another request and sends a new one.
    auto victim = client().get(server.url("/slow"));
    std::shared_ptr<HttpOperation> followUp;
    auto first = client().get("file:///nonexistent-" + std::to_string(server.port()),
                              [&](const HttpOperation&) {
                                  victim->cancel();
                                  followUp = client().get(server.url("/slow"));
                              });
    for (int i = 0; i < 5000 && client().pendingCount() > 0; ++i) {
        client().poll();
        breathe();
    }
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(cancelledCallbacks, 0);
    EXPECT_EQ(victim->error(), "cancelled");
    ASSERT_TRUE(followUp);
    EXPECT_TRUE(followUp->succeeded()) << followUp->error();

    // A world that goes away with a request in flight; polling by hand finishes it.
    auto outlived = std::make_unique<World>();
    auto orphan = client().get(server.url("/slow"));
    outlived->step(0.016f);
    outlived.reset();
    EXPECT_TRUE(pollUntilDone(*orphan));
    EXPECT_TRUE(orphan->succeeded()) << orphan->error();

    // And the server going away under a request in flight.
    auto interrupted = client().get(server.url("/slow"));
    for (int i = 0; i < 20; ++i) {
        client().poll();
        breathe();
    }
    server.stop();
    EXPECT_TRUE(pollUntilDone(*interrupted));
}

// ---- the web build without a browser

TEST_F(HttpClientTest, WithoutABrowserWebRequestsFailInsteadOfHanging) {
#ifndef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build's check; natively the server tests cover failures";
#else
    auto request = client().get("http://127.0.0.1:9/unreachable");
    for (int i = 0; i < 10 && !request->isDone(); ++i) {
        client().poll();
    }
    if (!request->isDone()) {
        GTEST_SKIP() << "a browser's fetch completes from its event loop, which a test cannot "
                        "turn; tested in the browser";
    }
    EXPECT_FALSE(request->succeeded());
    EXPECT_FALSE(request->error().empty());
#endif
}
