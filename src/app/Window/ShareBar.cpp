/*
 * Adds the cart, share and photo buttons, the share card, the photo's watermark and flash, and a
 * message line to the ScreenUi's canvas, and runs the actions behind them. They work on the
 * instance last given to Show; without one the link is empty. While the card is open, Refresh
 * compares the instance's direct link with the one held on each frame, shows a changed one at once
 * and replaces it when a short link arrives. Answers that come later hold a weak pointer to _alive
 * and test it before touching the bar. Tell shows and logs the outcomes.
 */
#include "app/Window/ShareBar.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "BUtilities/Localisation/UILocalisedText.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Window/ConfiguratorScreen.h"
#include "app/Window/ScreenUi.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/platform/HostPage.h"
#include "engine/platform/OpenUrl.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "sharing/ExternalShoppingCart.h"
#include "sharing/GeneralSharing.h"
#include "sharing/GetDirectLink.h"
#include "sharing/MailUtility.h"
#include "sharing/QRCode.h"
#include "sharing/ShortLinkClient.h"
#include "sharing/SpecSheet.h"
#include "sharing/SpecSheetDownload.h"
#include "ui/UIElements.h"
#include "ui/UIMainPanelTemplates.h"

#include <algorithm>

namespace Brenvik::App {

namespace ui = engine::ui;
using BUtilities::Localisation::LocalisationManager;
using BUtilities::Localisation::UILocalisedText;
using engine::SceneObject;

namespace {

// Includes the fade: a message is fully visible for 3.6 seconds and fades during the last 0.4.
constexpr float kMessageSeconds = 4.0f;
constexpr float kCardWidth = 300.0f;
constexpr float kQrSize = 176.0f;
constexpr glm::vec4 kMessageColour{0.13f, 0.14f, 0.17f, 0.92f};

// The text of an id in the current language; the fallback when there is none.
std::string Localised(const std::string& id, const std::string& fallback) {
    // Falls back when there is no manager, no current language, no data for that language or no
    // entry for the id. The result is a plain string in the language of this moment; it does not
    // change when the language is switched later.
    if (const LocalisationManager* manager = LocalisationManager::Instance()) {
        if (const auto current = manager->LanguageIDCurrent()) {
            if (const auto language = manager->GetLanguage(*current)) {
                if (auto found = language->IDToTexts.find(id); found != language->IDToTexts.end()) {
                    return found->second;
                }
            }
        }
    }
    return fallback;
}

// "{0}" in a text replaced by a value.
std::string Filled(std::string text, const std::string& value) {
    // Replaces the first "{0}" only and returns a text without one unchanged. "Photo saved: {0}"
    // with "a.png" gives "Photo saved: a.png".
    if (const auto at = text.find("{0}"); at != std::string::npos) {
        text.replace(at, 3, value);
    }
    return text;
}

// For labels that stay on screen: the component keeps the text tied to its id, where Localised
// above gives a string for one moment.
void FollowLanguage(ui::Text& text, const std::string& id) {
    auto& localised = text.sceneObject().addComponent<UILocalisedText>();
    localised._uiText = &text;
    localised._sID = id;
}

// Calls back every frame while its object is active (the open share card follows the
// configuration).
class EveryFrame final : public engine::Component {
public:
    const char* typeName() const override { return "ShareCardFollow"; }
    std::function<void()> onFrame;

protected:
    void onUpdate() override {
        if (onFrame) {
            onFrame();
        }
    }
};

// Fades a message out after it has been shown for a while.
class MessageFade final : public engine::Component {
public:
    const char* typeName() const override { return "ShareMessageFade"; }
    // Full opacity has to be restored here, because a new message can arrive while the previous
    // one is half faded.
    void Restart() {
        _left = kMessageSeconds;
        if (_group) {
            _group->alpha = 1.0f;
        }
    }
    ui::CanvasGroup* _group = nullptr;

protected:
    void onUpdate() override {
        if (_left <= 0.0f) {
            return;
        }
        // Unscaled time, so a paused or slowed world does not hold the message on screen.
        _left -= world().time().unscaledDeltaTime;
        if (_group) {
            // Above 0.4 seconds the clamp gives 1; with 0.2 seconds left the opacity is 0.5.
            _group->alpha = std::clamp(_left / 0.4f, 0.0f, 1.0f); // the last 0.4 s fade
        }
        if (_left <= 0.0f) {
            // Switching the object off ends the updates as well. Tell has to activate it again
            // before the next message can be seen.
            sceneObject().setActive(false);
        }
    }

private:
    float _left = 0.0f;
};

// Positions count from the parent's bottom right corner. Arrange later changes only position and
// width, so this anchor also holds when the buttons stand in a column.
ui::Button& Pill(engine::World& world, SceneObject& parent, const std::string& name,
                 glm::vec2 position, float width, const std::string& textID,
                 const std::string& fallback, bool accent) {
    SceneObject& object =
        UI::Element(world, parent, name, {1, 0}, {1, 0}, {1, 0}, position, {width, 40});
    ui::Text* label = nullptr;
    ui::Button& button =
        UI::AddLabelledButton(world, object, fallback, accent ? UI::kAccent : UI::kWhite,
                              accent ? UI::kWhite : UI::kAccent, &label);
    FollowLanguage(*label, textID);
    return button;
}

// The result carries its code in a general form, hence the cast; codes without a case of their own
// get the general failure text. shopPage changes only the success text, because in that mode a
// page was opened and nothing was put in a cart.
std::string CartMessage(const Sharing::ExternalCommunicationResult& result, bool shopPage) {
    using Code = Sharing::EExternalShoppingCartResultCode;
    switch (static_cast<Code>(result.Code)) {
    case Code::Success:
        return shopPage ? Localised("MessageShopOpened", "The shop's page is open.")
                        : Localised("MessageCartSuccess", "The article is in your cart.");
    case Code::NoConnection:
        return Localised("MessageCartNoConnection", "Cannot connect to the server.");
    case Code::ArticleInvalid:
        return Localised("MessageCartArticleInvalid", "The article was not found in the system.");
    case Code::ArticleUnavailable:
        return Localised("MessageCartOnlyInStore", "This article is only available in store.");
    default:
        return Localised("MessageCartFailed", "The article could not be handed to the shop.");
    }
}

} // namespace

ShareBar::ShareBar(engine::World& world, ScreenUi& screenUi, ConfiguratorScreen& menus,
                   Settings settings)
    : _world(world), _screenUi(screenUi), _settings(std::move(settings)) {
    SceneObject& root = screenUi.Root();

    // The buttons, right to left from the corner.
    _row = &UI::Element(world, root, "ShareRow", {1, 0}, {1, 0}, {1, 0}, {-16, 16}, {420, 40});
    // From the right: cart 0 to 150, share 160 to 270, photo 280 to 410, with gaps of 10 inside
    // the row's 420. Arrange repeats these numbers for wide screens, so change both together.
    _cartButton =
        &Pill(world, *_row, "CartButton", {0, 0}, 150, "ButtonAddToCart", "Add to cart", true);
    _shareButton =
        &Pill(world, *_row, "ShareButton", {-160, 0}, 110, "ButtonShare", "Share", false);
    _photoButton =
        &Pill(world, *_row, "PhotoButton", {-280, 0}, 130, "ButtonScreenshot", "Take photo", false);
    // Arrange also uses the card, which is created further down; that works because the callback
    // runs on later frames, not here.
    _row->addComponent<EveryFrame>().onFrame = [this] {
        Arrange();
    };
    _cartButton->onClick.addListener([this] { AddToCart(); });
    // A second press on the button closes the card.
    _shareButton->onClick.addListener([this] { OpenShare(!ShareOpen()); });

    // The share card above the buttons: title, QR code, hint, link and actions.
    const bool sheetButton = _settings.sheet && Sharing::SpecSheet::Available();
    // The height is the top margin of 16 plus each row's height and a gap of 8: 16 + 32 + 184 + 44
    // + 40 + 44 + 44 = 404. The optional sheet button adds 36 + 8 = 44. A new row needs the same
    // addition.
    const float cardHeight = sheetButton ? 448.0f : 404.0f;
    _card = &UI::Element(world, root, "ShareCard", {1, 0}, {1, 0}, {1, 0}, {-16, 68},
                         {kCardWidth, cardHeight});
    UI::AddCardLook(world, *_card);
    // The top of the next row, counted downwards from the card's top edge. Each call of place
    // lowers it, so the order of the calls is the order on the card.
    float y = -16;
    auto place = [&](const char* name, float height) -> SceneObject& {
        SceneObject& object =
            UI::Element(world, *_card, name, {0, 1}, {1, 1}, {0.5f, 1}, {0, y}, {-32, height});
        y -= height + 8;
        return object;
    };
    FollowLanguage(UI::AddText(place("Title", 24), "Share", 18, UI::kInk, true), "ShareTitle");
    SceneObject& qr = UI::Element(world, *_card, "QrCode", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, y},
                                  {kQrSize, kQrSize});
    // The code is a centred square and not a full-width row, so it is created without place and
    // has to move y on by hand.
    y -= kQrSize + 8;
    _qrImage = &qr.addComponent<ui::Image>();
    _qrImage->raycastTarget = false;
    ui::Text& hint = UI::AddText(place("Hint", 36), "Scan with your phone to open it there.", 13,
                                 UI::kMuted, false, engine::HorizontalAlign::Centre);
    hint.wrap = true;
    FollowLanguage(hint, "ShareScanHint");
    _linkText =
        &UI::AddText(place("Link", 32), "", 12, UI::kMuted, false, engine::HorizontalAlign::Centre);
    _linkText->wrap = true;
    SceneObject& copy = place("CopyButton", 36);
    // One pointer serves all the card's buttons in turn. FollowLanguage must use it before the
    // next AddLabelledButton overwrites it.
    ui::Text* label = nullptr;
    _copyButton =
        &UI::AddLabelledButton(world, copy, "Copy link", UI::kAccentSoft, UI::kAccent, &label);
    FollowLanguage(*label, "ButtonCopyLink");
    _copyButton->onClick.addListener([this] { CopyLink(); });
    SceneObject& mail = place("MailButton", 36);
    _mailButton =
        &UI::AddLabelledButton(world, mail, "Send by e-mail", UI::kAccentSoft, UI::kAccent, &label);
    FollowLanguage(*label, "ButtonSendMail");
    _mailButton->onClick.addListener([this] { SendMail(); });
    if (sheetButton) {
        SceneObject& sheet = place("SheetButton", 36);
        _sheetButton = &UI::AddLabelledButton(world, sheet, "Product sheet (PDF)", UI::kAccentSoft,
                                              UI::kAccent, &label);
        FollowLanguage(*label, "ButtonSheet");
        _sheetButton->onClick.addListener([this] { MakeSheet(); });
    }
    _card->addComponent<EveryFrame>().onFrame = [this] {
        Refresh();
    };
    _card->setActive(false);

