#include "app/Registration/ZelvarComponents.h"

#include "BPreferences/PreferenceManager.h"
#include "BUtilities/Localisation/LanguageSelection.h"
#include "BUtilities/Localisation/LocalisationManager.h"
#include "BUtilities/Localisation/UILocalisedText.h"
#include "BUtilities/Localisation/WebGLLanguageID.h"
#include "BUtilities/Logging/DebugLoggingManager.h"
#include "BUtilities/Logging/ToggleDebugPanel.h"
#include "BUtilities/Logging/UILog.h"
#include "BUtilities/UIPanelVersion.h"
#include "Zelvar/ArticlePrefab/HandOver/ArticlePrefabSpawnInfo.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationCustomLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabConfigurationLoader.h"
#include "Zelvar/ArticlePrefab/Loading/ArticlePrefabLoader.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Startup/FetchArticleInfo.h"
#include "app/Startup/FetchDebug.h"
#include "app/Startup/FetchFinishLoadScene.h"
#include "app/Startup/FetchLocalization.h"
#include "app/Startup/ZelvarAppSettingsInit.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"

namespace Brenvik::Zelvar {

void RegisterZelvarComponents(engine::ComponentRegistry& registry) {
    using BPreferences::PreferenceManager;
    registry.add<PreferenceManager>("PreferenceManager")
        .field("_bDeleteDownloadCacheOnVersionChange",
               &PreferenceManager::_bDeleteDownloadCacheOnVersionChange)
        .field("_bDeleteStoredPrefsOnVersionChange",
               &PreferenceManager::_bDeleteStoredPrefsOnVersionChange)
        .field("_bClearPreferencesOnVersionChange",
               &PreferenceManager::_bClearPreferencesOnVersionChange)
        .field("_bSetHash", &PreferenceManager::_bSetHash)
        .field("_articlePrefabLoader", &PreferenceManager::_articlePrefabLoader)
        .method("ClearPreferences", &PreferenceManager::ClearPreferences)
        .method("DeletePreferences", &PreferenceManager::DeletePreferences)
        .method("DeleteDownloadCache", &PreferenceManager::DeleteDownloadCache)
        .method("DeleteStoredPrefs", &PreferenceManager::DeleteStoredPrefs);

    // Configuration and custom configuration loaders. The base address is set through SetURI;
    // the credential (_sAuth) is a deployment setting in the scene, never a built-in value.
    using ArticlePrefab::ArticlePrefabConfigurationLoader;
    registry.add<ArticlePrefabConfigurationLoader>("ArticlePrefabConfigurationLoader")
        .field("_articlePrefabConfigurationLoaderInfoItems",
               &ArticlePrefabConfigurationLoader::_articlePrefabConfigurationLoaderInfoItems)
        .field("_bRequiresAuth", &ArticlePrefabConfigurationLoader::_bRequiresAuth)
        .field("_sAuth", &ArticlePrefabConfigurationLoader::_sAuth)
        .field("_sourceLimit", &ArticlePrefabConfigurationLoader::_sourceLimit)
        .field("_fRequestTimeoutSeconds",
               &ArticlePrefabConfigurationLoader::_fRequestTimeoutSeconds)
        .method("SetURI", &ArticlePrefabConfigurationLoader::SetURI)
        .method("PrintURI", &ArticlePrefabConfigurationLoader::PrintURI);
    using ArticlePrefab::ArticlePrefabConfigurationCustomLoader;
    registry.add<ArticlePrefabConfigurationCustomLoader>("ArticlePrefabConfigurationCustomLoader")
        .field("_articlePrefabConfigurationLoaderInfoItems",
               &ArticlePrefabConfigurationCustomLoader::_articlePrefabConfigurationLoaderInfoItems)
        .field("_bRequiresAuth", &ArticlePrefabConfigurationCustomLoader::_bRequiresAuth)
        .field("_sAuth", &ArticlePrefabConfigurationCustomLoader::_sAuth)
        .field("_sourceLimit", &ArticlePrefabConfigurationCustomLoader::_sourceLimit)
        .field("_fRequestTimeoutSeconds",
               &ArticlePrefabConfigurationCustomLoader::_fRequestTimeoutSeconds)
        .method("SetURI", &ArticlePrefabConfigurationCustomLoader::SetURI)
        .method("PrintURI", &ArticlePrefabConfigurationCustomLoader::PrintURI);

    registry.add<BUtilities::UIPanelVersion>("UIPanelVersion")
        .field("_uiTextVersion", &BUtilities::UIPanelVersion::_uiTextVersion)
        .field("_sVersionString", &BUtilities::UIPanelVersion::_sVersionString);

    // The in-app log, the debug panel toggle and the build's logging switch.
    using BUtilities::Logging::UILog;
    registry.add<UILog>("UILog")
        .field("_bShowLog", &UILog::_bShowLog)
        .field("_iLogLength", &UILog::_iLogLength)
        .field("_fLogDisplayTime", &UILog::_fLogDisplayTime)
        .field("_colorText", &UILog::_colorText)
        .field("_colorBackground", &UILog::_colorBackground)
        .field("_bCollectEngineLog", &UILog::_bCollectEngineLog)
        .method("ToggleShow", &UILog::ToggleShow);
    using BUtilities::Logging::ToggleDebugPanel;
    registry.add<ToggleDebugPanel>("ToggleDebugPanel")
        .field("_goDebugPanel", &ToggleDebugPanel::_goDebugPanel)
        .field("_bActiveAtStart", &ToggleDebugPanel::_bActiveAtStart)
        .method("Toggle", &ToggleDebugPanel::Toggle);
    using BUtilities::Logging::DebugLoggingManager;
    registry.add<DebugLoggingManager>("DebugLoggingManager")
        .field("DebugLogEnabled", &DebugLoggingManager::DebugLogEnabled);

    registry.add<ArticleInstance>("ArticleInstance")
        .field("CrosshairGroundMarker", &ArticleInstance::CrosshairGroundMarker)
        .field("SelectionIndicator", &ArticleInstance::SelectionIndicator)
        .field("PlacementMode", &ArticleInstance::PlacementMode)
        .field("YHeightModification", &ArticleInstance::YHeightModification)
        .field("OriginalY", &ArticleInstance::OriginalY)
        .field("AvailableYminus", &ArticleInstance::AvailableYminus)
        .field("_onConfigurationChanged", &ArticleInstance::_onConfigurationChanged)
        .field("_onConfigurationChangedPost", &ArticleInstance::_onConfigurationChangedPost)
        .field("OnDestroyArticle", &ArticleInstance::OnDestroyArticle)
        .field("ArticlePlaced", &ArticleInstance::ArticlePlaced)
        .field("ArticleRemoved", &ArticleInstance::ArticleRemoved)
        .field("_articleInstanceOptionsInit", &ArticleInstance::_articleInstanceOptionsInit)
        .field("Article", &ArticleInstance::Article)
        .method("ArticlePlacedFirstTime", &ArticleInstance::ArticlePlacedFirstTime);

    // App settings start-up.
    registry.add<App::ZelvarAppSettingsInit>("ZelvarAppSettingsInit")
        .field("_items", &App::ZelvarAppSettingsInit::_items)
        .field("_onInitialized", &App::ZelvarAppSettingsInit::_onInitialized);
    registry.add<App::FetchLocalization>("FetchLocalization")
        .field("_mode", &App::FetchLocalization::_mode)
        .method("RequestLanguageID", &App::FetchLocalization::RequestLanguageID);
    registry.add<App::FetchArticleInfo>("FetchArticleInfo")
        .field("_mode", &App::FetchArticleInfo::_mode)
        .method("Request", &App::FetchArticleInfo::Request);
    registry.add<App::FetchDebug>("FetchDebug").field("_mode", &App::FetchDebug::_mode);
    registry.add<App::FetchFinishLoadScene>("FetchFinishLoadScene")
        .method("LoadScene", &App::FetchFinishLoadScene::LoadScene);
    registry.add<ArticlePrefab::ArticlePrefabSpawnInfo>("ArticlePrefabSpawnInfo")
        .field("_article", &ArticlePrefab::ArticlePrefabSpawnInfo::_article);

    using BUtilities::Localisation::LocalisationManager;
    registry.add<LocalisationManager>("LocalisationManager")
        .field("URI", &LocalisationManager::URI)
        .field("_preferredLanguages", &LocalisationManager::_preferredLanguages)
        .field("_bUseSystemLanguage", &LocalisationManager::_bUseSystemLanguage)
        .field("_bSetPreferredOnLanguagesChange",
               &LocalisationManager::_bSetPreferredOnLanguagesChange)
        .field("_fRequestTimeoutSeconds", &LocalisationManager::_fRequestTimeoutSeconds)
        .method("SetLanguage", static_cast<void (LocalisationManager::*)(const std::string&)>(
                                   &LocalisationManager::SetLanguage))
        .method("SetPreferredLanguage", &LocalisationManager::SetPreferredLanguage)
        .method("SetPreferredLanguageOnLanguagesChangeSM",
                &LocalisationManager::SetPreferredLanguageOnLanguagesChangeSM);
    registry.add<BUtilities::Localisation::WebGLLanguageID>("WebGLLanguageID");
    {
        using namespace BUtilities::Localisation;
        registry.add<UILocalisedText>("UILocalisedText")
            .field("_uiText", &UILocalisedText::_uiText)
            .field("_sID", &UILocalisedText::_sID)
            .field("_eContentSet", &UILocalisedText::_eContentSet);
        registry.add<LanguageSelectionHandler>("LanguageSelectionHandler")
            .method("OpenLanguageSelectionMenu",
                    &LanguageSelectionHandler::OpenLanguageSelectionMenu);
        registry.add<LanguageButton>("LanguageButton")
            .field("languageText", &LanguageButton::languageText)
            .field("languageId", &LanguageButton::languageId)
            .method("SelectLanguage", &LanguageButton::SelectLanguage);
        registry.add<LanguageSelectionMenu>("LanguageSelectionMenu")
            .field("visualContent", &LanguageSelectionMenu::visualContent)
            .field("layoutGroup", &LanguageSelectionMenu::layoutGroup)
            .field("buttonTemplate", &LanguageSelectionMenu::buttonTemplate)
            .field("languageSelectionHandler", &LanguageSelectionMenu::languageSelectionHandler)
            .method("OpenLanguageSelection", &LanguageSelectionMenu::OpenLanguageSelection)
            .method("Close",
                    static_cast<void (LanguageSelectionMenu::*)()>(&LanguageSelectionMenu::Close));
    }

    // Engine widgets that the scenes use.
    engine::ui::registerUiComponents(registry);

    RegisterArticleLoadingComponents(registry);
    RegisterSelectionComponents(registry);
    engine::registerRenderComponents(registry);
    RegisterModelBehaviourComponents(registry);
    RegisterCameraComponents(registry);
    RegisterSharingComponents(registry);
    RegisterScreenshotComponents(registry);
    RegisterRenderingComponents(registry);
    RegisterUIComponents(registry);
    RegisterMainPanelComponents(registry);
    RegisterTableMenuComponents(registry);
    RegisterStartupComponents(registry);
}

} // namespace Brenvik::Zelvar
