#include "engine/net/Http.h"

#include "HttpBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <system_error>

namespace engine {

using detail::HttpOperationAccess;

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

bool hasHeader(const std::vector<HttpHeader>& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const HttpHeader& header) {
        return header.name.size() == name.size() && startsWithNoCase(header.name, name);
    });
}

// "file:///a/b", "file://localhost/a/b?x" -> "/a/b"; empty when the address names another host.
std::string filePath(std::string_view url) {
    std::string_view rest = url.substr(7); // after "file://"
    if (startsWithNoCase(rest, "localhost/")) {
        rest.remove_prefix(9);
    }
    if (rest.empty() || rest.front() != '/') {
        return {};
    }
    // A query or fragment (an anti-cache parameter, say) is no part of the file's name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    return detail::percentDecode(rest);
}

// Bytes that may not stand in a URI as they are.
bool needsEscaping(unsigned char c) {
    return c <= 0x20 || c >= 0x7f ||
           std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

} // namespace

namespace detail {

std::string timedOutText(double seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "timed out after %g s", seconds);
    return text;
}

std::string byteLimitText(std::uint64_t bytes) {
    constexpr std::uint64_t MiB = 1024 * 1024;
    constexpr std::uint64_t KiB = 1024;
    if (bytes >= MiB && bytes % MiB == 0) {
        return std::to_string(bytes / MiB) + " MiB (" + std::to_string(bytes) + " bytes)";
    }
    if (bytes >= KiB && bytes % KiB == 0) {
        return std::to_string(bytes / KiB) + " KiB (" + std::to_string(bytes) + " bytes)";
    }
    return std::to_string(bytes) + " bytes";
}

std::string announcedTooLargeText(std::uint64_t announced, std::uint64_t limit) {
    return "refused: the server announced " + std::to_string(announced) +
           " bytes, more than the limit of " + byteLimitText(limit);
}

std::string bodyTooLargeText(std::uint64_t limit) {
    return "refused: the body is larger than the limit of " + byteLimitText(limit);
}

std::string incompleteBodyText(std::uint64_t received, std::uint64_t announced) {
    return "the connection closed before the whole body arrived (" + std::to_string(received) +
           " of " + std::to_string(announced) + " bytes)";
}

std::string StallWatch::observe(double now, std::uint64_t bytes) {
    if (m_seconds <= 0.0) {
        return {};
    }
    if (m_stretchStart < 0.0) {
        m_stretchStart = now;
        m_stretchBytes = bytes;
        return {};
    }
    if (now - m_stretchStart < m_seconds) {
        return {};
    }
    const std::uint64_t moved = bytes - m_stretchBytes;
    if (static_cast<double>(moved) >= m_minimumBytes && moved > 0) {
        m_stretchStart = now;
        m_stretchBytes = bytes;
        return {};
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g s", m_seconds);
    if (bytes == 0) {
        return std::string("stalled: no answer for ") + seconds + " after connecting";
    }
    const std::string after = " (after " + std::to_string(bytes) + " bytes)";
    if (moved == 0) {
        return std::string("stalled: nothing arrived for ") + seconds + after;
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, "%g", m_minimumBytes / m_seconds);
    return "stalled: " + std::to_string(moved) + " bytes in " + seconds + ", below " + rate +
           " bytes/s" + after;
}

} // namespace detail

// ---- requests

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::post(std::string url, std::vector<HttpFormField> form,
                              std::vector<HttpHeader> headers) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = std::move(url);
    request.form = std::move(form);
    request.headers = std::move(headers);
    return request;
}

// ---- the client's state

struct HttpClient::Impl {
    enum class Stage { Queued, Active, Finished };
    struct Entry {
        std::shared_ptr<HttpOperation> op;
        HttpRequest request;
        HttpCompletion onComplete;
        Stage stage = Stage::Queued;
    };

    HttpClientSettings settings;
    std::unique_ptr<detail::HttpBackend> backend = detail::makeHttpBackend();
    std::deque<Entry> entries; // in send order
    std::size_t activeCount = 0;
    bool polling = false;

    // The routine that polls once per frame on a world.
    World* pumpWorld = nullptr;
    RoutineHandle pump;

