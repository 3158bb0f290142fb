#include "rendering/UIArticleSelectionBrackets.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace Brenvik::Rendering {

namespace {

bool NamedShadow(const std::string& name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("shadow") != std::string::npos;
}

struct Extent {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{-std::numeric_limits<float>::max()};
    bool any = false;
};

void Gather(engine::Transform& t, Extent& extent) {
    engine::SceneObject& object = t.sceneObject();
    if (object.tag() == "Shadowplane" || NamedShadow(object.name()) || !object.activeSelf()) {
        return;
    }
    for (engine::Transform* child : t.children()) {
        Gather(*child, extent);
    }
    for (engine::MeshRenderer* renderer : object.getComponents<engine::MeshRenderer>()) {
        const engine::Bounds box = renderer->worldBounds();
        if (!renderer->enabled() || box.empty) {
            continue;
        }
        extent.min = glm::min(extent.min, box.min);
        extent.max = glm::max(extent.max, box.max);
        extent.any = true;
    }
}

void PlacePlane(const engine::Ref<engine::SceneObject>& plane, glm::vec2 size, glm::vec3 position) {
    if (plane) {
        plane->transform().setLocalScale({size.x, size.y, 1.0f});
        plane->transform().setLocalPosition(position);
    }
}

} // namespace

void UIArticleSelectionBrackets::SetActive(bool active) {
    sceneObject().setActive(active);
}

void UIArticleSelectionBrackets::ArticleChanged(Zelvar::ArticleInstance* articleInstance) {
    if (articleInstance) {
        Measure(*articleInstance);
        Place(*articleInstance);
    }
}

void UIArticleSelectionBrackets::HandleArticleInstanceConfigurationChanged(
    Zelvar::ArticleInstance& instance) {
    Measure(instance);
    Place(instance);
}

void UIArticleSelectionBrackets::HandleArticleInstanceTransformableChanged(
    Zelvar::ArticleInstance& instance) {
    Place(instance);
}

void UIArticleSelectionBrackets::Measure(Zelvar::ArticleInstance& instance) {
    engine::Transform& article = instance.transform();
    const glm::quat rotation = article.rotation();
    article.setRotation(glm::identity<glm::quat>());
    Extent extent;
    Gather(article, extent);
    article.setRotation(rotation);
    if (!extent.any) {
        // Nothing to measure: an empty box where the article stands.
        _v3articleInstanceBracketOffset = glm::vec3(0.0f);
        _v3Size = glm::vec3(0.0f);
    } else {
        _v3articleInstanceBracketOffset = (extent.min + extent.max) * 0.5f - article.position();
        const float scale = transform().lossyScale().x;
        _v3Size = (extent.max - extent.min) / (scale != 0.0f ? scale : 1.0f) * _fBracketScale;
    }
    const glm::vec3 s = _v3Size;
    PlacePlane(_transformPlaneXPositive, {s.z, s.y}, {s.x / 2.0f, 0.0f, 0.0f});
    PlacePlane(_transformPlaneXNegative, {s.z, s.y}, {-s.x / 2.0f, 0.0f, 0.0f});
    PlacePlane(_transformPlaneYPositive, {s.x, s.z}, {0.0f, s.y / 2.0f, 0.0f});
    PlacePlane(_transformPlaneYNegative, {s.x, s.z}, {0.0f, -s.y / 2.0f, 0.0f});
    PlacePlane(_transformPlaneZPositive, {s.x, s.y}, {0.0f, 0.0f, s.z / 2.0f});
    PlacePlane(_transformPlaneZNegative, {s.x, s.y}, {0.0f, 0.0f, -s.z / 2.0f});
}

void UIArticleSelectionBrackets::Place(Zelvar::ArticleInstance& instance) {
    const engine::Transform& article = instance.transform();
    transform().setPosition(article.position() + _v3articleInstanceBracketOffset);
    transform().setRotation(article.rotation());
}

engine::OrientedBox UIArticleSelectionBrackets::Box() const {
    engine::OrientedBox box;
    box.center = transform().position();
    box.rotation = transform().rotation();
    box.halfExtents = _v3Size * transform().lossyScale().x * 0.5f;
    return box;
}

} // namespace Brenvik::Rendering
