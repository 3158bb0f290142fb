#include "sharing/WebGLArticleConfigurationCom.h"

#include "BUtilities/SceneLookup.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationJSONParser.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Json.h"

namespace Brenvik::Sharing {

using Brenvik::Zelvar::ArticleInstance;
using Brenvik::Zelvar::ArticleInstanceConfigurationJSONParser;
using Brenvik::Zelvar::ArticlePrefab::ArticlePrefabSpawnInfo;
using Brenvik::Zelvar::ArticlePrefab::EArticle;

namespace {

engine::Ref<WebGLArticleConfigurationCom>& instanceRef() {
    static engine::Ref<WebGLArticleConfigurationCom> instance;
    return instance;
}

} // namespace

WebGLArticleConfigurationCom* WebGLArticleConfigurationCom::Instance() {
    return BUtilities::LookUpInstance(instanceRef());
}

std::optional<std::string> WebGLArticleConfigurationCom::CleanReply(const std::string& raw) {
    if (raw.size() < 4) {
        return std::nullopt;
    }
    std::string_view text(raw);
    if (!text.empty() && text.front() == '"') {
        text.remove_prefix(1);
    }
    if (!text.empty() && text.back() == '"') {
        text.remove_suffix(1);
    }
    std::string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            clean += '"';
            ++i;
        } else {
            clean += text[i];
        }
    }
    return clean;
}

std::string
WebGLArticleConfigurationCom::InstanceConfigurationJSON(const ArticleInstance& instance) {
    const Brenvik::Zelvar::ArticleSKU sku = instance.ArticleSKU();
    engine::JsonTree document = engine::JsonTree::object();
    document["article"] = std::string(engine::enumName(instance.Article));
    document["sku"] = sku.SKUConfiguration() ? engine::JsonTree(*sku.SKUConfiguration())
                                             : engine::JsonTree(nullptr);
    engine::JsonTree options = engine::JsonTree::object();
    if (const auto ordered = sku.ConfigurationOptionsSKUsOrdered()) {
        for (const auto& pair : *ordered) {
            engine::JsonTree entry = engine::JsonTree::object();
            entry["sku"] =
                pair.Value() ? engine::JsonTree(*pair.Value()) : engine::JsonTree(nullptr);
            options[pair.Key()] = engine::JsonTree::array({entry});
        }
    } else {
        for (const auto& [group, option] : sku.ConfigurationOptionsSKUs()) {
            engine::JsonTree entry = engine::JsonTree::object();
            entry["sku"] = option ? engine::JsonTree(*option) : engine::JsonTree(nullptr);
            options[group] = engine::JsonTree::array({entry});
        }
    }
    document["options"] = std::move(options);
    return document.dump(-1, ' ', false, engine::JsonTree::error_handler_t::replace);
}

std::string WebGLArticleConfigurationCom::ReceiverName() const {
    return _receiverName.empty() ? sceneObject().name() : _receiverName;
}

