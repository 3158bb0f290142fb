#include "TestHttpServer.h"

#ifndef __EMSCRIPTEN__

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
// Many clients connecting at once must not find the accept queue full (the default is 5).
#define CPPHTTPLIB_LISTEN_BACKLOG 64
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// A listening socket on 127.0.0.1 at a free port; -1 when none could be had.
int listenOnFreePort(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

struct TestHttpServer::Impl {
    httplib::Server server;
    std::thread serverThread;
    int port = 0;

    // The closing server: accepts, reads a little, closes without a word.
    int closingSocket = -1;
    int closingPort = 0;
    std::thread closingThread;

    mutable std::mutex mutex;
    std::condition_variable stopping;
    std::atomic<bool> stopped{false};
    std::map<std::string, Handler> routes;
    std::vector<TestHttpRequest> received;
    std::atomic<std::uint64_t> bytesSent{0};

    // Waits for the time (forever when negative); false when the server stopped meanwhile.
    bool pause(int milliseconds) {
        std::unique_lock lock(mutex);
        if (milliseconds < 0) {
            stopping.wait(lock, [this] { return stopped.load(); });
        } else {
            stopping.wait_for(lock, std::chrono::milliseconds(milliseconds),
                              [this] { return stopped.load(); });
        }
        return !stopped.load();
    }

    bool write(httplib::DataSink& sink, const char* data, std::size_t size) {
        if (!sink.write(data, size)) {
            return false;
        }
        bytesSent += size;
        return true;
    }

    // The body, then zero bytes up to total, a block at a time.
    bool writeFrom(const std::string& body, std::size_t offset, std::size_t total,
                   httplib::DataSink& sink) {
        static const std::string zeros(64 * 1024, '\0');
        const std::size_t bodyEnd = std::min(body.size(), total);
        if (offset < bodyEnd) {
            return write(sink, body.data() + offset, bodyEnd - offset);
        }
        const std::size_t size = std::min(zeros.size(), total - offset);
        return size > 0 && write(sink, zeros.data(), size);
    }

    void answer(const httplib::Request& request, httplib::Response& response) {
        TestHttpRequest seen;
        seen.method = request.method;
        seen.path = request.path;
        const std::size_t query = request.target.find('?');
        if (query != std::string::npos) {
            seen.query = request.target.substr(query + 1);
        }
        seen.body = request.body;
        for (const auto& [name, value] : request.headers) {
            seen.headers[lowerCase(name)] = value;
        }
        if (seen.header("content-type").starts_with("application/x-www-form-urlencoded")) {
            httplib::Params fields;
            httplib::detail::parse_query_text(request.body, fields);
            for (const auto& [name, value] : fields) {
                seen.form[name] = value;
            }
        }

        Handler handler;
        {
            std::lock_guard lock(mutex);
            received.push_back(seen);
            if (auto it = routes.find(request.path); it != routes.end()) {
                handler = it->second;
            }
        }
        TestHttpResponse reply = handler ? handler(seen) : TestHttpResponse("no such route", 404);
        if (reply.delayMs != 0 && !pause(reply.delayMs)) {
            response.status = 503;
            return;
        }
        response.status = reply.status;
        for (const auto& [name, value] : reply.headers) {
            response.set_header(name, value);
        }
        const std::string body = reply.body;
        if (reply.isEndless) {
            // The stream goes out as it is written. httplib compresses chunked text answers in
            // whatever encoding the client accepts, and its encoders hold zeros back: brotli sent
            // nothing for seconds, the client rightly saw a stalled line. httplib decides after
            // this handler, from the request (its own, not const), so the stream is sent plain.
            const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
            response.set_chunked_content_provider(
                reply.contentType, [this, body](std::size_t offset, httplib::DataSink& sink) {
                    return !stopped && writeFrom(body, offset, static_cast<std::size_t>(-1), sink);
                });
        } else if (reply.announcedLength) {
            const std::size_t total =
                std::min<std::uint64_t>(*reply.announcedLength, reply.truncateAt);
            response.set_content_provider(
                *reply.announcedLength, reply.contentType,
                [this, body, total](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // Ending short of the announced length closes the connection.
                    return !stopped && offset < total && writeFrom(body, offset, total, sink);
                });
        } else if (reply.dripMs > 0) {
            const int interval = reply.dripMs;
            response.set_content_provider(
                body.size(), reply.contentType,
                [this, body, interval](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    return pause(interval) && write(sink, body.data() + offset, 1);
                });
        } else if (reply.truncateAt < body.size()) {
            const std::size_t sent = reply.truncateAt;
            response.set_content_provider(
                body.size(), reply.contentType,
                [this, body, sent](std::size_t, std::size_t, httplib::DataSink& sink) {
                    if (sent > 0) {
                        write(sink, body.data(), sent);
                    }
                    return false; // closes the connection short of the announced length
                });
        } else {
            bytesSent += body.size();
            response.set_content(body, reply.contentType);
        }
    }

    void runClosingServer() {
        while (true) {
            const int client = ::accept(closingSocket, nullptr, nullptr);
            if (client < 0) {
                return; // the socket was shut down
            }
            char buffer[1024];
            [[maybe_unused]] const auto got = ::recv(client, buffer, sizeof buffer, 0);
            ::close(client);
        }
    }
};

TestHttpServer::TestHttpServer() : m_impl(std::make_unique<Impl>()) {
    Impl& impl = *m_impl;
    // One request per connection, so that stopping never waits for an idle keep-alive.
    impl.server.set_keep_alive_max_count(1);
    // Answers that never come or take their time each hold a thread; enough for many at once.
    impl.server.new_task_queue = [] {
        return new httplib::ThreadPool(48);
    };
    auto handler = [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.answer(request, response);
    };
    impl.server.Get(".*", handler);
    impl.server.Post(".*", handler);
    impl.port = impl.server.bind_to_any_port("127.0.0.1");
    if (impl.port > 0) {
        impl.serverThread = std::thread([&impl] { impl.server.listen_after_bind(); });
    }
    impl.closingSocket = listenOnFreePort(impl.closingPort);
    if (impl.closingSocket >= 0) {
        impl.closingThread = std::thread([&impl] { impl.runClosingServer(); });
    }
}

TestHttpServer::~TestHttpServer() {
    stop();
}

bool TestHttpServer::available() {
    return true;
}

int TestHttpServer::unusedPort() {
    int port = 0;
    const int fd = listenOnFreePort(port);
    if (fd >= 0) {
        ::close(fd);
    }
    return port;
}

bool TestHttpServer::isRunning() const {
    return m_impl->port > 0 && !m_impl->stopped;
}

int TestHttpServer::port() const {
    return m_impl->port;
}

std::string TestHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(m_impl->port) + std::string(path);
}

