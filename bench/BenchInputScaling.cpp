// How the readers of outside input grow with their input: the language file check and the model
// package reader at 1x, 10x and 100x the same shape of input. Time per item should stay flat
// across the three sizes (linear time); a growing per-item time is a reader that rescans.

#include "BUtilities/Localisation/LanguageFileCheck.h"
#include "engine/core/World.h"
#include "engine/package/Package.h"
#include "engine/package/PackageWriter.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ComponentRegistry.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Brenvik::BUtilities::Localisation::LanguageFileText;

std::string languageFile(const std::string& id, int items) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XMLLocalisationLanguage id=\"" + id +
        "\" name=\"" + id + "\">\n  <LanguageItems>\n";
    for (int i = 0; i < items; ++i) {
        text += "    <LanguageItem id=\"Text" + std::to_string(i) + "\">Some text number " +
                std::to_string(i) + "</LanguageItem>\n";
    }
    return text + "  </LanguageItems>\n</XMLLocalisationLanguage>\n";
}

// Two languages of `items` texts each; the second lacks the last one, so one problem is found.
void languageFileCheck(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    const std::vector<LanguageFileText> files = {{"en.xml", languageFile("en", items)},
                                                 {"de.xml", languageFile("de", items - 1)}};
    for (auto _ : state) {
        auto problems = Brenvik::BUtilities::Localisation::CheckLanguageFiles(files);
        benchmark::DoNotOptimize(problems.size());
    }
    state.SetItemsProcessed(state.iterations() * items * 2);
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * (files[0].text.size() * 2)));
}

// A package of `parts` meshes and materials, and one template whose objects name them in their
// renderers, as authored templates do.
std::vector<std::uint8_t> scaledPackage(int parts) {
    engine::PackageContent content;
    engine::JsonTree root = {{"name", "Root"}, {"children", engine::JsonTree::array()}};
    for (int i = 0; i < parts; ++i) {
        const std::string n = std::to_string(i);
        content.materials.push_back({"Material" + n, {0.5f, 0.5f, 0.5f, 1.0f}, 0.0f, 0.6f, -1});
        engine::MeshPrimitive primitive;
        primitive.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        primitive.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        primitive.indices = {0, 1, 2};
        primitive.material = i;
        content.meshes.push_back({"Mesh" + n, {primitive}});
        engine::JsonTree renderer = {
            {"type", "MeshRenderer"},
            {"fields",
             {{"_mesh", {{"mesh", "Mesh" + n}}},
              {"_sharedMaterials", engine::JsonTree::array({{{"material", "Material" + n}}})}}}};
        root["children"].push_back(
            {{"name", "Part" + n}, {"components", engine::JsonTree::array({renderer})}});
    }
    content.templates.push_back({"Scaled", root});
    engine::PackageWriteResult written = engine::writePackage(content);
    if (!written.ok()) {
        std::fprintf(stderr, "scaled package: %s\n", written.error.c_str());
    }
    return std::move(written.bytes);
}

void packageReader(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> bytes = scaledPackage(parts);
    static const engine::ComponentRegistry* registry = [] {
        auto* made = new engine::ComponentRegistry();
        engine::registerRenderComponents(*made);
        return made;
    }();
    for (auto _ : state) {
        engine::PackageOpenResult opened = engine::Package::open(bytes, "scaled.glb");
        if (!opened) {
            state.SkipWithError(opened.error.c_str());
            return;
        }
        engine::World world;
        engine::TemplateLoadResult loaded =
            opened.package->loadTemplate(world, "Scaled", *registry);
        if (!loaded || loaded.errorCount != 0) {
            state.SkipWithError("the scaled template did not load cleanly");
            return;
        }
        benchmark::DoNotOptimize(loaded.meshes.size());
    }
    state.SetItemsProcessed(state.iterations() * parts);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(languageFileCheck)
    ->Name("InputScaling/LanguageFileCheck")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(packageReader)
    ->Name("InputScaling/PackageReader")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
