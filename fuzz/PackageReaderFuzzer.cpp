// libFuzzer target for the model package reader: opening any bytes and loading every template
// they name must never crash, leak or read out of bounds; a package that opens must hand back
// meshes whose indices stay inside their vertices.

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/package/Package.h"
#include "engine/scene/ComponentRegistry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A component with a value and a reference, so extras exercise the field and reference paths.
class Marker : public engine::Component {
public:
    int count = 0;
    std::string label;
    engine::Ref<engine::SceneObject> target;
};

const engine::ComponentRegistry& registry() {
    static const engine::ComponentRegistry* instance = [] {
        auto* made = new engine::ComponentRegistry();
        made->add<Marker>("Marker")
            .field("count", &Marker::count)
            .field("label", &Marker::label)
            .field("target", &Marker::target);
        return made;
    }();
    return *instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log::setEnabled(false);
    engine::PackageOpenResult opened =
        engine::Package::open(std::span<const std::uint8_t>(data, size), "fuzz.glb");
    check(opened || !opened.error.empty());
    if (!opened) {
        return 0;
    }
    for (const engine::MeshData& mesh : opened.package->meshes()) {
        for (const engine::MeshPrimitive& primitive : mesh.primitives) {
            check(!primitive.positions.empty() && primitive.positions.size() % 3 == 0);
            for (std::uint32_t index : primitive.indices) {
                check(index < primitive.positions.size() / 3);
            }
        }
    }
    engine::World world;
    for (const std::string& name : opened.package->templateNames()) {
        engine::TemplateLoadResult loaded = opened.package->loadTemplate(world, name, registry());
        check(loaded || !loaded.error.empty());
    }
    return 0;
}
