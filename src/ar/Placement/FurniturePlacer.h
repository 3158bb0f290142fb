#pragma once
// The AR view's placer: puts articles into the room and lets the user move, lift and turn them.
//
//     auto& placer = scene.createObject("Placer").addComponent<FurniturePlacer>();
//     placer.arCamera = &arCamera;             // the camera the AR engine moves
//     placer._selectionScript = &selection;    // GetSceneObject of the scene
//     placer.AddFurniture(nullptr, spawnedArticleRoot);
//     // the article now follows the floor point under the view centre, facing the camera;
//     // a tap (or FinishSuccessfullMoving) puts it down, FinishFailedMoving discards it.
//
// Where articles stand: in ground-plane mode on the floor the AR engine found
// (ArEngine::hitTestFloor), in image-target mode on a detected printed target. The mode is set by
// whoever owns it (SetImageTargetMode, from the tracking mode's change event); when a target is
// detected while no terrain tracker runs, the placer switches to image-target mode itself.
//
// A new article (InitialPlacement) follows the floor point under the view centre and faces the
// camera; in image-target mode it snaps onto the centre of the detected target instead. A tap on
// the view (a click, not over UI) puts it down on the floor point under the tap; the move menu's
// OK does the same at its current place. Placed articles stay under a stage object per mode
// (placedGroundPlaneParent, placedImageTargetParent, made at start when not set) and are listed
// in PlacedArticlesList.
//
// Afterwards: a one-finger drag that starts on an article moves it (its screen point follows the
// finger, vertical finger motion counting 1.8 times, its height unchanged); two fingers twisted
// turn the selected article about the vertical axis; the direction buttons move it horizontally
// relative to the camera; the lift buttons raise it up to _moveYClampMax above its placed height
// and lower it back to that height, never below; the turn buttons turn it at _rotateSpeed degrees
// per second (RotatingCW clockwise seen from above, Rotating anticlockwise).
//
// While the AR engine reports the device pose as neither tracked nor extended-tracked, nothing
// follows the view or the finger: the article keeps where it was, and a drag in progress goes on
// from the finger's position once tracking is back (it does not jump by the motion in between).
//
// Shadows: a shadow-only Floor (engine/render/Floor.h) lies on the found floor under the placed
// articles, wide enough for all of them, so the scene's key light casts their shadows into the
// room. The scene provides that light (a directional light with shadows).
//
// Everything runs on the main thread; errors are logged and change nothing.

#include "Zelvar/Instance/PlacementMode.h"
#include "engine/ar/ArEngine.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <vector>

namespace Brenvik::Zelvar {
class ArticleInstance;
}
namespace Brenvik::BInput {
class InputProcessor;
class PointerDragEventArgs;
class PointerUpEventArgs;
} // namespace Brenvik::BInput
namespace engine {
class Camera;
class Floor;
class SceneObject;
} // namespace engine

namespace Brenvik::AR {

class GetSceneObject;

class FurniturePlacer : public engine::Component {
public:
    using ArticleInstance = Zelvar::ArticleInstance;
    enum class MovementDirection { NoMovement = 0, ToLeft = 1, ToRight = 2, Away = 3, Closer = 4 };

    FurniturePlacer();
    ~FurniturePlacer() override;

    const char* typeName() const override { return "FurniturePlacer"; }

    // The placer of the running AR scene; null when there is none.
    static FurniturePlacer* Instance();

    // ---- settings (set before start)
    engine::Ref<engine::Camera> arCamera;         // the AR camera; the world's first when unset
    engine::Ref<GetSceneObject> _selectionScript; // the scene's selection
    unsigned _articleLayerMask = 0xFFFFFFFFu;     // layers of the articles' colliders
    engine::Ref<engine::SceneObject> placedGroundPlaneParent;
    engine::Ref<engine::SceneObject> placedImageTargetParent;
    engine::Ref<engine::SceneObject> _positionHintTranform; // floor marker under the view centre
    bool _staySelected = true;
    bool automaticFirstMove = false; // let the engine's automatic hit test move a new article
    bool tapToPlace = true;          // a tap puts a new article down on the floor point tapped
    bool floorShadows = true;        // the shadow-only floor under the placed articles
    float _moveYStep = 0.1f;         // lift speed, metres per second
    float _moveYClampMax = 4.0f;     // highest lift above the placed height
    float _moveViaButtonStep = 0.4f; // button move speed, metres per second
    float _rotateSpeed = 75.0f;      // turn button speed, degrees per second

    // ---- state
    ArticleInstance* CurrentArticleInstance() const { return _currentArticleInstance.get(); }
    void SetCurrentArticleInstance(ArticleInstance* articleInstance);
    // Every placed article that still exists, in placing order.
    std::vector<ArticleInstance*> PlacedArticlesList() const;
    bool IsImageTargetMode() const { return _imageTargetMode; }
    void SetImageTargetMode(bool imageTarget);
    // Whether the device pose is tracked now (the placer's view of it).
    bool IsTrackingGood() const { return _trackingGood; }
    // Whether a tap in this frame belongs to the placement: a new article is being placed, or a
    // tap put one down in this frame. The selection tool leaves such taps alone.
    bool TapBelongsToPlacement() const;
    // The floor point under the view centre in the current mode; none where the view misses it.
    std::optional<glm::vec3> GetRayCollision() const;
    // The floor point under a screen position (pixels, origin bottom left).
    std::optional<glm::vec3> FloorPointUnder(glm::vec2 screenPosition) const;
    // The shadow floor under the placed articles (inactive while there is none).
    engine::Floor* ShadowFloor() const { return _shadowFloor.get(); }

