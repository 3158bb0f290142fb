/*
 * Hands a configured article to a web shop in one of several ways and reports each result through
 * a single callback type. The mode picks the path, and the article's sorted SKU and configuration
 * id feed the address, the page call and the log line alike. The address path works in two steps:
 * it first asks the shop's service in the background, then opens the browser from the answer's
 * callback, so all that the callback needs is prepared beforehand. The other paths finish inside
 * the call. Link and thumbnail are made before the hand-over, and one that cannot be made does not
 * stop it.
 */
#include "sharing/ExternalShoppingCart.h"

#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoading.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleSKUReference.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/platform/HostPage.h"
#include "engine/platform/Json.h"
#include "engine/platform/OpenUrl.h"
#include "sharing/GetDirectLink.h"
#include "sharing/SkuScreenshots.h"

#include <algorithm>

namespace Brenvik::Sharing {

namespace {

using Code = EExternalShoppingCartResultCode;

// What the embedding page hears of a hand-over: {"sku": the SKU options, "id": the
// configuration}, with the link and the thumbnail when they go with it.
std::string CartDetail(const std::string& sku, const std::string& id,
                       const ExternalShoppingCart::Extras& extras) {
    // Link and thumbnail appear as keys only when they have text, so a page can test for the key.
    // The dump is a single line, and bytes that are not valid UTF-8 are replaced instead of making
    // the dump throw.
    engine::JsonTree detail = engine::JsonTree::object();
    detail["sku"] = sku;
    detail["id"] = id;
    if (!extras.link.empty()) {
        detail["link"] = extras.link;
    }
    if (!extras.thumbnail.empty()) {
        detail["thumbnail"] = extras.thumbnail;
    }
    return detail.dump(-1, ' ', false, engine::JsonTree::error_handler_t::replace);
}

// An empty callback is allowed and the result is then dropped. The sender may be null, because the
// network path passes a reference that can have expired.
void Report(ExternalShoppingCart* sender, const DelegateExternalCommunicationResultArgument& onDone,
            Code code, std::string message) {
    if (onDone) {
        onDone(sender, ExternalCommunicationResult(code, std::move(message)));
    }
}

// Without a configuration the id is the text "0", so the query and the page call still have a
// value in that place.
std::string ConfigurationID(const Zelvar::ArticleSKUReference& reference) {
    return reference.ArticleConfiguration() ? std::to_string(reference.ArticleConfiguration()->ID())
                                            : std::string("0");
}

// Credentials travel only encrypted, or not off this machine.
bool MayCarryCredentials(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) {
        return false;
    }
    std::string lower(url.substr(0, scheme));
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower == "https") {
        return true;
    }
    std::string_view host = url.substr(scheme + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) {
        host.remove_prefix(at + 1);
    }
    if (host.starts_with("[::1]")) {
        return true;
    }
    // The port is cut off before the exact comparison, so "localhost:8080" matches while
    // "localhost.example" does not.
    host = host.substr(0, host.find(':'));
    return lower == "http" && (host == "127.0.0.1" || host == "localhost");
}

} // namespace

void ExternalShoppingCart::AddToCart() {
    if (!_getSceneObject) {
        return;
    }
    // A null selection is left to the overload, which logs it; with no callback here, the log is
    // the only trace of a failure.
    AddToCart(_getSceneObject->ArticleInstanceSelected(), nullptr);
}

// Checks the instance and its configuration once for all modes, then takes the SKU reference that
// the chosen path works from. Link and thumbnail are requested in two modes only, so SimpleURL and
// DebugOnly never draw a picture.
void ExternalShoppingCart::AddToCart(Zelvar::ArticleInstance* articleInstance,
                                     DelegateExternalCommunicationResultArgument onDone) {
    if (!articleInstance || !articleInstance->ArticleConfigurationCurrent()) {
        Report(this, onDone, Code::ArticleInvalid, "Kein Artikel angegeben.");
        engine::log::error("AddToCart() Article Invalid !");
        return;
    }
    const Zelvar::ArticleSKUReference reference = articleInstance->ArticleSKUExtendedSorted();
    switch (_mode) {
    case EExternalShoppingCartMode::ExternalURL:
        sceneObject().setActive(true);
        // The same parameters are built twice: redirect 0 for the background question, redirect 1
        // for the page the browser opens. The POST list is empty, so without authentication or
        // extras the question goes out as a GET.
        AddToCartExternalURL(URLCart(), GetExternalURLData(reference, false), {},
                             GetExternalURLData(reference, true), std::move(onDone), reference,
                             ExtrasFor(*articleInstance));
        break;
    case EExternalShoppingCartMode::ExternalCall:
        AddToCartExternalCall("cartAdd", reference, std::move(onDone), ExtrasFor(*articleInstance));
        break;
    case EExternalShoppingCartMode::SimpleURL:
        AddToCartExternalURLSimple(*articleInstance, std::move(onDone));
        break;
    case EExternalShoppingCartMode::DebugOnly:
        AddToCartDebugOnly(reference, std::move(onDone));
        break;
    case EExternalShoppingCartMode::Unset:
        break;
    }
}

