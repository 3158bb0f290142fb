#pragma once
// The preview scene of a built package: the article as it looks on its default choices, made
// the package's only glTF scene so an ordinary glTF viewer shows that state instead of every
// template object at once. Its nodes reuse the package's accessors and materials (a mesh entry is
// added only where the drawn materials differ). The templates keep their nodes; their scene
// entries move unchanged to the root's extras ({"templates": [...]}), where the package reader
// finds them. (A second glTF scene would do for our reader, but web viewers built on three.js
// then lose the link from the default scene's objects to its primitives, and with it the
// variants.)
//
// The material options come along as KHR_materials_variants: one variant per option, mapping the
// preview primitives that option's group changes to the option's material (the default option
// to the default materials, so a viewer lists it and can switch back to it).
//
// The scene is named kPreviewSceneName, with {"preview": true} in its extras; the package reader
// leaves such a scene out of the templates. Writing is deterministic.

#include "engine/platform/Json.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pack {

inline constexpr const char* kPreviewSceneName = "preview";

struct PreviewNode {
    std::string name;
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f}; // x, y, z, w
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    int mesh = -1;              // the package's mesh the node draws; -1 draws nothing
    std::vector<int> materials; // per primitive, a package material; -1 keeps the mesh's own
    // Per variant (PreviewScene::variants), the material of each primitive under it; empty or -1
    // where the variant leaves the primitive as it is.
    std::vector<std::vector<int>> variantMaterials;
    std::vector<PreviewNode> children;
};

struct PreviewScene {
    std::vector<PreviewNode> roots;
    std::vector<std::string> variants; // "group/option"
};

struct PreviewResult {
    std::vector<std::uint8_t> bytes; // the package with its preview scene
    std::string error;               // empty on success

    bool ok() const { return error.empty(); }
};

// The package with the preview scene as its only (and default) scene and its template scenes in
// the root's extras. An error when the bytes are not a package this tool wrote, a node names a
// mesh or material the package lacks, or the package holds a preview scene already.
PreviewResult addPreviewScene(std::span<const std::uint8_t> package, const PreviewScene& scene);

// The glTF JSON of a package's JSON chunk; null when the bytes are no glTF binary with a JSON
// object first. jsonEnd (when given) is where the chunk ends, the binary chunk following.
engine::JsonTree packageJson(std::span<const std::uint8_t> package, std::size_t* jsonEnd = nullptr);

// The preview scene and variants for "zelvar-pack info": each drawn node's path, mesh and
// materials, then the variants with the number of primitives each maps. Empty without a
// preview scene.
std::string describePreview(const engine::JsonTree& gltf);

} // namespace pack
