// Web transfers over the browser's asynchronous fetch (emscripten_fetch). Results arrive from the
// browser's event loop between frames and are handed to the client in its next poll.
#ifdef __EMSCRIPTEN__

#include "HttpBackend.h"

#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

namespace engine::detail {

namespace {

using Access = HttpOperationAccess;

// The EM_JS bodies are JavaScript, which the formatter would break.
// clang-format off
// Node and workers without XMLHttpRequest cannot fetch; a request there fails instead of
// throwing out of the fetch library.
EM_JS(int, httpCanFetch, (), { return typeof XMLHttpRequest !== 'undefined' ? 1 : 0; });

// The browser's component encoding, with the characters it leaves alone but a form must not
// (the sub-delimiters it keeps) encoded as well, so that both builds encode alike.
EM_JS(char*, httpPercentEncode, (const char* text, int length), {
    var input = UTF8ToString(text, length);
    var encoded;
    try {
        encoded = encodeURIComponent(input).replace(
            /[!\x27()*]/g,
            function(c) { return '%' + c.charCodeAt(0).toString(16).toUpperCase(); });
    } catch (e) {
        encoded = ""; // a lone surrogate cannot be encoded
    }
    var size = lengthBytesUTF8(encoded) + 1;
    var result = _malloc(size);
    stringToUTF8(encoded, result, size);
    return result;
});

EM_JS(char*, httpPercentDecode, (const char* text, int length), {
    var input = UTF8ToString(text, length);
    var decoded;
    try {
        decoded = decodeURIComponent(input);
    } catch (e) {
        decoded = input; // a broken escape: keep the text as it is
    }
    var size = lengthBytesUTF8(decoded) + 1;
    var result = _malloc(size);
    stringToUTF8(decoded, result, size);
    return result;
});

// Closing a fetch does not stop its XMLHttpRequest, whose handlers would then write into the freed
// fetch; aborting it first ends it for good (abort's events are all sent inside abort()).
EM_JS(void, httpAbortFetch, (unsigned int id), {
    if (typeof Fetch !== 'undefined' && Fetch.xhrs[id - 1]) {
        Fetch.xhrs[id - 1].abort();
    }
});

// XMLHttpRequest.open throws on an address it cannot parse; better to find out first.
EM_JS(int, httpCanParseUrl, (const char* url), {
    try {
        new URL(UTF8ToString(url), typeof location !== 'undefined' ? location.href : undefined);
        return 1;
    } catch (e) {
        return 0;
    }
});

// clang-format on

std::string takeString(char* text) {
    std::string result(text ? text : "");
    free(text);
    return result;
}

struct FetchTransfer {
    HttpOperation* op = nullptr;
    emscripten_fetch_t* fetch = nullptr;
    std::string method;
    std::string body;
    std::vector<std::string> headerStrings;
    std::vector<const char*> headerPointers; // name, value, ..., null
    double timeoutSeconds = 0.0;
    double startedAt = 0.0;
    std::uint64_t maxBodyBytes = 0;
    std::uint64_t loaded = 0; // bytes of the body so far, as the progress events tell
    StallWatch stall;
    bool finished = false;
};

class FetchBackend final : public HttpBackend {
public:
    ~FetchBackend() override {
        for (auto& transfer : m_transfers) {
            close(*transfer);
        }
    }

    void start(HttpOperation& op, const HttpTransferRequest& request) override {
        auto transfer = std::make_unique<FetchTransfer>();
        transfer->op = &op;
        transfer->timeoutSeconds = request.timeoutSeconds;
        transfer->startedAt = emscripten_get_now();
        transfer->maxBodyBytes = request.maxBodyBytes;
        transfer->stall = StallWatch(request.stallSeconds, request.lowSpeedBytesPerSecond);
        if (!httpCanFetch()) {
            Access::failure(op) = HttpFailure::Unreachable;
            Access::error(op) = "web requests are not available here (no XMLHttpRequest)";
            transfer->finished = true;
            m_transfers.push_back(std::move(transfer));
            return;
        }
        if (!httpCanParseUrl(request.url.c_str())) {
            Access::failure(op) = HttpFailure::Address;
            Access::error(op) = "malformed address";
            transfer->finished = true;
            m_transfers.push_back(std::move(transfer));
            return;
        }
        transfer->method = request.method == HttpMethod::Post ? "POST" : "GET";
        transfer->body = request.body;
        // The browser sets the user agent itself and refuses to have it changed.
        for (const HttpHeader& header : request.headers) {
            transfer->headerStrings.push_back(header.name);
            transfer->headerStrings.push_back(header.value);
        }
        for (const std::string& text : transfer->headerStrings) {
            transfer->headerPointers.push_back(text.c_str());
        }
        transfer->headerPointers.push_back(nullptr);

        emscripten_fetch_attr_t attributes;
        emscripten_fetch_attr_init(&attributes);
        std::strncpy(attributes.requestMethod, transfer->method.c_str(),
                     sizeof attributes.requestMethod - 1);
        attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attributes.userData = transfer.get();
        attributes.onsuccess = onFinished;
        attributes.onerror = onFinished;
        attributes.onprogress = onProgress;
        attributes.timeoutMSecs = request.timeoutSeconds > 0.0
                                      ? static_cast<unsigned long>(request.timeoutSeconds * 1000.0)
                                      : 0;
        attributes.requestHeaders = transfer->headerPointers.data();
        if (request.method == HttpMethod::Post) {
            attributes.requestData = transfer->body.data();
            attributes.requestDataSize = transfer->body.size();
        }
        FetchTransfer* raw = transfer.get();
        m_transfers.push_back(std::move(transfer));
        raw->fetch = emscripten_fetch(&attributes, request.url.c_str());
    }

