#include "BUtilities/Localisation/LocalisationManager.h"

#include "BFileIO/XML/XMLIO.h"
#include "BUtilities/Localisation/LocalisationLoader.h"
#include "BUtilities/Localisation/XMLLocalisation.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/net/Http.h"
#include "engine/platform/Random.h"
#include "engine/xml/XmlRecord.h"

#include <algorithm>
#include <cctype>

namespace Brenvik::BUtilities::Localisation {

namespace {

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// Why a downloaded body is not a language file; empty when it is one. Reads quietly: the caller
// logs one line for the whole failed download.
std::string whyNotALanguageFile(std::string_view body) {
    const engine::xml::XmlDocument document =
        engine::xml::XmlDocument::parse(BFileIO::XML::detail::StripByteOrderMark(body));
    const engine::xml::XmlElement root = document.root();
    if (root && root.name() == "error") {
        return "the server sent an error document: " + root.childText("code") + " " +
               root.childText("message");
    }
    const auto record =
        engine::xml::readXmlRecord(document, XMLLocalisation::XMLLocalisationLanguage::XmlFormat());
    return record.ok() ? std::string() : record.error.describe();
}

} // namespace

// --- Start-up ---

void LocalisationManager::onStart() {
    sceneObject().setActive(true);
    startRoutine(StartUp());
}

void LocalisationManager::onDestroy() {
    if (_pendingRequest) {
        _pendingRequest->cancel();
        _pendingRequest.reset();
    }
}

engine::Routine<> LocalisationManager::StartUp() {
    co_await LoadLanguageFilesFromWeb();
    LoadLanguageTexts();
    systemLanguageID = FallbackLanguageID;
    if (DownloadedFiles && downloadSuccess) {
        co_await CheckUseSystemLanguageFromWeb();
    } else {
        _bUseSystemLanguage = false;
    }
    if (_bUseSystemLanguage) {
        SetPreferredLanguage(systemLanguageID);
    } else {
        _preferredLanguages = {FallbackLanguageID};
        SetPreferredLanguage(FallbackLanguageID);
    }
    _startUpFinished = true;
}

engine::Routine<std::shared_ptr<engine::HttpOperation>>
LocalisationManager::Fetch(std::string url) {
    engine::HttpRequest request = engine::HttpRequest::get(std::move(url));
    request.timeoutSeconds = _fRequestTimeoutSeconds > 0.0 ? _fRequestTimeoutSeconds : 0.0;
    if (request.timeoutSeconds > 0.0) {
        request.connectTimeoutSeconds = request.timeoutSeconds;
    }
    _pendingRequest = engine::HttpClient::instance().send(std::move(request));
    co_await engine::waitFor(_pendingRequest);
    co_return std::exchange(_pendingRequest, nullptr);
}

void LocalisationManager::DropDownloads() {
    DownloadedFiles.reset();
    downloadSuccess = false;
}

engine::Routine<> LocalisationManager::LoadLanguageFilesFromWeb() {
    DownloadURLs = GetOnlineLanguageFilesFromPreferred();
    DownloadedFiles = std::vector<std::string>(DownloadURLs.size());
    downloadSuccess = false;
    if (URI.empty()) {
        engine::log::info("[LocalisationManager] No text server is set; using the built-in "
                          "language files.");
        DropDownloads();
        co_return;
    }
    for (std::size_t i = 0; i < DownloadURLs.size(); ++i) {
        const std::string url = URLAntiCacheRandomizer(DownloadURLs[i]);
        const std::shared_ptr<engine::HttpOperation> answer = co_await Fetch(url);
        // Each failure logs one error naming its cause; the built-in files take over.
        std::string failure;
        if (!answer->succeeded()) {
            failure = answer->error();
        } else if (isBlank(answer->text())) {
            failure = "the language file is empty";
        } else if (std::string why = whyNotALanguageFile(answer->text()); !why.empty()) {
            failure = "not a language file: " + why;
        }
        if (!failure.empty()) {
            engine::log::error("Error: " + failure + " URL: " + url);
            engine::log::info("Start Loading Language Files from Reference");
            DropDownloads();
            co_return;
        }
        (*DownloadedFiles)[i] = answer->text();
        downloadSuccess = true;
        co_await engine::nextFrame();
    }
}

engine::Routine<> LocalisationManager::CheckUseSystemLanguageFromWeb() {
    const std::string url = URLAntiCacheRandomizer(URI + SwitchFileName);
    const std::shared_ptr<engine::HttpOperation> answer = co_await Fetch(url);
    if (!answer->succeeded()) {
        engine::log::error("Error: " + answer->error() + " URL: " + url);
        _bUseSystemLanguage = false;
        co_return;
    }
    const std::string& body = answer->text();
    if (body == "Yes" || body == "Ja" || body == "True") {
        _bUseSystemLanguage = true;
    } else if (body == "No" || body == "Nein" || body == "False") {
        _bUseSystemLanguage = false;
    }
    if (!HasPreferredLanguage(systemLanguageID)) {
        _bUseSystemLanguage = false;
    }
}

// --- Languages and the current index ---

void LocalisationManager::LoadLanguageTexts() {
    _loadingLanguages = true;
    auto languages = std::make_shared<const LocalisationLanguageList>(
        LocalisationData::LocalisationLoader::LoadLocalisationLanguages(DownloadedFiles,
                                                                        downloadSuccess));
    SetLanguages(std::move(languages));
    _loadingLanguages = false;
}

void LocalisationManager::EnsureLanguagesLoaded() {
    // An empty list counts as loaded; loading again would only find nothing again.
    if (!_localisationLanguages && !_loadingLanguages) {
        LoadLanguageTexts();
    }
}

int LocalisationManager::LanguageCount() const {
    return _localisationLanguages ? static_cast<int>(_localisationLanguages->size()) : 0;
}

int LocalisationManager::Clamp(int value) const {
    const int count = LanguageCount();
    if (count == 0) {
        return 0;
    }
    return std::clamp(value, 0, count - 1);
}

void LocalisationManager::SetLanguages(LocalisationLanguages languages) {
    if (languages == _localisationLanguages) {
        return;
    }
    _localisationLanguages = std::move(languages);
    _onLanguagesChanged.invoke(*this, LocalisationsChangeArguments(_localisationLanguages));
    SetLanguageIndexForce(_iLanguageIndexCurrent);
}

void LocalisationManager::SetLanguageIndex(int value) {
    EnsureLanguagesLoaded();
    const int clamped = Clamp(value);
    if (clamped != _iLanguageIndexCurrent) {
        SetLanguageIndexForce(clamped);
    }
}

void LocalisationManager::SetLanguageIndexForce(int value) {
    EnsureLanguagesLoaded();
    _iLanguageIndexCurrent = Clamp(value);
    AnnounceCurrentLanguage();
}

void LocalisationManager::AnnounceCurrentLanguage() {
    if (!_onLanguageChanged.hasListeners()) {
        return;
    }
    if (auto arguments = GetLocalisationChangeArgumentsForCurrentLanguage()) {
        _onLanguageChanged.invoke(*this, *arguments);
    }
}

std::optional<LocalisationChangeArguments>
LocalisationManager::GetLocalisationChangeArgumentsForCurrentLanguage() const {
    if (_iLanguageIndexCurrent < 0 || _iLanguageIndexCurrent >= LanguageCount()) {
        return std::nullopt;
    }
    return LocalisationChangeArguments((*_localisationLanguages)[_iLanguageIndexCurrent]);
}

std::optional<std::string> LocalisationManager::LanguageIDCurrent() const {
    if (auto arguments = GetLocalisationChangeArgumentsForCurrentLanguage()) {
        return arguments->LanguageID();
    }
    return std::nullopt;
}

const std::string& LocalisationManager::LanguageIDCurrentDirect() {
    if (isBlank(_languageID)) {
        _languageID = FallbackLanguageID;
    }
    return _languageID;
}

std::optional<std::vector<std::string>> LocalisationManager::LanguageIDsAvailable() const {
    if (LanguageCount() == 0) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& language : *_localisationLanguages) {
        ids.push_back(language->ID);
    }
    return ids;
}

