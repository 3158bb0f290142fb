#pragma once
// Talks to the web page that embeds the configurator: at start it asks the page which article
// and configuration to show and goes on to the article display or the article selection, and on
// request it asks the page for an article's configuration data. The page also drives the
// configurator through it: it sets and reads the shown article's configuration, and hears about
// every change.
//
//     com.RequestJSON("TA-180"); // the page's getConfigOptions("TA-180") answers, in this or a
//                                // later frame, into RequestJSONReply
//
// Page functions it calls (offered by the page, web/zelvar-host.js):
//   "getOptionSKUs"     () -> the article instance configuration JSON ({"sku", "options"})
//   "getConfigOptions"  (articleSKU?) -> the article configuration JSON
// Messages it takes from the page (to the object name _receiverName, by default its own object's):
//   "SetConfiguration"  an instance configuration JSON; applied to the shown article (the same
//                       article), or for another article raised as ArticleRequested, stored in
//                       the spawn info and handed to the display scene
//   "GetConfiguration"  answers the shown article's instance configuration JSON
//   "RequestJSON"       asks the page's getConfigOptions for that article SKU (RequestJSON)
//   "AddToCart"         hands the shown article to the cart (_cart); the page then hears the
//                       cart's "cart" event, or "cartError" with {"code", "message"}
//   "DownloadSheet"     the shown article's product sheet as a download (SpecSheetDownload.h); the
//                       page hears "sheet" with {"file", "bytes", "pictureMilliseconds",
//                       "pdfMilliseconds"}, or "sheetError" with {"message"}
//   "RequestOptionSKUsReply", "RequestJSONReply"  the replies, as the page may also send them
// Events it tells the page: "change" with the new configuration, at the end of a frame in which
// the shown article's configuration changed (once, however many options changed).
//
// Replies are cleaned as the page hands texts over: shorter than 4 characters is no reply;
// otherwise quotes at both ends go and every \" becomes ". A SetConfiguration text that is not a
// JSON object is refused with one log line and changes nothing.
//
// Nothing is evaluated: the page's functions are called by name with the arguments as data, and
// answers reach only these receivers (engine/platform/HostPage.h). Without a page every request
// yields no answer, and the start goes on to the article selection.

#include "Zelvar/Instance/ArticleInstance.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/HostPage.h"
#include "engine/scene/BoundEvent.h"
#include "sharing/ExternalShoppingCart.h"
#include "sharing/SpecSheetDownload.h"

#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {
class ArticleInstanceConfigurationJSONParser;
class ArticleSKU;
} // namespace Brenvik::Zelvar
namespace Brenvik::AR {
class GetSceneObject;
}

namespace Brenvik::Sharing {

class WebGLArticleConfigurationCom : public engine::Component {
public:
    const char* typeName() const override { return "WebGLArticleConfigurationCom"; }

    static WebGLArticleConfigurationCom* Instance();

    // The start sequence: reset the spawn info, ask the page for the instance configuration and
    // go on to the display scene (an article and SKU came) or the selection scene.
    void StartScene();
    void StartArticleDisplayScene(const std::optional<std::string>& optionSKUs);
    void StartArticleSelectScene();

    void RequestOptionSKUs();
    void RequestOptionSKUsReply(const std::string& arg);
    void RequestJSON();
    void RequestJSON(const std::string& articleSKU);
    void RequestJSONReply(const std::string& arg);
    // Calls the page's function with the argument (none when empty) and delivers its answer to
    // `functionReceiver` of `objectReceiver` (this component's receiver name when empty), only if
    // something registered that receiver.
    void RequestExternal(const std::string& functionReceiver, const std::string& functionCall,
                         const std::optional<std::string>& functionCallArguments,
                         const std::string& objectReceiver = {});

    // The page's messages.
    void SetConfiguration(const std::string& json);
    std::string GetConfiguration() const;
    void AddToCart();
    bool DownloadSheet();

    // The article the page drives: the given one, else the selected one, else the only one.
    void SetArticleInstance(Brenvik::Zelvar::ArticleInstance* instance);
    Brenvik::Zelvar::ArticleInstance* CurrentArticleInstance() const;

    // The page's text as JSON: none when shorter than 4 characters, else without the quotes at
    // both ends and with every \" as ".
    static std::optional<std::string> CleanReply(const std::string& raw);
    // The instance configuration JSON of an instance: {"article", "sku", "options"}.
    static std::string InstanceConfigurationJSON(const Brenvik::Zelvar::ArticleInstance& instance);

    // Set in the scene.
    engine::Ref<Brenvik::AR::GetSceneObject> _getSceneObject; // the selection, optional
    // Reads the page's configurations; without one the spawn info's parser.
    engine::Ref<Brenvik::Zelvar::ArticleInstanceConfigurationJSONParser>
        _articleInstanceConfigurationParser;
    engine::Ref<ExternalShoppingCart> _cart;     // the page's cart, optional
    SheetOptions sheetOptions;                   // the app puts in its price format and labels
    std::string _receiverName;                   // empty: this object's name
    engine::BoundEvent<> _onArticleDisplayScene; // wired to the scene loader
    engine::BoundEvent<> _onArticleSelectScene;
    // The page set a configuration of another article than the shown one (raised before the
    // display scene is asked for): whoever shows articles shows this one.
    engine::Event<Brenvik::Zelvar::ArticlePrefab::EArticle, const Brenvik::Zelvar::ArticleSKU&>
        ArticleRequested;

protected:
    void onStart() override;
    void onLateUpdate() override;
    void onDestroy() override;

private:
    engine::Routine<> StartDelayed();
    std::string ReceiverName() const;
    void Follow(Brenvik::Zelvar::ArticleInstance* instance);
    void TellPageOfChange();

    std::vector<engine::PageReceiver> _receivers;
    engine::Ref<Brenvik::Zelvar::ArticleInstance> _articleInstance;
    engine::Ref<Brenvik::Zelvar::ArticleInstance> _followed;
    std::optional<Brenvik::Zelvar::ArticleInstance::Listeners> _following;
    std::string _lastConfiguration; // as the page last heard it
    bool _changed = false;
    int _framesUntilLookUp = 0;
};

} // namespace Brenvik::Sharing
