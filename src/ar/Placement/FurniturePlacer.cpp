/*
 * Places furniture articles on a tracked floor or image target and lets the user drag, twist,
 * lift, shift and turn them. One article at a time is current; AddFurniture starts its initial
 * placement, FinishSuccessfullMoving hangs it under the stage of the tracking mode, and
 * FinishFailedMoving discards or resets it. Callbacks from input, selection and the AR engine are
 * registered in onStart and removed in onDestroy; they mostly record state such as drag, tracking
 * and floor height, which onUpdate applies frame by frame. Selecting an article can call back into
 * HandleSelectionChanged, so methods that select must set or clear _currentArticleInstance
 * afterwards.
 */
#include "ar/Placement/FurniturePlacer.h"

#include "BInput/InputBlocking.h"
#include "BInput/InputProcessor.h"
#include "BUI/UIRaycaster.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Floor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace Brenvik::AR {

using Zelvar::PlacementMode;

namespace {

// Returns the pointer by reference, so the same function serves to read, set and clear the one
// registered placer. The placer started last holds the slot.
FurniturePlacer*& placerSlot() {
    static FurniturePlacer* placer = nullptr;
    return placer;
}

// Formats for the log, for example 1.000/0.000/-2.500. snprintf bounds the text to the buffer, so
// huge coordinates are cut off rather than written past its end.
std::string Vec(const glm::vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f/%.3f/%.3f", v.x, v.y, v.z);
    return text;
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (engine::SceneObject* o = object.get()) {
        o->setActive(shown);
    }
}

// A rotation about the world's up axis only, facing from `from` towards `to`.
glm::quat YawTowards(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 d = to - from;
    d.y = 0.0f;
    // With almost no horizontal distance there is no direction to face, so the identity rotation
    // is returned. The limit applies to the squared length, which means about 0.00001 units.
    if (glm::dot(d, d) < 1e-10f) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    // Objects look along their +z (as cameras do here).
    const float yaw = std::atan2(d.x, d.z);
    // The x component comes first in atan2 because the angle is measured from +z: a target
    // straight along +x gives atan2(1, 0), a quarter turn about +y, which carries +z onto +x.
    return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

// Only the turn about the vertical axis of a rotation.
glm::quat YawOf(const glm::quat& rotation) {
    // Turns the forward axis and keeps only its heading, so tilt and roll drop out. A rotation
    // whose forward axis points straight up or down has no heading and yields the identity.
    const glm::vec3 f = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    return YawTowards(glm::vec3(0.0f), f);
}

} // namespace

FurniturePlacer::FurniturePlacer() = default;
// Covers a placer destroyed without onDestroy. The comparison keeps an old placer from clearing
// the registration of one that started after it.
FurniturePlacer::~FurniturePlacer() {
    if (placerSlot() == this) {
        placerSlot() = nullptr;
    }
}

FurniturePlacer* FurniturePlacer::Instance() {
    return placerSlot();
}

// Changes the reference alone. The placement mode, markers and hint stay as they were; StartMoving
// or StartInstantMoving sets those.
void FurniturePlacer::SetCurrentArticleInstance(ArticleInstance* articleInstance) {
    _currentArticleInstance = articleInstance;
}

// Builds a new list on each call and skips references that no longer resolve, so callers receive
// no null entries.
std::vector<Zelvar::ArticleInstance*> FurniturePlacer::PlacedArticlesList() const {
    std::vector<ArticleInstance*> list;
    for (const auto& each : _placedArticles) {
        if (ArticleInstance* a = each.get()) {
            list.push_back(a);
        }
    }
    return list;
}

// Prefers the assigned arCamera and otherwise searches the world for a camera. The result can
// still be null, so callers have to check it.
engine::Camera* FurniturePlacer::CameraCurrent() const {
    if (engine::Camera* c = arCamera.get()) {
        return c;
    }
    return world().findFirst<engine::Camera>();
}

// Searches upwards through the parents, so a hit on a collider in a child object still finds the
// article that owns it. Null is accepted and gives null.
Zelvar::ArticleInstance* FurniturePlacer::GetArticleInstanceOnSceneObject(engine::SceneObject* go) {
    return go ? go->getComponentInParent<ArticleInstance>() : nullptr;
}

void FurniturePlacer::onStart() {
    placerSlot() = this;
    // Creates a stage object only where none was assigned, so stages set up beforehand are kept.
    auto stage = [this](engine::Ref<engine::SceneObject>& slot, const char* name) {
        if (!slot.get()) {
            slot = &world().createObject(name);
        }
    };
    stage(placedGroundPlaneParent, "PlacedGroundPlaneStage");
    stage(placedImageTargetParent, "PlacedImageTargetStage");
    if (floorShadows) {
        engine::SceneObject& floorObject = world().createObject("PlacedArticlesShadowFloor");
        engine::Floor& floor = floorObject.addComponent<engine::Floor>();
        floor.color = {0.0f, 0.0f, 0.0f, 0.0f}; // only the shadow shows over the camera image
        floor.shadowStrength = 0.6f;
        _shadowFloor = &floor;
        // Hidden until UpdateShadowFloor finds both a known floor height and an active article to
        // catch shadows from.
        floorObject.setActive(false);
    }
    if (auto* processor =
            BUtilities::SingletonComponentNullableInconstant<BInput::InputProcessor>::Instance()) {
        _processor = processor;
        processor->RegisterPointerUp(
            this, [this](BInput::InputProcessor&, const BInput::PointerUpEventArgs& e) {
                HandlePointerUp(e);
            });
        processor->RegisterPointerDrag(
            this, [this](BInput::InputProcessor&, const BInput::PointerDragEventArgs& e) {
                HandlePointerDrag(e);
            });
    } else {
        engine::log::warning("[FurniturePlacer] no input processor: taps and drags are not heard",
                             this);
    }
    if (GetSceneObject* selection = _selectionScript.get()) {
        // Remembers the object the listener was added to, so onDestroy removes it from that same
        // object even if _selectionScript has been changed since.
        _selectionListened = selection;
        _selectionListener = selection->_onSelectionChanged.addListener(
            [this](GetSceneObject&, engine::SceneObject* go) { HandleSelectionChanged(go); });
    }
    ConnectEngine();
    ShowHint(false);
}

// Subscribes to the engine that is current at this moment. Without one the method only warns, and
// _engine stays null, which the later floor queries check for.
void FurniturePlacer::ConnectEngine() {
    _engine = engine::ArEngine::current();
    if (!_engine) {
        engine::log::warning("[FurniturePlacer] no AR engine runs: nothing finds the floor", this);
        return;
    }
    _poseListener = _engine->devicePoseStatusChanged.addListener(
        [this](engine::ArPoseStatus status, engine::ArStatusDetail) {
            const bool good = status == engine::ArPoseStatus::Tracked ||
                              status == engine::ArPoseStatus::ExtendedTracked;
            if (good != _trackingGood) {
                _trackingGood = good;
                // A loss of tracking sets the pause, but its return does not clear it.
                // MoveViaTouchDrag clears it after taking a new reference offset, so the article
                // does not jump by the distance the finger travelled meanwhile.
                _dragPaused = _dragPaused || !good;
                engine::log::info(good ? "[FurniturePlacer] tracking back: placing goes on"
                                       : "[FurniturePlacer] tracking lost: articles stay put",
                                  this);
            }
        });
    _trackableListener = _engine->trackableStatusChanged.addListener(
        [this](int id, engine::ArPoseStatus, engine::ArPoseStatus to) {
            // Reacts only when a trackable enters Detected or Tracked; the event carries just an
            // id, so the pose is looked up in the engine's list.
            if (to != engine::ArPoseStatus::Detected && to != engine::ArPoseStatus::Tracked) {
                return;
            }
            for (const engine::ArTrackable& t : _engine->trackables()) {
                if (t.id == id) {
                    OnTrackingMarkerDetected(t);
                }
            }
        });
    _hitTestListener = _engine->automaticHitTest.addListener(
        [this](const engine::ArHitResult& hit) { HandleAutomaticHitTest(hit); });
}

void FurniturePlacer::DisconnectEngine() {
    // Removes the listeners only while the engine subscribed to is still the current one;
    // otherwise the stored pointer is dropped without being used.
    if (_engine && engine::ArEngine::current() == _engine) {
        _engine->devicePoseStatusChanged.removeListener(_poseListener);
        _engine->trackableStatusChanged.removeListener(_trackableListener);
        _engine->automaticHitTest.removeListener(_hitTestListener);
    }
    _engine = nullptr;
}

// The registered callbacks capture this placer's address, so they must all be detached before it
// goes away. Sources that have already gone are skipped through their references.
void FurniturePlacer::onDestroy() {
    DisconnectEngine();
    if (GetSceneObject* selection = _selectionListened.get()) {
        selection->_onSelectionChanged.removeListener(_selectionListener);
    }
    if (BInput::InputProcessor* processor = _processor.get()) {
        processor->UnregisterPointerUp(this);
        processor->UnregisterPointerDrag(this);
    }
    for (ArticleListeners& l : _articleListeners) {
        if (ArticleInstance* a = l.article.get()) {
            a->ArticlePlaced.removeListener(l.placed);
            a->ArticleRemoved.removeListener(l.removed);
        }
    }
    _articleListeners.clear();
    _placedArticles.clear();
    if (placerSlot() == this) {
        placerSlot() = nullptr;
    }
}

// Switches the mode for later placements and floor queries. It neither reparents articles nor
// resets _floorHeight; OnTrackingMarkerDetected does that work when a target is found.
void FurniturePlacer::SetImageTargetMode(bool imageTarget) {
    if (imageTarget == _imageTargetMode) {
        return;
    }
    _imageTargetMode = imageTarget;
    engine::log::info(std::string("[FurniturePlacer] placing on ") +
                          (imageTarget ? "the image target" : "the floor"),
                      this);
}

// ---- placement

void FurniturePlacer::AddFurniture(engine::SceneObject*, engine::SceneObject& article) {
    ArticleInstance* instance = GetArticleInstanceOnSceneObject(&article);
    if (!instance) {
        engine::log::error(
            "[FurniturePlacer] AddFurniture: " + article.name() + " has no ArticleInstance", this);
        return;
    }
    // Adding the same article again must not register its listeners twice, or each placed or
    // removed event would be handled more than once.
    const bool known =
        std::any_of(_articleListeners.begin(), _articleListeners.end(),
                    [&](const ArticleListeners& l) { return l.article.get() == instance; });
    if (!known) {
        ArticleListeners l;
        l.article = instance;
        l.placed =
            instance->ArticlePlaced.addListener([this](ArticleInstance& a) { OnArticlePlaced(a); });
        l.removed = instance->ArticleRemoved.addListener(
            [this](ArticleInstance& a) { OnArticleRemoved(a); });
        _articleListeners.push_back(l);
    }
    _currentArticleInstance = instance;
    SetArticleParentForTrackingMode(*instance, _imageTargetMode);
    if (GetSceneObject* selection = _selectionScript.get()) {
        selection->SetSceneObjectSelected(&instance->sceneObject());
    }
    // The selection listener may have switched the current article; this one is placed now.
    _currentArticleInstance = instance;
    StartMoving(instance, PlacementMode::InitialPlacement);
    if (_imageTargetMode && _floorHeight) {
        // On a target already found the new article starts on the target's centre.
        engine::Transform& stage = placedImageTargetParent->transform();
        instance->transform().setPosition(stage.position());
        instance->transform().setRotation(YawOf(stage.rotation()));
    }
}

// An article may report being placed more than once, but it is listed only once.
void FurniturePlacer::OnArticlePlaced(ArticleInstance& article) {
    for (const auto& each : _placedArticles) {
        if (each.get() == &article) {
            return;
        }
    }
    _placedArticles.emplace_back(&article);
}

// Drops the article from both lists and, in the same pass, clears out entries whose article no
// longer resolves.
void FurniturePlacer::OnArticleRemoved(ArticleInstance& article) {
    std::erase_if(_placedArticles, [&](const engine::Ref<ArticleInstance>& r) {
        return !r.get() || r.get() == &article;
    });
    std::erase_if(_articleListeners, [&](const ArticleListeners& l) {
        if (l.article.get() == &article) {
            article.ArticlePlaced.removeListener(l.placed);
            article.ArticleRemoved.removeListener(l.removed);
            return true;
        }
        return !l.article.get();
    });
}

// On the floor a moving article has no parent; it goes under placedGroundPlaneParent only when
// FinishSuccessfullMoving settles it. On an image target it hangs under the target's stage from
// the start and so follows that stage.
void FurniturePlacer::SetArticleParentForTrackingMode(ArticleInstance& articleInstance,
                                                      bool imageTarget) {
    engine::Transform& t = articleInstance.transform();
    if (imageTarget && placedImageTargetParent.get()) {
        t.setParent(&placedImageTargetParent->transform(), true);
    } else {
        t.setParent(nullptr, true);
    }
}

// Records the position that FinishFailedMoving restores, so it must run before the article is
// moved. It does not make the article current; the caller has to, because the finishing methods
// work on _currentArticleInstance.
void FurniturePlacer::StartMoving(ArticleInstance* articleInstance, PlacementMode mode) {
    if (!articleInstance) {
        engine::log::error("StartMoving() -> ERROR: articleInstance == null", this);
        return;
    }
    SetShown(articleInstance->CrosshairGroundMarker, true);
    _initialPosition = articleInstance->transform().position();
    articleInstance->PlacementMode = mode;
    ShowHint(true);
}

// Unlike StartMoving, this makes the article current itself, and it leaves the ground marker and
// _initialPosition as they are.
void FurniturePlacer::StartInstantMoving(ArticleInstance* articleInstance) {
    if (!articleInstance) {
        engine::log::error("StartInstantMoving() -> ERROR: articleInstance == null", this);
        return;
    }
    _currentArticleInstance = articleInstance;
    articleInstance->PlacementMode = PlacementMode::Moving;
    ShowHint(true);
}

// Ends a move begun by StartInstantMoving, without touching OriginalY or raising the first
// placement events. Does nothing when no article is current.
void FurniturePlacer::FinishInstantMoving() {
    ArticleInstance* article = _currentArticleInstance.get();
    if (!article) {
        return;
    }
    SetArticleParentForTrackingMode(*article, _imageTargetMode);
    article->PlacementMode = PlacementMode::Positioned;
    _moveDirection = MovementDirection::NoMovement;
    ShowHint(false);
    SetShown(article->CrosshairGroundMarker, false);
    SetShown(article->SelectionIndicator, false);
    if (GetSceneObject* selection = _selectionScript.get()) {
        selection->SetArticleInstanceSelected(article);
    }
    // Cleared last, because selecting the article above can run HandleSelectionChanged, which
    // would make it current again.
    _currentArticleInstance = nullptr;
}

void FurniturePlacer::FinishSuccessfullMoving() {
    ArticleInstance* article = _currentArticleInstance.get();
    if (!article) {
        ShowHint(false);
        return;
    }
    // Read before the mode changes to Positioned below, since the first placement events at the
    // end depend on it.
    const bool first = article->PlacementMode == PlacementMode::InitialPlacement;
    GetSceneObject* selection = _selectionScript.get();
    if (selection) {
        // A newly placed article loses its selection unless _staySelected is set; after that there
        // is nothing left to select again below.
        if (first && !_staySelected) {
            selection->SetArticleInstanceSelected(nullptr);
        }
        // Selected again so that every selection listener hears of the placed article.
        ArticleInstance* selected = selection->ArticleInstanceSelected();
        if (selected) {
            selection->SetArticleInstanceSelected(nullptr);
            selection->SetArticleInstanceSelected(selected);
        }
        _currentArticleInstance = article; // the listeners above do not change what is placed
    }
    engine::Transform* stage = _imageTargetMode ? &placedImageTargetParent->transform()
                                                : &placedGroundPlaneParent->transform();
    article->transform().setParent(stage, true);
    article->PlacementMode = PlacementMode::Positioned;
    _moveDirection = MovementDirection::NoMovement;
    // Taken after the reparenting, this height becomes the base for MoveY. Resetting the lift and
    // AvailableYminus to zero makes it the lowest height the buttons can reach.
    article->OriginalY = article->transform().position().y;
    article->YHeightModification = 0.0f;
    article->AvailableYminus = 0.0f;
    // Hidden only after the selection calls above, because HandleSelectionChanged shows the marker
    // of a newly selected article.
    SetShown(article->CrosshairGroundMarker, false);
    SetShown(article->SelectionIndicator,
             selection && selection->ArticleInstanceSelected() == article);
    if (first) {
        article->ArticlePlacedFirstTime(); // adds it to the placed list
        // Raised after the article's own notification, so listeners here find it already in the
        // placed list. At this point its mode is Positioned and it is still the current article.
        ArticlePlacedFirstTime.invoke(*article);
    }
    engine::log::info("[FurniturePlacer] placed " + article->sceneObject().name() + " at " +
                          Vec(article->transform().position()),
                      this);
    _currentArticleInstance = nullptr;
    ShowHint(false);
}

// What happens depends on the mode: a new article is destroyed, while one that was already
// standing goes back to _initialPosition and stays current.
void FurniturePlacer::FinishFailedMoving() {
    engine::log::warning("Furniture Placer Failed Moving !!!", this);
    ShowHint(false);
    ArticleInstance* article = _currentArticleInstance.get();
    if (!article) {
        return;
    }
    if (article->PlacementMode == PlacementMode::InitialPlacement) {
        // The new article is discarded (the selection follows its destruction).
        _currentArticleInstance = nullptr;
        world().destroy(article->sceneObject());
        return;
    }
    article->PlacementMode = PlacementMode::Positioned;
    _moveDirection = MovementDirection::NoMovement;
    article->transform().setPosition(_initialPosition);
    SetShown(article->CrosshairGroundMarker, false);
}

// Moves the ground marker from the previous article to the selected one and stops button movement.
// Clearing the selection hides the marker but leaves the current article set, so a placement in
// progress goes on.
void FurniturePlacer::HandleSelectionChanged(engine::SceneObject* selected) {
    if (ArticleInstance* current = _currentArticleInstance.get()) {
        SetShown(current->CrosshairGroundMarker, false);
    }
    if (selected) {
        if (ArticleInstance* a = GetArticleInstanceOnSceneObject(selected)) {
            // A new article in its initial placement stays the one being placed.
            ArticleInstance* current = _currentArticleInstance.get();
            if (!current || current->PlacementMode != PlacementMode::InitialPlacement) {
                _currentArticleInstance = a;
            }
            SetShown(a->CrosshairGroundMarker, true);
        }
    }
    if (ArticleInstance* current = _currentArticleInstance.get()) {
        // Ends a running rotation or move, but leaves InitialPlacement alone; overwriting it would
        // stop the new article from following the view and from being placed by a tap.
        if (current->PlacementMode != PlacementMode::InitialPlacement) {
            current->PlacementMode = PlacementMode::Positioned;
        }
    }
    _moveDirection = MovementDirection::NoMovement;
}

// ---- input

void FurniturePlacer::HandlePointerDrag(const BInput::PointerDragEventArgs& args) {
    // Only a one-finger (or primary button) drag moves; two fingers twist.
    if ((args.IDs() & BInput::PointerID0) == 0) {
        return;
    }
    // The start point is stored once per drag, and blocking is decided there. A drag that starts
    // in a blocked area therefore stays without effect even when the finger leaves that area.
    if (!_dragStart) {
        _dragStart = args.PositionDragStart();
        _bEnableDrag = !BInput::InputBlocking::BlockDrag(glm::vec2(args.PositionDragStart()));
    }
    _dragCurrent = args.currentMouseOrTouchPosition();
}

void FurniturePlacer::HandlePointerUp(const BInput::PointerUpEventArgs& args) {
    // Read before the reset below, which would otherwise make each drag look like a tap when the
    // finger lifts.
    const bool wasDrag = _dragStart.has_value();
    _bEnableDrag = false;
    _dragStart.reset();
    articleInstanceToMove = nullptr;
    _dragPaused = false;
    if (wasDrag || !args.IsClick() || !tapToPlace) {
        return;
    }
    ArticleInstance* article = _currentArticleInstance.get();
    if (!article || article->PlacementMode != PlacementMode::InitialPlacement) {
        return;
    }
    // A tap on the user interface belongs to that control and must not also set the article down
    // behind it.
    if (BUI::UIRaycaster* ui = world().findFirst<BUI::UIRaycaster>();
        ui && ui->PointerOverAnyUI(args.PositionPointer())) {
        return;
    }
    if (!_trackingGood) {
        engine::log::info("[FurniturePlacer] tap while tracking is lost: not placed", this);
        return;
    }
    const std::optional<glm::vec3> p = FloorPointUnder(args.PositionPointer());
    if (!p) {
        engine::log::info("[FurniturePlacer] tap beside the floor: not placed", this);
        return;
    }
    const glm::vec3 at = article->transform().position();
    // Only x and z come from the tapped point; the article keeps its height. The position is set
    // before the turn because the heading to the camera depends on it.
    article->transform().setPosition({p->x, at.y, p->z});
    RotateTowardsCameraOnY(*article);
    // Stored before finishing, which clears the current article. Without it, TapBelongsToPlacement
    // would answer no for the very tap that placed the article.
    _tapPlacedFrame = world().time().frameCount;
    FinishSuccessfullMoving();
}

// Lets other tap handling ask whether a tap is meant for placing. The frame comparison covers the
// rest of the frame in which the article was just placed, when there is no current article left to
// check.
bool FurniturePlacer::TapBelongsToPlacement() const {
    if (_tapPlacedFrame == world().time().frameCount) {
        return true;
    }
    const ArticleInstance* article = _currentArticleInstance.get();
    return tapToPlace && article && article->PlacementMode == PlacementMode::InitialPlacement;
}

// Runs in two phases: the first frame picks the article under the drag's start, and later frames
// move it by the change in finger offset. posNegate holds the offset already applied.
void FurniturePlacer::MoveViaTouchDrag() {
    if (!_dragStart) {
        return;
    }
    engine::Camera* camera = CameraCurrent();
    if (!camera) {
        return;
    }
    const glm::vec3 offset3 = _dragCurrent - *_dragStart;
    // Vertical finger motion counts 1.8 times. If the finger's y offset grows from 50 to 60, the
    // scaled offset goes from 90 to 108 and the article is shifted by 18 on the screen.
    const glm::vec3 offset{offset3.x, 1.8f * offset3.y, offset3.z};
    if (!_trackingGood) {
        _dragPaused = true;
        return;
    }
    BInput::InputProcessor* processor = _processor.get();
    ArticleInstance* article = articleInstanceToMove.get();
    if (!article) {
        if (processor && processor->currentDragObject.get()) {
            return; // another owner has this drag
        }
        // The ray goes through the point where the drag began, not where the finger is now, so the
        // article first touched is picked even after a fast swipe.
        const engine::Ray ray = camera->screenPointToRay(glm::vec2(*_dragStart));
        for (const engine::RaycastHit& hit :
             engine::Physics::raycastAll(world(), ray, 200.0f, _articleLayerMask)) {
            if (ArticleInstance* a =
                    GetArticleInstanceOnSceneObject(&hit.collider->sceneObject())) {
                articleInstanceToMove = a;
                // Claims the drag at the input processor; the check above makes this method stand
                // back when another object already holds it.
                if (processor) {
                    processor->currentDragObject = &a->sceneObject();
                }
                posNegate = glm::vec3(0.0f); // the next frame moves it by the whole drag so far
                _dragPaused = false;
                break;
            }
        }
        return; // nothing moves in the frame of the pick
    }
    if (_dragPaused) {
        // Tracking came back: go on from here, not by the finger's motion in between.
        posNegate = offset;
        _dragPaused = false;
        return;
    }
    if (offset == posNegate) {
        return;
    }
    engine::Transform& t = article->transform();
    const glm::vec3 position = t.position();
    // Projects the article to the screen, shifts that point by the new part of the drag and
    // projects it back at the same depth. Only x and z are taken over, so dragging never changes
    // the height.
    const glm::vec3 s = camera->worldToScreenPoint(position);
    const glm::vec3 target = s + (offset - posNegate);
    const glm::vec3 w = camera->screenToWorldPoint({target.x, target.y, s.z});
    t.setPosition({w.x, position.y, w.z});
    posNegate = offset;
}

void FurniturePlacer::TwistViaTouches() {
    engine::Input* input = engine::Input::current();
    if (!input || input->touches().size() < 2) {
        // Forgets the angle when fewer than two fingers are down, so the next twist starts from
        // its own first angle instead of jumping from the last one.
        _twistAngle.reset();
        return;
    }
    const glm::vec2 a = input->touches()[0].position;
    const glm::vec2 b = input->touches()[1].position;
    const float angle = std::atan2(b.y - a.y, b.x - a.x);
    if (_twistAngle && _trackingGood) {
        float delta = angle - *_twistAngle;
        // Brings the difference back into half a turn either way, because atan2 jumps at the edge
        // of its range. From 3.1 to -3.1 the raw difference is -6.2, which becomes a turn of about
        // 0.083.
        if (delta > 3.14159265f) {
            delta -= 6.2831853f;
        } else if (delta < -3.14159265f) {
            delta += 6.2831853f;
        }
        ArticleInstance* article = _currentArticleInstance.get();
        // The selected article takes precedence over the current one, so a placed article can
        // still be twisted after it has ceased to be current.
        if (GetSceneObject* selection = _selectionScript.get();
            selection && selection->ArticleInstanceSelected()) {
            article = selection->ArticleInstanceSelected();
        }
        if (article && delta != 0.0f) {
            // An anticlockwise twist on the screen turns the article anticlockwise seen from
            // above (about +y).
            engine::Transform& t = article->transform();
            t.setRotation(glm::angleAxis(delta, glm::vec3(0, 1, 0)) * t.rotation());
        }
    }
    // Stored even while tracking is lost, so the twist made in the meantime is not applied all at
    // once when tracking returns.
    _twistAngle = angle;
}

// ---- buttons

void FurniturePlacer::OnStartMoveYUp() {
    // Only sets a flag; onUpdate does the lifting frame by frame until OnFinishMoveY.
    // ArticleMoving is raised once per press, and if both flags are set, up wins.
    _isMovingYUP = true;
    if (ArticleInstance* a = _currentArticleInstance.get()) {
        ArticleMoving.invoke(*a);
    }
}

void FurniturePlacer::OnStartMoveYDown() {
    _isMovingYDOWN = true;
    if (ArticleInstance* a = _currentArticleInstance.get()) {
        ArticleMoving.invoke(*a);
    }
}

void FurniturePlacer::OnFinishMoveY() {
    _isMovingYUP = false;
    _isMovingYDOWN = false;
    if (ArticleInstance* a = _currentArticleInstance.get()) {
        a->PlacementMode = PlacementMode::Positioned;
    }
    _moveDirection = MovementDirection::NoMovement;
}

void FurniturePlacer::StartMoveViaButtons(MovementDirection direction) {
    // Holds the direction until the button is released; onUpdate passes it to MoveViaButtons each
    // frame while an article is current.
    _moveDirection = direction;
    if (ArticleInstance* a = _currentArticleInstance.get()) {
        ArticleMoving.invoke(*a);
    }
}

void FurniturePlacer::OnFinishMoveViaButtons() {
    _moveDirection = MovementDirection::NoMovement;
    if (ArticleInstance* a = _currentArticleInstance.get()) {
        a->PlacementMode = PlacementMode::Positioned;
    }
}

void FurniturePlacer::OnStartRotate(bool rotateCW) {
    if (ArticleInstance* a = _currentArticleInstance.get()) {
        // The mode itself drives the rotation: onUpdate turns the article for as long as it is
        // RotatingCW or Rotating.
        a->PlacementMode = rotateCW ? PlacementMode::RotatingCW : PlacementMode::Rotating;
        ArticleMoving.invoke(*a);
    }
}

void FurniturePlacer::OnFinishedRotate() {
    if (ArticleInstance* a = _currentArticleInstance.get()) {
        a->PlacementMode = PlacementMode::Positioned;
        _moveDirection = MovementDirection::NoMovement;
    }
}

// ---- AR engine

void FurniturePlacer::HandleAutomaticHitTest(const engine::ArHitResult& result) {
    // On an image target the height found from the target is kept, so floor hits cannot replace
    // it.
    _floorHeight = _imageTargetMode ? _floorHeight : std::optional<float>(result.pose.position.y);
    ArticleInstance* a = _currentArticleInstance.get();
    if (a && automaticFirstMove && _trackingGood && !_imageTargetMode &&
        a->PlacementMode == PlacementMode::InitialPlacement) {
        // Takes the whole position, height included. Move and the tap change only x and z, so this
        // step is what brings a new article to the level of the floor.
        a->transform().setPosition(result.pose.position);
        a->transform().setRotation(result.pose.rotation);
        RotateTowardsCameraOnY(*a);
    }
}

void FurniturePlacer::OnTrackingMarkerDetected(const engine::ArTrackable& trackable) {
    engine::log::info("new trackableBehaviour is used for placement and gridplane: " +
                          trackable.objectName + " - " + trackable.trackableName,
                      this);
    if (!placedImageTargetParent.get()) {
        placedImageTargetParent = &world().createObject("PlacedImageTargetStage");
    }
    engine::Transform& stage = placedImageTargetParent->transform();
    stage.setPosition(trackable.pose.position);
    stage.setRotation(trackable.pose.rotation);
    // A found target switches to image target mode only when no terrain tracker is active; with
    // one running, floor placement continues and just the stage's pose is updated.
    if (!_imageTargetMode && !(_engine && _engine->isTerrainTrackerActive())) {
        SetImageTargetMode(true);
    }
    if (!_imageTargetMode) {
        return;
    }
    _floorHeight = trackable.pose.position.y;
    // The article being placed snaps onto the target's centre, turned as the target lies.
    if (ArticleInstance* a = _currentArticleInstance.get();
        a && a->PlacementMode == PlacementMode::InitialPlacement) {
        // Reparented before the pose is set, so the pose assigned below is the one that remains.
        SetArticleParentForTrackingMode(*a, true);
        a->transform().setPosition(trackable.pose.position);
        a->transform().setRotation(YawOf(trackable.pose.rotation));
        engine::log::info("[FurniturePlacer] " + a->sceneObject().name() + " snapped to " +
                              trackable.trackableName,
                          this);
    }
}

// Returns the floor point seen at a screen position, or nothing when there is no camera, no known
// floor or no hit. Image target mode computes it from the target's plane; floor mode asks the
// engine.
std::optional<glm::vec3> FurniturePlacer::FloorPointUnder(glm::vec2 screenPosition) const {
    engine::Camera* camera = CameraCurrent();
    if (!camera) {
        return std::nullopt;
    }
    const glm::vec2 viewport = camera->screenToViewportPoint(screenPosition);
    if (_imageTargetMode) {
        // The target's plane, unbounded: the floor the target lies on.
        if (!_floorHeight || !placedImageTargetParent.get()) {
            return std::nullopt;
        }
        const engine::Transform& stage = placedImageTargetParent->transform();
        const glm::vec3 n = stage.rotation() * glm::vec3(0, 1, 0);
        const engine::Ray ray = camera->viewportPointToRay(viewport);
        const glm::vec3 dir = glm::normalize(ray.direction);
        const float denom = glm::dot(n, dir);
        // The view runs parallel to the plane, so there is no meeting point and the division below
        // would blow up.
        if (std::abs(denom) < 1e-6f) {
            return std::nullopt;
        }
        // Distance along the ray to the plane. From 1.5 above a level target, looking down at 45
        // degrees, this is -1.5 / -0.707, about 2.12, and the point lies 1.5 ahead. Zero or less
        // means the plane is not in front of the camera.
        const float t = glm::dot(stage.position() - ray.origin, n) / denom;
        if (t <= 0.0f) {
            return std::nullopt;
        }
        return ray.origin + dir * t;
    }
    if (!_engine || engine::ArEngine::current() != _engine) {
        return std::nullopt;
    }
    if (std::optional<engine::ArHitResult> hit = _engine->hitTestFloor(viewport)) {
        return hit->pose.position;
    }
    return std::nullopt;
}

std::optional<glm::vec3> FurniturePlacer::GetRayCollision() const {
    engine::Camera* camera = CameraCurrent();
    if (!camera) {
        return std::nullopt;
    }
    // Aims at the middle of the view. The conversion is needed because FloorPointUnder expects
    // screen coordinates.
    return FloorPointUnder(camera->viewportToScreenPoint({0.5f, 0.5f}));
}

// ---- every frame

void FurniturePlacer::onUpdate() {
    TwistViaTouches();
    if (_bEnableDrag) {
        MoveViaTouchDrag();
    }
    // Fetched anew after touch handling. Everything below it needs a current article, whereas
    // dragging and twisting also work on articles that are merely placed.
    ArticleInstance* article = _currentArticleInstance.get();
    if (article) {
        const float dt = world().time().deltaTime;
        if (_isMovingYUP) {
            MoveY(_moveYStep);
        } else if (_isMovingYDOWN) {
            MoveY(-_moveYStep);
        }
        if (article->PlacementMode == PlacementMode::RotatingCW ||
            article->PlacementMode == PlacementMode::Rotating) {
            // Clockwise seen from above is a negative turn about +y.
            const float sign = article->PlacementMode == PlacementMode::RotatingCW ? -1.0f : 1.0f;
            // The speed is in degrees per second: at 90 and a frame of 0.02 seconds the article
            // turns 1.8 degrees, whatever the frame rate.
            const float radians = glm::radians(sign * _rotateSpeed * dt);
            engine::Transform& t = article->transform();
            t.setRotation(glm::angleAxis(radians, glm::vec3(0, 1, 0)) * t.rotation());
        }
        // Until it is placed, a new article follows the middle of the view and faces the camera.
        // While tracking is lost it stays where it is, and on an image target it keeps the pose
        // given by the target.
        if (article->PlacementMode == PlacementMode::InitialPlacement && _trackingGood &&
            !_imageTargetMode) {
            Move(*article);
            RotateTowardsCameraOnY(*article);
        }
        MoveViaButtons(_moveDirection);
    }
    if (!article || article->PlacementMode != PlacementMode::InitialPlacement) {
        ShowHint(false);
    }
    UpdateShadowFloor();
}

void FurniturePlacer::MoveY(float distance) {
    ArticleInstance* a = _currentArticleInstance.get();
    if (!a) {
        return;
    }
    const float step = distance * world().time().deltaTime;
    // AvailableYminus is the room left below. Once the article is back at its placed height, a
    // further downward step ends the movement instead of being clamped every frame.
    if (step < 0.0f && a->AvailableYminus <= 0.0f) {
        _isMovingYUP = false;
        _isMovingYDOWN = false;
        a->PlacementMode = PlacementMode::Positioned;
        _moveDirection = MovementDirection::NoMovement;
        return;
    }
    // The lift stays between the placed height and _moveYClampMax above it.
    a->YHeightModification = std::clamp(a->YHeightModification + step, 0.0f, _moveYClampMax);
    a->AvailableYminus = a->YHeightModification;
    engine::Transform& t = a->transform();
    engine::SceneObject* marker = a->CrosshairGroundMarker.get();
    // The marker's position is saved before the article moves and put back afterwards, since a
    // marker attached to the article would rise with it.
    const std::optional<glm::vec3> markerAt =
        marker ? std::optional<glm::vec3>(marker->transform().position()) : std::nullopt;
    const glm::vec3 p = t.position();
    t.setPosition({p.x, a->OriginalY + a->YHeightModification, p.z});
    if (markerAt) {
        marker->transform().setPosition(*markerAt); // stays on the floor
    }
}

void FurniturePlacer::Move(ArticleInstance& article) {
    const std::optional<glm::vec3> p = GetRayCollision();
    if (!p) {
        return;
    }
    engine::Transform& t = article.transform();
    const glm::vec3 at = t.position();
    // Keeps the article's own height and takes only x and z from the hit. The hint does take the
    // floor's height, raised by 0.001 so it does not coincide with the surface.
    t.setPosition({p->x, at.y, p->z});
    if (engine::SceneObject* hint = _positionHintTranform.get()) {
        hint->transform().setPosition(*p + glm::vec3(0.0f, 0.001f, 0.0f));
    }
}

void FurniturePlacer::RotateTowardsCameraOnY(ArticleInstance& article) {
    if (engine::Camera* camera = CameraCurrent()) {
        engine::Transform& t = article.transform();
        t.setRotation(YawTowards(t.position(), camera->transform().position()));
    }
}

// Moves relative to the camera's view, so left and away mean what the user sees, not fixed world
// axes.
void FurniturePlacer::MoveViaButtons(MovementDirection direction) {
    ArticleInstance* a = _currentArticleInstance.get();
    engine::Camera* camera = CameraCurrent();
    if (!a || !camera || direction == MovementDirection::NoMovement) {
        return;
    }
    const engine::Transform& eye = camera->transform();
    glm::vec3 d{0.0f};
    switch (direction) {
    case MovementDirection::ToLeft:
        d = -eye.right();
        break;
    case MovementDirection::ToRight:
        d = eye.right();
        break;
    case MovementDirection::Away:
        d = eye.forward();
        break;
    case MovementDirection::Closer:
        d = -eye.forward();
        break;
    case MovementDirection::NoMovement:
        break;
    }
    // Flattening keeps the article at its height, and normalizing afterwards keeps the speed
    // independent of camera tilt: looking down 60 degrees, the forward axis has a horizontal part
    // of only 0.5. Looking straight down leaves nothing to normalize, so the article stays put.
    d.y = 0.0f;
    if (glm::dot(d, d) < 1e-10f) {
        return;
    }
    d = glm::normalize(d);
    a->transform().setPosition(a->transform().position() +
                               d * _moveViaButtonStep * world().time().deltaTime);
}

void FurniturePlacer::UpdateShadowFloor() {
    engine::Floor* floor = _shadowFloor.get();
    if (!floor) {
        return;
    }
    // The article still being placed is added if it is not listed yet, so it has a shadow before
    // it is set down.
    std::vector<ArticleInstance*> standing = PlacedArticlesList();
    if (ArticleInstance* a = _currentArticleInstance.get();
        a && std::find(standing.begin(), standing.end(), a) == standing.end()) {
        standing.push_back(a);
    }
    std::erase_if(standing,
                  [](ArticleInstance* a) { return !a->sceneObject().activeInHierarchy(); });
    if (standing.empty() || !_floorHeight) {
        floor->sceneObject().setActive(false);
        return;
    }
    // Both corners start from the first article, which is why the empty list has to be ruled out
    // above.
    glm::vec3 lo = standing.front()->transform().position();
    glm::vec3 hi = lo;
    for (ArticleInstance* a : standing) {
        lo = glm::min(lo, a->transform().position());
        hi = glm::max(hi, a->transform().position());
    }
    const glm::vec3 centre = (lo + hi) * 0.5f;
    floor->transform().setPosition({centre.x, *_floorHeight + 0.001f, centre.z});
    // Half the diagonal of the area the articles cover, plus a margin of 1.5. Articles at (0, 0)
    // and (3, 4) in x and z give 5 * 0.5 + 1.5 = 4; a single article gives 1.5.
    floor->radius = glm::length(glm::vec2(hi.x - lo.x, hi.z - lo.z)) * 0.5f + 1.5f;
    floor->sceneObject().setActive(true);
}

void FurniturePlacer::ShowHint(bool shown) {
    SetShown(_positionHintTranform, shown);
}

} // namespace Brenvik::AR