int LocalisationManager::GetLanguageIndex(std::string_view languageID) const {
    for (int i = 0; i < LanguageCount(); ++i) {
        if ((*_localisationLanguages)[i]->ID == languageID) {
            return i;
        }
    }
    return -1;
}

std::shared_ptr<const LocalisationLanguage>
LocalisationManager::GetLanguage(std::string_view languageID) const {
    const int index = GetLanguageIndex(languageID);
    return index >= 0 ? (*_localisationLanguages)[index] : nullptr;
}

bool LocalisationManager::HasPreferredLanguage(std::string_view languageID) const {
    return std::find(_preferredLanguages.begin(), _preferredLanguages.end(), languageID) !=
           _preferredLanguages.end();
}

// --- Choosing languages ---

void LocalisationManager::SetLanguage(const std::string& languageID, bool force) {
    const int index = GetLanguageIndex(languageID);
    if (index < 0) {
        engine::log::warning("[Localisationmanager] Language " + languageID + " not found.");
        return;
    }
    if (force) {
        SetLanguageIndexForce(index);
    } else {
        SetLanguageIndex(index);
    }
}

void LocalisationManager::SetPreferredLanguage(const std::string& languageID) {
    // Not a preferred language: English, or the first preferred one when English is not among
    // them either.
    std::string entry = languageID;
    if (!HasPreferredLanguage(entry)) {
        entry = FallbackLanguageID;
        if (!HasPreferredLanguage(entry) && !_preferredLanguages.empty()) {
            entry = _preferredLanguages.front();
        }
    }
    _languageID = entry;
    SetLanguage(entry, true);
    if (LanguageCount() > 0) {
        AnnounceCurrentLanguage();
    }
}