    // Only in the picture: the watermark in the bottom right corner.
    _watermark =
        &UI::Element(world, root, "Watermark", {1, 0}, {1, 0}, {1, 0}, {-20, 14}, {360, 28});
    UI::AddText(*_watermark, "Configured with Zelvar", 16, {0.1f, 0.1f, 0.12f, 0.55f}, true,
                engine::HorizontalAlign::Right);
    _watermark->setActive(false);

    // Messages at the bottom centre.
    _message =
        &UI::Element(world, root, "Message", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 72}, {520, 40});
    _message->addComponent<ui::Image>().color = kMessageColour;
    _message->getComponent<ui::Image>()->sprite = UI::PillSprite();
    _message->getComponent<ui::Image>()->type = ui::ImageType::Sliced;
    // The message can lie over other UI, so neither its image nor its group takes part in pointer
    // hits.
    _message->getComponent<ui::Image>()->raycastTarget = false;
    auto& group = _message->addComponent<ui::CanvasGroup>();
    group.blocksRaycasts = false;
    _message->addComponent<MessageFade>()._group = &group;
    SceneObject& messageLabel = UI::Fill(world, *_message, "Text", {16, 0});
    _messageText =
        &UI::AddText(messageLabel, "", 14, UI::kWhite, false, engine::HorizontalAlign::Centre);
    _message->setActive(false);

    // The flash: a white sheet over everything, invisible but while a photo is taken.
    SceneObject& flash = UI::Fill(world, root, "Flash");
    auto& white = flash.addComponent<ui::Image>();
    white.color = UI::kWhite;
    // The sheet covers the whole canvas even when invisible; if it took pointer hits, nothing
    // beneath it could be pressed.
    white.raycastTarget = false;
    auto& flashGroup = flash.addComponent<ui::CanvasGroup>();
    flashGroup.alpha = 0.0f;
    flashGroup.blocksRaycasts = false;
    flashGroup.interactable = false;

    SceneObject& sharingObject = world.createObject("Sharing");
    _sharing = &sharingObject.addComponent<Sharing::GeneralSharing>();
    // These objects are taken out of the picture. Another visible part added to the canvas has to
    // be listed here too, or it appears in the photo. The lists hold pointers, so the objects must
    // be created first.
    _sharing->_gosToDisableOnShot = {&screenUi.Bar(), menus.MainPanel().root, _row, _card,
                                     _message};
    _sharing->_gosToEnableOnShot = {_watermark};
    _sharing->_canvasGroupBlendFlash = {&flashGroup};
    auto& photo = sharingObject.addComponent<Sharing::UIScreenshot>();
    photo.btnScreenshot = _photoButton;
    photo._shareScript = _sharing;

    _cart = world.findFirst<Sharing::ExternalShoppingCart>();
    if (!_cart) {
        _cart = &world.createObject("Cart").addComponent<Sharing::ExternalShoppingCart>();
    }
    // Without a service in the settings, a cart found in the world keeps the address it already
    // has.
    if (!_settings.cartService.empty()) {
        _cart->SetURI(_settings.cartService);
    }

    // The capture has a single callback, so this replaces one set before. It receives the result
    // of every capture, whether or not this bar started it.
    engine::screenCapture().onFinished = [this, alive = std::weak_ptr<bool>(_alive)](
                                             const engine::ScreenshotResult& result) {
        if (alive.expired()) {
            return;
        }
        if (result.ok) {
            Tell(Filled(Localised("MessageScreenshotSavedAt", "Photo saved: {0}"), result.path));
        } else {
            Tell(Localised("MessageScreenshotFailed", "The photo could not be saved."));
        }
    };
}

