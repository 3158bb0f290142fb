#include "WebView.h"

#ifdef __EMSCRIPTEN__

#include "BCamera/CameraOrbit.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "app/Headless/ArticleApply.h"
#include "app/Startup/PlatformLanguage.h"
#include "app/Startup/PrivacyGUI.h"
#include "app/Startup/StartupText.h"
#include "app/Startup/ZelvarAppSettings.h"
#include "app/Window/ArScreen.h"
#include "app/Window/ConfiguratorScreen.h"
#include "app/Window/ConfiguratorView.h"
#include "app/Window/DebugPanel.h"
#include "app/Window/ScreenUi.h"
#include "app/Window/ShareBar.h"
#include "app/Window/UiSnapshot.h"
#include "app/Window/ViewRig.h"
#include "engine/ar/SimulatedArEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/gpu/ArBackground.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/GpuLimits.h"
#include "engine/gpu/ImGuiLayer.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/gpu/SceneRenderer.h"
#include "engine/gpu/ScreenCapture.h"
#include "engine/gpu/UiRenderer.h"
#include "engine/input/CanvasInputSource.h"
#include "engine/input/Input.h"
#include "engine/package/GltfModel.h"
#include "engine/platform/Json.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "sharing/WebGLArticleConfigurationCom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <glm/geometric.hpp>
#include <memory>

namespace {

using namespace Brenvik::Zelvar;
using Brenvik::App::AddDebugPanel;
using Brenvik::App::ArScreen;
using Brenvik::App::ArViewScenario;
using Brenvik::App::ConfiguratorScreen;
using Brenvik::App::ConfiguratorView;
using Brenvik::App::DebugPanelBlocker;
using Brenvik::App::LoadArViewScenario;
using Brenvik::App::ScreenUi;
using Brenvik::App::ShareBar;
using Brenvik::App::UiSnapshotJSON;
using Brenvik::App::ViewRig;

constexpr const char* kCanvas = "#view";
constexpr int kSamples = 4;

// A parameter of the page's address (?name=value), decoded; empty when absent.
EM_JS(char*, PageParameter, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value == null) {
        return 0;
    }
    const size = lengthBytesUTF8(value) + 1;
    const text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});

// The canvas's drawing size for its size on the page.
EM_JS(void, CanvasPageSize, (int* width, int* height), {
    const canvas = Module.canvas;
    const ratio = window.devicePixelRatio || 1;
    const box = canvas.getBoundingClientRect();
    HEAP32[width >> 2] = Math.max(1, Math.round(box.width * ratio));
    HEAP32[height >> 2] = Math.max(1, Math.round(box.height * ratio));
});

EM_JS(void, TellPage,
      (const char* what, const char* name, int width, int height, double frames,
       const char* renderer, int restored, double azimuth, double elevation, double distance),
      {
          const view = {
              width : width,
              height : height,
              frames : frames,
              renderer : UTF8ToString(renderer),
              restored : restored,
              orbit : {azimuth : azimuth, elevation : elevation, distance : distance}
          };
          view[UTF8ToString(what)] = UTF8ToString(name);
          Module.zelvarView = view;
      });

// A script asks for the UI's snapshot (app/Window/UiSnapshot.h) by setting
// Module.zelvarUiWanted; the next frame answers in Module.zelvarUi and clears the wish.
EM_JS(int, PageWantsUi, (), { return Module.zelvarUiWanted ? 1 : 0; });
EM_JS(void, TellPageUi, (const char* json), {
    Module.zelvarUi = JSON.parse(UTF8ToString(json));
    Module.zelvarUiWanted = false;
});

// The reason on the page: in Module.zelvarView for scripts, over the canvas for people.
EM_JS(void, TellPageError, (const char* error), {
    const text = UTF8ToString(error);
    Module.zelvarView = {error : text};
    const box = document.getElementById('message');
    if (box) {
        box.textContent = text;
        box.hidden = false;
    }
});

// The AR view's state for scripts, and a message for people over the canvas that does not stop
// the view (a scenario that cannot be shown, AR not available here).
EM_JS(void, TellPageAr,
      (const char* scenario, int width, int height, double frames, const char* hintsJson,
       const char* problem),
      {
          Module.zelvarAr = {
              scenario : UTF8ToString(scenario),
              width : width,
              height : height,
              frames : frames,
              hints : JSON.parse(UTF8ToString(hintsJson)),
              problem : UTF8ToString(problem)
          };
      });
