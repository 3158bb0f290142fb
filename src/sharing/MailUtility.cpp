#include "sharing/MailUtility.h"

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "sharing/GetDirectLink.h"

namespace Brenvik::Sharing {

namespace {

std::string WithoutControlCharacters(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        }
    }
    return text;
}

} // namespace

std::string MailUtility::EscapeURLFunction(std::string_view url) {
    // Form encoding that writes a blank as %20, never as "+".
    std::string escaped = engine::HttpClient::formEncode(url);
    for (std::size_t at = escaped.find('+'); at != std::string::npos; at = escaped.find('+', at)) {
        escaped.replace(at, 1, "%20");
    }
    return escaped;
}

std::string MailUtility::CheckRecipient(std::string_view address) {
    constexpr std::string_view forbidden = "?&#%<>\"(),;:[]\\";
    const std::size_t at = address.find('@');
    if (address.empty() || at == 0 || at == std::string_view::npos || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string_view::npos) {
        return "the recipient is not one mail address";
    }
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || forbidden.find(c) != std::string_view::npos) {
            return "the recipient address holds a character that may not stand in it";
        }
    }
    return {};
}

std::optional<std::string> MailUtility::RequestMailAddress() const {
    if (std::string why = CheckRecipient(email_string); !why.empty()) {
        engine::log::error("[MailUtility] no mail written: " + why);
        return std::nullopt;
    }
    std::string body = body_string;
    if (_GetDirectLink) {
        body += "\r\n" + _GetDirectLink->GetCurrentConfigLinkAsString();
    }
    body += "\r\n\r\nBest Regards,";
    return "mailto:" + email_string +
           "?subject=" + EscapeURLFunction(WithoutControlCharacters(subject_string)) +
           "&body=" + EscapeURLFunction(body);
}

engine::OpenUrlResult MailUtility::sendEMailToSingleRecipient() {
    const std::optional<std::string> address = RequestMailAddress();
    if (!address) {
        return {CheckRecipient(email_string)};
    }
    return engine::openMailUrl(*address);
}

engine::OpenUrlResult MailUtility::OpenMailClient() {
    if (std::string why = CheckRecipient(email_string); !why.empty()) {
        engine::log::error("[MailUtility] no mail written: " + why);
        return {why};
    }
    return engine::openMailUrl("mailto:" + email_string);
}

} // namespace Brenvik::Sharing