// Only the capture's callback is cleared by hand. Short link and cart answers still under way find
// _alive expired and do nothing.
ShareBar::~ShareBar() {
    engine::screenCapture().onFinished = nullptr;
}

void ShareBar::Arrange() {
    // Without a RectTransform the width counts as 0, which selects the phone arrangement. For
    // example, 848 gives the row, 700 the column at the bottom and 599 the column at the top.
    const auto* root = _screenUi.Root().getComponent<ui::RectTransform>();
    const float width = root ? root->rect().width : 0.0f;
    // Wide screens: a row in the bottom right corner. Narrower ones: a column, at the bottom
    // right beside the configurator's card, or on phones at the top right, above the sheet
    // that the card becomes at the bottom.
    const int arrangement = width >= 848.0f ? 0 : width >= 600.0f ? 1 : 2;
    // Called on each frame, so the rectangles are written only when the width crosses a limit.
    if (arrangement == _arrangement) {
        return;
    }
    _arrangement = arrangement;
    auto place = [](ui::Button& button, glm::vec2 position, float width) {
        auto* rect = button.sceneObject().getComponent<ui::RectTransform>();
        rect->anchoredPosition = position;
        rect->sizeDelta = {width, 40};
    };
    auto* row = _row->getComponent<ui::RectTransform>();
    auto* card = _card->getComponent<ui::RectTransform>();
    // All values are set again, not only the changed ones, because the window may come back from
    // either column.
    if (arrangement == 0) {
        row->anchorMin = row->anchorMax = row->pivot = {1, 0};
        row->anchoredPosition = {-16, 16};
        row->sizeDelta = {420, 40};
        place(*_cartButton, {0, 0}, 150);
        place(*_shareButton, {-160, 0}, 110);
        place(*_photoButton, {-280, 0}, 130);
        card->anchorMin = card->anchorMax = card->pivot = {1, 0};
        card->anchoredPosition = {-16, 68};
        return;
    }
    const bool top = arrangement == 2;
    row->anchorMin = row->anchorMax = row->pivot = top ? glm::vec2{1, 1} : glm::vec2{1, 0};
    row->anchoredPosition = top ? glm::vec2{-12, -ScreenUi::kBarHeight - 12} : glm::vec2{-16, 16};
    // Three buttons of 40 with two gaps of 10 make 140, hence the steps 0, 50 and 100. They count
    // from the bottom of the column, so in the top arrangement the cart sits at 100 to be nearest
    // the corner.
    row->sizeDelta = {150, 140};
    // The cart nearest the corner, the photo farthest.
    place(*_cartButton, {0, top ? 100.0f : 0.0f}, 150);
    place(*_shareButton, {0, 50}, 150);
    place(*_photoButton, {0, top ? 0.0f : 100.0f}, 150);
    // The card past the column's far end.
    card->anchorMin = card->anchorMax = card->pivot = top ? glm::vec2{1, 1} : glm::vec2{1, 0};
    // Leaves 12 units between the column and the card. At the top the column begins 60 below the
    // edge and ends at 200, so the card starts at 48 + 164 = 212; at the bottom it ends at 16 +
    // 140 = 156, so the card starts at 168.
    card->anchoredPosition =
        top ? glm::vec2{-12, -ScreenUi::kBarHeight - 164} : glm::vec2{-16, 168};
}

