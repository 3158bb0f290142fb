#include "WebView.h"

#ifdef __EMSCRIPTEN__

#include "app/Headless/ArticleApply.h"
#include "app/Headless/ArticlePhotograph.h"
#include "app/Window/DebugPanel.h"
#include "engine/core/Log.h"
#include "engine/gpu/GpuContext.h"
#include "engine/gpu/ImGuiLayer.h"
#include "engine/gpu/RenderTexture.h"
#include "engine/input/Input.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <memory>

namespace {

using namespace Brenvik::Zelvar;

constexpr const char* kCanvas = "#view";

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
      (const char* article, int width, int height, double frames, const char* renderer), {
          Module.zelvarView = {
              article : UTF8ToString(article),
              width : width,
              height : height,
              frames : frames,
              renderer : UTF8ToString(renderer)
          };
      });

EM_JS(void, TellPageError, (const char* error),
      { Module.zelvarView = {error : UTF8ToString(error)}; });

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
    std::unique_ptr<ArticleApplySession> session;
    std::unique_ptr<ArticlePhotoStudio> studio;
    std::unique_ptr<engine::RenderTexture> target;
    std::unique_ptr<engine::ImGuiLayer> panels; // the in-app log; null when the GPU refused it
    double lastFrameMs = 0;
    ArticleInstance* instance = nullptr;
    std::string article;
    std::string renderer;
    PhotoSettings settings;
    bool fixedSize = false;
    double frames = 0;
};

void Fail(const std::string& why) {
    engine::log::error("[zelvar] The page cannot show the article: " + why);
    TellPageError(why.c_str());
}

EM_BOOL DrawFrame(double nowMs, void* data) {
    auto& view = *static_cast<WebView*>(data);
    int width = view.settings.width;
    int height = view.settings.height;
    if (!view.fixedSize) {
        CanvasPageSize(&width, &height);
    }
    if (!view.target || view.target->width() != width || view.target->height() != height) {
        std::string why;
        view.target.reset();
        view.target = engine::RenderTexture::create(width, height, view.settings.samples, &why);
        if (!view.target) {
            Fail(why);
            return EM_FALSE;
        }
        emscripten_set_canvas_element_size(kCanvas, width, height);
        view.settings.width = width;
        view.settings.height = height;
    }
    // The world runs every frame: the article follows the page's configuration changes and the
    // page hears of them.
    view.session->Step();
    std::string why;
    const float seconds =
        view.lastFrameMs > 0 ? static_cast<float>((nowMs - view.lastFrameMs) / 1000.0) : 1 / 60.0f;
    view.lastFrameMs = nowMs;
    const bool drawn = view.studio->Render(view.session->GetWorld(), *view.instance, view.settings,
                                           *view.target, &why);
    if (drawn && view.panels) {
        view.panels->newFrame(engine::Input::current(), {width, height}, seconds);
        view.panels->render(*view.target);
    }
    if (!drawn || !view.target->presentToScreen()) {
        Fail(why.empty() ? "the frame cannot be shown (see the log)" : why);
        return EM_FALSE;
    }
    view.frames += 1;
    TellPage(view.article.c_str(), width, height, view.frames, view.renderer.c_str());
    return EM_TRUE;
}

} // namespace

void StartWebView(const std::string& dataFolder) {
    auto* view = new WebView; // lives as long as the page
    view->article = Parameter("article");
    if (view->article.empty()) {
        view->article = std::string(ArticleNames().front());
    }
    const auto article = ArticleFromName(view->article);
    if (!article) {
        std::string names;
        for (std::string_view name : ArticleNames()) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
        Fail("no catalogue article named '" + view->article + "'; the catalogue has " + names);
        return;
    }
    if (const std::string size = Parameter("size"); !size.empty()) {
        int width = 0;
        int height = 0;
        char end = 0;
        if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &end) != 2 || width <= 0 ||
            height <= 0) {
            Fail("the size '" + size + "' is not WIDTHxHEIGHT in pixels");
            return;
        }
        view->settings.width = width;
        view->settings.height = height;
        view->fixedSize = true;
    }
    std::string why;
    auto context = engine::createCanvasGpuContext(kCanvas, &why);
    if (!context) {
        Fail(why);
        return;
    }
    view->renderer = context->description();
    view->panels = engine::ImGuiLayer::create(*context, &why);
    if (!view->panels) {
        engine::log::warning("[zelvar] No in-app log on the page: " + why);
    }
    view->studio = ArticlePhotoStudio::Create(std::move(context), &why);
    if (!view->studio) {
        Fail(why);
        return;
    }
    view->session = std::make_unique<ArticleApplySession>(dataFolder);
    if (!view->session->Ready()) {
        Fail(view->session->Error());
        return;
    }
    view->instance = view->session->Spawn(*article);
    if (!view->instance) {
        Fail(view->session->Error());
        return;
    }
    view->session->Step(); // as the screenshot does, so both show the same state
    // The in-app log and its toggle; ?log=1 opens it at once.
    Brenvik::App::AddDebugPanel(view->session->GetWorld(), Parameter("log") == "1");
    emscripten_request_animation_frame_loop(DrawFrame, view);
}

#else

void StartWebView(const std::string&) {}

#endif