void WebGLArticleConfigurationCom::onStart() {
    instanceRef() = this;
    const std::string name = ReceiverName();
    auto text = [this](void (WebGLArticleConfigurationCom::*method)(const std::string&)) {
        return [self = engine::Ref<WebGLArticleConfigurationCom>(this),
                method](const std::string& arg) -> std::optional<std::string> {
            if (WebGLArticleConfigurationCom* com = self.get()) {
                (com->*method)(arg);
            }
            return std::nullopt;
        };
    };
    _receivers.push_back(
        engine::receivePageMessages(name, "RequestOptionSKUsReply",
                                    text(&WebGLArticleConfigurationCom::RequestOptionSKUsReply)));
    _receivers.push_back(engine::receivePageMessages(
        name, "RequestJSONReply", text(&WebGLArticleConfigurationCom::RequestJSONReply)));
    _receivers.push_back(engine::receivePageMessages(
        name, "SetConfiguration", text(&WebGLArticleConfigurationCom::SetConfiguration)));
    _receivers.push_back(engine::receivePageMessages(
        name, "RequestJSON",
        text(static_cast<void (WebGLArticleConfigurationCom::*)(const std::string&)>(
            &WebGLArticleConfigurationCom::RequestJSON))));
    _receivers.push_back(
        engine::receivePageMessages(name, "AddToCart",
                                    [self = engine::Ref<WebGLArticleConfigurationCom>(this)](
                                        const std::string&) -> std::optional<std::string> {
                                        if (WebGLArticleConfigurationCom* com = self.get()) {
                                            com->AddToCart();
                                        }
                                        return std::nullopt;
                                    }));
    _receivers.push_back(
        engine::receivePageMessages(name, "DownloadSheet",
                                    [self = engine::Ref<WebGLArticleConfigurationCom>(this)](
                                        const std::string&) -> std::optional<std::string> {
                                        if (WebGLArticleConfigurationCom* com = self.get()) {
                                            com->DownloadSheet();
                                        }
                                        return std::nullopt;
                                    }));
    _receivers.push_back(
        engine::receivePageMessages(name, "GetConfiguration",
                                    [self = engine::Ref<WebGLArticleConfigurationCom>(this)](
                                        const std::string&) -> std::optional<std::string> {
                                        if (WebGLArticleConfigurationCom* com = self.get()) {
                                            return com->GetConfiguration();
                                        }
                                        return std::nullopt;
                                    }));
    engine::announcePageReceivers();
    startRoutine(StartDelayed());
}

void WebGLArticleConfigurationCom::onLateUpdate() {
    // Follows the shown article so that the page hears of every change; looks for a new one a
    // few times a second while none is followed.
    TellPageOfChange();
    if (_followed || --_framesUntilLookUp > 0) {
        return;
    }
    _framesUntilLookUp = 10;
    Follow(CurrentArticleInstance());
}

void WebGLArticleConfigurationCom::onDestroy() {
    _receivers.clear();
    Follow(nullptr);
    if (instanceRef().get() == this) {
        instanceRef().reset();
    }
}

engine::Routine<> WebGLArticleConfigurationCom::StartDelayed() {
    // One frame later, so that the scene's other components have started.
    co_await engine::waitFrames(1);
    StartScene();
}

void WebGLArticleConfigurationCom::StartScene() {
    if (ArticlePrefabSpawnInfo* spawnInfo = ArticlePrefabSpawnInfo::Instance()) {
        spawnInfo->Reset();
    }
    RequestOptionSKUs();
    const ArticlePrefabSpawnInfo* spawnInfo = ArticlePrefabSpawnInfo::Instance();
    if (spawnInfo && spawnInfo->HasArticle() && spawnInfo->HasArticleSKU()) {
        StartArticleDisplayScene(spawnInfo->ArticleInstanceConfiguration());
    } else {
        StartArticleSelectScene();
    }
}

void WebGLArticleConfigurationCom::StartArticleDisplayScene(const std::optional<std::string>&) {
    _onArticleDisplayScene.invoke();
}

void WebGLArticleConfigurationCom::StartArticleSelectScene() {
    _onArticleSelectScene.invoke();
}

void WebGLArticleConfigurationCom::RequestOptionSKUs() {
    const std::optional<std::string> answer = engine::hostPage().ask("getOptionSKUs", {});
    const std::string text = answer.value_or("");
    engine::log::info("[WebGLArticleConfigurationCom.RequestOptionSKUs] args: " + text, this);
    RequestOptionSKUsReply(text);
}

void WebGLArticleConfigurationCom::RequestOptionSKUsReply(const std::string& arg) {
    ArticlePrefabSpawnInfo* spawnInfo = ArticlePrefabSpawnInfo::Instance();
    if (!spawnInfo) {
        return;
    }
    spawnInfo->SetArticleInstanceConfiguration(CleanReply(arg));
}