// Null is accepted: the link becomes empty, and the mail, cart and sheet actions return without
// doing anything.
void ShareBar::Show(Zelvar::ArticleInstance* instance) {
    _instance = instance;
    if (ShareOpen()) {
        Refresh(); // a short link is asked for only when the card shows it
    }
}

// Closes the card before the shot. The photo button does not pass through here; UIScreenshot
// connects it to _sharing directly.
void ShareBar::TakePhoto() {
    OpenShare(false);
    _sharing->TakeScreenshot();
}

bool ShareBar::ShareOpen() const {
    return _card->activeSelf();
}

// The closed card does not follow the configuration, so the link has to be brought up to date
// before it is tested. Without a link the card stays as it was and only a message appears.
void ShareBar::OpenShare(bool open) {
    if (open) {
        Refresh();
        if (_shownLink.empty()) {
            Tell(Localised("MessageNoLink", "This configuration has no link to share."));
            return;
        }
    }
    _card->setActive(open);
}

// Gives an empty string when there is no instance, no current configuration or no share address.
// Callers treat an empty link as nothing to share.
std::string ShareBar::Link() const {
    if (!_instance) {
        return "";
    }
    const auto configuration = _instance->ArticleConfigurationCurrent();
    const std::string base = configuration ? configuration->ShareURL().value_or("") : "";
    return base.empty() ? "" : Sharing::BuildDirectLink(*_instance, base);
}

