#pragma once
// Asks a link-shortening service for a short address of a link, and falls back to the link
// itself whenever that is not possible, so a share never fails for want of a short link.
//
//     ShortLinkClient::Shorten(service, link, [](const ShortLinkResult& result) {
//         show(result.link);              // the short link, or the link itself
//         if (!result.error.empty()) { /* why it was not shortened */ }
//     });
//
// The request is an HTTP POST to the service address with the one form field "url" (the link);
// the service answers with the short address as the body's only line. An answer that is not one
// http or https address (after trimming blanks and line breaks), an HTTP error, no connection or
// a time-out (10 s unless told) give the link itself with the cause. Without a service address, the
// link itself comes back at once, inside the call. Otherwise the answer comes in a later frame.

#include <functional>
#include <string>

namespace Brenvik::Sharing {

struct ShortLinkResult {
    std::string link;       // what to share
    bool shortened = false; // the service's short address
    std::string error;      // why the link was not shortened; empty otherwise
};

class ShortLinkClient {
public:
    static constexpr double kTimeoutSeconds = 10.0;
    static constexpr std::size_t kMaxLinkLength = 2048;

    static void Shorten(const std::string& serviceURL, const std::string& link,
                        std::function<void(const ShortLinkResult&)> onDone,
                        double timeoutSeconds = kTimeoutSeconds);
};

} // namespace Brenvik::Sharing
