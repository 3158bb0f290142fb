#pragma once
// What the HTTP client needs from a platform: transfers that advance without blocking, and the
// platform library's percent-encoding. Natively libcurl (CurlBackend.cpp), in the web build the
// browser's fetch (FetchBackend.cpp).

#include "engine/net/Http.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {

// Write access to an operation's result for the client and its backends.
struct HttpOperationAccess {
    static std::string& url(HttpOperation& op) { return op.m_url; }
    static std::string& error(HttpOperation& op) { return op.m_error; }
    static std::string& body(HttpOperation& op) { return op.m_body; }
    static std::uint64_t& expectedBytes(HttpOperation& op) { return op.m_expectedBytes; }
    static int& status(HttpOperation& op) { return op.m_status; }
    static HttpFailure& failure(HttpOperation& op) { return op.m_failure; }
    static bool& done(HttpOperation& op) { return op.m_done; }
};

// A request as the backend sends it: the form already encoded into the body, the headers
// complete, the time-outs resolved.
struct HttpTransferRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
    double connectTimeoutSeconds = 0.0;
    double timeoutSeconds = 0.0;
    double stallSeconds = 0.0;
    double lowSpeedBytesPerSecond = 0.0;
    std::uint64_t maxBodyBytes = 0;
    std::string userAgent;
};

// Watches a connected transfer for a stall: fewer than lowSpeedBytesPerSecond × seconds bytes
// moved in a stretch of seconds. The stretches follow each other from the first observation.
class StallWatch {
public:
    StallWatch() = default;
    StallWatch(double seconds, double lowSpeedBytesPerSecond)
        : m_seconds(seconds), m_minimumBytes(lowSpeedBytesPerSecond * seconds) {}

    // now: a monotonic clock in seconds; bytes: everything moved so far, both ways. The cause
    // ("stalled: ...") once the transfer has stalled, else empty.
    std::string observe(double now, std::uint64_t bytes);

private:
    double m_seconds = 0.0;
    double m_minimumBytes = 0.0;
    double m_stretchStart = -1.0;
    std::uint64_t m_stretchBytes = 0;
};

// "8 MiB (8388608 bytes)", "512 bytes".
std::string byteLimitText(std::uint64_t bytes);
// The causes of the size checks, the same in both builds.
std::string announcedTooLargeText(std::uint64_t announced, std::uint64_t limit);
std::string bodyTooLargeText(std::uint64_t limit);
std::string incompleteBodyText(std::uint64_t received, std::uint64_t announced);

class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    // Begins a transfer whose status, body and error text go into op. The result is reported by a
    // later poll(), never from inside start().
    virtual void start(HttpOperation& op, const HttpTransferRequest& request) = 0;
    // Ends a transfer in flight; it is not reported afterwards.
    virtual void cancel(HttpOperation& op) = 0;
    // Advances the transfers without waiting; appends those whose result is complete.
    virtual void poll(std::vector<HttpOperation*>& finished) = 0;
};

std::unique_ptr<HttpBackend> makeHttpBackend();

// Percent-encodes every byte except ASCII letters, digits and "-._~" (the platform library's
// component encoding).
std::string percentEncode(std::string_view text);
// Decodes %XX escapes; text without escapes comes back unchanged.
std::string percentDecode(std::string_view text);

// "timed out after 10 s", "timed out after 0.5 s".
std::string timedOutText(double seconds);

} // namespace engine::detail