    Entry* find(const HttpOperation& op) {
        for (Entry& entry : entries) {
            if (entry.op.get() == &op) {
                return &entry;
            }
        }
        return nullptr;
    }

    void finish(Entry& entry, std::string error, HttpFailure failure = HttpFailure::None) {
        HttpOperationAccess::error(*entry.op) = std::move(error);
        HttpOperationAccess::failure(*entry.op) = failure;
        entry.stage = Stage::Finished;
    }

    std::uint64_t bodyLimit(const HttpRequest& request) const {
        return request.maxBodyBytes > 0 ? request.maxBodyBytes : settings.limits.documentBytes;
    }

    // Reads a file:// address, or hands the request to the backend.
    void begin(Entry& entry) {
        HttpOperation& op = *entry.op;
        const HttpRequest& request = entry.request;
        if (startsWithNoCase(request.url, "file://")) {
            const std::string path = filePath(request.url);
            if (path.empty()) {
                finish(entry, "cannot read '" + request.url + "': not a local file address",
                       HttpFailure::Address);
                return;
            }
            // The same limit as a download: a file is read whole, so it is measured first.
            std::error_code sizeError;
            const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
            if (!sizeError && size > bodyLimit(request)) {
                finish(entry,
                       "cannot read '" + path + "': " + std::to_string(size) +
                           " bytes, more than the limit of " +
                           detail::byteLimitText(bodyLimit(request)),
                       HttpFailure::TooLarge);
                return;
            }
            FileResult<std::string> text = files::readText(path);
            if (!text) {
                finish(entry, text.error, HttpFailure::File);
                return;
            }
            HttpOperationAccess::body(op) = std::move(text.value);
            HttpOperationAccess::expectedBytes(op) = op.text().size();
            finish(entry, {});
            return;
        }

        detail::HttpTransferRequest transfer;
        transfer.method = request.method;
        transfer.url = request.url;
        transfer.headers = request.headers;
        transfer.body = request.body;
        if (request.method == HttpMethod::Post && !request.form.empty()) {
            transfer.body = formEncode(request.form);
            if (!hasHeader(transfer.headers, "content-type")) {
                transfer.headers.insert(transfer.headers.begin(),
                                        {"Content-Type", "application/x-www-form-urlencoded"});
            }
        }
        transfer.connectTimeoutSeconds = request.connectTimeoutSeconds > 0.0
                                             ? request.connectTimeoutSeconds
                                             : settings.connectTimeoutSeconds;
        transfer.timeoutSeconds =
            request.timeoutSeconds > 0.0 ? request.timeoutSeconds : settings.timeoutSeconds;
        transfer.stallSeconds =
            request.stallSeconds > 0.0 ? request.stallSeconds : settings.stallSeconds;
        transfer.lowSpeedBytesPerSecond = settings.lowSpeedBytesPerSecond;
        transfer.maxBodyBytes = bodyLimit(request);
        transfer.userAgent = settings.userAgent;
        entry.stage = Stage::Active;
        ++activeCount;
        backend->start(op, transfer);
    }

    void cancel(HttpOperation& op) {
        Entry* entry = find(op);
        if (!entry) {
            return; // done, or delivered already
        }
        if (entry->stage == Stage::Active) {
            backend->cancel(op);
            --activeCount;
        }
        HttpOperationAccess::error(op) = "cancelled";
        HttpOperationAccess::failure(op) = HttpFailure::Cancelled;
        HttpOperationAccess::done(op) = true;
        // The entry may hold the last reference to op.
        const std::shared_ptr<HttpOperation> keep = entry->op;
        std::erase_if(entries, [&](const Entry& e) { return e.op.get() == &op; });
    }

    void startQueued() {
        const std::size_t limit =
            static_cast<std::size_t>(std::max(1, settings.maxParallelTransfers));
        for (Entry& entry : entries) {
            if (entry.stage != Stage::Queued) {
                continue;
            }
            const bool isFile = startsWithNoCase(entry.request.url, "file://");
            if (!isFile && activeCount >= limit) {
                continue; // file reads do not wait for a transfer slot
            }
            begin(entry);
        }
    }
};

// ---- the client

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    cancelAll();
}

void HttpClient::setSettings(HttpClientSettings settings) {
    m_impl->settings = std::move(settings);
}

