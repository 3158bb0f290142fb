// Object templates at scale: instantiating, reading and writing a 1,000-object tree in which every
// object has two components, references to its parent's component and to the root, and a stored
// event call.

#include "engine/core/World.h"
#include "engine/scene/BoundEvent.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneFile.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

class BenchPart : public engine::Component {
public:
    float weight = 1.0f;
    int index = 0;
    std::string label = "part";
    glm::vec3 offset{0.0f};
    engine::Ref<BenchPart> parentPart;
    engine::Ref<engine::SceneObject> root;
    void Touch() { ++touches; }
    int touches = 0;
};

class BenchSwitch : public engine::Component {
public:
    bool on = false;
    std::vector<int> steps{1, 2, 3};
    engine::BoundEvent<> onPress;
};

engine::ComponentRegistry& benchRegistry() {
    static engine::ComponentRegistry registry;
    static const bool registered = [] {
        registry.add<BenchPart>("BenchPart")
            .field("weight", &BenchPart::weight)
            .field("index", &BenchPart::index)
            .field("label", &BenchPart::label)
            .field("offset", &BenchPart::offset)
            .field("parentPart", &BenchPart::parentPart)
            .field("root", &BenchPart::root)
            .method("Touch", &BenchPart::Touch);
        registry.add<BenchSwitch>("BenchSwitch")
            .field("on", &BenchSwitch::on)
            .field("steps", &BenchSwitch::steps)
            .field("onPress", &BenchSwitch::onPress);
        return true;
    }();
    (void)registered;
    return registry;
}

// A root, 9 branches and 110 leaves under each: 1,000 objects, 2,000 components.
engine::SceneObject& buildTree(engine::World& world) {
    engine::ComponentRegistry& registry = benchRegistry();
    engine::SceneObject& root = world.createObject("root");
    auto decorate = [&](engine::SceneObject& object, BenchPart* parentPart, int index) {
        BenchPart& part = object.addComponent<BenchPart>();
        part.index = index;
        part.offset = {static_cast<float>(index), 0.0f, 1.0f};
        part.parentPart = parentPart;
        part.root = &root;
        BenchSwitch& button = object.addComponent<BenchSwitch>();
        button.onPress.addPersistentCall(parentPart ? *parentPart : part, "Touch", {}, &registry);
        return &part;
    };
    BenchPart* rootPart = decorate(root, nullptr, 0);
    int index = 1;
    for (int branch = 0; branch < 9; ++branch) {
        engine::SceneObject& branchObject = world.createObject("branch", root.transform());
        BenchPart* branchPart = decorate(branchObject, rootPart, index++);
        for (int leaf = 0; leaf < 110; ++leaf) {
            engine::SceneObject& leafObject = world.createObject("leaf", branchObject.transform());
            decorate(leafObject, branchPart, index++);
        }
    }
    return root;
}

struct TemplateSetup {
    engine::World world;
    std::unique_ptr<engine::ObjectTemplate> tree;
    std::string text;
    TemplateSetup() {
        engine::SceneObject& live = buildTree(world);
        tree = engine::ObjectTemplate::fromObject(live, benchRegistry());
        text = engine::writeObjectTree(live, benchRegistry()).dump();
        world.destroyImmediate(live);
    }
};

void BM_InstantiateTemplate1000(benchmark::State& state) {
    TemplateSetup setup;
    for (auto _ : state) {
        engine::SceneObject* copy = engine::instantiate(*setup.tree, nullptr, benchRegistry());
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        setup.world.destroyImmediate(*copy);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InstantiateTemplate1000)->Unit(benchmark::kMillisecond);

void BM_DestroyCopy1000(benchmark::State& state) {
    TemplateSetup setup;
    for (auto _ : state) {
        state.PauseTiming();
        engine::SceneObject* copy = engine::instantiate(*setup.tree, nullptr, benchRegistry());
        state.ResumeTiming();
        setup.world.destroyImmediate(*copy);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DestroyCopy1000)->Unit(benchmark::kMillisecond);

void BM_ReadTemplateText1000(benchmark::State& state) {
    TemplateSetup setup;
    state.SetBytesProcessed(0);
    for (auto _ : state) {
        auto tree =
            engine::ObjectTemplate::fromText(setup.world, setup.text, "tree", benchRegistry());
        benchmark::DoNotOptimize(tree.get());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(setup.text.size()));
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ReadTemplateText1000)->Unit(benchmark::kMillisecond);

void BM_WriteTemplate1000(benchmark::State& state) {
    TemplateSetup setup;
    for (auto _ : state) {
        engine::JsonTree document = engine::writeObjectTree(*setup.tree->root(), benchRegistry());
        benchmark::DoNotOptimize(document);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_WriteTemplate1000)->Unit(benchmark::kMillisecond);

} // namespace
