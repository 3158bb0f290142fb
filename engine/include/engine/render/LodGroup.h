#pragma once
// Levels of detail: one object drawn by finer or coarser renderers as it grows or shrinks on
// screen, never finer than the quality settings' maximum LOD level allows.
//
//     auto& group = chair.addComponent<LodGroup>();
//     group.levels = {{0.5f, {&full}}, {0.2f, {&half}}, {0.0f, {&quarter}}}; // finest first
//     group.select(camera);        // shows one level's renderers, hides the others'
//     updateLodGroups(world, camera); // or every group of a world before a frame is drawn
//
// A level is shown while the group's height on screen, as a fraction of the view's height, is
// at least its transitionHeight; levels run from the finest (largest threshold) to the coarsest.
// Below the last threshold the coarsest level stays (an article never vanishes because it is
// small). The height on screen is the largest side of the box around all the levels' renderers,
// over the view's height at that distance (or the orthographic view's height). The level is then
// raised to qualitySettings().maximumLODLevel (QualitySettings.h) and kept within the levels.
// Renderers of the chosen level are enabled, those of the other levels disabled; a renderer in
// two levels follows the chosen one. A group without levels does nothing.
// With levelsShareMaterials (what model packages set for the levels their packer made, whose
// primitives match the full mesh's one for one), a coarser level's renderers take the materials
// and the lightmap index and scale/offset of the first level's first renderer when shown, so a
// material or lightmap given to the full mesh shows at every level.
//
// Scene and template files (what a model package carries for each LOD set its packer made):
//     "LODGroup": {"levels": [{"transitionHeight": 0.5, "renderers": [{"ref": 12}]},
//                             {"transitionHeight": 0.0, "renderers": [{"ref": 13}]}],
//                  "levelsShareMaterials": true}

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/FieldTable.h"

#include <vector>

namespace engine {

class Camera;
class ComponentRegistry;
class MeshRenderer;
class World;

struct LodLevel {
    float transitionHeight = 0.0f;
    std::vector<Ref<MeshRenderer>> renderers;

    static const FieldTable<LodLevel>& fieldTable();
};

class LodGroup : public Component {
public:
    std::vector<LodLevel> levels;
    bool levelsShareMaterials = false;

    // Chooses the level for the camera, shows it and returns its index (-1 without levels).
    int select(const Camera& camera);
    // The level last chosen; -1 before the first choice.
    int currentLevel() const { return m_current; }
    // The group's height on screen for the camera, as a fraction of the view's height (0 when
    // its renderers have no bounds).
    float screenRelativeHeight(const Camera& camera) const;

    // The choice itself: the first level whose threshold the height reaches (the last when
    // none does), raised to maximumLevel, within the levels; -1 for no levels.
    static int chooseLevel(const std::vector<float>& transitionHeights, float screenHeight,
                           int maximumLevel);

    const char* typeName() const override { return "LODGroup"; }

private:
    int m_current = -1;
};

// select() for every active group of the world.
void updateLodGroups(const World& world, const Camera& camera);

} // namespace engine