void WebGLArticleConfigurationCom::RequestJSON() {
    RequestExternal("RequestJSONReply", "getConfigOptions", std::nullopt);
}

void WebGLArticleConfigurationCom::RequestJSON(const std::string& articleSKU) {
    RequestExternal("RequestJSONReply", "getConfigOptions", articleSKU);
}

void WebGLArticleConfigurationCom::RequestJSONReply(const std::string& arg) {
    const std::optional<std::string> clean = CleanReply(arg);
    engine::log::info("[WebGLArticleConfigurationCom.RequestJSONReply] arg: " + arg, this);
    engine::log::info(
        "[WebGLArticleConfigurationCom.RequestJSONReply] argTrimmed: " + clean.value_or(""), this);
    if (ArticlePrefabSpawnInfo* spawnInfo = ArticlePrefabSpawnInfo::Instance()) {
        spawnInfo->SetArticlePrefabConfigurationData(clean);
    }
}

void WebGLArticleConfigurationCom::RequestExternal(
    const std::string& functionReceiver, const std::string& functionCall,
    const std::optional<std::string>& functionCallArguments, const std::string& objectReceiver) {
    std::vector<std::string> arguments;
    if (functionCallArguments && !functionCallArguments->empty()) {
        arguments.push_back(*functionCallArguments);
    }
    const std::string object = objectReceiver.empty() ? ReceiverName() : objectReceiver;
    engine::hostPage().request(
        functionCall, arguments, [object, functionReceiver](std::optional<std::string> answer) {
            engine::deliverPageMessage(object, functionReceiver, answer.value_or(""));
        });
}

void WebGLArticleConfigurationCom::SetArticleInstance(ArticleInstance* instance) {
    _articleInstance = instance;
    Follow(instance);
}

ArticleInstance* WebGLArticleConfigurationCom::CurrentArticleInstance() const {
    if (ArticleInstance* given = _articleInstance.get()) {
        return given;
    }
    if (const AR::GetSceneObject* selection = _getSceneObject.get()) {
        if (ArticleInstance* selected = selection->ArticleInstanceSelected()) {
            return selected;
        }
    }
    return BUtilities::FindFirstActiveInScenes<ArticleInstance>();
}

void WebGLArticleConfigurationCom::SetConfiguration(const std::string& json) {
    const engine::JsonParseResult document = engine::parseJson(json);
    if (!document.ok() || !document.root().isObject()) {
        engine::log::warning(
            "[WebGLArticleConfigurationCom.SetConfiguration] the page's "
            "configuration is not a JSON object and is ignored: " +
                (document.ok() ? std::string("not an object") : document.error->message),
            this);
        return;
    }
    ArticlePrefabSpawnInfo* spawnInfo = ArticlePrefabSpawnInfo::Instance();
    const ArticleInstanceConfigurationJSONParser* parser =
        _articleInstanceConfigurationParser.get();
    if (!parser && spawnInfo) {
        parser = spawnInfo->_articleInstanceConfigurationParser.get();
    }
    if (!parser) {
        engine::log::warning("[WebGLArticleConfigurationCom.SetConfiguration] no "
                             "_articleInstanceConfigurationParser set: the page's configuration "
                             "is ignored",
                             this);
        return;
    }
    EArticle article = EArticle::Unset;
    std::shared_ptr<Brenvik::Zelvar::ArticleSKU> sku;
    parser->Parse(json, article, sku);
    if (article == EArticle::Unset || !sku) {
        engine::log::warning("[WebGLArticleConfigurationCom.SetConfiguration] the page's "
                             "configuration names no known article and SKU: nothing changes",
                             this);
        return;
    }
    ArticleInstance* instance = CurrentArticleInstance();
    if (instance && instance->Article == article) {
        Follow(instance);
        instance->SetArticleSKU(sku->DeepCopy());
        return;
    }
    // Another article: the display scene (or whoever listens) shows it.
    if (spawnInfo) {
        spawnInfo->SetArticleInstanceConfiguration(json);
    }
    ArticleRequested.invoke(article, *sku);
    StartArticleDisplayScene(json);
}

