#pragma once
// The article selection tool of the AR view: a tap on an article selects it, a further tap at
// the same place passes the selection on to the article behind it.
//
//     auto& tool = scene.createObject("SelectTool").addComponent<ToolSelectArticleInstance>();
//     tool._getSceneObject = &selection;
//     tool.arCamera = &arCamera;
//     tool.SetActive(false); // e.g. while the move menu is shown
//
// A tap is a click of the input processor that is not over any UI. Its ray (from the camera
// through the tap, 200 m, _layerMask) hits colliders in the physics' fixed order: nearest first,
// colliders at the same distance in scene order. With no hit the selection becomes none. If a hit
// belongs to the selected article, the article of the next hit that is not part of it is selected
// (none after the last hit); otherwise the first hit's article is. A hit object outside any
// article counts as none. So repeated taps on a stack of articles walk from the front one to the
// back one and then clear.
//
// A tap that puts a new article down (FurniturePlacer::TapBelongsToPlacement) selects nothing here.
// The tool listens only while it is active (enabled); it starts active unless _bActivateOnStart
// is false.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>

namespace Brenvik::Zelvar {
class ArticleInstance;
}
namespace Brenvik::BInput {
class InputProcessor;
}
namespace engine {
class Camera;
class SceneObject;
} // namespace engine

namespace Brenvik::AR {

class GetSceneObject;

class ToolSelectArticleInstance : public engine::Component {
public:
    ~ToolSelectArticleInstance() override;
    const char* typeName() const override { return "ToolSelectArticleInstance"; }

    static ToolSelectArticleInstance* Instance();

    bool _bActivateOnStart = true;
    unsigned _layerMask = 0xFFFFFFFFu;
    engine::Ref<GetSceneObject> _getSceneObject;
    engine::Ref<engine::Camera> arCamera; // the world's first camera when unset

    bool IsActive() const { return enabled(); }
    void SetActive(bool value);
    void Activate();
    void Deactivate();

    // What a tap at a screen position (pixels, origin bottom left) selects.
    void DoSelectionRaycast(glm::vec2 pointerScreenPosition);
    static Zelvar::ArticleInstance* GetArticleInstanceOnSceneObject(engine::SceneObject* go);

protected:
    void onStart() override;
    void onDestroy() override;

private:
    engine::Ref<BInput::InputProcessor> _processor;
    bool _listening = false;
};

} // namespace Brenvik::AR
