#pragma once
// Asynchronous HTTP requests (GET, POST with a URL-encoded form) and file:// reads, through one
// process-wide client.
//
//     auto request = HttpClient::instance().send(HttpRequest::get(url));
//     co_await waitFor(request);                       // in a routine
//     if (!request->succeeded()) {
//         log::error("Error: " + request->error() + "\nURL: " + request->url());
//     }
//     use(request->text());
//
//     HttpClient::instance().send(HttpRequest::post(url, {{"name", "value"}}),
//                                 [](const HttpOperation& done) { ... });
//
// Requests never complete inside send(): transfers advance, and completions are delivered, in
// HttpClient::poll(). While a world exists, the client polls once per frame by itself, from a
// routine it runs on the current world (started with the first request, ended when nothing is in
// flight); without a world, or to drive it by hand, call poll(). Stopping every routine of the
// world stops that routine too, until the next request starts it again.
//
// Natively transfers use libcurl's multi interface and never block (redirects are followed, to
// http and https only); in the web build they are the browser's asynchronous fetches, which end
// with the page's event loop between frames. "file://" addresses read a local file (on the web from
// the in-memory file system) and complete in a later poll like any other request.
//
// Failures are values: error() is empty on success and otherwise names the cause ("connection
// refused", "timed out after 10 s", "HTTP 404 Not Found", "cannot read '/x': No such file or
// directory"), and failure() says which kind it was. An HTTP error status still keeps the body the
// server sent. A body is passed on as it arrived; a UTF-8 byte order mark at the start of a text
// body is left to the caller.
//
// Every request has a size limit (DownloadLimits), enforced while the bytes arrive: an announced
// length above it is refused before the body comes, a body that grows past it is cut off and
// dropped, and a body shorter than its announced length is an error. A transfer that, once
// connected, receives less than the low-speed minimum for stallSeconds is ended as "stalled",
// which is told apart from a connect time-out and from the time-out of the whole request.
//
// Everything runs on the main thread; nothing here is thread-safe.

#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
struct HttpOperationAccess;
} // namespace detail

enum class HttpMethod : std::uint8_t { Get, Post };

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpFormField {
    std::string name;
    std::string value; // UTF-8 text, encoded by the client
};

// The most a download may bring, by what it is; the client's settings hold the defaults and a
// request may name its own limit.
struct DownloadLimits {
    static constexpr std::uint64_t MiB = 1024 * 1024;
    // A text document (a configuration, a language file); also every request without a limit.
    std::uint64_t documentBytes = 8 * MiB;
    std::uint64_t manifestBytes = 1 * MiB;  // a package manifest
    std::uint64_t packageBytes = 256 * MiB; // a model package
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Sent as given, after the headers the client adds (user agent, the form's content type).
    std::vector<HttpHeader> headers;
    // A POST with fields sends them as an application/x-www-form-urlencoded body, with that
    // content type unless the headers name another. Without fields a POST sends body as it is.
    std::vector<HttpFormField> form;
    std::string body;
    // Seconds; 0 takes the client's setting.
    double connectTimeoutSeconds = 0.0;
    double timeoutSeconds = 0.0;
    double stallSeconds = 0.0;
    // The largest body accepted; 0 takes the client's DownloadLimits::documentBytes.
    std::uint64_t maxBodyBytes = 0;

    static HttpRequest get(std::string url);
    static HttpRequest post(std::string url, std::vector<HttpFormField> form,
                            std::vector<HttpHeader> headers = {});
};

// Why a request failed.
enum class HttpFailure : std::uint8_t {
    None,           // in flight, or succeeded
    Cancelled,      // cancel() or cancelAll()
    Address,        // an address that cannot be sent: empty, malformed, unsupported scheme
    Unreachable,    // refused, unresolvable host, or the connection failed
    ConnectTimeout, // no connection within the connect time-out
    Stalled,        // connected, then too little arrived for stallSeconds
    TimedOut,       // the whole request took longer than its time-out
    TooLarge,       // the body, or the length the server announced, is over the limit
    Incomplete,     // the body ended short of the announced length, or nothing was answered
    Status,         // an HTTP status outside 2xx
    File,           // a file:// address that cannot be read
    Other,
};

// One request in flight or finished. The client keeps it alive until it is done, so a caller may
// drop its handle at any time; cancel() is how to stop it.
class HttpOperation final : public AsyncOperation {
public:
    bool isDone() const override { return m_done; }
    // The share of the body received, when the server told its length; 1 once done.
    float progress() const override;