    void cancel(HttpOperation& op) override {
        for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
            if ((*it)->op == &op) {
                close(**it);
                m_transfers.erase(it);
                return;
            }
        }
    }

    void poll(std::vector<HttpOperation*>& finished) override {
        const double now = emscripten_get_now() / 1000.0;
        for (auto it = m_transfers.begin(); it != m_transfers.end();) {
            FetchTransfer& transfer = **it;
            // The browser says nothing of the connection: the watch starts with the request.
            if (!transfer.finished && transfer.fetch) {
                std::string stalled = transfer.stall.observe(now, transfer.loaded);
                if (!stalled.empty()) {
                    fail(transfer, HttpFailure::Stalled, std::move(stalled));
                }
            }
            if ((*it)->finished) {
                finished.push_back((*it)->op);
                close(**it);
                it = m_transfers.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    static void close(FetchTransfer& transfer) {
        if (transfer.fetch) {
            emscripten_fetch_t* fetch = transfer.fetch;
            transfer.fetch = nullptr;
            // No callback may reach the transfer from here on.
            fetch->userData = nullptr;
            if (fetch->readyState != 4) {
                httpAbortFetch(fetch->id);
            }
            emscripten_fetch_close(fetch);
        }
    }

    // Ends the transfer with an error; the next poll delivers it and aborts the request.
    static void fail(FetchTransfer& transfer, HttpFailure kind, std::string text) {
        Access::failure(*transfer.op) = kind;
        Access::error(*transfer.op) = std::move(text);
        transfer.finished = true;
    }

    // The size checks while the body arrives: the announced length, and what has come so far.
    static void onProgress(emscripten_fetch_t* fetch) {
        auto* transfer = static_cast<FetchTransfer*>(fetch->userData);
        if (!transfer || transfer->finished) {
            return;
        }
        transfer->loaded = fetch->dataOffset + fetch->numBytes;
        if (fetch->totalBytes > 0) {
            Access::expectedBytes(*transfer->op) = fetch->totalBytes;
        }
        if (fetch->totalBytes > transfer->maxBodyBytes) {
            fail(*transfer, HttpFailure::TooLarge,
                 announcedTooLargeText(fetch->totalBytes, transfer->maxBodyBytes));
        } else if (transfer->loaded > transfer->maxBodyBytes) {
            fail(*transfer, HttpFailure::TooLarge, bodyTooLargeText(transfer->maxBodyBytes));
        }
    }

    static void onFinished(emscripten_fetch_t* fetch) {
        auto* transfer = static_cast<FetchTransfer*>(fetch->userData);
        if (!transfer || transfer->finished) {
            return;
        }
        HttpOperation& op = *transfer->op;
        const int status = fetch->status;
        Access::status(op) = status == 0xffff ? 0 : status;
        // Measured again once it is all there: progress events need not have told.
        const std::uint64_t received = fetch->data ? fetch->numBytes : 0;
        if (received > transfer->maxBodyBytes) {
            fail(*transfer, HttpFailure::TooLarge, bodyTooLargeText(transfer->maxBodyBytes));
            return;
        }
        transfer->finished = true;
        if (received > 0) {
            Access::body(op).assign(fetch->data, static_cast<std::size_t>(received));
        }
        if (status >= 200 && status < 300) {
            // A decoded body may be longer than the length announced for it, never shorter.
            const std::uint64_t announced = Access::expectedBytes(op);
            if (announced > 0 && received < announced) {
                Access::failure(op) = HttpFailure::Incomplete;
                Access::error(op) = incompleteBodyText(received, announced);
            }
            return;
        }
        if (status > 0 && status != 0xffff) {
            std::string text = "HTTP " + std::to_string(status);
            if (fetch->statusText[0]) {
                text += ' ';
                text += fetch->statusText;
            }
            Access::failure(op) = HttpFailure::Status;
            Access::error(op) = std::move(text);
            return;
        }
        Access::status(op) = 0;
        const double elapsedSeconds = (emscripten_get_now() - transfer->startedAt) / 1000.0;
        if (transfer->timeoutSeconds > 0.0 && elapsedSeconds >= transfer->timeoutSeconds * 0.95) {
            Access::failure(op) = HttpFailure::TimedOut;
            Access::error(op) = timedOutText(transfer->timeoutSeconds);
        } else {
            // The browser does not tell a refused connection from a blocked or failed one.
            Access::failure(op) = HttpFailure::Unreachable;
            Access::error(op) = "network error: the server cannot be reached or the browser "
                                "refused the request";
        }
    }

    std::vector<std::unique_ptr<FetchTransfer>> m_transfers;
};

} // namespace

std::unique_ptr<HttpBackend> makeHttpBackend() {
    return std::make_unique<FetchBackend>();
}

std::string percentEncode(std::string_view text) {
    return takeString(httpPercentEncode(text.data(), static_cast<int>(text.size())));
}

std::string percentDecode(std::string_view text) {
    return takeString(httpPercentDecode(text.data(), static_cast<int>(text.size())));
}

} // namespace engine::detail

#endif // __EMSCRIPTEN__
