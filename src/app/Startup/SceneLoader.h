#pragma once
// Chooses which of the configurator's scenes is shown: the article selection or the article
// display. A persistent singleton that the start scene provides; absent, nobody switches scenes.
//
// This holds the choice that the start-up makes; loading the chosen scene behind the loading
// screen is the start-up flow's part.

#include "BUtilities/SingletonComponentNullablePersistent.h"
#include "engine/core/Enum.h"

namespace Brenvik::App {

enum class ESceneType : int { None = 0, ArticleSelect = 1, ArticleDisplay = 2 };
ENGINE_REFLECT_ENUM(ESceneType, None, ArticleSelect, ArticleDisplay)

class SceneLoader : public Brenvik::BUtilities::SingletonComponentNullablePersistent<SceneLoader> {
public:
    const char* typeName() const override { return "SceneLoader"; }

    ESceneType SceneTypeCurrent() const { return _sceneTypeCurrent; }
    // Choosing the scene already chosen changes nothing.
    void SetScene(ESceneType sceneType);
    void SetArticleSelectScene() { SetScene(ESceneType::ArticleSelect); }
    void SetArticleDisplayScene() { SetScene(ESceneType::ArticleDisplay); }

private:
    ESceneType _sceneTypeCurrent = ESceneType::None;
};

} // namespace Brenvik::App
