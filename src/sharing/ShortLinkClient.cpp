#include "sharing/ShortLinkClient.h"

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/OpenUrl.h"

namespace Brenvik::Sharing {

namespace {

std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(blanks);
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

} // namespace

void ShortLinkClient::Shorten(const std::string& serviceURL, const std::string& link,
                              std::function<void(const ShortLinkResult&)> onDone,
                              double timeoutSeconds) {
    if (!onDone) {
        onDone = [](const ShortLinkResult&) {
        };
    }
    if (serviceURL.empty()) {
        onDone({link, false, {}});
        return;
    }
    engine::HttpRequest request = engine::HttpRequest::post(serviceURL, {{"url", link}});
    request.timeoutSeconds = timeoutSeconds;
    request.maxBodyBytes = 64 * 1024;
    engine::HttpClient::instance().send(
        std::move(request), [link, onDone = std::move(onDone)](const engine::HttpOperation& done) {
            std::string cause;
            std::string shortLink;
            if (!done.succeeded()) {
                cause = done.error();
            } else {
                shortLink = Trimmed(done.text());
                if (shortLink.size() > kMaxLinkLength ||
                    !engine::checkOpenableUrl(shortLink, {"http", "https"}).empty()) {
                    cause = "the service's answer is not one web address";
                }
            }
            if (!cause.empty()) {
                engine::log::warning("[ShortLinkClient] the link is shared unshortened: " + cause);
                onDone({link, false, cause});
                return;
            }
            onDone({shortLink, true, {}});
        });
}

} // namespace Brenvik::Sharing