ExternalShoppingCart::Parameters
ExternalShoppingCart::GetExternalURLData(const Zelvar::ArticleSKUReference& reference,
                                         bool redirect) {
    return {{"prodId", ConfigurationID(reference)},
            {"sku", reference.SKUOptions()},
            {"redirect", redirect ? "1" : "0"}};
}

// The first parameter is preceded by "?", each later one by "&": {a: "1", b: "x&y"} becomes
// "?a=1&b=x%26y", and an empty list gives an empty text. Names are not encoded, so they must
// already be fit for an address, and the address this is appended to must not have a query of its
// own.
std::string ExternalShoppingCart::QueryText(const Parameters& parameters) {
    std::string query;
    for (const auto& [name, value] : parameters) {
        query += query.empty() ? '?' : '&';
        query += name;
        query += '=';
        query += engine::HttpClient::formEncode(value);
    }
    return query;
}

ExternalShoppingCart::Extras ExternalShoppingCart::ExtrasFor(Zelvar::ArticleInstance& instance) {
    Extras extras;
    if (_bSendLink) {
        const auto& configuration = instance.ArticleConfigurationCurrent();
        // The address set in the scene wins over the configuration's share address. A missing
        // configuration or share address ends as an empty text, so all these cases reach the one
        // warning below.
        const std::string base = !_sLinkBase.empty() ? _sLinkBase
                                 : configuration     ? configuration->ShareURL().value_or("")
                                                     : std::string();
        if (base.empty()) {
            engine::log::warning("[ExternalShoppingCart] The cart goes without the link: the "
                                 "configuration has no share address and none is set",
                                 this);
        } else {
            extras.link = BuildDirectLink(instance, base);
        }
    }
    if (_bSendThumbnail) {
        std::string why;
        if (std::optional<std::string> thumbnail = Thumbnail(&why)) {
            extras.thumbnail = std::move(*thumbnail);
        } else {
            engine::log::warning(
                "[ExternalShoppingCart] The cart goes without the thumbnail: " + why, this);
        }
    }
    return extras;
}