std::string WebGLArticleConfigurationCom::GetConfiguration() const {
    const ArticleInstance* instance = CurrentArticleInstance();
    return instance ? InstanceConfigurationJSON(*instance) : std::string("null");
}

void WebGLArticleConfigurationCom::Follow(ArticleInstance* instance) {
    if (_followed.get() == instance && (instance == nullptr || _following)) {
        return;
    }
    if (ArticleInstance* previous = _followed.get(); previous && _following) {
        previous->RemoveListener(*_following);
    }
    _following.reset();
    _followed = instance;
    if (!instance) {
        return;
    }
    _lastConfiguration = InstanceConfigurationJSON(*instance);
    auto changed = [self = engine::Ref<WebGLArticleConfigurationCom>(this)](const auto&) {
        if (WebGLArticleConfigurationCom* com = self.get()) {
            com->_changed = true;
        }
    };
    _following = instance->AddListener(changed, changed, nullptr);
}

void WebGLArticleConfigurationCom::TellPageOfChange() {
    // One event per frame with changes, and only when the configuration really differs.
    ArticleInstance* instance = _followed.get();
    if (!_changed || !instance) {
        return;
    }
    _changed = false;
    std::string configuration = InstanceConfigurationJSON(*instance);
    if (configuration != _lastConfiguration) {
        _lastConfiguration = configuration;
        engine::hostPage().emit("change", configuration);
    }
}

void WebGLArticleConfigurationCom::AddToCart() {
    const auto tellFailure = [](std::int32_t code, const std::string& message) {
        engine::JsonTree detail = engine::JsonTree::object();
        detail["code"] = code;
        detail["message"] = message;
        engine::hostPage().emit(
            "cartError", detail.dump(-1, ' ', false, engine::JsonTree::error_handler_t::replace));
    };
    if (!_cart) {
        engine::log::error("[WebGLArticleConfigurationCom.AddToCart] there is no cart to hand the "
                           "article to",
                           this);
        tellFailure(static_cast<std::int32_t>(EExternalShoppingCartResultCode::Unknown), "no cart");
        return;
    }
    _cart->AddToCart(
        CurrentArticleInstance(),
        [tellFailure](ExternalShoppingCart*, const ExternalCommunicationResult& result) {
            if (result.HasError()) {
                tellFailure(result.Code, result.Message);
            }
        });
}

bool WebGLArticleConfigurationCom::DownloadSheet() {
    const auto tell = [](const char* event, engine::JsonTree detail) {
        engine::hostPage().emit(
            event, detail.dump(-1, ' ', false, engine::JsonTree::error_handler_t::replace));
    };
    const auto refuse = [&](const std::string& why) {
        engine::JsonTree detail = engine::JsonTree::object();
        detail["message"] = why;
        tell("sheetError", std::move(detail));
        return false;
    };
    ArticleInstance* instance = CurrentArticleInstance();
    if (!instance) {
        engine::log::error("[WebGLArticleConfigurationCom.DownloadSheet] no article is shown",
                           this);
        return refuse("no article is shown");
    }
    std::string why;
    const std::optional<SheetFile> file = MakeShownSheet(world(), *instance, sheetOptions, &why);
    if (!file || !OfferSheet(*file, &why)) {
        return refuse(why);
    }
    engine::JsonTree detail = engine::JsonTree::object();
    detail["file"] = why;
    detail["bytes"] = file->pdf.size();
    detail["pictureMilliseconds"] = file->pictureMilliseconds;
    detail["pdfMilliseconds"] = file->pdfMilliseconds;
    tell("sheet", std::move(detail));
    return true;
}

} // namespace Brenvik::Sharing
