// Native transfers over libcurl's multi interface: every poll does the work that is ready on the
// sockets and returns without waiting.
#ifndef __EMSCRIPTEN__

#include "HttpBackend.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <curl/curl.h>
#include <limits>
#include <system_error>

namespace engine::detail {

namespace {

using Access = HttpOperationAccess;

struct CurlTransfer {
    HttpOperation* op = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;   // the request body; curl reads it from here
    std::string reason; // the reason phrase of the last status line
    double connectTimeout = 0.0;
    double timeout = 0.0;
    std::uint64_t maxBodyBytes = 0;
    StallWatch stall;

    // Of the last response (a redirect starts anew).
    int headerStatus = 0;
    bool announced = false; // a Content-Length came
    bool encoded = false;   // a Content-Encoding came: the body is decoded, its length differs
    std::uint64_t headerBytes = 0;

    // Set when a callback of this code ended the transfer; wins over curl's own code.
    HttpFailure refusedAs = HttpFailure::None;
    std::string refusal;
    char errorText[CURL_ERROR_SIZE] = {};

    void refuse(HttpFailure failure, std::string cause) {
        refusedAs = failure;
        refusal = std::move(cause);
        // What arrived of a body that is refused is of no use, and may be large.
        std::string().swap(Access::body(*op));
    }

    ~CurlTransfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

// Returning less than it was given makes curl end the transfer (CURLE_WRITE_ERROR).
std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<CurlTransfer*>(user);
    const std::size_t bytes = size * count;
    std::string& body = Access::body(*transfer->op);
    if (body.size() + bytes > transfer->maxBodyBytes) {
        transfer->refuse(HttpFailure::TooLarge, bodyTooLargeText(transfer->maxBodyBytes));
        return 0;
    }
    body.append(data, bytes);
    return bytes;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Keeps the status, reason phrase and announced length; a redirect starts a new set of headers.
// An announced length over the limit ends the transfer before any of the body is read.
std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<CurlTransfer*>(user);
    transfer->headerBytes += size * count;
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        transfer->reason.clear();
        transfer->headerStatus = 0;
        transfer->announced = false;
        transfer->encoded = false;
        Access::expectedBytes(*transfer->op) = 0;
        // "HTTP/1.1 404 Not Found"
        const std::size_t codeStart = line.find(' ');
        if (codeStart != std::string_view::npos) {
            const std::string_view rest = line.substr(codeStart + 1);
            std::from_chars(rest.data(), rest.data() + rest.size(), transfer->headerStatus);
        }
        const std::size_t reasonStart =
            codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
        if (reasonStart != std::string_view::npos) {
            transfer->reason = line.substr(reasonStart + 1);
        }
    } else if (line.size() > 15 && curl_strnequal(line.data(), "content-length:", 15)) {
        const std::string_view value = trimmed(line.substr(15));
        std::uint64_t length = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), length);
        const bool redirect = transfer->headerStatus >= 300 && transfer->headerStatus < 400;
        if (error == std::errc::result_out_of_range ||
            (error == std::errc() && length > transfer->maxBodyBytes && !redirect)) {
            transfer->refuse(HttpFailure::TooLarge,
                             error == std::errc()
                                 ? announcedTooLargeText(length, transfer->maxBodyBytes)
                                 : "refused: the server announced " + std::string(value) +
                                       " bytes, more than the limit of " +
                                       byteLimitText(transfer->maxBodyBytes));
            return 0;
        }
        if (error == std::errc() && end == value.data() + value.size()) {
            transfer->announced = true;
            Access::expectedBytes(*transfer->op) = length;
        }
    } else if (line.size() > 17 && curl_strnequal(line.data(), "content-encoding:", 17)) {
        const std::string_view value = trimmed(line.substr(17));
        transfer->encoded = !curl_strequal(std::string(value).c_str(), "identity");
    }
    return size * count;
}

struct Failure {
    HttpFailure kind;
    std::string text;
};

// Whether the transfer has a connection: a new one stands, or a kept-alive one was taken (whose
// connect time reads 0), or the server has said something already.
bool connected(const CurlTransfer& transfer) {
    curl_off_t connectTime = 0;
    curl_off_t pretransferTime = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_CONNECT_TIME_T, &connectTime);
    curl_easy_getinfo(transfer.easy, CURLINFO_PRETRANSFER_TIME_T, &pretransferTime);
    return connectTime > 0 || pretransferTime > 0 || transfer.headerBytes > 0;
}