void ShareBar::Refresh() {
    const std::string link = Link();
    // Compares with the direct link and not with the one shown, which may be the short one.
    // Otherwise the open card would ask for a new short link on each frame.
    if (link == _directLink) {
        return;
    }
    _directLink = link;
    // The direct link is usable at once and stays until the service answers. An empty link is
    // passed on too, so that the old text and code disappear.
    ShowLink(link);
    if (link.empty() || _settings.shortLinkService.empty()) {
        return;
    }
    Sharing::ShortLinkClient::Shorten(
        _settings.shortLinkService, link,
        [this, link, alive = std::weak_ptr<bool>(_alive)](const Sharing::ShortLinkResult& result) {
            // The lifetime test must come first, since _directLink belongs to the bar. The second
            // test drops a late answer: if A was asked for and B is shown by now, the short link
            // for A is ignored.
            if (alive.expired() || link != _directLink) {
                return; // gone, or another configuration meanwhile
            }
            if (!result.error.empty()) {
                engine::log::info("[zelvar] The direct link is shared: " + result.error);
            }
            ShowLink(result.link);
        });
}

void ShareBar::ShowLink(const std::string& link) {
    _shownLink = link;
    _linkText->setText(link);
    // The old code goes first, so an empty link or a failed encoding leaves no picture that leads
    // to another configuration. The link's text is shown in either case.
    _qrImage->sprite.reset();
    if (link.empty()) {
        return;
    }
    std::string why;
    if (const auto code = Sharing::QRCode::Encode(link, &why)) {
        const engine::Image picture = code->ToImage(4);
        _qrImage->sprite =
            ui::Sprite::fromRgba("share-qr", picture.width, picture.height, picture.rgba);
    } else {
        engine::log::warning("[zelvar] No QR code for the link: " + why);
    }
}

// Copies the link the card displays, which is the direct one as long as no short link has arrived.
void ShareBar::CopyLink() {
    Refresh();
    if (_shownLink.empty()) {
        return;
    }
    ui::Clipboard::setText(_shownLink);
    Tell(Localised("MessageLinkCopied", "Link copied."));
}

