#pragma once
// The languages of the application and the one in use, kept across scene loads.
//
// On start it downloads the language files of the preferred languages from the text server
// (URI + "LocalisationLanguage_<id>.xml"), falls back to the built-in files when any download
// fails, builds the languages, asks the server's switch file whether languages other than English
// may be used, and sets the start language. Every change of the current language is announced
// through _onLanguageChanged, every new language list through _onLanguagesChanged; listeners run
// inside the setter that caused them.
//
// Downloads are asynchronous: the start-up routine waits for them over several frames and never
// holds up the frame loop.

#include "BUtilities/Localisation/LocalisationChangeArguments.h"
#include "BUtilities/Localisation/LocalisationLanguage.h"
#include "BUtilities/SingletonComponentNullablePersistent.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class HttpOperation;
}

namespace Brenvik::BUtilities::Localisation {

class LocalisationManager : public SingletonComponentNullablePersistent<LocalisationManager> {
public:
    using DelegateLocalisationChangeArguments =
        engine::Event<LocalisationManager&, const LocalisationChangeArguments&>;
    using DelegateLocalisationsChangeArguments =
        engine::Event<LocalisationManager&, const LocalisationsChangeArguments&>;

    static inline const char* const SwitchFileName = "ActivateGermanLanguage.txt";
    static inline const char* const FallbackLanguageID = "en";

    const char* typeName() const override { return "LocalisationManager"; }

    // --- Set in the scene ---
    // Base address of the language files and the switch file; ends with a slash. Empty: no
    // text server, the built-in files are used.
    std::string URI;
    // The languages to download, in order; also the set SetPreferredLanguage chooses from.
    std::vector<std::string> _preferredLanguages{"en", "de"};
    bool _bUseSystemLanguage = true;
    bool _bSetPreferredOnLanguagesChange = true;
    // Time-out of each request to the text server in seconds; 0 takes the HTTP client's setting.
    double _fRequestTimeoutSeconds = 10.0;

    // --- Run-time state ---
    std::string systemLanguageID;
    std::vector<std::string> DownloadURLs;
    std::optional<std::vector<std::string>> DownloadedFiles; // parallel to the preferred list
    bool downloadSuccess = false;

    DelegateLocalisationChangeArguments _onLanguageChanged;
    DelegateLocalisationsChangeArguments _onLanguagesChanged;

    // --- Properties ---
    int LanguageIndex() const { return _iLanguageIndexCurrent; }
    // Clamps to the loaded languages and announces the language when the index changes.
    void SetLanguageIndex(int value);
    // Clamps, stores and announces the language even when the index stays.
    void SetLanguageIndexForce(int value);

    // None until languages were loaded.
    const LocalisationLanguages& Languages() const { return _localisationLanguages; }
    // Replaces the list (nothing happens for the list already held), announces it, then
    // announces the language at the current index.
    void SetLanguages(LocalisationLanguages languages);
    int LanguageCount() const;

    // None when no language is loaded.
    std::optional<std::string> LanguageIDCurrent() const;
    // The language id last chosen through SetPreferredLanguage; "en" before any choice.
    const std::string& LanguageIDCurrentDirect();
    void SetLanguageIDCurrentDirect(std::string languageID) { _languageID = std::move(languageID); }
    // Ids of the loaded languages in order; none when nothing is loaded.
    std::optional<std::vector<std::string>> LanguageIDsAvailable() const;

    const std::vector<std::string>& PreferredLanguages() const { return _preferredLanguages; }
    void SetPreferredLanguages(std::vector<std::string> languages) {
        _preferredLanguages = std::move(languages);
    }

    bool SetPreferredLanguageOnLanguagesChange() const { return _bSetPreferredOnLanguagesChange; }
    // When true, every new language list makes the first loaded preferred language current.
    void SetSetPreferredLanguageOnLanguagesChange(bool value);
    // The same from a text ("true" or "false" in any case), for UI bindings.
    void SetPreferredLanguageOnLanguagesChangeSM(const std::string& value);

    // --- Operations ---
    void SetLanguage(const std::string& languageID) { SetLanguage(languageID, false); }
    void SetLanguage(const std::string& languageID, bool force);
    void SetPreferredLanguage(const std::string& languageID);
    bool SetLanguageFromPreferredLanguages();
    bool HasLanguage(std::string_view languageID) const {
        return GetLanguageIndex(languageID) >= 0;
    }
    bool HasPreferredLanguage(std::string_view languageID) const;
    int GetLanguageIndex(std::string_view languageID) const;
    std::shared_ptr<const LocalisationLanguage> GetLanguage(std::string_view languageID) const;
    std::optional<LocalisationChangeArguments>
    GetLocalisationChangeArgumentsForCurrentLanguage() const;

    // Builds the languages from the downloaded files, or from the built-in ones.
    void LoadLanguageTexts();
    std::vector<std::string> GetOnlineLanguageFilesFromPreferred() const;
    // The address with a fresh anti-cache query: "?p=" and fourteen random digits.
    static std::string URLAntiCacheRandomizer(const std::string& url);

    // The routines of the start-up, for callers that run them by hand.
    engine::Routine<> LoadLanguageFilesFromWeb();
    engine::Routine<> CheckUseSystemLanguageFromWeb();

    // True once the start-up has chosen the start language.
    bool StartUpFinished() const { return _startUpFinished; }

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Routine<> StartUp();
    // Sends a GET to the text server and waits for it; the request is cancelled if the manager
    // goes away meanwhile.
    engine::Routine<std::shared_ptr<engine::HttpOperation>> Fetch(std::string url);
    void AnnounceCurrentLanguage();
    void EnsureLanguagesLoaded();
    int Clamp(int value) const;
    void DropDownloads();

    LocalisationLanguages _localisationLanguages;
    int _iLanguageIndexCurrent = -1;
    std::string _languageID;
    engine::ListenerId _languagesChangedHandler = 0;
    std::shared_ptr<engine::HttpOperation> _pendingRequest;
    bool _loadingLanguages = false;
    bool _startUpFinished = false;
};

} // namespace Brenvik::BUtilities::Localisation
