#pragma once
// The configurator's last step, the same in the desktop window and on the web page: keep the
// configuration or buy it. Three buttons along the bottom right of the view:
//
// - "Take photo": the view without the menus and with the watermark, saved as a picture into the
//   user's pictures folder (on the page: the browser's share sheet or a download); a short white
//   flash, then a message with where it went.
// - "Share": a card with the configuration's link, its QR code (a phone's camera opens the same
//   configuration there), "Copy link", "Send by e-mail" (the mail program with the link in the
//   body) and the product sheet as a PDF (a download on the page, the downloads folder natively).
// - "Add to cart": the shop's cart as the deployment says (Settings), the outcome as a message;
//   the scene's cart component when it has one (with its thumbnail and link settings).
//
//     ShareBar share(world, screenUi, menus, {});
//     view.onShown = [&](const std::string&) { share.Show(view.Instance()); };
//     // the platform hands every finished frame to engine::screenCapture() after the UI
//
// Messages show for a few seconds at the bottom centre, in the current language. The link is the
// configuration's share address with the current SKU (Sharing::BuildDirectLink); a configuration
// without a share address has no link, and Share says so. Presses on the buttons and the card
// do not reach the 3D view (they are on ScreenUi's canvas).

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class World;
namespace ui {
class Button;
class Image;
class Text;
} // namespace ui
} // namespace engine

namespace Brenvik::Zelvar {
class ArticleInstance;
}

namespace Brenvik::Sharing {
class ExternalShoppingCart;
class GeneralSharing;
} // namespace Brenvik::Sharing

namespace Brenvik::App {

class ConfiguratorScreen;
class ScreenUi;

class ShareBar {
public:
    struct Settings {
        // The shop's cart service (a format text, {0} the language id): the article is checked
        // and handed over there. Empty: on the page, the embedding shop's "cartAdd" function
        // when it offers one; otherwise the article's own shop page is opened.
        std::string cartService;
        // A link-shortening service: the card shows, copies and mails its short address (the
        // direct link until it answers, and whenever it cannot). Empty: the direct link.
        std::string shortLinkService;
        // The share card offers the product sheet (a PDF: a download on the page, a file in the
        // downloads folder natively) where this build can write one.
        bool sheet = true;
    };

    ShareBar(engine::World& world, ScreenUi& screenUi, ConfiguratorScreen& menus,
             Settings settings);
    ~ShareBar();
    ShareBar(const ShareBar&) = delete;
    ShareBar& operator=(const ShareBar&) = delete;

    // The article now shown (none: the buttons do nothing).
    void Show(Zelvar::ArticleInstance* instance);

    void TakePhoto();
    void OpenShare(bool open);
    bool ShareOpen() const;
    void CopyLink();
    void SendMail();
    void AddToCart();
    void MakeSheet();

    // The direct link of the shown configuration; empty without one.
    std::string Link() const;
    // What the card shares: the short link once the service gave one, else the direct link.
    const std::string& SharedLink() const { return _shownLink; }
    // Shows a message for a few seconds.
    void Tell(const std::string& message);

    // The parts, for tests.
    engine::ui::Button& PhotoButton() const { return *_photoButton; }
    engine::ui::Button& ShareButton() const { return *_shareButton; }
    engine::ui::Button& CartButton() const { return *_cartButton; }
    engine::ui::Button& CopyButton() const { return *_copyButton; }
    engine::ui::Button& MailButton() const { return *_mailButton; }
    engine::ui::Button* SheetButton() const { return _sheetButton; }
    engine::ui::Text& LinkText() const { return *_linkText; }
    engine::ui::Image& QrImage() const { return *_qrImage; }
    engine::ui::Text& MessageText() const { return *_messageText; }
    engine::SceneObject& Watermark() const { return *_watermark; }
    Sharing::GeneralSharing& Sharing() const { return *_sharing; }

private:
    void Refresh();
    // Places the buttons and the card for the screen's width.
    void Arrange();
    void ShowLink(const std::string& link);

    engine::World& _world;
    ScreenUi& _screenUi;
    Settings _settings;
    Zelvar::ArticleInstance* _instance = nullptr;
    engine::SceneObject* _row = nullptr;
    engine::SceneObject* _card = nullptr;
    engine::SceneObject* _watermark = nullptr;
    engine::SceneObject* _message = nullptr;
    engine::ui::Button* _photoButton = nullptr;
    engine::ui::Button* _shareButton = nullptr;
    engine::ui::Button* _cartButton = nullptr;
    engine::ui::Button* _copyButton = nullptr;
    engine::ui::Button* _mailButton = nullptr;
    engine::ui::Button* _sheetButton = nullptr;
    engine::ui::Text* _linkText = nullptr;
    engine::ui::Text* _messageText = nullptr;
    engine::ui::Image* _qrImage = nullptr;
    Sharing::GeneralSharing* _sharing = nullptr;
    Sharing::ExternalShoppingCart* _cart = nullptr;
    int _arrangement = -1;   // 0 a row, 1 a column at the bottom, 2 a column at the top
    std::string _directLink; // of the configuration the card was last made for
    std::string _shownLink;  // what the card shows
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Brenvik::App
