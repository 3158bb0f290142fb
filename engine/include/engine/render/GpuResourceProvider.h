#pragma once
// The seam between loading render data and the objects a GPU backend makes of it.
//
// Everything in render/ is plain data that draws nothing. A loader (a package, as it opens) hands
// every mesh, texture and material it makes to the installed provider through shareLoaded(): the
// provider creates the object's GPU side then (buffers, an image, a parameter block), keyed by
// the data object, and destroys it when the last owner of the data object lets go. The GPU side
// therefore lives exactly as long as the data it was made from, and a backend finds it by the
// data object when it draws.
//
//     class DeviceResources final : public GpuResourceProvider { ... };
//     setGpuResourceProvider(std::make_shared<DeviceResources>());   // before anything loads
//     auto mesh = shareLoaded(std::make_unique<Mesh>(std::move(data)));  // createMesh(*mesh)
//     mesh.reset();                                                       // destroyMesh(...)
//
// What an implementation may count on:
//   - create is called once per object, after the loader has filled it in, on the loading
//     thread; destroy once for the same object, wherever its last owner let go, while the object
//     is still whole. Objects made elsewhere (in code, a material's copy()) never pass through
//     here: a backend that draws those makes their GPU side itself.
//   - A provider that cannot make an object's GPU side logs why and draws nothing for it; the
//     data object stays usable, and destroy is still called for it.
//   - A material's properties may change after create; the backend reads them when it draws.
//
// Until an application installs its own, loaders use a NullGpuResourceProvider: it makes nothing
// and counts what it was given, for tests and headless runs.

#include <atomic>
#include <cstddef>
#include <memory>

namespace engine {

class Material;
class Mesh;
class Texture;

class GpuResourceProvider {
public:
    virtual ~GpuResourceProvider() = default;

    virtual void createMesh(const Mesh& mesh) = 0;
    virtual void destroyMesh(const Mesh& mesh) = 0;
    virtual void createTexture(const Texture& texture) = 0;
    virtual void destroyTexture(const Texture& texture) = 0;
    virtual void createMaterial(const Material& material) = 0;
    virtual void destroyMaterial(const Material& material) = 0;
};

// Makes no GPU objects; counts the objects created and not yet destroyed.
class NullGpuResourceProvider final : public GpuResourceProvider {
public:
    void createMesh(const Mesh&) override { ++m_meshes; }
    void destroyMesh(const Mesh&) override { --m_meshes; }
    void createTexture(const Texture&) override { ++m_textures; }
    void destroyTexture(const Texture&) override { --m_textures; }
    void createMaterial(const Material&) override { ++m_materials; }
    void destroyMaterial(const Material&) override { --m_materials; }

    std::size_t liveMeshes() const { return m_meshes; }
    std::size_t liveTextures() const { return m_textures; }
    std::size_t liveMaterials() const { return m_materials; }

private:
    std::atomic<std::size_t> m_meshes = 0;
    std::atomic<std::size_t> m_textures = 0;
    std::atomic<std::size_t> m_materials = 0;
};

// The provider loaders hand their objects to: a NullGpuResourceProvider until one is installed.
std::shared_ptr<GpuResourceProvider> gpuResourceProvider();
// Installs the provider for objects loaded from now on; null goes back to a null provider.
// Objects already shared keep the provider that created them, which lives as long as they do.
void setGpuResourceProvider(std::shared_ptr<GpuResourceProvider> provider);

// Shares an object a loader has filled in: the current provider creates its GPU side now and
// destroys it when the last owner lets go. Null gives null.
std::shared_ptr<Mesh> shareLoaded(std::unique_ptr<Mesh> mesh);
std::shared_ptr<Texture> shareLoaded(std::unique_ptr<Texture> texture);
std::shared_ptr<Material> shareLoaded(std::unique_ptr<Material> material);

} // namespace engine