EM_JS(void, TellPageNotice, (const char* text), {
    const box = document.getElementById('message');
    if (box) {
        box.textContent = UTF8ToString(text);
        box.hidden = false;
        setTimeout(
            function() { box.hidden = true; }, 8000);
    }
});

// Fetches the model the page names into the in-memory file system, with the files a .gltf
// names beside it. Only the page's own origin is asked: the address and every file of the model
// must resolve to it. Module.zelvarModel says how it went: {pending}, {path} once every file is
// written, or {error}.
EM_JS(void, FetchModel, (const char* address), {
    // (Written without arrow functions: this text goes through the C preprocessor.)
    Module.zelvarModel = {pending : true};
    function fail(why) {
        Module.zelvarModel = {error : why};
    }
    let url;
    try {
        url = new URL(UTF8ToString(address), location.href);
    } catch (e) {
        fail("the model address '" + UTF8ToString(address) + "' is not a URL");
        return;
    }
    if (url.origin != location.origin) {
        fail("the model " + url.href + " is not on this page's origin (" + location.origin +
             "); only models from the page's own server open");
        return;
    }
    const folderPath = url.pathname.slice(0, url.pathname.lastIndexOf('/') + 1);
    let fileName;
    try {
        fileName =
            checkedName(decodeURIComponent(url.pathname.slice(folderPath.length)) || 'model.glb');
    } catch (e) {
        fail("the model address '" + url.href + "' names no file: " + (e.message || e));
        return;
    }
    function get(where) {
        return fetch(where.href, {credentials : 'same-origin'}).then(function(response) {
            if (!response.ok) {
                throw new Error(where.href + " answered " + response.status + " " +
                                response.statusText);
            }
            return response.arrayBuffer();
        });
    }
    // A decoded file name that stays inside the model's folder: no empty, "." or ".." parts.
    function checkedName(relative) {
        const backslash = String.fromCharCode(92);
        if (relative.indexOf(backslash) >= 0 || relative.split('/').some(function(part) {
                return part == '' || part == '.' || part == '..';
            })) {
            throw new Error("the model's file name '" + relative + "' leaves its folder");
        }
        return relative;
    }
    function write(relative, bytes) {
        const path = '/model/' + relative;
        FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
        FS.writeFile(path, new Uint8Array(bytes));
        return path;
    }
    // A .gltf's buffers and images in files beside it (data: URIs are inside the file).
    function sideFiles(bytes) {
        let json;
        try {
            json = JSON.parse(new TextDecoder().decode(bytes));
        } catch (e) {
            return []; // not JSON: the reader says what is wrong with it
        }
        const files = [];
        for (const list of[json.buffers, json.images]) {
            for (const entry of Array.isArray(list) ? list : []) {
                if (!entry || typeof entry.uri != 'string' || entry.uri.startsWith('data:')) {
                    continue;
                }
                let file;
                try {
                    file = new URL(entry.uri, url);
                } catch (e) {
                    continue; // the reader names the bad URI
                }
                if (file.origin != location.origin) {
                    throw new Error("the model names " + file.href + ", which is not on this " +
                                    "page's origin; only files from the page's own server are " +
                                    "fetched");
                }
                // Files outside the model's folder are not fetched: the reader refuses them.
                if (file.pathname.startsWith(folderPath)) {
                    files.push({
                        url : file,
                        name :
                            checkedName(decodeURIComponent(file.pathname.slice(folderPath.length)))
                    });
                }
            }
        }
        return files;
    }
    get(url)
        .then(function(bytes) {
            const main = write(fileName, bytes);
            const head = new Uint8Array(bytes, 0, Math.min(4, bytes.byteLength));
            const binary = head.length == 4 && head[0] == 0x67 && head[1] == 0x6c &&
                           head[2] == 0x54 && head[3] == 0x46; // "glTF"
            const files = binary ? [] : sideFiles(bytes);
            return Promise
                .all(files.map(function(file) {
                    return get(file.url).then(function(data) { write(file.name, data); });
                }))
                .then(function() { return main; });
        })
        .then(
            function(path) { Module.zelvarModel = {path : path}; },
            function(error) { fail("cannot fetch the model: " + (error.message || error)); });
});

