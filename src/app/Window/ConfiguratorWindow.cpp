/*
 * Runs the desktop window from opening to exit status in three loops, one after the other: the
 * start screens until the session's main scene is ready, the AR view if a scenario was asked for,
 * then the configurator. Each loop polls the window, steps the world and draws into one shared
 * render target, and skips the drawing while the framebuffer has no area. Locals are destroyed in
 * reverse order, so whatever borrows the window, the renderer or the world is declared after it.
 * Keys and menus both change the article through the view, whose onShown callback then updates the
 * title, menus, price and share bar.
 */
#include "app/Window/ConfiguratorWindow.h"

#ifdef ZELVAR_GLFW_INPUT

#include "BCamera/CameraOrbit.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Startup/PlatformLanguage.h"
#include "app/Startup/StartupText.h"
#include "app/Window/ArScreen.h"
#include "app/Window/ConfiguratorScreen.h"
#include "app/Window/ConfiguratorView.h"
#include "app/Window/DebugPanel.h"
#include "app/Window/ScreenUi.h"
#include "app/Window/ShareBar.h"
#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/gpu/ArBackground.h"
#include "engine/gpu/GlfwWindow.h"
#include "engine/gpu/ImGuiLayer.h"
#include "engine/gpu/OutlineRenderer.h"
#include "engine/gpu/ResolutionScaler.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/input/GlfwInputSource.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LodGroup.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "rendering/ArticleSelectionVisualisationOutline.h"
#include "rendering/DynamicResolution.h"
#include "rendering/OutlineObjects.h"
#include "rendering/ScreenResolution.h"

#include <GLFW/glfw3.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace Brenvik::App {

namespace {

// The screen's density for the UI's physical sizes: 96 dots per inch at the desktop's scale 1.
float ScreenDpi(GLFWwindow* window) {
    float x = 1.0f, y = 1.0f;
    glfwGetWindowContentScale(window, &x, &y);
    // Only the horizontal scale counts, and a scale of zero is taken as 1, so the density never
    // becomes 0. A scale of 1.5 gives 144.
    return 96.0f * (x > 0.0f ? x : 1.0f);
}

// The UI's clipboard is the desktop's while the window is open.
struct ClipboardBackend {
    explicit ClipboardBackend(GLFWwindow* window) {
        // Both functions keep the raw window handle, so they must be taken out again before the
        // window is destroyed; the destructor does that.
        engine::ui::Clipboard::setBackend(
            [window] {
                // GLFW returns null when the clipboard holds no text, and a std::string must not
                // be built from null. The text belongs to GLFW, so it is copied at once.
                const char* text = glfwGetClipboardString(window);
                return std::string(text ? text : "");
            },
            [window](const std::string& text) { glfwSetClipboardString(window, text.c_str()); });
    }
    ~ClipboardBackend() { engine::ui::Clipboard::setBackend(nullptr, nullptr); }
    // Not copyable: the destructor of a copy would take the backend away while the first object is
    // still in use.
    ClipboardBackend(const ClipboardBackend&) = delete;
    ClipboardBackend& operator=(const ClipboardBackend&) = delete;
};

} // namespace

