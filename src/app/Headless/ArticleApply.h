#pragma once
// A catalogue article spawned headless, as the application spawns it, so a tool or a benchmark
// can choose options on it and read what the model shows.
//
//     ArticleApplySession session(dataFolder);               // the "Main" scene's loaders
//     ArticleInstance* table = session.Spawn(EArticle::TableArvelund);
//     if (auto problem = ApplyChoice(*table, "matTop", "WAL")) { ... }
//     session.Step();
//     std::puts(DumpArticleState(*table).c_str());
//
// The loaders take only what ships with the application (Local) and what is built in
// (Reference): no server, no download cache. The session keeps its own persistent folder, a
// fresh temporary one removed again when the session ends, so nothing of the user's is read or
// written. One session per process: the folders and the component registry are process-wide.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "engine/core/World.h"
#include "engine/platform/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {
class ArticleInstance;
}

namespace engine {
class SceneManager;
class SceneObject;
} // namespace engine

namespace Brenvik::Zelvar {

class ArticleApplySession {
public:
    struct Settings {
        std::string dataFolder;
        // The scene opened first; a start scene that opens "Main" itself is fine: the loaders
        // are taken once Main is active (MainSceneReady).
        std::string sceneName = "Main";
        // The user's own folder for a real run ("" is the platform's default); none: a fresh
        // temporary folder, removed again when the session ends.
        std::optional<std::string> persistentFolder;
    };

    // Loads the build settings and the scene named sceneName from the data folder; Error() says
    // why when that fails.
    explicit ArticleApplySession(std::string dataFolder, std::string_view sceneName = "Main");
    explicit ArticleApplySession(const Settings& settings);
    ~ArticleApplySession();
    ArticleApplySession(const ArticleApplySession&) = delete;
    ArticleApplySession& operator=(const ArticleApplySession&) = delete;

    bool Ready() const { return _error.empty(); }
    // The main scene's article manager and loaders are there (at once when the session opened
    // Main; after a start scene once it has opened Main). Spawn needs them.
    bool MainSceneReady();
    const std::string& Error() const { return _error; }

    // Spawns the article through the scene's manager and steps frames until it is there. Null
    // (Error() says why) when it cannot be spawned. The instance stays in the world.
    ArticleInstance* Spawn(ArticlePrefab::EArticle article);

    // One frame.
    void Step();

    engine::World& GetWorld() { return _world; }

private:
    bool FindLoaders();

    std::string _persistentFolder;
    bool _removeFolder = true;
    bool _loadersFound = false;
    engine::World _world;
    std::unique_ptr<engine::SceneManager> _scenes;
    std::string _error;
};

// The article named as the catalogue names it ("TableArvelund"); none for another text.
std::optional<ArticlePrefab::EArticle> ArticleFromName(std::string_view name);
// The names ArticleFromName takes, in catalogue order.
std::vector<std::string_view> ArticleNames();

// Chooses an option in the instance's current configuration, as a menu click does. The problem,
// as a sentence, when the configuration has no such group, the group no such option, or the
// option is not on offer with the other choices (the instance then keeps another one).
std::optional<std::string> ApplyChoice(ArticleInstance& instance, const std::string& groupID,
                                       const std::string& optionSKU);

// The instance's state as JSON: article, SKU, price and every object of the model depth first
// with its path, activity, local transform (rotation as Euler degrees), renderers' materials,
// light and light control. Numbers are rounded to four decimals so the text is stable.
engine::JsonTree ArticleStateJSON(const ArticleInstance& instance);
std::string DumpArticleState(const ArticleInstance& instance);

} // namespace Brenvik::Zelvar