void ShareBar::SendMail() {
    Refresh();
    if (_shownLink.empty() || !_instance) {
        return;
    }
    const auto configuration = _instance->ArticleConfigurationCurrent();
    const std::string title = configuration ? configuration->Title().value_or("") : "";
    // The subject is a header: no line breaks; the body keeps its own.
    std::string subject = Filled(Localised("MailShareSubject", "My configuration: {0}"), title);
    // The cast matters for UTF-8: where char is signed, the byte 0xC3 of an accented letter is
    // -61, which is below 0x20 and would turn into a space.
    std::replace_if(
        subject.begin(), subject.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    std::string body =
        Filled(Localised("MailShareBody", "Have a look at this configuration:\n{0}"), _shownLink);
    // Line breaks are written "\n" in the language files; a mail's are CR LF.
    std::string crlf;
    // Turns both a real line break and the two characters backslash and n into CR LF. For the
    // pair, i moves one further so that the n is not copied as well. The length test lets a
    // backslash at the very end through as it is.
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '\n' || (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == 'n')) {
            crlf += "\r\n";
            i += body[i] == '\\' ? 1 : 0;
        } else {
            crlf += body[i];
        }
    }
    // Subject and body are escaped separately, after the line breaks are settled. An & in the link
    // would otherwise start a new field of the mailto address and cut the body short.
    const std::string url = "mailto:?subject=" + Sharing::MailUtility::EscapeURLFunction(subject) +
                            "&body=" + Sharing::MailUtility::EscapeURLFunction(crlf);
    // Success shows no message of its own; a failure is logged with its cause and shown in general
    // words.
    if (const engine::OpenUrlResult opened = engine::openMailUrl(url); !opened) {
        engine::log::warning("[zelvar] The mail program cannot be opened: " + opened.error);
        Tell(Localised("MessageMailFailed", "Your request could not be sent."));
    }
}

void ShareBar::AddToCart() {
    if (!_instance) {
        return;
    }
    using Mode = Sharing::EExternalShoppingCartMode;
    // A cart service of the deployment first, then the embedding shop's page function, else the
    // article's own shop page.
    const bool shopPage = _settings.cartService.empty() && !engine::hostPage().offers("cartAdd");
    // Chosen anew for each press, so it follows what the host page offers at that time. The
    // callback gets its own copy of shopPage, which keeps the message in line with the mode used.
    _cart->_mode = !_settings.cartService.empty() ? Mode::ExternalURL
                   : shopPage                     ? Mode::SimpleURL
                                                  : Mode::ExternalCall;
    _cart->AddToCart(_instance, [this, shopPage, alive = std::weak_ptr<bool>(_alive)](
                                    Sharing::ExternalShoppingCart*,
                                    const Sharing::ExternalCommunicationResult& result) {
        if (!alive.expired()) {
            Tell(CartMessage(result, shopPage));
        }
    });
}

void ShareBar::MakeSheet() {
    if (!_instance) {
        return;
    }
    Sharing::SheetOptions options;
    // Gives the sheet's prices the same format and currency as the price in the top bar.
    options.formatPrice = [](double price) {
        return ZelvarAppSettings::AppSettings().FormatPrice(price);
    };
    // The default labels serve as fallbacks, so a language without one of these texts keeps the
    // default wording.
    options.labels.heading = Localised("SheetHeading", options.labels.heading);
    options.labels.sku = Localised("SheetSku", options.labels.sku);
    options.labels.options = Localised("SheetConfiguration", options.labels.options);
    options.labels.price = Localised("PanelPriceLabel", options.labels.price);
    options.labels.link = Localised("SheetLink", options.labels.link);
    options.labels.date = Localised("SheetDate", options.labels.date);
    options.labels.design = Localised("SheetDesign", options.labels.design);
    // Filled by the download and used only in the success message.
    std::string where;
    if (Sharing::DownloadShownSheet(_world, *_instance, options, &where)) {
        Tell(Filled(Localised("MessageSheetSaved", "Product sheet saved: {0}"), where));
    } else {
        Tell(Localised("MessageSheetFailed", "The product sheet could not be made."));
    }
}

// A message that arrives while another is showing replaces it and gets the full time again; there
// is no queue. The log keeps each text after it has faded.
void ShareBar::Tell(const std::string& message) {
    _messageText->setText(message);
    _message->setActive(true);
    _message->getComponent<MessageFade>()->Restart();
    engine::log::info("[zelvar] " + message);
}

} // namespace Brenvik::App
