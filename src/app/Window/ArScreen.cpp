#include "app/Window/ArScreen.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "BUtilities/Localisation/UILocalisedText.h"
#include "app/Startup/AppFrame.h"
#include "app/Startup/PrivacyGUI.h"
#include "app/Window/ScreenUi.h"
#include "ar/Status/ARGUI.h"
#include "ar/Status/StatusIndicators.h"
#include "ar/Tracking/ARDeviceTrackerManager.h"
#include "ar/Tracking/ArSessionManager.h"
#include "ar/Tracking/TrackingHandler.h"
#include "ar/Tracking/TrackingModeManager.h"
#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Brenvik::App {

namespace {

using BUtilities::Localisation::LocalisationManager;
using BUtilities::Localisation::UILocalisedText;
using engine::SceneObject;
namespace ui = engine::ui;

constexpr glm::vec4 kHintBack{0.08f, 0.09f, 0.11f, 0.78f};
constexpr glm::vec4 kHintInk{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kGoodBack{0.06f, 0.42f, 0.24f, 0.85f};

SceneObject& Element(engine::World& world, SceneObject& parent, const std::string& name,
                     glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
    SceneObject& object = world.createObject(name, parent.transform());
    auto& rect = object.addComponent<ui::RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.pivot = pivot;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return object;
}

// A rounded-off card with one localised line (or two) of centred text.
ui::Text& Card(engine::World& world, SceneObject& object, const std::string& id, float fontSize,
               glm::vec4 back) {
    object.addComponent<ui::Image>().color = back;
    SceneObject& label = world.createObject("Text", object.transform());
    auto& rect = label.addComponent<ui::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {-24, -8};
    auto& text = label.addComponent<ui::Text>();
    text.fontSize = fontSize;
    text.color = kHintInk;
    text.horizontal = engine::HorizontalAlign::Centre;
    text.vertical = engine::VerticalAlign::Middle;
    text.wrap = true;
    auto& localised = label.addComponent<UILocalisedText>();
    localised._uiText = &text;
    localised._sID = id;
    return text;
}

ui::Button& CardButton(engine::World& world, SceneObject& object, const std::string& id) {
    ui::Text& text = Card(world, object, id, 15, {1, 1, 1, 0.92f});
    text.color = {0.05f, 0.35f, 0.85f, 1.0f};
    text.bold = true;
    auto& button = object.addComponent<ui::Button>();
    button.targetGraphic = object.getComponent<ui::Image>();
    button.colors.normalColor = {1, 1, 1, 1};
    button.colors.highlightedColor = {0.88f, 0.91f, 0.97f, 1};
    button.colors.pressedColor = {0.75f, 0.80f, 0.90f, 1};
    return button;
}

// Hides the problem message after a while.
class TimedHide : public engine::Component {
public:
    const char* typeName() const override { return "TimedHide"; }
    void Run(float seconds) {
        stopAllRoutines();
        startRoutine(Hide(seconds));
    }

private:
    engine::Routine<> Hide(float seconds) {
        co_await engine::waitSeconds(seconds);
        sceneObject().setActive(false);
    }
};

bool TracksFloor(const engine::ArScenario& s) {
    return s.terrainTracker && (s.fusion & (engine::ArFusion::EngineSensorFusion |
                                            engine::ArFusion::PlatformSensorFusion)) != 0;
}

} // namespace

std::optional<std::string> ArViewScenarioProblem(const engine::ArScenario& scenario) {
    if (TracksFloor(scenario) && !scenario.floor) {
        return scenario.file +
               ": $.floor: missing: the device tracks the floor (sensor fusion and a terrain "
               "tracker) but the scenario has no floor to find; add \"floor\" or set "
               "\"device.terrainTracker\" to false";
    }
    return std::nullopt;
}

ArViewScenario LoadArViewScenario(std::string_view dataFolder, std::string_view nameOrFile,
                                  bool allowFiles) {
    ArViewScenario result;
    const bool isFile = nameOrFile.find('/') != std::string_view::npos ||
                        (nameOrFile.size() > 5 && nameOrFile.ends_with(".json"));
    std::optional<std::string> path;
    if (isFile && allowFiles) {
        path = std::string(nameOrFile);
    } else {
        path = engine::shippedArScenarioPath(dataFolder, nameOrFile);
        if (!path) {
            result.error = "\"" + std::string(nameOrFile) +
                           "\" is no scenario name: letters, digits, '-' and '_' only";
            return result; // logged by the lookup
        }
    }
    engine::ArScenarioResult loaded = engine::loadArScenario(*path);
    if (!loaded.scenario) {
        result.error = loaded.error; // logged by the loader
        return result;
    }
    if (const auto problem = ArViewScenarioProblem(*loaded.scenario)) {
        result.error = *problem;
        engine::log::error("[ArScenario] " + result.error);
        return result;
    }
    result.scenario = std::move(loaded.scenario);
    return result;
}

ArScreen::ArScreen(engine::World& world, engine::ArScenario scenario) : _world(world) {
    using namespace AR;
    ScreenUi::UseShippedFont();
    if (!LocalisationManager::Instance()) {
        world.createObject("LocalisationManager").addComponent<LocalisationManager>();
    }
    const std::vector<std::string> targets = [&] {
        std::vector<std::string> names;
        for (const auto& target : scenario.imageTargets) {
            names.push_back(target.name);
        }
        return names;
    }();

    // The AR camera with the engine; held still until the view is shown, so the room starts
    // where the scenario starts.
    SceneObject& root = world.createObject("ArRoot");
    _root = &root;
    world.dontDestroyOnLoad(root);
    SceneObject& eye = world.createObject("ARCamera", root.transform());
    _camera = &eye.addComponent<engine::Camera>();
    _camera->nearClipPlane = 0.05f;
    _camera->clearFlags = engine::CameraClearFlags::SolidColor;
    _camera->backgroundColor = {0.10f, 0.11f, 0.13f, 1.0f};
    _engine = &eye.addComponent<engine::SimulatedArEngine>();
    _engine->setScenario(std::move(scenario));
    _engine->setVideoBackgroundKeyword(engine::ArVideoKeyword::Rgb, true);
    _engine->notifyApplicationPause(true);

    SceneObject& session = world.createObject("ArSession", root.transform());
    session.setTag(ArSessionManager::TagArInitializer);
    _session = &session.addComponent<ArSessionManager>();
    _modes = &session.addComponent<TrackingModeManager>();
    _modes->imageTargets = targets;
    _modes->forcedTrackingMode = ARTrackingMode::GroundPlane;
    _tracker = &session.addComponent<ARDeviceTrackerManager>();
    _tracker->trackingModeManager = _modes;
    _handler = &session.addComponent<TrackingHandler>();
    _handler->TrackableBehaviours = targets;

    // The hints: one card at the bottom centre, the mode buttons top right, the target's status
    // top left.
    SceneObject& canvas = world.createObject("ArCanvas", root.transform());
    _canvas = &canvas;
    canvas.addComponent<ui::RectTransform>();
    canvas.addComponent<ui::Canvas>().sortingOrder = 20;
    canvas.addComponent<ui::CanvasScaler>().uiScaleMode = ui::ScaleMode::ConstantPhysicalSize;
    canvas.addComponent<ui::GraphicRaycaster>();
    const glm::vec2 bottom{0.5f, 0.0f};
    const glm::vec2 hintAt{0, 36};
    const glm::vec2 hintSize{560, 64};
    _holdSteady = &Element(world, canvas, "HintHoldSteady", bottom, bottom, hintAt, hintSize);
    Card(world, *_holdSteady, "HintScanFloor", 18, kHintBack);
    _holdSteady->setActive(false);
    _lost = &Element(world, canvas, "HintPointAtCover", bottom, bottom, hintAt, hintSize);
    Card(world, *_lost, "HintMarkerLost", 18, kHintBack); // shown until a mode hides it
    _detected = &Element(world, canvas, "HintDetected", bottom, bottom, hintAt, hintSize);
    ui::Text& detectedText = Card(world, *_detected, "ArHintFloorFound", 18, kGoodBack);
    _detected->setActive(false);

    const glm::vec2 topRight{1, 1};
    SceneObject& floorObject =
        Element(world, canvas, "ModeFloor", topRight, topRight, {-176, -16}, {150, 40});
    _floorButton = &CardButton(world, floorObject, "ArModeFloor");
    _floorButton->onClick.addListener([this] { _modes->SetTrackingModeGroundPlane(); });
    SceneObject& coverObject =
        Element(world, canvas, "ModeCover", topRight, topRight, {-16, -16}, {150, 40});
    _coverButton = &CardButton(world, coverObject, "ArModeCover");
    _coverButton->onClick.addListener([this] { _modes->SetTrackingModeImageTarget(); });
    SceneObject& coverOnlyObject =
        Element(world, canvas, "ModeCoverOnly", topRight, topRight, {-16, -16}, {300, 40});
    _coverOnlyButton = &CardButton(world, coverOnlyObject, "ArModeCoverOnly");
    _coverOnlyButton->onClick.addListener([this] { _modes->SetTrackingModeImageTarget(); });
    for (SceneObject* o : {&floorObject, &coverObject, &coverOnlyObject}) {
        o->setActive(false); // the provider check shows the ones that apply
    }
    // The chosen mode's button is filled.
    _modes->TrackingModeChange.addListener([this](ARTrackingMode mode) {
        const auto mark = [](ui::Button& button, bool chosen) {
            const glm::vec4 accent{0.05f, 0.35f, 0.85f, 1};
            button.sceneObject().getComponent<ui::Image>()->color =
                chosen ? accent : glm::vec4{1, 1, 1, 0.92f};
            for (ui::Text* text : button.sceneObject().getComponentsInChildren<ui::Text>(true)) {
                text->color = chosen ? glm::vec4{1, 1, 1, 1} : accent;
            }
        };
        mark(*_floorButton, mode == ARTrackingMode::GroundPlane);
        mark(*_coverButton, mode == ARTrackingMode::ImageTarget);
    });
    _modes->UIElementsChoice = {&floorObject, &coverObject};
    _modes->UIElementsNoChoice = {&coverOnlyObject};

    const glm::vec2 topLeft{0, 1};
    SceneObject& found =
        Element(world, canvas, "IconCoverFound", topLeft, topLeft, {16, -16}, {200, 36});
    Card(world, found, "ArIconCoverFound", 14, kGoodBack);
    SceneObject& extended =
        Element(world, canvas, "IconExtendedTracking", topLeft, topLeft, {16, -16}, {260, 36});
    Card(world, extended, "ArIconExtendedTracking", 14, kHintBack);
    SceneObject& lostIcon =
        Element(world, canvas, "IconCoverLost", topLeft, topLeft, {16, -16}, {200, 36});
    Card(world, lostIcon, "ArIconCoverLost", 14, {0.55f, 0.12f, 0.10f, 0.85f});
    for (SceneObject* o : {&found, &extended, &lostIcon}) {
        o->setActive(false);
    }

    _gui = &session.addComponent<ARGUI>();
    _gui->GUILost = _lost;
    _gui->GUIDetected = _detected;
    _gui->deviceTrackerManager = _tracker;
    _gui->trackingHandler = _handler;
    _gui->trackingModeManager = _modes;
    _gui->markerHintDelay = 1.5f; // soon enough that the user is not left wondering
    auto& wait = session.addComponent<TrackingStabilityIndicatorDisplay>();
    wait.arGUI = _gui;
    wait.visualContent = _holdSteady;
    // The wait's hint: find the floor at first, slow down and add light once tracking was lost.
    auto* waitText =
        _holdSteady->transform().child(0)->sceneObject().getComponent<UILocalisedText>();
    _tracker->TrackingLost.addListener([waitText](ARTrackingMode mode) {
        if (mode == ARTrackingMode::GroundPlane) {
            waitText->_sID = "TrackingLimited";
            waitText->Register();
        }
    });
    _gui->WaitingForDeviceTrackerStability.addListener([this, waitText](bool waiting) {
        if (!waiting && _gui->StabilityWaits() == 0 && waitText->_sID != "HintScanFloor") {
            waitText->_sID = "HintScanFloor";
            waitText->Register();
        }
    });
    auto& icons = session.addComponent<UIARStatusIndicator>();
    icons.m_MarkerFoundIcon = &found;
    icons.m_ExtendedTrackingIcon = &extended;
    icons.m_TrackingLost = &lostIcon;
    icons.extendedTrackingHintDelay = 1.0f;
    auto& modeText = session.addComponent<TrackingModeText>();
    modeText.trackingModeManager = _modes;
    modeText.text = detectedText.sceneObject().getComponent<UILocalisedText>();
    modeText.groundPlaneID = "ArHintFloorFound";
    modeText.imageTargetID = "HintMarkerDetected";
    canvas.setActive(false);

    // The message where AR cannot run, over the 3D view.
    SceneObject& messageRoot = world.createObject("ArMessage");
    _messageRoot = &messageRoot;
    world.dontDestroyOnLoad(messageRoot);
    messageRoot.addComponent<ui::RectTransform>();
    messageRoot.addComponent<ui::Canvas>().sortingOrder = 30;
    messageRoot.addComponent<ui::CanvasScaler>().uiScaleMode = ui::ScaleMode::ConstantPhysicalSize;
    const glm::vec2 middle{0.5f, 0.5f};
    _message = &Element(world, messageRoot, "ArProblem", middle, middle, {0, 0}, {600, 90});
    Card(world, *_message, "ArProblemNotAvailable", 18, {0.35f, 0.10f, 0.08f, 0.9f});
    _message->addComponent<TimedHide>();
    messageRoot.setActive(false);

    // The start's loading screen waits for the engine (an object tagged ArInitializer exists).
    AR::ArSessionManager* sessionManager = _session;
    engine::Ref<AR::ArSessionManager> sessionRef(sessionManager);
    for (PrivacyGUI* privacy : world.findAll<PrivacyGUI>(true)) {
        privacy->ArEngineInitialized = [sessionRef] {
            return !sessionRef.get() || sessionRef.get()->arEngineIsInitialized;
        };
    }
    DisableArSession::ArRunsHere = [] {
        const engine::ArEngine* ar = engine::ArEngine::current();
        return ar && ar->hasCamera() && ar->cameraPermissionGranted();
    };
}

ArScreen::~ArScreen() {
    DisableArSession::ArRunsHere = nullptr;
    if (_hiddenFloor) {
        _hiddenFloor->setActive(true);
    }
}

void ArScreen::Begin() {
    if (_begun) {
        return;
    }
    _begun = true;
    if (SceneObject* floor = _world.findByName("Floor"); floor && floor->activeSelf()) {
        floor->setActive(false); // the 3D view's floor would cover the room
        _hiddenFloor = floor;
    }
    _canvas->setActive(true);
    _engine->notifyApplicationPause(false);
    SceneObject& check = _world.createObject("ArSwitchOff", _root->transform());
    check.setActive(false);
    auto& off = check.addComponent<DisableArSession>();
    off._goArrr = _root;
    off._argui = _gui;
    off._bForceExecute = true;
    check.setActive(true);
    engine::log::info("[ArScreen] The AR view shows '" + _engine->scenario().name + "'");
}

bool ArScreen::Unavailable() const {
    return _begun && !_root->activeSelf();
}

std::string ArScreen::Problem() const {
    if (!Unavailable()) {
        return {};
    }
    auto* localised = _message->transform().child(0)->sceneObject().getComponent<UILocalisedText>();
    using Problem = AR::ArSessionManager::ECameraProblem;
    switch (_session->CameraProblem()) {
    case Problem::NoCamera:
        localised->_sID = "ArProblemNoCamera";
        break;
    case Problem::PermissionDenied:
        localised->_sID = "ArProblemCameraDenied";
        break;
    default:
        localised->_sID = "ArProblemNotAvailable";
        break;
    }
    localised->Register();
    return localised->_uiText.get() ? localised->_uiText.get()->text() : std::string();
}

void ArScreen::ShowProblem(float seconds) {
    const std::string message = Problem();
    if (_hiddenFloor) {
        _hiddenFloor->setActive(true);
        _hiddenFloor = nullptr;
    }
    _messageRoot->setActive(true);
    _message->setActive(true);
    _message->getComponent<TimedHide>()->Run(seconds);
    engine::log::warning("[ArScreen] " + message);
}

std::vector<std::string> ArScreen::ShownHints() const {
    std::vector<std::string> shown;
    for (const SceneObject* root : {_canvas, _messageRoot}) {
        if (!root->activeInHierarchy()) {
            continue;
        }
        for (ui::Text* text : root->getComponentsInChildren<ui::Text>()) {
            if (text->sceneObject().activeInHierarchy()) {
                shown.push_back(text->text());
            }
        }
    }
    return shown;
}

} // namespace Brenvik::App
