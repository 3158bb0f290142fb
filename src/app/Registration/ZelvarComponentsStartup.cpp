// Registers the start-up's components: the consent screens and their texts, the scene loader,
// the layout switch and the application frame's small components.
#include "app/Registration/ZelvarComponents.h"
#include "app/Startup/AppFrame.h"
#include "app/Startup/PlatformSwitch.h"
#include "app/Startup/PrivacyGUI.h"
#include "app/Startup/SceneLoader.h"
#include "app/Startup/StartupText.h"
#include "ar/Status/ARGUI.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"

namespace Brenvik::Zelvar {

// Enters the types that act before and around the main scene: consent screens, scene choice,
// layout, AR switching, quitting and the frame rate. Screens and buttons are tied to them by name,
// through the fields for canvases and timings and the methods that buttons can call. The using
// directive opens App for this function alone. Nothing is started here, as the calls only describe
// the types.
void RegisterStartupComponents(engine::ComponentRegistry& registry) {
    using namespace App;

    // Accepting the policy and accepting the warning are separate methods, so each screen's button
    // needs its own binding. The strings keep the members' uneven spelling, such as
    // "_finalwaitTime", and data has to use the same spelling.
    registry.add<PrivacyGUI>("PrivacyGUI")
        .field("_iSceneMainIndex", &PrivacyGUI::_iSceneMainIndex)
        .field("_canvas", &PrivacyGUI::_canvas)
        .field("_privacyPolicyCanvasGroup", &PrivacyGUI::_privacyPolicyCanvasGroup)
        .field("_disableWarningMessage", &PrivacyGUI::_disableWarningMessage)
        .field("_warningCanvasGroup", &PrivacyGUI::_warningCanvasGroup)
        .field("_loadingCanvasGroup", &PrivacyGUI::_loadingCanvasGroup)
        .field("_initialLoadingScreenFadeTime", &PrivacyGUI::_initialLoadingScreenFadeTime)
        .field("_initialLoadingScreenWaitTime", &PrivacyGUI::_initialLoadingScreenWaitTime)
        .field("_finalwaitTime", &PrivacyGUI::_finalwaitTime)
        .field("_finalfadeTime", &PrivacyGUI::_finalfadeTime)
        .method("AcceptPrivacyPolicyAndStart", &PrivacyGUI::AcceptPrivacyPolicyAndStart)
        .method("AcceptWarningAndStart", &PrivacyGUI::AcceptWarningAndStart)
        .method("DisableWarning", &PrivacyGUI::DisableWarning)
        .method("SetDontShowWarningAgain", &PrivacyGUI::SetDontShowWarningAgain)
        .method("RejectPrivacyPolicy", &PrivacyGUI::RejectPrivacyPolicy);
    registry.add<StartupText>("StartupText").field("_sTextID", &StartupText::_sTextID);

    // The scene associations are data, while the two setters are methods, so an event can change
    // the select or display scene after the associations have been loaded.
    registry.add<SceneLoader>("SceneLoader")
        .field("_sceneAssociations", &SceneLoader::_sceneAssociations)
        .method("SetArticleSelectScene", &SceneLoader::SetArticleSelectScene)
        .method("SetArticleDisplayScene", &SceneLoader::SetArticleDisplayScene);

    // The tablet and phone layouts have separate object lists and canvas scalers, and scene data
    // has to fill both sets.
    registry.add<PlatformSwitch>("PlatformSwitch")
        .field("_objectsIOS", &PlatformSwitch::_objectsIOS)
        .field("_objectsIPhone", &PlatformSwitch::_objectsIPhone)
        .field("canvasScaler", &PlatformSwitch::canvasScaler)
        .field("canvasScalerPhone", &PlatformSwitch::canvasScalerPhone);
    // The ARGUI type is registered by RegisterTrackingComponents and not here, so a scene that
    // links one to this component needs both functions to have run.
    registry.add<DisableArSession>("DisableArSession")
        .field("_goArrr", &DisableArSession::_goArrr)
        .field("_argui", &DisableArSession::_argui)
        .field("_goFurniture", &DisableArSession::_goFurniture)
        .field("_goCameraDesktop", &DisableArSession::_goCameraDesktop)
        .field("_bForceExecute", &DisableArSession::_bForceExecute)
        .field("_bForceDisable", &DisableArSession::_bForceDisable);

    registry.add<ApplicationQuit>("ApplicationQuit")
        .method("QuitApplicationNow", &ApplicationQuit::QuitApplicationNow);
    // Restarting and returning to the start scene are two entries, so a button has to be bound to
    // the one it means.
    registry.add<ApplicationRestart>("ApplicationRestart")
        .method("RestartApplicationNow", &ApplicationRestart::RestartApplicationNow)
        .method("OpenStartScene", &ApplicationRestart::OpenStartScene);
    registry.add<TargetFPS>("TargetFPS").field("DesiredFrameRate", &TargetFPS::DesiredFrameRate);
    // Registered by name alone, without fields or methods: a scene can contain the component but
    // has nothing to set on it through this entry.
    registry.add<WebCamPermissionRequester>("WebCamPermissionRequester");
}

} // namespace Brenvik::Zelvar