// 0 while the fetch is under way, 1 with the path in *text, -1 with the reason in *text.
EM_JS(int, ModelFetchState, (char** text), {
    const state = Module.zelvarModel;
    if (!state || state.pending) {
        return 0;
    }
    const value = state.path || state.error;
    const size = lengthBytesUTF8(value) + 1;
    const out = _malloc(size);
    stringToUTF8(value, out, size);
    HEAP32[text >> 2] = out;
    return state.path ? 1 : -1;
});

// The UI's clipboard on the page: the text copied last, kept in the page, also written to the
// system clipboard where the browser allows it; a paste of the page (Ctrl+V reaches the page
// before the next frame reads the keys) brings the system clipboard's text in.
EM_JS(void, InstallPageClipboard, (), {
    Module.zelvarClipboard = "";
    document.addEventListener(
        'paste', function(event) {
            const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
            if (text) {
                Module.zelvarClipboard = text;
            }
        });
});

EM_JS(void, SetPageClipboard, (const char* utf8), {
    const text = UTF8ToString(utf8);
    Module.zelvarClipboard = text;
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(function(){}); // refused: the page keeps it
    }
});

EM_JS(char*, PageClipboard, (), {
    const text = Module.zelvarClipboard || "";
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

std::string ReadPageClipboard() {
    char* text = PageClipboard();
    std::string value(text ? text : "");
    std::free(text);
    return value;
}

void WritePageClipboard(const std::string& text) {
    SetPageClipboard(text.c_str());
}

std::string Parameter(const char* name) {
    char* text = PageParameter(name);
    if (!text) {
        return {};
    }
    std::string value(text);
    std::free(text);
    return value;
}

struct WebView {
    std::string dataFolder;
    // The GPU side, made anew when the browser restores a lost context.
    std::unique_ptr<engine::GpuContext> context;
    std::unique_ptr<engine::SceneRenderer> renderer;
    std::unique_ptr<engine::RenderTexture> target;
    std::unique_ptr<engine::UiRenderer> ui;
    std::unique_ptr<engine::ImGuiLayer> panels; // the in-app log; null when the GPU refused it
    std::unique_ptr<DebugPanelBlocker> blocker;
    std::string rendererName;
    bool lost = false;
    int restored = 0;
    // The scene: a catalogue article in the configurator's view, or a model with the rig alone.
    std::unique_ptr<ArticleApplySession> session;
    std::unique_ptr<ConfiguratorView> configurator;
    std::unique_ptr<engine::World> modelWorld;
    std::unique_ptr<ViewRig> modelRig;
    std::unique_ptr<engine::Input> input;
    std::unique_ptr<ScreenUi> screenUi;        // the configurator's bar; none for a model
    std::unique_ptr<ConfiguratorScreen> menus; // the main panel and the option panels
    std::unique_ptr<ShareBar> share;           // photo, share and cart
    std::unique_ptr<ArScreen> ar;              // ?ar=SCENARIO: the AR view first
    std::string arProblem;                     // why the AR view gave way to the 3D view
    // The start screens' camera until the main scene is active; then the configurator.
    engine::Camera* startCamera = nullptr;
    std::size_t article = 0;
    bool showUi = true;
    std::string language; // the browser's
    bool started = false; // the start screens are gone
    std::string modelAddress;
    bool modelPending = false;
    // The drawing size and what is reported.
    int width = 0;
    int height = 0;
    bool fixedSize = false;
    double frames = 0;
    double lastTime = -1.0;
    bool failed = false;

    engine::World* World() { return session ? &session->GetWorld() : modelWorld.get(); }
    engine::Camera* ViewCamera() {
        ViewRig* rig = configurator ? &configurator->Rig() : modelRig.get();
        return rig ? &rig->Camera() : startCamera;
    }
    ViewRig* Rig() { return configurator ? &configurator->Rig() : modelRig.get(); }
};

void Fail(WebView& view, const std::string& why) {
    engine::log::error("[zelvar] The page cannot show the view: " + why);
    TellPageError(why.c_str());
    view.failed = true;
}

// The drawing size the canvas should have now.
glm::ivec2 DrawingSize(const WebView& view) {
    if (view.fixedSize) {
        return {view.width, view.height};
    }
    int width = 1;
    int height = 1;
    CanvasPageSize(&width, &height);
    return {width, height};
}

bool MakeRenderer(WebView& view, std::string* why) {
    engine::setCameraImageRenderer({});
    view.renderer = engine::SceneRenderer::create(*view.context, why);
    if (view.renderer) {
        engine::setCameraImageRenderer(engine::sceneCameraImageRenderer(*view.renderer));
    }
    if (!view.renderer) {
        return false;
    }
    view.ui = engine::UiRenderer::create(*view.context, why);
    if (!view.ui) {
        return false;
    }
    // The debug panels and the in-app log; the page works without them.
    std::string problem;
    view.panels = engine::ImGuiLayer::create(*view.context, &problem);
    if (!view.panels) {
        engine::log::warning("[zelvar] No in-app log on the page: " + problem);
    } else {
        view.panels->setTypeFromKeys(false); // the page's typed characters arrive as text
        view.panels->setClipboard(ReadPageClipboard, WritePageClipboard);
    }
    if (view.blocker) {
        view.blocker->SetLayer(view.panels.get());
    }
    return true;
}

// Every GPU object went with a lost context; their handles are only let go.
void LetGoOfGpu(WebView& view) {
    view.lost = true;
    view.target.reset();
    view.ui.reset();
    view.panels.reset();
    if (view.blocker) {
        view.blocker->SetLayer(nullptr);
    }
    engine::setCameraImageRenderer({});
    view.renderer.reset();
}

EM_BOOL OnContextLost(int, const void*, void* data) {
    auto& view = *static_cast<WebView*>(data);
    engine::log::info("[zelvar] The WebGL context was lost; drawing waits for the browser to "
                      "restore it");
    LetGoOfGpu(view);
    return EM_TRUE; // asks the browser to restore the context
}

EM_BOOL OnContextRestored(int, const void*, void* data) {
    auto& view = *static_cast<WebView*>(data);
    std::string why;
    if (!view.context->restore() || !MakeRenderer(view, &why)) {
        Fail(view, "the restored WebGL context cannot draw: " +
                       (why.empty() ? std::string("see the log") : why));
        return EM_TRUE;
    }
    view.lost = false;
    ++view.restored;
    engine::log::info("[zelvar] The WebGL context is back; the view is drawn again");
    return EM_TRUE;
}

// The model once it is on the in-memory file system: read, placed in a world of its own and
// framed. False (the page told) when it is no glTF 2.0.
bool OpenModel(WebView& view, const std::string& path) {
    engine::GltfReadOptions options;
    options.maxTextureSize = engine::maxTextureSize();
    engine::GltfReadResult read = engine::readGltfFile(path, options);
    if (!read.model) {
        Fail(view, view.modelAddress + ": " + read.error);
        return false;
    }
    if (!read.model->problems.empty()) {
        engine::log::warning("[zelvar] " + std::to_string(read.model->problems.size()) +
                             " fault(s) in " + view.modelAddress +
                             " (see above); the rest is drawn");
    }
    engine::SceneObject& root = engine::instantiateGltf(*view.modelWorld, *read.model);
    engine::Bounds all;
    for (const engine::MeshRenderer* renderer :
         root.getComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Bounds box = renderer->worldBounds();
        if (!box.empty) {
            all.extend(box.min);
            all.extend(box.max);
        }
    }
    const glm::vec3 centre = all.empty ? glm::vec3(0.0f) : all.center();
    const float radius = all.empty ? 0.5f : std::max(glm::length(all.size()) * 0.5f, 1e-4f);
    view.modelRig->AimAtSphere(centre, radius, false);
    engine::log::info("[zelvar] Showing the model " + view.modelAddress);
    return true;
}

// Once the start scene has opened the main scene: the configurator on the chosen article.
bool ShowConfigurator(WebView& view) {
    engine::World& world = view.session->GetWorld();
    if (view.startCamera) {
        world.destroyImmediate(view.startCamera->sceneObject());
        view.startCamera = nullptr;
    }
    world.createObject("PlatformLanguage")
        .addComponent<Brenvik::App::ApplyPlatformLanguage>()
        ._sLanguageID = view.language;
    // The sheet the page downloads prices in the shop's currency, as the view shows them.
    if (auto* pageCom = Brenvik::Sharing::WebGLArticleConfigurationCom::Instance()) {
        pageCom->sheetOptions.formatPrice = [](double price) {
            return Brenvik::App::ZelvarAppSettings::AppSettings().FormatPrice(price);
        };
    }
    WebView* page = &view;
    view.configurator = std::make_unique<ConfiguratorView>(
        *view.session, [page] { return glm::ivec2(page->width, page->height); });
    // ?ui=0 shows the view alone (for a page that brings its own controls, and for the
    // comparison with the native screenshot).
    if (view.showUi) {
        view.screenUi = std::make_unique<ScreenUi>(world, *view.input);
        view.menus = std::make_unique<ConfiguratorScreen>(world, *view.screenUi);
        view.menus->FollowCamera(&view.configurator->Camera());
        view.share =
            std::make_unique<ShareBar>(world, *view.screenUi, *view.menus, ShareBar::Settings{});
    }
    view.configurator->onShown = [page](const std::string& name) {
        auto* instance = page->configurator->Instance();
        if (page->menus) {
            page->menus->Show(instance);
        }
        if (page->screenUi) {
            page->screenUi->ShowArticle(page->menus ? page->menus->ArticleTitle(name) : name,
                                        instance ? instance->Price() : 0.0);
        }
        if (page->share) {
            page->share->Show(instance);
        }
    };
    if (view.menus) {
        view.menus->onChooseArticle = [page](std::size_t index) {
            if (!page->configurator->ShowArticle(index, true)) {
                Fail(*page, page->session->Error());
            }
        };
    }
    if (!view.configurator->ShowArticle(view.article, false)) {
        Fail(view, view.session->Error());
        return false;
    }
    engine::log::info("[zelvar] The configurator is shown");
    return true;
}

EM_BOOL DrawFrame(double time, void* data) {
    auto& view = *static_cast<WebView*>(data);
    if (view.failed) {
        return EM_FALSE;
    }
    if (view.modelPending) {
        char* text = nullptr;
        const int state = ModelFetchState(&text);
        if (state == 0) {
            return EM_TRUE;
        }
        const std::string value = text ? text : "";
        std::free(text);
        view.modelPending = false;
        if (state < 0) {
            Fail(view, value);
            return EM_FALSE;
        }
        if (!OpenModel(view, value)) {
            return EM_FALSE;
        }
    }
    const float seconds =
        view.lastTime < 0.0
            ? 1.0f / 60.0f
            : std::clamp(static_cast<float>((time - view.lastTime) / 1000.0), 0.0f, 0.1f);
    view.lastTime = time;
    const glm::ivec2 size = DrawingSize(view);
    if (!view.fixedSize) {
        view.width = size.x;
        view.height = size.y;
    }
    engine::World& world = *view.World();
    world.step(seconds);
    if (view.session && world.isQuitting()) {
        // The shopper declined the privacy policy: nothing more is shown.
        Fail(view, "the privacy policy was declined; reload the page to answer again");
        return EM_FALSE;
    }
    if (view.ar && view.session->MainSceneReady() && !view.ar->Begun()) {
        view.ar->Begin(); // the AR view instead of the configurator, while AR runs
    }
    if (view.ar && view.ar->Unavailable() && !view.configurator) {
        view.ar->ShowProblem();
        view.arProblem = view.ar->Problem();
        TellPageNotice(view.arProblem.c_str());
    }
    const bool arShown = view.ar && view.ar->Begun() && !view.ar->Unavailable();
    if (view.session && !view.configurator && !arShown && view.session->MainSceneReady() &&
        !ShowConfigurator(view)) {
        return EM_FALSE;
    }
    if ((view.configurator || arShown) && !view.started &&
        !world.findFirst<Brenvik::App::PrivacyGUI>()) {
        view.started = true; // the loading screen has faded out: what follows is the view
        view.frames = 0;
    }
    // Keys typed into a debug panel's field or a UI text field are not the configurator's.
    if (view.panels) {
        view.panels->addText(Brenvik::App::TextForDebugPanels(view.input->typedText()));
    }
    if (view.screenUi) {
        view.screenUi->HandleTyping(*view.input);
    }
    const bool keysFree = (!view.panels || !view.panels->wantsKeyboard()) &&
                          !(view.screenUi && view.screenUi->WantsKeyboard());
    if (view.configurator && keysFree &&
        view.configurator->HandleKeys(*view.input) == ConfiguratorView::KeyResult::Failed) {
        Fail(view, "the next article cannot be shown (see the log)");
        return EM_FALSE;
    }
    if (!view.lost && emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context())) {
        // Lost since the last frame; the browser's event follows.
        LetGoOfGpu(view);
    }
    if (view.lost) {
        return EM_TRUE; // the scene goes on; drawing waits for the context
    }
    if (!view.target || view.target->width() != view.width ||
        view.target->height() != view.height) {
        std::string why;
        view.target.reset();
        view.target = engine::RenderTexture::create(view.width, view.height, kSamples, &why);
        if (!view.target) {
            if (view.lost) {
                return EM_TRUE;
            }
            Fail(view, why);
            return EM_FALSE;
        }
        emscripten_set_canvas_element_size(kCanvas, view.width, view.height);
    }
    bool drawn = false;
    if (arShown) {
        view.ar->Camera().setTargetSize(view.width, view.height);
        drawn = engine::renderArView(*view.renderer, view.ar->Engine(), world, view.ar->Camera(),
                                     *view.target);
    } else {
        drawn = view.renderer->render(world, *view.ViewCamera(), *view.target);
    }
    if (drawn) {
        // The UI over the view; a failed draw is logged and the view goes on.
        view.ui->render(world, *view.target,
                        96.0f * static_cast<float>(emscripten_get_device_pixel_ratio()));
        // A screenshot takes the view and its UI, never the debug panels.
        engine::screenCapture().frameFinished(*view.target);
    }
    if (drawn && view.panels) {
        view.panels->newFrame(view.input.get(), {view.width, view.height}, seconds);
        view.panels->render(*view.target);
    }
    if (!drawn || !view.target->presentToScreen()) {
        if (view.lost) {
            return EM_TRUE; // lost while drawing: the restore draws again
        }
        Fail(view, "the frame cannot be shown (see the log)");
        return EM_FALSE;
    }
    view.frames += 1;
    if (PageWantsUi()) {
        const float ratio = static_cast<float>(emscripten_get_device_pixel_ratio());
        TellPageUi(UiSnapshotJSON(world, view.height, ratio > 0.0f ? 1.0f / ratio : 1.0f).c_str());
    }
    if (view.session && !view.started) {
        return EM_TRUE; // the start screens: the page hears of the view once they are gone
    }
    if (view.ar) {
        const std::string hints =
            engine::JsonTree(view.ar->ShownHints())
                .dump(-1, ' ', false, engine::JsonTree::error_handler_t::replace);
        TellPageAr(view.ar->Engine().scenario().name.c_str(), view.width, view.height, view.frames,
                   hints.c_str(), view.arProblem.c_str());
        if (arShown) {
            return EM_TRUE;
        }
    }
    const auto& orbit = view.Rig()->Orbit();
    if (view.configurator) {
        TellPage("article", view.configurator->ArticleName().c_str(), view.width, view.height,
                 view.frames, view.rendererName.c_str(), view.restored, orbit.Azimut(),
                 orbit.Elevation(), orbit.Distance());
    } else {
        TellPage("model", view.modelAddress.c_str(), view.width, view.height, view.frames,
                 view.rendererName.c_str(), view.restored, orbit.Azimut(), orbit.Elevation(),
                 orbit.Distance());
    }
    return EM_TRUE;
}

} // namespace