    const std::string& url() const { return m_url; }
    // Empty while in flight and after success; otherwise why the request failed.
    const std::string& error() const { return m_error; }
    bool succeeded() const { return m_done && m_error.empty(); }
    HttpFailure failure() const { return m_failure; }
    // The server did not answer in time: a connect time-out, a stall or the request's time-out.
    bool timedOut() const {
        return m_failure == HttpFailure::ConnectTimeout || m_failure == HttpFailure::Stalled ||
               m_failure == HttpFailure::TimedOut;
    }
    // The HTTP status code; 0 while in flight, when no answer came and for file:// reads.
    int status() const { return m_status; }

    // The body as it arrived (also for error statuses); complete once done.
    const std::string& text() const { return m_body; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(m_body.data()), m_body.size()};
    }

    // Stops the transfer if it is still in flight: the operation reads done with the error
    // "cancelled", and its completion callback is not called (so an owner may cancel from its
    // destructor). Does nothing once done.
    void cancel();

private:
    friend struct detail::HttpOperationAccess;

    std::string m_url;
    std::string m_error;
    std::string m_body;
    std::uint64_t m_expectedBytes = 0; // 0: unknown
    int m_status = 0;
    HttpFailure m_failure = HttpFailure::None;
    bool m_done = false;
};

using HttpCompletion = std::function<void(const HttpOperation&)>;

// The browser keeps its own connect time-out and user agent; the web build uses the others.
struct HttpClientSettings {
    double connectTimeoutSeconds = 10.0; // until the connection stands
    double timeoutSeconds = 30.0;        // for the whole request
    // Once connected, a transfer that receives fewer than lowSpeedBytesPerSecond (on average) in
    // any stretch of stallSeconds is stalled: a server that never answers, or one that drips.
    double stallSeconds = 10.0;
    double lowSpeedBytesPerSecond = 1024.0;
    int maxParallelTransfers = 8; // more requests wait in a queue, in order
    std::string userAgent = "engine-http/1";
    DownloadLimits limits;
};

class HttpClient {
public:
    // The process-wide client.
    static HttpClient& instance();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to requests sent afterwards.
    void setSettings(HttpClientSettings settings);
    const HttpClientSettings& settings() const;

    // Starts a request. onComplete runs on the main thread in a later poll, once, when the
    // request is done (successful or not), unless it was cancelled. An address that cannot be
    // sent (empty, an unsupported scheme) gives an operation that fails in the next poll.
    std::shared_ptr<HttpOperation> send(HttpRequest request, HttpCompletion onComplete = {});
    std::shared_ptr<HttpOperation> get(std::string url, HttpCompletion onComplete = {});

    // Advances the transfers without waiting and delivers the completions that are due.
    void poll();
    // Requests sent and not yet delivered.
    std::size_t pendingCount() const;
    // Cancels every request not yet delivered (see HttpOperation::cancel).
    void cancelAll();

    // Percent-encodes what may not stand in a URI (blanks, control characters, non-ASCII bytes
    // of the UTF-8 text and "\"<>\\^`{|}") and keeps everything else: the delimiters and
    // escapes already present.
    static std::string escapeUrl(std::string_view url);
    // Encodes one UTF-8 text for a form or a query value: everything but letters, digits and
    // "-._~" is percent-encoded, blanks as "%20".
    static std::string formEncode(std::string_view text);
    // name=value pairs joined by "&", both sides encoded.
    static std::string formEncode(std::span<const HttpFormField> fields);

private:
    friend class HttpOperation;
    struct Impl;
    HttpClient();
    ~HttpClient();

    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
