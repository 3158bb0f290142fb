#pragma once
// The configurator's on-screen scene, the same in the desktop window and on the web page: one
// catalogue article at a time with the orbit camera rig (ViewRig.h), and keys to step through
// the catalogue and the article's options until the menus arrive.
//
//     engine::Input input(session.GetWorld(), std::move(source)); // the platform's events
//     ConfiguratorView view(session, [&] { return drawingSize(); });
//     view.onShown = [&](const std::string& article) { setTitle("Zelvar - " + article); };
//     if (!view.ShowArticle(0, false)) { ... }                    // the reason is on stderr
//     // each frame:
//     session.GetWorld().step(seconds);
//     const ConfiguratorView::KeyResult keys = view.HandleKeys(input);
//     renderer->render(session.GetWorld(), view.Camera(), *target);
//
// Keys: Left/Right the previous/next article (the view glides to it), Up/Down the option group,
// Space the group's next option on offer; Escape or Q asks to quit (the platform decides). Each
// step says on standard output what is shown. Articles are spawned as the headless tools spawn
// them (ArticleApply.h): shipped and built-in content only.

#include "app/Window/ViewRig.h"
#include "engine/core/Event.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Input;
}

namespace Brenvik::Zelvar {
class ArticleApplySession;
class ArticleInstance;
class ArticleSKU;
} // namespace Brenvik::Zelvar

namespace Brenvik::Rendering {
class ArticleSelectionVisualisationOutline;
class OutlineObjects;
} // namespace Brenvik::Rendering

namespace Brenvik::App {

class ConfiguratorView {
public:
    ConfiguratorView(Zelvar::ArticleApplySession& session, ViewRig::ViewSize viewSize);
    ~ConfiguratorView();
    ConfiguratorView(const ConfiguratorView&) = delete;
    ConfiguratorView& operator=(const ConfiguratorView&) = delete;

    // The catalogue's article at this index (of Zelvar::ArticleNames()) in place of the one
    // shown; false, with the reason on standard error, when it cannot be spawned.
    bool ShowArticle(std::size_t index, bool glide,
                     const Zelvar::ArticleSKU* configuration = nullptr);
    // The shown article spawned anew in the same configuration (its texts in the current
    // language: the article documents are per language).
    bool ReloadArticle();

    enum class KeyResult { None, Quit, Failed };
    // The frame's keys; Failed when the next article could not be spawned. Also where a change
    // of the display language reloads the article (ReloadArticle), once per change.
    KeyResult HandleKeys(const engine::Input& input);

    void StepGroup(int direction);
    void NextOption();

    // Called with the article's name whenever another article is shown.
    std::function<void(const std::string&)> onShown;

    ViewRig& Rig() { return _rig; }
    engine::Camera& Camera() { return _rig.Camera(); }
    Zelvar::ArticleInstance* Instance() const { return _instance; }
    const std::string& ArticleName() const { return _articleName; }
    // The shown article is the selected one, outlined by this camera effect (drawn by the
    // platform after the scene); dynamic resolution follows the frame rate.
    Rendering::OutlineObjects& Outline() { return *_outline; }

private:
    void FollowLanguage();

    Zelvar::ArticleApplySession& _session;
    ViewRig _rig;
    std::vector<std::string_view> _names;
    std::size_t _current = 0;
    Zelvar::ArticleInstance* _instance = nullptr;
    std::string _articleName;
    int _group = 0;
    Rendering::OutlineObjects* _outline = nullptr;
    Rendering::ArticleSelectionVisualisationOutline* _selection = nullptr;
    engine::ListenerId _languageListener = 0;
    bool _reloadPending = false;
};

} // namespace Brenvik::App