std::optional<std::string> ExternalShoppingCart::Thumbnail(std::string* error) {
    // Sizes are limited here and the fields stay as set: a width of 0 draws 1 pixel, 5000 draws
    // 2048.
    const int width = std::clamp(_iThumbnailWidth, 1, 2048);
    const int height = std::clamp(_iThumbnailHeight, 1, 2048);
    const std::optional<engine::Image> picture =
        CurrentCameraPicture(world(), width, height, {0.93f, 0.93f, 0.93f, 1.0f}, 4, error);
    if (!picture) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> jpeg =
        engine::encodeJpeg(*picture, std::clamp(_iThumbnailQuality, 1, 100));
    // An empty result means the encoding failed. The picture step receives the error pointer
    // itself, whereas this cause has to be written here, and only if the caller asked for one.
    if (jpeg.empty()) {
        if (error) {
            *error = "the picture cannot be encoded";
        }
        return std::nullopt;
    }
    // Base64 turns every 3 bytes into 4 characters, so a JPEG of 30,000 bytes adds about 40,000
    // characters to the form or the page call.
    return "data:image/jpeg;base64," +
           Zelvar::ArticlePrefab::ConfigurationLoading::Base64(
               std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
}

std::string ExternalShoppingCart::URLCart() const {
    std::string url = _uriBuilder.URI();
    const std::string language = Zelvar::ArticlePrefab::ConfigurationLoading::CurrentLanguageID();
    // Replaces each "{0}" and resumes behind the inserted text, so an inserted id is not searched
    // again. In "/{0}/cart" with "en" the match is at 1, the text becomes "/en/cart" and the
    // search goes on at 3. An address without the placeholder stays unchanged.
    for (std::size_t at = url.find("{0}"); at != std::string::npos; at = url.find("{0}", at)) {
        url.replace(at, 3, language);
        at += language.size();
    }
    return url;
}

void ExternalShoppingCart::AddToCartExternalURL(const std::string& urlBase,
                                                const Parameters& parameterValidateGET,
                                                const Parameters& parameterValidatePOST,
                                                const Parameters& parameterGET,
                                                DelegateExternalCommunicationResultArgument onDone,
                                                const Zelvar::ArticleSKUReference& reference,
                                                const Extras& extras) {
    // Composed now because the answer comes in a later frame, when the caller's reference and
    // extras may no longer exist; the callback keeps its own copy of the text.
    const std::string cartDetail =
        CartDetail(reference.SKUOptions(), ConfigurationID(reference), extras);
    const std::string unescaped = urlBase + QueryText(parameterValidateGET);
    engine::log::info("urlValidate (pre-escaping): " + unescaped);
    const std::string urlValidate = engine::HttpClient::escapeUrl(unescaped);
    engine::log::info("urlValidate (post-escaping): " + urlValidate);

    std::vector<engine::HttpFormField> form;
    for (const auto& [name, value] : parameterValidatePOST) {
        form.push_back({name, value});
    }
    if (!extras.link.empty()) {
        form.push_back({"link", extras.link});
    }
    if (!extras.thumbnail.empty()) {
        form.push_back({"thumbnail", extras.thumbnail});
    }
    engine::HttpRequest request;
    if (_bUseAuth) {
        // Tests the escaped address, the very one the request uses. A refusal is reported inside
        // this call and nothing is sent.
        if (!MayCarryCredentials(urlValidate)) {
            const std::string cause = "the shop's address is not https: the credential is not "
                                      "sent over an unencrypted connection";
            engine::log::error("Error: " + cause);
            Report(this, onDone, Code::NoConnection, cause);
            return;
        }
        // With authentication the request is a POST even if no field was handed over; this one
        // then fills the body.
        if (form.empty()) {
            form.push_back({"name", "pass"});
        }
        // The Basic scheme takes user and password as one Base64 text joined by a colon, so _sAuth
        // must already have that form.
        request = engine::HttpRequest::post(
            urlValidate, std::move(form),
            {{"Authorization",
              "Basic " + Zelvar::ArticlePrefab::ConfigurationLoading::Base64(_sAuth)}});
    } else if (!form.empty()) {
        request = engine::HttpRequest::post(urlValidate, std::move(form));
    } else {
        request = engine::HttpRequest::get(urlValidate);
    }
    // Set after the branches, since each of them replaces the whole request and would discard an
    // earlier value.
    request.timeoutSeconds = _fRequestTimeoutSeconds;

    // Built from the parameters alone: link and thumbnail go with the background request and do
    // not appear in the browser's address.
    const std::string urlBrowser = engine::HttpClient::escapeUrl(urlBase + QueryText(parameterGET));
    // The callback reaches the cart through this reference and not through "this", as the cart may
    // be gone when the answer arrives.
    engine::Ref<ExternalShoppingCart> self(this);
    engine::HttpClient::instance().send(
        std::move(request), [self, urlBrowser, cartDetail,
                             onDone = std::move(onDone)](const engine::HttpOperation& done) {
            if (!done.succeeded()) {
                engine::log::error("Error: " + done.error());
                Report(self.get(), onDone, Code::NoConnection, done.error());
                return;
            }
            const std::string& body = done.text();
            engine::log::info("Response:\n" + body);
            // A plain, case-sensitive text search: "error" anywhere in the body counts as a
            // refusal, also in a body that is not JSON. An empty body counts as acceptance.
            if (body.empty() || body.find("error") == std::string::npos) {
                engine::log::info("urlBrowser: " + urlBrowser);
                // Success is reported only after the browser has opened. If it does not open, the
                // caller gets Unknown, and neither the page's event nor the scene's event follows.
                if (const engine::OpenUrlResult opened = engine::openUrl(urlBrowser); !opened) {
                    Report(self.get(), onDone, Code::Unknown,
                           "the shop page cannot be opened: " + opened.error);
                    return;
                }
                Report(self.get(), onDone, Code::Success, "Success");
                engine::hostPage().emit("cart", cartDetail);
                // Tested after the callback and the page event, so it also covers a cart that went
                // away during them.
                if (self) {
                    self->_onSuccessGlobal.invoke();
                }
                return;
            }
            std::string message;
            const engine::JsonParseResult document = engine::parseJson(body);
            // Only a string under a top-level "error" becomes the message: {"error":"unknown
            // article"} gives "unknown article", while {"error":7} leaves it empty. The code is
            // ArticleInvalid either way.
            if (document.tree.is_object()) {
                if (const auto it = document.tree.find("error");
                    it != document.tree.end() && it->is_string()) {
                    message = it->get<std::string>();
                }
            }
            Report(self.get(), onDone, Code::ArticleInvalid, message);
        });
}

void ExternalShoppingCart::AddToCartExternalURLSimple(
    Zelvar::ArticleInstance& articleInstance, DelegateExternalCommunicationResultArgument onDone) {
    const std::optional<std::string> shopURL = articleInstance.ShopURL();
    const auto configuration = articleInstance.ArticleConfigurationCurrent();
    // Both addresses are logged for comparison, but only the instance's own address decides and is
    // opened.
    engine::log::info("[AddToCartExternalURLSimple] articleInstance.ShopURL" +
                      shopURL.value_or("null"));
    engine::log::info("[articleInstance.ArticleConfigurationCurrent] " +
                      (configuration ? configuration->ShopURL().value_or("null") : "null"));
    // No address, or an empty one: the article is not sold online; the caller always hears so.
    if (!shopURL || shopURL->empty()) {
        Report(this, onDone, Code::ArticleUnavailable, "");
        return;
    }
    if (const engine::OpenUrlResult opened =
            engine::openUrl(engine::HttpClient::escapeUrl(*shopURL));
        !opened) {
        Report(this, onDone, Code::Unknown, "the shop page cannot be opened: " + opened.error);
        return;
    }
    // Success means that the browser took the address. Unlike the other two hand-overs, this one
    // sends no "cart" event and does not invoke _onSuccessGlobal.
    Report(this, onDone, Code::Success, "");
}

void ExternalShoppingCart::AddToCartExternalCall(const std::string& externalFunction,
                                                 const Zelvar::ArticleSKUReference& reference,
                                                 DelegateExternalCommunicationResultArgument onDone,
                                                 const Extras& extras) {
    const std::string sku = reference.SKUOptions();
    const std::string id = ConfigurationID(reference);
    engine::log::info("[ExternalShoppingCart.AddToCartExternalCall] sku: " + sku +
                      " prodID: " + id + " redirect: 0");
    std::vector<std::string> arguments{sku, id, "0"};
    // Both are added as soon as one is there, because the page function tells them apart by
    // position: with a thumbnail alone the list is sku, id, "0", "", thumbnail.
    if (!extras.empty()) {
        arguments.push_back(extras.link);
        arguments.push_back(extras.thumbnail);
    }
    if (!engine::hostPage().call(externalFunction, arguments)) {
        engine::log::error("[ExternalShoppingCart.AddToCartExternalCall] there is no host page "
                           "to hand the article to");
        Report(this, onDone, Code::Unknown, "no host page");
        return;
    }
    // The caller hears first, then the page, then the scene's listeners. The cart itself is used
    // after the callback, so onDone must leave it alive.
    Report(this, onDone, Code::Success, "");
    engine::hostPage().emit("cart", CartDetail(sku, id, extras));
    _onSuccessGlobal.invoke();
}

// Reports Success although nothing is handed over, so a caller's success path can run without a
// shop; no success event is raised.
void ExternalShoppingCart::AddToCartDebugOnly(const Zelvar::ArticleSKUReference& reference,
                                              DelegateExternalCommunicationResultArgument onDone) {
    engine::log::info("[ExternalShoppingCart.AddToCartDebugOnly] " + reference.PrintString());
    Report(this, onDone, Code::Success, "");
}

} // namespace Brenvik::Sharing