Failure describeFailure(CURLcode code, const CurlTransfer& transfer) {
    const std::string detail =
        transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
    switch (code) {
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &osError);
        if (osError == ECONNREFUSED) {
            return {HttpFailure::Unreachable, "connection refused"};
        }
        return {HttpFailure::Unreachable, "cannot connect: " + detail};
    }
    case CURLE_OPERATION_TIMEDOUT:
        return connected(transfer) ? Failure{HttpFailure::TimedOut, timedOutText(transfer.timeout)}
                                   : Failure{HttpFailure::ConnectTimeout,
                                             "connection " + timedOutText(transfer.connectTimeout)};
    case CURLE_PARTIAL_FILE:
        return {HttpFailure::Incomplete, incompleteBodyText(transfer.op->text().size(),
                                                            Access::expectedBytes(*transfer.op))};
    case CURLE_FILESIZE_EXCEEDED:
        // curl read an announced length over the limit (or one too large to be a number).
        return {HttpFailure::TooLarge, "refused: the server announced more than the limit of " +
                                           byteLimitText(transfer.maxBodyBytes)};
    case CURLE_GOT_NOTHING:
        return {HttpFailure::Incomplete, "the server closed the connection without answering"};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {HttpFailure::Unreachable, "cannot resolve the host: " + detail};
    case CURLE_UNSUPPORTED_PROTOCOL:
        return {HttpFailure::Address, "unsupported address: " + detail};
    case CURLE_URL_MALFORMAT:
        return {HttpFailure::Address, "malformed address: " + detail};
    case CURLE_TOO_MANY_REDIRECTS:
        return {HttpFailure::Other, "too many redirects"};
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return {HttpFailure::Unreachable, "the connection failed: " + detail};
    default:
        return {HttpFailure::Other, detail};
    }
}

std::string describeStatus(int status, const std::string& reason) {
    std::string text = "HTTP " + std::to_string(status);
    if (!reason.empty()) {
        text += ' ';
        text += reason;
    }
    return text;
}

class CurlBackend final : public HttpBackend {
public:
    CurlBackend() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_multi = curl_multi_init();
    }

    ~CurlBackend() override {
        for (auto& transfer : m_transfers) {
            curl_multi_remove_handle(m_multi, transfer->easy);
        }
        m_transfers.clear();
        curl_multi_cleanup(m_multi);
        curl_global_cleanup();
    }

    void start(HttpOperation& op, const HttpTransferRequest& request) override {
        auto transfer = std::make_unique<CurlTransfer>();
        transfer->op = &op;
        transfer->easy = curl_easy_init();
        transfer->body = request.body;
        transfer->connectTimeout = request.connectTimeoutSeconds;
        transfer->timeout = request.timeoutSeconds;
        transfer->maxBodyBytes = request.maxBodyBytes;
        transfer->stall = StallWatch(request.stallSeconds, request.lowSpeedBytesPerSecond);
        CURL* easy = transfer->easy;
        if (!easy || !m_multi) {
            failLater(op, "cannot start a transfer");
            return;
        }
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // Only the web protocols, also after redirects: file:// is the client's own business.
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // whatever curl can decode
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         milliseconds(request.connectTimeoutSeconds));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(request.timeoutSeconds));
        // curl's own check of an announced length; the callbacks also watch what arrives.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min<std::uint64_t>(
                             request.maxBodyBytes, std::numeric_limits<curl_off_t>::max())));
        curl_easy_setopt(easy, CURLOPT_USERAGENT, request.userAgent.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, receiveHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        if (request.method == HttpMethod::Post) {
            curl_easy_setopt(easy, CURLOPT_POST, 1L);
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(transfer->body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str());
        }
        for (const HttpHeader& header : request.headers) {
            // "Name;" sends a header with an empty value; "Name:" would remove it.
            const std::string line =
                header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            transfer->headers = curl_slist_append(transfer->headers, line.c_str());
        }
        // curl would ask larger POSTs to wait for "100 Continue", which many servers never send.
        const bool namesExpect = std::any_of(
            request.headers.begin(), request.headers.end(),
            [](const HttpHeader& header) { return curl_strequal(header.name.c_str(), "expect"); });
        if (request.method == HttpMethod::Post && !namesExpect) {
            transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

        if (const CURLMcode added = curl_multi_add_handle(m_multi, easy); added != CURLM_OK) {
            failLater(op, std::string("cannot start a transfer: ") + curl_multi_strerror(added));
            return;
        }
        m_transfers.push_back(std::move(transfer));
    }

    void cancel(HttpOperation& op) override {
        std::erase_if(m_failed, [&](const Failed& failed) { return failed.op == &op; });
        for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
            if ((*it)->op == &op) {
                curl_multi_remove_handle(m_multi, (*it)->easy);
                m_transfers.erase(it);
                return;
            }
        }
    }

    void poll(std::vector<HttpOperation*>& finished) override {
        for (Failed& failed : m_failed) {
            Access::error(*failed.op) = std::move(failed.error);
            Access::failure(*failed.op) = HttpFailure::Other;
            finished.push_back(failed.op);
        }
        m_failed.clear();
        if (m_transfers.empty()) {
            return;
        }
        int running = 0;
        if (const CURLMcode performed = curl_multi_perform(m_multi, &running);
            performed != CURLM_OK) {
            log::error(std::string("[Http] curl_multi_perform failed: ") +
                       curl_multi_strerror(performed));
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            CurlTransfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            complete(*transfer, message->data.result);
            finished.push_back(transfer->op);
            curl_multi_remove_handle(m_multi, transfer->easy);
            std::erase_if(m_transfers, [&](const auto& t) { return t.get() == transfer; });
        }
        endStalledTransfers(finished);
    }