// Only the creation of the window is given why and leads to kNoWindow, which lets the caller go on
// headless. An unknown article or a broken scenario returns 2 before that; later failures return 1
// or 3.
int RunConfiguratorWindow(const WindowRunSettings& settings, std::string* why) {
    using namespace Zelvar;
    const auto started = settings.started;
    auto since = [started] {
        // Whole milliseconds, rounded down, counted from settings.started and not from the entry
        // into this function: 1234.9 ms reads "1234".
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - started)
                                  .count());
    };
    std::string steps; // when each part of the start was done, for the log
    const std::vector<std::string_view> names = ArticleNames();
    std::size_t current = 0;
    // An empty name leaves the index at 0, the catalogue's first article. Any other name must
    // match exactly, and a wrong one ends the run here with the list of names, before a window is
    // opened.
    if (!settings.article.empty()) {
        const auto found = std::find(names.begin(), names.end(), settings.article);
        if (found == names.end()) {
            std::string list;
            for (std::string_view name : names) {
                list += (list.empty() ? "" : ", ") + std::string(name);
            }
            std::fprintf(stderr, "zelvar: no catalogue article named '%s'; the catalogue has %s\n",
                         settings.article.c_str(), list.c_str());
            return 2;
        }
        current = static_cast<std::size_t>(found - names.begin());
    }

    // A broken scenario is reported before any window opens (one logged error names the file,
    // the place in it and the fault).
    ArViewScenario arScenario;
    if (!settings.arScenario.empty()) {
        arScenario = LoadArViewScenario(settings.dataFolder, settings.arScenario, true);
        // No scenario after loading means that the load failed. When none was asked for, this
        // block is skipped and the empty scenario later means "no AR view".
        if (!arScenario.scenario) {
            return 2;
        }
    }

    engine::WindowSettings windowSettings;
    windowSettings.title = "Zelvar";
    windowSettings.visible = settings.visible;
    std::unique_ptr<engine::GlfwWindow> window = engine::GlfwWindow::create(windowSettings, why);
    if (!window) {
        return kNoWindow;
    }
    // The times are running totals since the start, not the length of each part: "window 120 ms,
    // renderer 310 ms" means that the renderer took 190 ms.
    steps += "window " + since() + " ms";
    std::string problem;
    auto renderer = engine::SceneRenderer::create(*window, &problem);
    if (renderer) {
        // The hook is global and made from this renderer, so the local object below clears it on
        // every return from here on, the early ones included.
        engine::setCameraImageRenderer(engine::sceneCameraImageRenderer(*renderer));
    }
    struct CameraImageRendererReset {
        ~CameraImageRendererReset() { engine::setCameraImageRenderer({}); }
    } cameraImageRendererReset; // before the renderer goes
    if (!renderer) {
        std::fprintf(stderr, "zelvar: cannot draw in the window (%s): %s\n",
                     window->description().c_str(), problem.c_str());
        return 1;
    }
    auto outline = engine::OutlineRenderer::create(*window, *renderer, &problem);
    if (!outline) {
        std::fprintf(stderr, "zelvar: cannot draw the selection outline (%s): %s\n",
                     window->description().c_str(), problem.c_str());
        return 1;
    }
    auto uiRenderer = engine::UiRenderer::create(*window, &problem);
    if (!uiRenderer) {
        std::fprintf(stderr, "zelvar: cannot draw the UI (%s): %s\n", window->description().c_str(),
                     problem.c_str());
        return 1;
    }
    engine::ResolutionScaler scaler;
    steps += ", renderer " + since() + " ms";
    // The start screens' texts in the system's language, in the shipped font.
    ScreenUi::UseShippedFont();
    const std::string platformLanguage = PlatformLanguageID();
    // An empty ID leaves the language of the start texts as it was.
    if (!platformLanguage.empty()) {
        StartupText::Language = platformLanguage;
    }
    // The start scene first (consent, loading screen), in the user's own folder, so a consent
    // given once is not asked again; it opens the main scene.
    ArticleApplySession::Settings sessionSettings;
    sessionSettings.dataFolder = settings.dataFolder;
    sessionSettings.sceneName = "Start";
    sessionSettings.persistentFolder = settings.persistentFolder;
    // The session holds the world, so input, the AR screen, the view and the menus are all
    // declared after it.
    ArticleApplySession session(sessionSettings);
    if (!session.Ready()) {
        std::fprintf(stderr, "zelvar: %s\n", session.Error().c_str());
        return 1;
    }
    steps += ", scene " + since() + " ms";
    engine::World& world = session.GetWorld();
    engine::Input input(world, std::make_unique<engine::GlfwInputSource>(window->handle()));
    const ClipboardBackend clipboard(window->handle());
    // The AR view's engine initialises behind the start screens, which wait for it.
    std::unique_ptr<ArScreen> ar;
    // The scenario is moved out here; from now on the ar pointer, not arScenario, tells whether
    // the AR view was asked for.
    if (arScenario.scenario) {
        ar = std::make_unique<ArScreen>(world, std::move(*arScenario.scenario));
    }

    std::unique_ptr<engine::RenderTexture> frame;
    int frameSamples = 0; // what the frame was made with
    // A frame of the window's size; the first without multisampling: it shows a good 100 ms
    // sooner on a software rasteriser, the frames after it are smoothed.
    auto frameFor = [&](glm::ivec2 size, bool first) -> engine::RenderTexture* {
        const int samples = first ? 1 : engine::msaaSamples(engine::qualitySettings().antiAliasing);
        // The target is kept until its size or sample count changes. If the quality setting gives
        // 4 samples, the first frame is made with 1 and the second call replaces it with 4. After
        // a failed creation the pointer is null, which callers take as the end of the run.
        if (!frame || frame->width() != size.x || frame->height() != size.y ||
            frameSamples != samples) {
            frameSamples = samples;
            frame = engine::RenderTexture::create(size.x, size.y, samples, &problem);
            if (!frame) {
                std::fprintf(stderr, "zelvar: cannot draw at %d x %d: %s\n", size.x, size.y,
                             problem.c_str());
            }
        }
        return frame.get();
    };
    auto previous = std::chrono::steady_clock::now();
    auto frameSeconds = [&previous](bool first) {
        const auto now = std::chrono::steady_clock::now();
        // A step is at most 0.1 s, so after a stall of 2.5 s the world moves on by 0.1 s and
        // animations do not jump. The first frame gets a fixed 1/60 s, as no earlier frame exists
        // to measure from, but it still sets the time that the next one counts from.
        const float seconds =
            std::clamp(std::chrono::duration<float>(now - previous).count(), 0.0f, 0.1f);
        previous = now;
        return first ? 1.0f / 60.0f : seconds;
    };

    // The start screens until the main scene is active; the configurator comes up under the
    // loading screen's fade. Their texts are in the system's language.
    {
        // The loop below holds a reference to this camera while the session changes from the start
        // scene to the main scene, so its object has to survive the load.
        engine::SceneObject& cameraObject = world.createObject("StartCamera");
        world.dontDestroyOnLoad(cameraObject);
        auto& startCamera = cameraObject.addComponent<engine::Camera>();
        startCamera.clearFlags = engine::CameraClearFlags::SolidColor;
        startCamera.backgroundColor = {0.96f, 0.96f, 0.95f, 1.0f};
        // Unlike the camera, this object is not removed after the loop, so the same event system
        // goes on serving the later screens.
        engine::SceneObject& eventObject = world.createObject("EventSystem");
        world.dontDestroyOnLoad(eventObject);
        eventObject.addComponent<engine::ui::EventSystem>().setInput(&input);
        // The start screens have no frame limit: settings.frames counts only in the later loops.
        // The counter here just marks the first frame.
        for (long long count = 0; !session.MainSceneReady(); ++count) {
            window->pollEvents();
            if (window->shouldClose() || world.isQuitting()) {
                std::printf("zelvar: closed at the start screens\n");
                return 0;
            }
            world.step(frameSeconds(count == 0));
            const glm::ivec2 size = window->framebufferSize();
            // A minimised window can have a framebuffer of size 0. Nothing is drawn then, but
            // events and the world's step go on, so loading still finishes.
            if (size.x > 0 && size.y > 0) {
                engine::RenderTexture* target = frameFor(size, count == 0);
                if (!target) {
                    return 1;
                }
                renderer->render(world, startCamera, *target);
                uiRenderer->render(world, *target, ScreenDpi(window->handle()));
                window->present(*target);
            }
            if (count == 0) {
                engine::log::info("[zelvar] First frame in the window after " + since() + " ms (" +
                                  window->description() + "; " + steps + ")");
            }
        }
        // Removed at once, before another camera draws the main scene; startCamera must not be
        // used after this.
        world.destroyImmediate(cameraObject);
    }
    steps += ", main scene " + since() + " ms";
    if (ar) {
        ar->Begin();
        window->setTitle("Zelvar - AR - " + ar->Engine().scenario().name);
        std::printf("zelvar: the AR view on '%s'; Esc quits\n",
                    ar->Engine().scenario().name.c_str());
        // A negative limit runs until the window is closed; a limit of 3 runs passes 0, 1 and 2.
        // Passes without drawing count too. If the AR view gives way to the configurator, that
        // loop counts from 0 again.
        for (long long count = 0; settings.frames < 0 || count < settings.frames; ++count) {
            window->pollEvents();
            if (window->shouldClose() || world.isQuitting() || input.keyDown(engine::Key::Escape)) {
                return 0;
            }
            world.step(frameSeconds(false));
            // Asked after the step, as the AR engine's state may change in it. The problem is put
            // on screen before the loop is left, and the run goes on in the same window.
            if (ar->Unavailable()) {
                ar->ShowProblem();
                std::printf("zelvar: %s\n", ar->Problem().c_str());
                break; // the 3D view below
            }
            const glm::ivec2 size = window->framebufferSize();
            if (size.x <= 0 || size.y <= 0) {
                continue;
            }
            engine::RenderTexture* target = frameFor(size, false);
            if (!target) {
                return 1;
            }
            ar->Camera().setTargetSize(size.x, size.y);
            if (!engine::renderArView(*renderer, ar->Engine(), world, ar->Camera(), *target)) {
                return 1;
            }
            uiRenderer->render(world, *target, ScreenDpi(window->handle()));
            window->present(*target);
            std::fflush(stdout);
        }
        // The loop ends in two ways: with its frames used up, the run is over with status 0; with
        // AR unavailable, the configurator below takes over.
        if (!ar->Unavailable()) {
            return 0;
        }
    }
    world.createObject("PlatformLanguage").addComponent<ApplyPlatformLanguage>()._sLanguageID =
        platformLanguage;
    // Debug panels and the in-app log; the window works without them.
    std::unique_ptr<engine::ImGuiLayer> panels = engine::ImGuiLayer::create(*window, &problem);
    if (panels) {
        GLFWwindow* handle = window->handle();
        panels->setTypeFromKeys(false); // the window's character stream types
        // The panel layer has a clipboard hook of its own beside the UI's. It keeps the window
        // handle, which stays valid because panels is declared after window and so goes first.
        panels->setClipboard(
            [handle] {
                const char* text = glfwGetClipboardString(handle);
                return std::string(text ? text : "");
            },
            [handle](const std::string& text) { glfwSetClipboardString(handle, text.c_str()); });
    } else {
        engine::log::warning("[zelvar] No debug panels or in-app log in the window: " + problem);
    }
    // Borrows the layer, so it is declared after panels. Without a layer it blocks nothing itself
    // and only passes the question on to the earlier blocker.
    const DebugPanelBlocker blocker(panels.get());
    engine::GlfwWindow& shown = *window;
    // The size is a function and not a value, so the view can ask again after the window was
    // resized.
    ConfiguratorView view(session, [&shown] { return shown.framebufferSize(); });
    AddDebugPanel(world, false);
    ScreenUi screenUi(world, input); // after the debug panel's blocker: it asks that one too
    ConfiguratorScreen menus(world, screenUi);
    menus.FollowCamera(&view.Camera());
    ShareBar share(world, screenUi, menus, {settings.cartService, settings.shortLinkService});
    // Set before the first ShowArticle below; otherwise the first article would come up without
    // its title, menus, price and share bar. The price is 0 when there is no instance.
    view.onShown = [&shown, &screenUi, &menus, &share, &view](const std::string& article) {
        shown.setTitle("Zelvar - " + article);
        menus.Show(view.Instance());
        screenUi.ShowArticle(menus.ArticleTitle(article),
                             view.Instance() ? view.Instance()->Price() : 0.0);
        share.Show(view.Instance());
    };
    int chosenFailed = 0;
    // A callback cannot leave the frame loop, so a failed spawn is kept in a flag, which the loop
    // reads after the keys and turns into status 3.
    menus.onChooseArticle = [&view, &chosenFailed](std::size_t index) {
        if (!view.ShowArticle(index, true)) {
            chosenFailed = 3;
        }
    };
    std::printf("zelvar: drag to orbit, right or two-finger drag to pan, wheel or pinch to zoom; "
                "Left/Right article, Up/Down option group, Space next option, ` the in-app log, "
                "Esc quits\n");
    // No glide, as there is no earlier article to glide from.
    if (!view.ShowArticle(current, false)) {
        return 3;
    }
    steps += ", article " + since() + " ms";

    // The loop below is left with break and not return, so that the closing log line is written
    // for failures too.
    int status = 0;
    for (long long count = 0; settings.frames < 0 || count < settings.frames; ++count) {
        window->pollEvents();
        if (window->shouldClose() || world.isQuitting()) {
            break;
        }
        const float seconds = frameSeconds(false);
        world.step(seconds);

        // Keys typed into a debug panel's field or a UI text field are not the configurator's.
        if (panels) {
            // Back-quote opens the log, so it is taken out of the text before the panels get it.
            panels->addText(TextForDebugPanels(input.typedText()));
        }
        screenUi.HandleTyping(input);
        // While a panel or a text field has the keyboard, HandleKeys is not called at all. A
        // reload after a change of language happens in HandleKeys, so it waits until the keyboard
        // is free.
        const bool keysFree = (!panels || !panels->wantsKeyboard()) && !screenUi.WantsKeyboard();
        const ConfiguratorView::KeyResult keys =
            keysFree ? view.HandleKeys(input) : ConfiguratorView::KeyResult::None;
        if (keys == ConfiguratorView::KeyResult::Failed || chosenFailed) {
            status = 3;
            break;
        }
        // Quitting only asks the window to close: this frame is still drawn, and the check at the
        // top of the next pass ends the loop.
        if (keys == ConfiguratorView::KeyResult::Quit) {
            window->requestClose();
        }
        // Each step's line would otherwise sit in the buffer when standard output goes to a pipe
        // or a file.
        std::fflush(stdout);

        const glm::ivec2 size = window->framebufferSize();
        if (size.x > 0 && size.y > 0) {
            if (!frameFor(size, false)) {
                status = 1;
                break;
            }
            // Drawn at the dynamic resolution's scale, scaled up, then outlined at full size.
            engine::Camera& camera = view.Camera();
            engine::updateLodGroups(world, camera);
            const float scale = Rendering::ScreenResolution().ScaleFor(size.x, size.y);
            engine::RenderTexture* draw = scaler.begin(*frame, scale, &problem);
            if (!draw) {
                draw = frame.get(); // no smaller texture: full size still draws
            }
            renderer->render(world, camera, *draw);
            scaler.finish(*frame);
            view.Outline().Draw(*outline, camera, *frame, world);
            camera.setTargetSize(size.x, size.y); // pointer maths in window pixels
            // The UI over the view; a failed draw is logged and the view goes on.
            uiRenderer->render(world, *frame, ScreenDpi(window->handle()));
            // A screenshot takes the view and its UI, never the debug panels.
            engine::screenCapture().frameFinished(*frame);
            // newFrame and render stay together in this branch, because ImGui needs each frame
            // ended before the next begins; a minimised window starts none.
            if (panels) {
                panels->newFrame(&input, size, seconds);
                panels->render(*frame);
            }
            window->present(*frame);
            if (count == 0) {
                // Its first frame is on screen: the slow first draw of the article is done.
                engine::log::info("[zelvar] The configurator is shown after " + since() + " ms");
            }
        }
    }
    // Read while the view still exists. This point is reached after a close, a used-up frame limit
    // and a failure in the loop alike.
    const glm::vec3 position = view.Camera().transform().position();
    auto& orbit = view.Rig().Orbit();
    engine::log::info("[zelvar] Window closed; camera at (" + std::to_string(position.x) + ", " +
                      std::to_string(position.y) + ", " + std::to_string(position.z) +
                      "), orbit azimuth " + std::to_string(orbit.Azimut()) + ", elevation " +
                      std::to_string(orbit.Elevation()) + ", distance " +
                      std::to_string(orbit.Distance()));
    return status;
}

} // namespace Brenvik::App

#else

namespace Brenvik::App {

int RunConfiguratorWindow(const WindowRunSettings&, std::string* why) {
    // The caller may pass null for why; the returned value alone then says that there is no
    // window.
    if (why) {
        *why = "this build has no window (built without GLFW)";
    }
    return kNoWindow;
}

} // namespace Brenvik::App

#endif