const HttpClientSettings& HttpClient::settings() const {
    return m_impl->settings;
}

std::shared_ptr<HttpOperation> HttpClient::get(std::string url, HttpCompletion onComplete) {
    return send(HttpRequest::get(std::move(url)), std::move(onComplete));
}

std::shared_ptr<HttpOperation> HttpClient::send(HttpRequest request, HttpCompletion onComplete) {
    auto op = std::make_shared<HttpOperation>();
    HttpOperationAccess::url(*op) = request.url;
    Impl::Entry entry{op, std::move(request), std::move(onComplete)};
    if (entry.request.url.empty()) {
        m_impl->finish(entry, "empty address", HttpFailure::Address);
    }
    m_impl->entries.push_back(std::move(entry));

    // Poll once per frame on the current world, from a routine that ends when nothing is left.
    World* world = World::current();
    if (world && (!m_impl->pump.isRunning() || m_impl->pumpWorld != world)) {
        m_impl->pumpWorld = world;
        m_impl->pump = world->routines().start([](HttpClient& client) -> Routine<> {
            while (client.pendingCount() > 0) {
                co_await nextFrame();
                client.poll();
            }
        }(*this));
    }
    return op;
}

void HttpClient::poll() {
    Impl& impl = *m_impl;
    if (impl.polling) {
        return; // a completion callback polled again
    }
    impl.polling = true;
    impl.startQueued();
    std::vector<HttpOperation*> finished;
    impl.backend->poll(finished);
    for (HttpOperation* op : finished) {
        if (Impl::Entry* entry = impl.find(*op); entry && entry->stage == Impl::Stage::Active) {
            entry->stage = Impl::Stage::Finished;
            --impl.activeCount;
        }
    }
    // Slots freed by finished transfers go to the next queued requests at once.
    impl.startQueued();

    // Take the finished entries out before delivering: callbacks may send or cancel requests.
    std::vector<Impl::Entry> done;
    for (auto it = impl.entries.begin(); it != impl.entries.end();) {
        if (it->stage == Impl::Stage::Finished) {
            done.push_back(std::move(*it));
            it = impl.entries.erase(it);
        } else {
            ++it;
        }
    }
    for (Impl::Entry& entry : done) {
        HttpOperationAccess::done(*entry.op) = true;
    }
    impl.polling = false;
    for (Impl::Entry& entry : done) {
        if (entry.onComplete) {
            entry.onComplete(*entry.op);
        }
    }
}

std::size_t HttpClient::pendingCount() const {
    return m_impl->entries.size();
}

void HttpClient::cancelAll() {
    while (!m_impl->entries.empty()) {
        m_impl->cancel(*m_impl->entries.front().op);
    }
}

void HttpOperation::cancel() {
    HttpClient::instance().m_impl->cancel(*this);
}

float HttpOperation::progress() const {
    if (m_done) {
        return 1.0f;
    }
    if (m_expectedBytes == 0) {
        return 0.0f;
    }
    return std::min(1.0f, static_cast<float>(static_cast<double>(m_body.size()) /
                                             static_cast<double>(m_expectedBytes)));
}

// ---- escaping

std::string HttpClient::escapeUrl(std::string_view url) {
    std::string escaped;
    escaped.reserve(url.size());
    std::size_t i = 0;
    while (i < url.size()) {
        std::size_t end = i;
        while (end < url.size() && needsEscaping(static_cast<unsigned char>(url[end])) ==
                                       needsEscaping(static_cast<unsigned char>(url[i]))) {
            ++end;
        }
        const std::string_view run = url.substr(i, end - i);
        if (needsEscaping(static_cast<unsigned char>(url[i]))) {
            escaped += detail::percentEncode(run);
        } else {
            escaped += run;
        }
        i = end;
    }
    return escaped;
}

std::string HttpClient::formEncode(std::string_view text) {
    return detail::percentEncode(text);
}

std::string HttpClient::formEncode(std::span<const HttpFormField> fields) {
    std::string body;
    for (const HttpFormField& field : fields) {
        if (!body.empty()) {
            body += '&';
        }
        body += detail::percentEncode(field.name);
        body += '=';
        body += detail::percentEncode(field.value);
    }
    return body;
}

} // namespace engine
