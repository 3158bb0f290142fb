// `zelvar view --bench-frames` on generated glTF models: a rippled sheet of about 100k and of
// about 1M triangles (one mesh, 32-bit indices) written as .glb into a temporary folder, read,
// framed to its bounding sphere and drawn at 1280 x 720 with 4 samples, each frame waited for
// on the GPU (ModelView::Bench, the code behind the command). Reports the median and the 95th
// percentile frame time of 30 frames per iteration; also how long reading the file takes.
// Skipped where the machine has no headless GPU context.

#include "TempFolder.h"
#include "app/Headless/ModelView.h"
#include "engine/core/Log.h"
#include "engine/package/GltfModel.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace Brenvik::Zelvar;

namespace {

template <class T>
void append(std::string& out, const std::vector<T>& values) {
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// A sheet of side x side quads (two triangles each) rippled in y, as one .glb.
std::string sheetGlb(int side) {
    std::vector<float> positions;
    std::vector<float> normals;
    const int n = side + 1;
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const float u = float(x) / float(side) * 2.0f - 1.0f;
            const float v = float(z) / float(side) * 2.0f - 1.0f;
            const float y = 0.05f * std::sin(u * 20.0f) * std::cos(v * 20.0f);
            positions.insert(positions.end(), {u, y, v});
            normals.insert(normals.end(), {0.0f, 1.0f, 0.0f});
        }
    }
    std::vector<std::uint32_t> indices;
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            const std::uint32_t a = std::uint32_t(z * n + x);
            indices.insert(indices.end(), {a, a + std::uint32_t(n), a + 1, a + 1,
                                           a + std::uint32_t(n), a + std::uint32_t(n) + 1});
        }
    }
    std::string bin;
    append(bin, positions);
    append(bin, normals);
    append(bin, indices);
    const std::size_t vertexBytes = positions.size() * 4;
    const std::string json =
        R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,)"
        R"("material":0}]}],"materials":[{"pbrMetallicRoughness":{"baseColorFactor":)"
        R"([0.6,0.5,0.4,1],"metallicFactor":0,"roughnessFactor":0.6}}],"accessors":[)"
        R"({"bufferView":0,"componentType":5126,"count":)" +
        std::to_string(positions.size() / 3) +
        R"(,"type":"VEC3"},{"bufferView":1,"componentType":5126,"count":)" +
        std::to_string(positions.size() / 3) +
        R"(,"type":"VEC3"},{"bufferView":2,"componentType":5125,"count":)" +
        std::to_string(indices.size()) + R"(,"type":"SCALAR"}],"bufferViews":[)" +
        R"({"buffer":0,"byteOffset":0,"byteLength":)" + std::to_string(vertexBytes) +
        R"(},{"buffer":0,"byteOffset":)" + std::to_string(vertexBytes) + R"(,"byteLength":)" +
        std::to_string(vertexBytes) + R"(},{"buffer":0,"byteOffset":)" +
        std::to_string(vertexBytes * 2) + R"(,"byteLength":)" + std::to_string(indices.size() * 4) +
        R"(}],"buffers":[{"byteLength":)" + std::to_string(bin.size()) + "}]}";
    std::string padded = json;
    while (padded.size() % 4) {
        padded += ' ';
    }
    std::string glb;
    auto u32 = [&glb](std::uint32_t value) {
        glb.append(reinterpret_cast<const char*>(&value), 4);
    };
    u32(0x46546C67);
    u32(2);
    u32(std::uint32_t(12 + 8 + padded.size() + 8 + bin.size()));
    u32(std::uint32_t(padded.size()));
    u32(0x4E4F534A);
    glb += padded;
    u32(std::uint32_t(bin.size()));
    u32(0x004E4942);
    glb += bin;
    return glb;
}

// side 224: 100,352 triangles; side 708: 1,002,528.
void viewFrames(benchmark::State& state) {
    const int side = int(state.range(0));
    TempFolder folder;
    folder.write("sheet.glb", sheetGlb(side));
    std::string why;
    auto view = ModelView::Create(&why);
    if (!view) {
        state.SkipWithError(why.c_str());
        return;
    }
    if (!view->Open(folder.file("sheet.glb"), &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    PhotoSettings settings; // 1280 x 720, 4 samples, framed to fit
    FrameTimes times;
    for (auto _ : state) {
        auto measured = view->Bench(settings, 30, &why);
        if (!measured) {
            state.SkipWithError(why.c_str());
            return;
        }
        times = *measured;
    }
    state.counters["triangles"] = double(side) * side * 2;
    state.counters["median_ms"] = times.medianMs;
    state.counters["p95_ms"] = times.p95Ms;
}

void readSheet(benchmark::State& state) {
    const int side = int(state.range(0));
    TempFolder folder;
    folder.write("sheet.glb", sheetGlb(side));
    for (auto _ : state) {
        engine::GltfReadResult read = engine::readGltfFile(folder.file("sheet.glb"));
        benchmark::DoNotOptimize(read.model.get());
    }
    state.counters["triangles"] = double(side) * side * 2;
}

} // namespace

BENCHMARK(viewFrames)
    ->Arg(224)
    ->Arg(708)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(readSheet)->Arg(224)->Arg(708)->Unit(benchmark::kMillisecond)->UseRealTime();