std::string TestHttpServer::closingUrl() const {
    return "http://127.0.0.1:" + std::to_string(m_impl->closingPort) + "/";
}

void TestHttpServer::setRoute(const std::string& path, TestHttpResponse response) {
    setHandler(path, [response](const TestHttpRequest&) { return response; });
}

void TestHttpServer::setHandler(const std::string& path, Handler handler) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes[path] = std::move(handler);
}

void TestHttpServer::removeRoute(const std::string& path) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->routes.erase(path);
}

std::vector<TestHttpRequest> TestHttpServer::requests() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->received;
}

std::size_t TestHttpServer::requestCount(const std::string& path) const {
    std::lock_guard lock(m_impl->mutex);
    return static_cast<std::size_t>(
        std::count_if(m_impl->received.begin(), m_impl->received.end(),
                      [&](const TestHttpRequest& request) { return request.path == path; }));
}

std::uint64_t TestHttpServer::bodyBytesSent() const {
    return m_impl->bytesSent.load();
}

void TestHttpServer::stop() {
    Impl& impl = *m_impl;
    {
        std::lock_guard lock(impl.mutex);
        impl.stopped = true;
    }
    impl.stopping.notify_all();
    impl.server.stop();
    if (impl.serverThread.joinable()) {
        impl.serverThread.join();
    }
    if (impl.closingSocket >= 0) {
        ::shutdown(impl.closingSocket, SHUT_RDWR);
        if (impl.closingThread.joinable()) {
            impl.closingThread.join();
        }
        ::close(impl.closingSocket);
        impl.closingSocket = -1;
    }
}

#else // the web build: no sockets, no threads

struct TestHttpServer::Impl {};

TestHttpServer::TestHttpServer() = default;
TestHttpServer::~TestHttpServer() = default;
bool TestHttpServer::available() {
    return false;
}
int TestHttpServer::unusedPort() {
    return 9; // never reached: the tests that need a server skip
}
bool TestHttpServer::isRunning() const {
    return false;
}
int TestHttpServer::port() const {
    return 0;
}
std::string TestHttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:9" + std::string(path);
}
std::string TestHttpServer::closingUrl() const {
    return url("/");
}
void TestHttpServer::setRoute(const std::string&, TestHttpResponse) {}
void TestHttpServer::setHandler(const std::string&, Handler) {}
void TestHttpServer::removeRoute(const std::string&) {}
std::vector<TestHttpRequest> TestHttpServer::requests() const {
    return {};
}
std::size_t TestHttpServer::requestCount(const std::string&) const {
    return 0;
}
std::uint64_t TestHttpServer::bodyBytesSent() const {
    return 0;
}
void TestHttpServer::stop() {}

#endif
