#pragma once
// Chooses which of the configurator's scenes is shown: the article selection or the article
// display. A persistent singleton that the start scene provides; absent, nobody switches scenes.
//
// Each scene type is associated with a scene name in the scene data (_sceneAssociations).
// SetScene loads the associated scene through the engine's scene manager in single mode, which
// replaces every scene that is open (persistent objects such as this loader stay), and raises
// SceneChangedEvent once the new scene is active:
//
//     loader->SceneChangedEvent.addListener([](ESceneType type) { ... });
//     loader->SetArticleDisplayScene();   // the display scene is active a frame step later
//
// Asking for the scene type already open (or being opened) changes nothing. A type without an
// associated name, a current type without one, or a scene the manager does not know is logged
// and changes nothing; a load that fails keeps the previous type and raises no event.

#include "BUtilities/SingletonComponentNullablePersistent.h"
#include "BUtilities/Types/Pair.h"
#include "engine/core/Enum.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/scene/FieldTable.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class SceneLoadOperation;
}

namespace Brenvik::App {

enum class ESceneType : int { None = 0, ArticleSelect = 1, ArticleDisplay = 2 };
ENGINE_REFLECT_ENUM(ESceneType, None, ArticleSelect, ArticleDisplay)

// (scene type, scene name) as set in the scene data.
class PairESceneTypeString
    : public BUtilities::Types::DotNetExtended::Pair<ESceneType, std::string> {
public:
    using Pair::Pair;
    static const engine::FieldTable<PairESceneTypeString>& fieldTable();
};

class SceneLoader : public Brenvik::BUtilities::SingletonComponentNullablePersistent<SceneLoader> {
public:
    const char* typeName() const override { return "SceneLoader"; }

    // Set in the scene: the scene name per scene type; the first pair of a type counts.
    std::vector<PairESceneTypeString> _sceneAssociations;
    // Raised with the new scene type once its scene is active.
    engine::Event<ESceneType> SceneChangedEvent;
    // When the article display scene was last asked for (the article loading display measures
    // the loading time from it).
    static inline std::chrono::system_clock::time_point SceneLoadingStartTime{};

    ESceneType SceneTypeCurrent() const { return _sceneTypeCurrent; }
    // Sets the type without loading anything (for a scene opened by other means).
    void SetSceneTypeCurrent(ESceneType sceneType) { _sceneTypeCurrent = sceneType; }

    void SetScene(ESceneType sceneType);
    bool GetSceneName(ESceneType sceneType, std::string& sceneName) const;
    void SetArticleSelectScene() { SetScene(ESceneType::ArticleSelect); }
    void SetArticleDisplayScene();

private:
    engine::Routine<> FinishLoad(std::shared_ptr<engine::SceneLoadOperation> load,
                                 ESceneType sceneType, ESceneType previous);

    ESceneType _sceneTypeCurrent = ESceneType::None;
};

} // namespace Brenvik::App