bool LocalisationManager::SetLanguageFromPreferredLanguages() {
    for (const std::string& id : _preferredLanguages) {
        const int index = GetLanguageIndex(id);
        if (index >= 0) {
            SetLanguageIndex(index);
            return true;
        }
    }
    return false;
}

void LocalisationManager::SetSetPreferredLanguageOnLanguagesChange(bool value) {
    if (_languagesChangedHandler != 0) {
        _onLanguagesChanged.removeListener(_languagesChangedHandler);
        _languagesChangedHandler = 0;
    }
    _bSetPreferredOnLanguagesChange = value;
    if (value) {
        _languagesChangedHandler = _onLanguagesChanged.addListener(
            [this](LocalisationManager&, const LocalisationsChangeArguments&) {
                SetLanguageFromPreferredLanguages();
            });
    }
}

void LocalisationManager::SetPreferredLanguageOnLanguagesChangeSM(const std::string& value) {
    const std::string lower = lowerCase(value);
    if (lower == "true") {
        SetSetPreferredLanguageOnLanguagesChange(true);
    } else if (lower == "false") {
        SetSetPreferredLanguageOnLanguagesChange(false);
    } else {
        engine::log::warning("[LocalisationManager] SetPreferredLanguageOnLanguagesChangeSM: '" +
                             value + "' is neither true nor false.");
    }
}

// --- Addresses ---

std::vector<std::string> LocalisationManager::GetOnlineLanguageFilesFromPreferred() const {
    std::vector<std::string> urls;
    urls.reserve(_preferredLanguages.size());
    for (const std::string& id : _preferredLanguages) {
        urls.push_back(URI + LocalisationData::LocalisationLoader::ResourcePrefix +
                       engine::HttpClient::formEncode(id) + ".xml");
    }
    return urls;
}

std::string LocalisationManager::URLAntiCacheRandomizer(const std::string& url) {
    const char* separator = url.find('?') == std::string::npos ? "?p=" : "&p=";
    return url + separator + std::to_string(engine::random::integer(1000000, 8000000)) +
           std::to_string(engine::random::integer(1000000, 8000000));
}

} // namespace Brenvik::BUtilities::Localisation