private:
    struct Failed {
        HttpOperation* op;
        std::string error;
    };

    void failLater(HttpOperation& op, std::string error) {
        m_failed.emplace_back();
        m_failed.back().op = &op;
        m_failed.back().error = std::move(error);
    }

    static long milliseconds(double seconds) {
        return seconds > 0.0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0L;
    }

    static void fail(HttpOperation& op, HttpFailure kind, std::string text) {
        Access::failure(op) = kind;
        Access::error(op) = std::move(text);
    }

    static void complete(CurlTransfer& transfer, CURLcode code) {
        HttpOperation& op = *transfer.op;
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        Access::status(op) = static_cast<int>(status);
        const std::uint64_t announced = Access::expectedBytes(op);
        if (transfer.refusedAs != HttpFailure::None) {
            fail(op, transfer.refusedAs, transfer.refusal);
        } else if (code != CURLE_OK) {
            Failure failure = describeFailure(code, transfer);
            fail(op, failure.kind, std::move(failure.text));
        } else if (transfer.announced && !transfer.encoded && op.text().size() < announced) {
            // curl takes a length it cannot hold as "read until the connection closes".
            fail(op, HttpFailure::Incomplete, incompleteBodyText(op.text().size(), announced));
        } else if (status < 200 || status >= 300) {
            fail(op, HttpFailure::Status,
                 describeStatus(static_cast<int>(status), transfer.reason));
        }
    }

    // Ends the connected transfers that moved too little for their stall time.
    void endStalledTransfers(std::vector<HttpOperation*>& finished) {
        const double now =
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        for (auto it = m_transfers.begin(); it != m_transfers.end();) {
            CurlTransfer& transfer = **it;
            if (!connected(transfer)) {
                ++it; // the connect time-out is curl's
                continue;
            }
            curl_off_t uploaded = 0;
            curl_easy_getinfo(transfer.easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
            const std::uint64_t moved =
                transfer.headerBytes + transfer.op->text().size() +
                static_cast<std::uint64_t>(std::max<curl_off_t>(0, uploaded));
            std::string stalled = transfer.stall.observe(now, moved);
            if (stalled.empty()) {
                ++it;
                continue;
            }
            long status = 0;
            curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
            Access::status(*transfer.op) = static_cast<int>(status);
            fail(*transfer.op, HttpFailure::Stalled, std::move(stalled));
            finished.push_back(transfer.op);
            curl_multi_remove_handle(m_multi, transfer.easy);
            it = m_transfers.erase(it);
        }
    }

    CURLM* m_multi = nullptr;
    std::vector<std::unique_ptr<CurlTransfer>> m_transfers;
    std::vector<Failed> m_failed; // could not start; reported by the next poll
};

} // namespace

std::unique_ptr<HttpBackend> makeHttpBackend() {
    return std::make_unique<CurlBackend>();
}

std::string percentEncode(std::string_view text) {
    char* encoded = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!encoded) {
        return {};
    }
    std::string result(encoded);
    curl_free(encoded);
    return result;
}

std::string percentDecode(std::string_view text) {
    int length = 0;
    char* decoded =
        curl_easy_unescape(nullptr, text.data(), static_cast<int>(text.size()), &length);
    if (!decoded) {
        return std::string(text);
    }
    std::string result(decoded, static_cast<std::size_t>(length));
    curl_free(decoded);
    return result;
}

} // namespace engine::detail

#endif // __EMSCRIPTEN__
