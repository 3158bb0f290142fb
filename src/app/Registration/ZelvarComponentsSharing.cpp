// Registers the component types of sharing and commerce: the link builders, the request mail,
// the shop cart and the configuration iterator.
#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "app/Registration/ZelvarComponents.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "sharing/ArticleInstanceConfigIterator.h"
#include "sharing/ExternalSharing.h"
#include "sharing/ExternalShoppingCart.h"
#include "sharing/GetDirectLink.h"
#include "sharing/MailUtility.h"
#include "sharing/WebGLArticleConfigurationCom.h"

namespace Brenvik::Zelvar {

// Enters the types that carry a configuration out of the app, as a link, a mail, a cart request, a
// shared post or a message to the host page, and the iterator used by developers. Several types
// have a field for the scene object selector or the selection script, so these links are made in
// scene data and not in this function. Where a method pointer is cast, the cast names the overload
// without arguments; template deduction cannot choose among overloads from the bare name.
// AddToCart and RequestJSON are registered this way, so the strings stand for those overloads
// alone.
void RegisterSharingComponents(engine::ComponentRegistry& registry) {
    using namespace Brenvik::Sharing;

    // The short-link service and its timeout are plain fields, so a deployment can change them in
    // its data without a rebuild.
    registry.add<GetDirectLink>("GetDirectLink")
        .field("_selectionScript", &GetDirectLink::_selectionScript)
        .field("_urlBase", &GetDirectLink::_urlBase)
        .field("_sShortLinkService", &GetDirectLink::_sShortLinkService)
        .field("_fShortLinkTimeout", &GetDirectLink::_fShortLinkTimeout)
        .method("GetCurrentConfigAsLink", &GetDirectLink::GetCurrentConfigAsLink);
    // Has its own _selectionScript and _urlBase entries, separate from those of GetDirectLink. A
    // scene that uses both types has to fill in both. The short-link settings are not listed in
    // this chain.
    registry.add<GetDirectLinkAR>("GetDirectLinkAR")
        .field("_selectionScript", &GetDirectLinkAR::_selectionScript)
        .field("_urlBase", &GetDirectLinkAR::_urlBase)
        .method("ToggleButtons", &GetDirectLinkAR::ToggleButtons);
    // The button script reaches the link builder through its _getDirectLinkAR field, so the field
    // has to be linked in the scene data as well as the method bound to a button.
    registry.add<Request3DButtonScript>("Request3DButtonScript")
        .field("_getDirectLinkAR", &Request3DButtonScript::_getDirectLinkAR)
        .method("Request3DFiles", &Request3DButtonScript::Request3DFiles);

    // The strings repeat the members' mixed spelling exactly, as in "_GetDirectLink" and
    // "email_string". If a member is renamed, keep its string: data written with "email_string"
    // would not match a field registered as "emailString".
    registry.add<MailUtility>("MailUtility")
        .field("_sceneObjectSelector", &MailUtility::_sceneObjectSelector)
        .field("_GetDirectLink", &MailUtility::_GetDirectLink)
        .field("email_string", &MailUtility::email_string)
        .field("subject_string", &MailUtility::subject_string)
        .field("body_string", &MailUtility::body_string)
        .method("sendEMailToSingleRecipient", &MailUtility::sendEMailToSingleRecipient)
        .method("OpenMailClient", &MailUtility::OpenMailClient);

    // The shop address is set through SetURI; the credential (_sAuth) is a deployment setting
    // in the scene, never a built-in value.
    registry.add<ExternalShoppingCart>("ExternalShoppingCart")
        .field("_mode", &ExternalShoppingCart::_mode)
        .field("_bUseAuth", &ExternalShoppingCart::_bUseAuth)
        .field("_sAuth", &ExternalShoppingCart::_sAuth)
        .field("_fRequestTimeoutSeconds", &ExternalShoppingCart::_fRequestTimeoutSeconds)
        .field("_bSendThumbnail", &ExternalShoppingCart::_bSendThumbnail)
        .field("_iThumbnailWidth", &ExternalShoppingCart::_iThumbnailWidth)
        .field("_iThumbnailHeight", &ExternalShoppingCart::_iThumbnailHeight)
        .field("_iThumbnailQuality", &ExternalShoppingCart::_iThumbnailQuality)
        .field("_bSendLink", &ExternalShoppingCart::_bSendLink)
        .field("_sLinkBase", &ExternalShoppingCart::_sLinkBase)
        .field("_onSuccessGlobal", &ExternalShoppingCart::_onSuccessGlobal)
        .field("_getSceneObject", &ExternalShoppingCart::_getSceneObject)
        .method("SetURI", &ExternalShoppingCart::SetURI)
        .method("AddToCart",
                static_cast<void (ExternalShoppingCart::*)()>(&ExternalShoppingCart::AddToCart));

    // The share target is chosen by method name, with one string for each target. A new target
    // therefore needs its own method entry here before an event can be bound to it.
    registry.add<ExternalSharing>("ExternalSharing")
        .field("_getSceneObject", &ExternalSharing::_getSceneObject)
        .field("_items", &ExternalSharing::_items)
        .method("ShareMoodboard", &ExternalSharing::ShareMoodboard)
        .method("ShareFacebook", &ExternalSharing::ShareFacebook)
        .method("SharePinterest", &ExternalSharing::SharePinterest)
        .method("ShareTwitter", &ExternalSharing::ShareTwitter)
        .method("ShareMail", &ExternalSharing::ShareMail);

    // The host page's bridge (web builds; without a page every request has no answer).
    using PageCom = WebGLArticleConfigurationCom;
    // The alias shortens the member pointers only; the registered string remains the full type
    // name. RequestJSON is cast to the overload that takes no arguments and returns nothing, so an
    // overload with parameters is not reachable through this string.
    registry.add<PageCom>("WebGLArticleConfigurationCom")
        .field("_getSceneObject", &PageCom::_getSceneObject)
        .field("_articleInstanceConfigurationParser", &PageCom::_articleInstanceConfigurationParser)
        .field("_receiverName", &PageCom::_receiverName)
        .field("_cart", &PageCom::_cart)
        .field("_onArticleDisplayScene", &PageCom::_onArticleDisplayScene)
        .field("_onArticleSelectScene", &PageCom::_onArticleSelectScene)
        .method("StartScene", &PageCom::StartScene)
        .method("RequestJSON", static_cast<void (PageCom::*)()>(&PageCom::RequestJSON));

    // A developer's tool.
    using Iterator = ArticleInstanceConfigIterator;
    // _onArticleSKUSet is the event to which the screenshot tools' OnSKU methods are bound, which
    // makes this type the driver of those exports. The filter and output settings are fields, so a
    // run is set up in data and then started through Iterate.
    registry.add<Iterator>("ArticleInstanceConfigIterator")
        .field("_getSceneObject", &Iterator::_getSceneObject)
        .field("_useSKUFilter", &Iterator::_useSKUFilter)
        .field("_skuFilter", &Iterator::_skuFilter)
        .field("_getQueryList", &Iterator::_getQueryList)
        .field("_onArticleSKUSet", &Iterator::_onArticleSKUSet)
        .field("_skipFiltering", &Iterator::_skipFiltering)
        .field("Filter1", &Iterator::Filter1)
        .field("Filter2", &Iterator::Filter2)
        .field("saveAsTXTfile", &Iterator::saveAsTXTfile)
        .field("filePath", &Iterator::filePath)
        .field("_sOutputFolder", &Iterator::_sOutputFolder)
        .method("Iterate", &Iterator::Iterate);
}

} // namespace Brenvik::Zelvar
