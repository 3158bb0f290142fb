/*
 * Flattens the world's laid-out UI into one JSON array: each rect that carries visible text or a
 * selectable becomes an entry with its name, path and scaled rectangle. Layout rects count y
 * upwards from the bottom, so the vertical position is flipped on the way out. For selectables the
 * event system is asked what a press would hit, which makes the answer depend on the UI as it
 * stands at the call.
 */
#include "app/Window/UiSnapshot.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/Json.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace Brenvik::App {

namespace {

// Climbs the parent chain and puts each ancestor's name in front, so the root comes first.
// Siblings with equal names get equal paths.
std::string PathOf(const engine::SceneObject& object) {
    std::string path = object.name();
    for (const engine::Transform* parent = object.transform().parent(); parent;
         parent = parent->parent()) {
        path = parent->sceneObject().name() + "/" + path;
    }
    return path;
}

} // namespace

std::string UiSnapshotJSON(const engine::World& world, int screenHeight, float scale) {
    engine::JsonTree list = engine::JsonTree::array();
    engine::ui::EventSystem* events = world.findFirst<engine::ui::EventSystem>();
    for (engine::ui::RectTransform* rect : world.findAll<engine::ui::RectTransform>()) {
        engine::SceneObject& object = rect->sceneObject();
        const auto* text = object.getComponent<engine::ui::Text>();
        const auto* selectable = object.getComponent<engine::ui::Selectable>();
        // A selectable is listed even when its text is empty or disabled; a plain text must be
        // enabled and filled.
        if ((!text || text->text().empty() || !text->enabled()) && !selectable) {
            continue;
        }
        const engine::ui::Rect screen = rect->screenRect();
        engine::JsonTree entry = engine::JsonTree::object();
        entry["name"] = object.name();
        entry["path"] = PathOf(object);
        if (text) {
            entry["text"] = text->text();
        }
        entry["x"] = std::lround(screen.x * scale);
        // The top edge is the screen height less the rect's y and height: with height 800, y 700,
        // rect height 40 and scale 0.5 it gives 30.
        entry["y"] =
            std::lround((static_cast<float>(screenHeight) - screen.y - screen.height) * scale);
        // Size and position are rounded separately, so x + w can differ by one from the rounded
        // right edge.
        entry["w"] = std::lround(screen.width * scale);
        entry["h"] = std::lround(screen.height * scale);
        entry["button"] = selectable != nullptr;
        entry["interactable"] = selectable && selectable->isInteractable();
        if (selectable) {
            // What a press at its centre reaches now: not this element while it lies outside
            // its mask or the screen, or under something drawn over it.
            const glm::vec2 centre{screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f};
            // Stays false when the world has no event system.
            bool clickable = false;
            if (events) {
                const std::vector<engine::ui::RaycastHit>& hits = events->raycastAll(centre);
                // The front hit may be another object, such as a label on a button, so the object
                // that handles its click is compared, not the hit itself.
                clickable =
                    !hits.empty() && engine::ui::EventSystem::handlerFor(
                                         hits.front().object, engine::ui::kPointerClick) == &object;
            }
            entry["clickable"] = clickable;
        }
        list.push_back(std::move(entry));
    }
    // Texts are UTF-8 by construction; a stray byte must not stop the answer.
    return list.dump(-1, ' ', false, engine::JsonTree::error_handler_t::replace);
}

} // namespace Brenvik::App
