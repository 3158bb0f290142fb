#pragma once
// A real HTTP server for tests, on 127.0.0.1 at a free port, answering on background threads.
//
//     TestHttpServer server;
//     server.setRoute("/lang/de.xml", TestHttpResponse(xml));
//     server.setRoute("/gone", TestHttpResponse("no", 404));
//     server.setRoute("/slow", TestHttpResponse("late").delayedBy(3000));
//     server.setRoute("/cut", TestHttpResponse("0123456789").truncatedAt(4));
//     server.setRoute("/huge", TestHttpResponse().announcing(1ull << 30));  // 1 GiB of zeros
//     server.setRoute("/endless", TestHttpResponse().endless());             // no length, no end
//     server.setRoute("/silent", TestHttpResponse().neverAnswering());
//     server.setRoute("/drip", TestHttpResponse("abc").drippingEvery(500));  // a byte per 0.5 s
//     server.setRoute("/", TestHttpResponse::htmlPage());
//     send(server.url("/lang/de.xml"));
//     EXPECT_EQ(server.requests().back().method, "GET");
//     EXPECT_LT(server.bodyBytesSent(), 1u << 20);  // how much of the bodies went out
//
// Paths without a route answer 404. closingUrl() is an address whose server reads the request
// and closes the connection without any answer; TestHttpServer::unusedPort() names a port with
// nothing listening. Destroying the server ends pending delays at once.
//
// Native only: the web build has no threads and no sockets, so available() is false there and
// a test skips (TEST_HTTP_SERVER_OR_SKIP).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TestHttpResponse {
    TestHttpResponse(std::string body = {}, int status = 200)
        : body(std::move(body)), status(status) {}

    TestHttpResponse& withContentType(std::string type) {
        contentType = std::move(type);
        return *this;
    }
    TestHttpResponse& withHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    TestHttpResponse& delayedBy(int milliseconds) {
        delayMs = milliseconds;
        return *this;
    }
    TestHttpResponse& truncatedAt(std::size_t bytes) {
        truncateAt = bytes;
        return *this;
    }
    // Announce this length and send the body, then zero bytes up to the length (or to
    // truncateAt), for as long as the client reads.
    TestHttpResponse& announcing(std::uint64_t length) {
        announcedLength = length;
        return *this;
    }
    // No length: the body, then zero bytes in chunks until the client goes away.
    TestHttpResponse& endless() {
        isEndless = true;
        return *this;
    }
    // Read the request and never answer (until the server stops).
    TestHttpResponse& neverAnswering() {
        delayMs = -1;
        return *this;
    }
    // Announce the body's length, then send it one byte per interval.
    TestHttpResponse& drippingEvery(int milliseconds) {
        dripMs = milliseconds;
        return *this;
    }
    // What a web server's default page looks like, with status 200.
    static TestHttpResponse htmlPage() {
        return TestHttpResponse("<!DOCTYPE html>\n<html><head><title>Welcome</title></head>"
                                "<body><h1>It works!</h1></body></html>\n")
            .withContentType("text/html");
    }

    std::string body;
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    int delayMs = 0; // wait before answering; -1: until the server stops
    // Announce the whole body's length, send only this many bytes of it, then close.
    std::size_t truncateAt = static_cast<std::size_t>(-1);
    std::optional<std::uint64_t> announcedLength;
    bool isEndless = false;
    int dripMs = 0;
};

// A request as the server received it.
struct TestHttpRequest {
    std::string method;
    std::string path;
    std::string query;                          // the raw text after "?", as sent
    std::string body;                           // as sent
    std::map<std::string, std::string> headers; // names in lower case
    std::map<std::string, std::string> form;    // the decoded fields of a URL-encoded body

    std::string header(const std::string& lowerCaseName) const {
        auto it = headers.find(lowerCaseName);
        return it == headers.end() ? std::string() : it->second;
    }
};

class TestHttpServer {
public:
    using Handler = std::function<TestHttpResponse(const TestHttpRequest&)>;

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    static bool available();
    // A port on 127.0.0.1 where nothing listens (bound for a moment and released).
    static int unusedPort();

    bool isRunning() const;
    int port() const;
    // "http://127.0.0.1:<port>" + path
    std::string url(std::string_view path) const;
    std::string closingUrl() const;

    // Routes answer GET and POST; a later route for the same path replaces the earlier one.
    void setRoute(const std::string& path, TestHttpResponse response);
    void setHandler(const std::string& path, Handler handler);
    void removeRoute(const std::string& path);

    // Every request received so far, in arrival order.
    std::vector<TestHttpRequest> requests() const;
    std::size_t requestCount(const std::string& path) const;
    // The body bytes every answer so far has handed to its connection.
    std::uint64_t bodyBytesSent() const;

    // Stops answering and listening: later connections are refused.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

#define TEST_HTTP_SERVER_OR_SKIP()                                                                 \
    do {                                                                                           \
        if (!TestHttpServer::available()) {                                                        \
            GTEST_SKIP() << "needs a local HTTP server on a background thread (native only)";      \
        }                                                                                          \
    } while (false)
