// The model package reader against a bare load of the same .glb with a general glTF reader: the
// catalogue's packages as the build ships them, and one larger generated package (the ratio of
// the two benchmarks of one file is the figure that matters).

#include "TinyGltfReader.h"
#include "engine/package/Package.h"
#include "engine/package/PackageWriter.h"
#include "engine/platform/Files.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A package of many small meshes, so that per-accessor work shows.
std::vector<std::uint8_t> generatedPackage() {
    engine::PackageContent content;
    content.materials.push_back({"Grey", {0.5f, 0.5f, 0.5f, 1.0f}, 0.0f, 0.6f, -1});
    engine::JsonTree root = {{"name", "Root"}, {"children", engine::JsonTree::array()}};
    for (int m = 0; m < 200; ++m) {
        engine::MeshPrimitive primitive;
        const int rings = 16;
        for (int i = 0; i <= rings; ++i) {
            for (int j = 0; j <= rings; ++j) {
                const float u = float(i) / rings;
                const float v = float(j) / rings;
                primitive.positions.insert(primitive.positions.end(),
                                           {std::cos(u * 6.283f), v, std::sin(u * 6.283f)});
                primitive.normals.insert(primitive.normals.end(),
                                         {std::cos(u * 6.283f), 0.0f, std::sin(u * 6.283f)});
                primitive.uvs.insert(primitive.uvs.end(), {u, v});
            }
        }
        for (std::uint32_t i = 0; i < rings; ++i) {
            for (std::uint32_t j = 0; j < rings; ++j) {
                const std::uint32_t a = i * (rings + 1) + j;
                const std::uint32_t b = a + rings + 1;
                primitive.indices.insert(primitive.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        }
        primitive.material = 0;
        content.meshes.push_back({"Mesh" + std::to_string(m), {primitive}});
        root["children"].push_back({{"name", "Part" + std::to_string(m)}, {"mesh", m}});
    }
    content.templates.push_back({"Generated", root});
    engine::PackageWriteResult written = engine::writePackage(content);
    if (!written.ok()) {
        std::fprintf(stderr, "generated package: %s\n", written.error.c_str());
    }
    return std::move(written.bytes);
}

void readWithPackage(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        engine::PackageOpenResult opened = engine::Package::open(bytes, "bench.glb");
        if (!opened) {
            state.SkipWithError(opened.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(opened.package->meshes().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void readWithTinyGltf(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    for (auto _ : state) {
        std::size_t meshes = 0;
        if (!loadWithTinyGltf(bytes, meshes)) {
            state.SkipWithError("the general reader refused the file");
            return;
        }
        benchmark::DoNotOptimize(meshes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Registers the pair of benchmarks for every shipped catalogue package and the generated one.
const bool registered = [] {
    static std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    files.emplace_back("generated", generatedPackage());
    const std::filesystem::path folder =
        std::filesystem::path(ZELVAR_BENCH_DATA_DIR) / "AssetBundles" / "Linux";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".glb") {
            continue;
        }
        auto bytes = engine::files::readBytes(entry.path().string());
        if (bytes) {
            files.emplace_back(entry.path().filename().string(), std::move(bytes.value));
        }
    }
    for (const auto& [name, bytes] : files) {
        const std::vector<std::uint8_t>* data = &bytes;
        benchmark::RegisterBenchmark(("PackageReader/" + name).c_str(),
                                     [data](benchmark::State& s) { readWithPackage(s, *data); });
        benchmark::RegisterBenchmark(("TinyGltf/" + name).c_str(),
                                     [data](benchmark::State& s) { readWithTinyGltf(s, *data); });
    }
    return true;
}();

} // namespace
