// Native transfers over libcurl's multi interface: every poll does the work that is ready on the
// sockets and returns without waiting.
#ifndef __EMSCRIPTEN__

#include "HttpBackend.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <curl/curl.h>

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
    char errorText[CURL_ERROR_SIZE] = {};

    ~CurlTransfer() {
        if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<CurlTransfer*>(user);
    Access::body(*transfer->op).append(data, size * count);
    return size * count;
}

// Keeps the reason phrase and the announced length; a redirect starts a new set of headers.
std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<CurlTransfer*>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        transfer->reason.clear();
        Access::expectedBytes(*transfer->op) = 0;
        // "HTTP/1.1 404 Not Found"
        const std::size_t codeStart = line.find(' ');
        const std::size_t reasonStart =
            codeStart == std::string_view::npos ? codeStart : line.find(' ', codeStart + 1);
        if (reasonStart != std::string_view::npos) {
            transfer->reason = line.substr(reasonStart + 1);
        }
    } else if (line.size() > 15 && curl_strnequal(line.data(), "content-length:", 15)) {
        std::string_view value = line.substr(15);
        while (!value.empty() && value.front() == ' ') {
            value.remove_prefix(1);
        }
        std::uint64_t length = 0;
        std::from_chars(value.data(), value.data() + value.size(), length);
        Access::expectedBytes(*transfer->op) = length;
    }
    return size * count;
}

std::string describeFailure(CURLcode code, const CurlTransfer& transfer) {
    const std::string detail =
        transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
    switch (code) {
    case CURLE_COULDNT_CONNECT: {
        long osError = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_OS_ERRNO, &osError);
        if (osError == ECONNREFUSED) {
            return "connection refused";
        }
        return "cannot connect: " + detail;
    }
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_CONNECT_TIME_T, &connected);
        return connected == 0 ? "connection " + timedOutText(transfer.connectTimeout)
                              : timedOutText(transfer.timeout);
    }
    case CURLE_PARTIAL_FILE: {
        const std::uint64_t expected = Access::expectedBytes(*transfer.op);
        return "the connection closed before the whole body arrived (" +
               std::to_string(transfer.op->text().size()) + " of " + std::to_string(expected) +
               " bytes)";
    }
    case CURLE_GOT_NOTHING:
        return "the server closed the connection without answering";
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "cannot resolve the host: " + detail;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "unsupported address: " + detail;
    case CURLE_URL_MALFORMAT:
        return "malformed address: " + detail;
    case CURLE_TOO_MANY_REDIRECTS:
        return "too many redirects";
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return "the connection failed: " + detail;
    default:
        return detail;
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
        CURL* easy = transfer->easy;
        if (!easy || !m_multi) {
            m_failed.push_back({&op, "cannot start a transfer"});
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
            m_failed.push_back(
                {&op, std::string("cannot start a transfer: ") + curl_multi_strerror(added)});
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
    }

private:
    struct Failed {
        HttpOperation* op;
        std::string error;
    };

    static long milliseconds(double seconds) {
        return seconds > 0.0 ? static_cast<long>(seconds * 1000.0 + 0.5) : 0L;
    }

    static void complete(CurlTransfer& transfer, CURLcode code) {
        HttpOperation& op = *transfer.op;
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        Access::status(op) = static_cast<int>(status);
        if (code != CURLE_OK) {
            Access::error(op) = describeFailure(code, transfer);
        } else if (status < 200 || status >= 300) {
            Access::error(op) = describeStatus(static_cast<int>(status), transfer.reason);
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
