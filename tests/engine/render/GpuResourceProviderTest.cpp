// The GPU resource seam: loaded objects reach the provider once when shared and once more when
// their last owner lets go, with the provider that was installed when they were shared.

#include "engine/render/GpuResourceProvider.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(GpuResourceProvider, SharedObjectsKeepTheirProviderUntilTheLastOwnerLetsGo) {
    auto first = std::make_shared<NullGpuResourceProvider>();
    setGpuResourceProvider(first);
    EXPECT_EQ(gpuResourceProvider(), first);
    std::shared_ptr<Mesh> mesh = shareLoaded(std::make_unique<Mesh>(MeshData{"Seat", {}}));
    std::shared_ptr<Texture> texture =
        shareLoaded(std::make_unique<Texture>("Grain", std::vector<std::uint8_t>{}));
    std::shared_ptr<Material> material = shareLoaded(std::make_unique<Material>("Oak"));
    EXPECT_EQ(shareLoaded(std::unique_ptr<Mesh>()), nullptr);
    EXPECT_EQ(first->liveMeshes(), 1u);
    EXPECT_EQ(first->liveTextures(), 1u);
    EXPECT_EQ(first->liveMaterials(), 1u);

    // A copy made in code has no GPU side of its own; a second owner keeps the original's.
    std::shared_ptr<Material> tinted = material->copy();
    std::shared_ptr<Mesh> alsoMesh = mesh;
    mesh.reset();
    EXPECT_EQ(first->liveMeshes(), 1u);
    EXPECT_EQ(first->liveMaterials(), 1u);

    // Replacing the provider leaves the objects already shared with the one that made them.
    auto second = std::make_shared<NullGpuResourceProvider>();
    setGpuResourceProvider(second);
    std::shared_ptr<Mesh> leg = shareLoaded(std::make_unique<Mesh>(MeshData{"Leg", {}}));
    first.reset(); // the objects hold it
    alsoMesh.reset();
    texture.reset();
    material.reset();
    EXPECT_EQ(second->liveMeshes(), 1u);
    leg.reset();
    EXPECT_EQ(second->liveMeshes(), 0u);
    EXPECT_EQ(second->liveTextures(), 0u);

    // Null goes back to a provider that makes nothing.
    setGpuResourceProvider(nullptr);
    EXPECT_NE(gpuResourceProvider(), second);
    EXPECT_NE(dynamic_cast<NullGpuResourceProvider*>(gpuResourceProvider().get()), nullptr);
}

} // namespace
