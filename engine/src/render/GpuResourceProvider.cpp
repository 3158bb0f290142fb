#include "engine/render/GpuResourceProvider.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <mutex>

namespace engine {

namespace {

std::mutex& providerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<GpuResourceProvider>& installedProvider() {
    static std::shared_ptr<GpuResourceProvider> provider =
        std::make_shared<NullGpuResourceProvider>();
    return provider;
}

// The deleter holds the provider, so the provider outlives every object it created.
template <class T>
std::shared_ptr<T> share(std::unique_ptr<T> object, void (GpuResourceProvider::*create)(const T&),
                         void (GpuResourceProvider::*destroy)(const T&)) {
    if (!object) {
        return nullptr;
    }
    std::shared_ptr<GpuResourceProvider> provider = gpuResourceProvider();
    ((*provider).*create)(*object);
    return std::shared_ptr<T>(object.release(), [provider, destroy](T* done) {
        ((*provider).*destroy)(*done);
        delete done;
    });
}

} // namespace

std::shared_ptr<GpuResourceProvider> gpuResourceProvider() {
    std::lock_guard lock(providerMutex());
    return installedProvider();
}

void setGpuResourceProvider(std::shared_ptr<GpuResourceProvider> provider) {
    if (!provider) {
        provider = std::make_shared<NullGpuResourceProvider>();
    }
    std::lock_guard lock(providerMutex());
    installedProvider() = std::move(provider);
}

std::shared_ptr<Mesh> shareLoaded(std::unique_ptr<Mesh> mesh) {
    return share(std::move(mesh), &GpuResourceProvider::createMesh,
                 &GpuResourceProvider::destroyMesh);
}

std::shared_ptr<Texture> shareLoaded(std::unique_ptr<Texture> texture) {
    return share(std::move(texture), &GpuResourceProvider::createTexture,
                 &GpuResourceProvider::destroyTexture);
}

std::shared_ptr<Material> shareLoaded(std::unique_ptr<Material> material) {
    return share(std::move(material), &GpuResourceProvider::createMaterial,
                 &GpuResourceProvider::destroyMaterial);
}

} // namespace engine
