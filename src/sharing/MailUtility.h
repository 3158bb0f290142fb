#pragma once
// Writes the request for an article's 3D files as an e-mail: opens a "mailto:" address with the
// configured recipient, subject and body (with the selected configuration's link) in the mail
// program.
//
//     mail.email_string = "files@example.invalid";
//     mail._GetDirectLink = &getDirectLink;
//     mail.sendEMailToSingleRecipient();
//     // mailto:files@example.invalid?subject=Request%3A%20...&body=Hello%21%0D%0A...
//
// Subject and body are percent-encoded as UTF-8 (EscapeURLFunction), so "&", "=", "#" or "%"
// cannot end or add a field. The subject is a mail header: line breaks and other control
// characters in it become blanks, so no text can start a header of its own. The body may
// keep its line breaks (encoded as %0D%0A). The recipient must be one plain address (one "@",
// none of the characters that would end it or start fields: blanks, control characters,
// "?&#%<>\"(),;:[]\\"); any other recipient is refused with a logged error and nothing opens.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/platform/OpenUrl.h"

#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::AR {
class GetSceneObject;
}

namespace Brenvik::Sharing {

class GetDirectLink;

class MailUtility : public engine::Component {
public:
    const char* typeName() const override { return "MailUtility"; }

    // The address of the request mail; none (with the cause logged) for a bad recipient.
    std::optional<std::string> RequestMailAddress() const;
    engine::OpenUrlResult sendEMailToSingleRecipient();
    // Opens a mail to the recipient without subject and body.
    engine::OpenUrlResult OpenMailClient();

    static std::string EscapeURLFunction(std::string_view url);
    // Why the text is not one plain mail address; empty when it is.
    static std::string CheckRecipient(std::string_view address);

    // Set in the scene.
    engine::Ref<AR::GetSceneObject> _sceneObjectSelector;
    engine::Ref<GetDirectLink> _GetDirectLink;
    std::string email_string;
    std::string subject_string = "Request: Lamp 3D Files";
    std::string body_string =
        "Hello!\r\n\r\nI would like to request 3D files for this lamp configuration : ";
};

} // namespace Brenvik::Sharing