    // Raised when a move, lift or turn button is pressed, with the current article.
    engine::Event<ArticleInstance&> ArticleMoving;
    // Raised when a new article was put down for the first time.
    engine::Event<ArticleInstance&> ArticlePlacedFirstTime;

    // ---- placement
    // A new article was spawned: `article` is its root object (with the ArticleInstance). It
    // becomes the current and selected article and starts its initial placement.
    void AddFurniture(engine::SceneObject* sender, engine::SceneObject& article);
    void StartMoving(ArticleInstance* articleInstance, Zelvar::PlacementMode mode);
    void StartInstantMoving(ArticleInstance* articleInstance);
    void FinishInstantMoving();
    // OK: the current article is put down where it is.
    void FinishSuccessfullMoving();
    // Abort: a new article is discarded, a moved one goes back to where the move started.
    void FinishFailedMoving();
    void SetArticleParentForTrackingMode(ArticleInstance& articleInstance, bool imageTarget);

    // ---- buttons (press starts, release finishes)
    void OnStartMoveYUp();
    void OnStartMoveYDown();
    void OnFinishMoveY();
    void OnStartMoveToLeft() { StartMoveViaButtons(MovementDirection::ToLeft); }
    void OnStartMoveToRight() { StartMoveViaButtons(MovementDirection::ToRight); }
    void OnStartMoveAway() { StartMoveViaButtons(MovementDirection::Away); }
    void OnStartMoveCloser() { StartMoveViaButtons(MovementDirection::Closer); }
    void OnFinishMoveViaButtons();
    void OnStartRotate(bool rotateCW);
    void OnFinishedRotate();

    // ---- AR engine
    void HandleAutomaticHitTest(const engine::ArHitResult& result);
    // A printed target was detected: it becomes the image-target stage and floor.
    void OnTrackingMarkerDetected(const engine::ArTrackable& trackable);

    // The article on an object or on its nearest parent that has one; null for null.
    static ArticleInstance* GetArticleInstanceOnSceneObject(engine::SceneObject* go);
    engine::Camera* CameraCurrent() const;

protected:
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void HandlePointerUp(const BInput::PointerUpEventArgs& args);
    void HandlePointerDrag(const BInput::PointerDragEventArgs& args);
    void HandleSelectionChanged(engine::SceneObject* selected);
    void ConnectEngine();
    void DisconnectEngine();
    void StartMoveViaButtons(MovementDirection direction);
    void MoveViaTouchDrag();
    void TwistViaTouches();
    void MoveY(float distance);
    void Move(ArticleInstance& article);
    void RotateTowardsCameraOnY(ArticleInstance& article);
    void MoveViaButtons(MovementDirection direction);
    void UpdateShadowFloor();
    void ShowHint(bool shown);
    void OnArticlePlaced(ArticleInstance& article);
    void OnArticleRemoved(ArticleInstance& article);

    engine::Ref<ArticleInstance> _currentArticleInstance;
    std::vector<engine::Ref<ArticleInstance>> _placedArticles;
    struct ArticleListeners {
        engine::Ref<ArticleInstance> article;
        engine::ListenerId placed = 0;
        engine::ListenerId removed = 0;
    };
    std::vector<ArticleListeners> _articleListeners;

    glm::vec3 _initialPosition{0.0f};
    bool _isMovingYUP = false;
    bool _isMovingYDOWN = false;
    bool _bEnableDrag = false;
    MovementDirection _moveDirection = MovementDirection::NoMovement;
    bool _imageTargetMode = false;
    bool _trackingGood = true;

    // The drag in progress.
    std::optional<glm::vec3> _dragStart;
    glm::vec3 _dragCurrent{0.0f};
    engine::Ref<ArticleInstance> articleInstanceToMove;
    glm::vec3 posNegate{0.0f};
    bool _dragPaused = false;
    // The twist in progress: the angle of the line between the first two fingers.
    std::optional<float> _twistAngle;
    long long _tapPlacedFrame = -1;

    std::optional<float> _floorHeight; // of the found floor or the detected target
    engine::Ref<engine::Floor> _shadowFloor;

    engine::ArEngine* _engine = nullptr;
    engine::ListenerId _poseListener = 0;
    engine::ListenerId _trackableListener = 0;
    engine::ListenerId _hitTestListener = 0;
    engine::Ref<GetSceneObject> _selectionListened;
    engine::ListenerId _selectionListener = 0;
    engine::Ref<BInput::InputProcessor> _processor;
};

} // namespace Brenvik::AR