void StartWebView(const std::string& dataFolder) {
    auto* view = new WebView; // lives as long as the page
    view->dataFolder = dataFolder;
    if (const std::string size = Parameter("size"); !size.empty()) {
        int width = 0;
        int height = 0;
        char end = 0;
        if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &end) != 2 || width <= 0 ||
            height <= 0 || width > 8192 || height > 8192) {
            Fail(*view, "the size '" + size + "' is not WIDTHxHEIGHT in pixels (up to 8192)");
            return;
        }
        view->width = width;
        view->height = height;
        view->fixedSize = true;
    }
    view->modelAddress = Parameter("model");
    std::size_t article = 0;
    if (view->modelAddress.empty()) {
        const std::string name = Parameter("article");
        const auto names = ArticleNames();
        if (!name.empty()) {
            const auto found = std::find(names.begin(), names.end(), name);
            if (found == names.end()) {
                std::string list;
                for (std::string_view known : names) {
                    list += (list.empty() ? "" : ", ") + std::string(known);
                }
                Fail(*view, "no catalogue article named '" + name + "'; the catalogue has " + list);
                return;
            }
            article = static_cast<std::size_t>(found - names.begin());
        }
    }
    std::string why;
    view->blocker = std::make_unique<DebugPanelBlocker>(nullptr);
    InstallPageClipboard();
    engine::ui::Clipboard::setBackend(ReadPageClipboard, WritePageClipboard);
    view->context = engine::createCanvasGpuContext(kCanvas, &why);
    if (!view->context) {
        Fail(*view, why);
        return;
    }
    view->rendererName = view->context->description();
    if (!MakeRenderer(*view, &why)) {
        Fail(*view, "the renderer cannot start on " + view->rendererName + ": " + why);
        return;
    }
    emscripten_set_webglcontextlost_callback(kCanvas, view, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, view, EM_FALSE, OnContextRestored);
    auto source = engine::CanvasInputSource::create(kCanvas, &why);
    if (!source) {
        Fail(*view, why);
        return;
    }
    const glm::ivec2 first = DrawingSize(*view);
    view->width = first.x;
    view->height = first.y;
    auto viewSize = [view] {
        return glm::ivec2(view->width, view->height);
    };
    if (!view->modelAddress.empty()) {
        view->modelWorld = std::make_unique<engine::World>();
        view->input = std::make_unique<engine::Input>(*view->modelWorld, std::move(source));
        view->modelRig = std::make_unique<ViewRig>(*view->modelWorld, viewSize);
        view->modelPending = true;
        FetchModel(view->modelAddress.c_str());
    } else {
        // The start scene first (consent, loading screen); it opens the main scene, and the
        // configurator comes up under the loading screen's fade (ShowConfigurator). The
        // preferences, and with them the consent, are the browser's for this page.
        // The start screens' texts in the browser's language, in the shipped font.
        ScreenUi::UseShippedFont();
        view->language = Brenvik::App::PlatformLanguageID();
        if (!view->language.empty()) {
            Brenvik::App::StartupText::Language = view->language;
        }
        ArticleApplySession::Settings settings;
        settings.dataFolder = dataFolder;
        settings.sceneName = "Start";
        settings.persistentFolder = "";
        view->session = std::make_unique<ArticleApplySession>(settings);
        if (!view->session->Ready()) {
            Fail(*view, view->session->Error());
            return;
        }
        engine::World& world = view->session->GetWorld();
        view->input = std::make_unique<engine::Input>(world, std::move(source));
        engine::SceneObject& cameraObject = world.createObject("StartCamera");
        world.dontDestroyOnLoad(cameraObject);
        view->startCamera = &cameraObject.addComponent<engine::Camera>();
        view->startCamera->clearFlags = engine::CameraClearFlags::SolidColor;
        view->startCamera->backgroundColor = {0.96f, 0.96f, 0.95f, 1.0f};
        engine::SceneObject& eventObject = world.createObject("EventSystem");
        world.dontDestroyOnLoad(eventObject);
        eventObject.addComponent<engine::ui::EventSystem>().setInput(view->input.get());
        view->article = article;
        view->showUi = Parameter("ui") != "0";
        // ?ar=SCENARIO: the AR view on a shipped scenario; its engine initialises behind the
        // start screens, which wait for it. A name that is no scenario is said over the 3D view.
        if (const std::string arName = Parameter("ar"); !arName.empty()) {
            ArViewScenario loaded = LoadArViewScenario(dataFolder, arName, false);
            if (loaded.scenario) {
                view->ar = std::make_unique<ArScreen>(world, std::move(*loaded.scenario));
            } else {
                view->arProblem = "The AR view cannot show '" + arName + "': " + loaded.error;
                TellPageNotice(view->arProblem.c_str());
            }
        }
    }
    // The in-app log and its toggle; ?log=1 opens it at once.
    AddDebugPanel(*view->World(), Parameter("log") == "1");
    std::printf(
        "zelvar: drag to orbit, right or two-finger drag to pan, wheel or pinch to zoom%s; ` the "
        "in-app log\n",
        view->session ? "; Left/Right article, Up/Down option group, Space next option" : "");
    std::fflush(stdout);
    emscripten_request_animation_frame_loop(DrawFrame, view);
}

#else

void StartWebView(const std::string&) {}

#endif
