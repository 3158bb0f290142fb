#pragma once
// A small two-template package (a table model with a leg, and its data object) and helpers to
// take a package apart and put it back together, shared by the package tests.

#include "engine/package/PackageData.h"
#include "engine/package/PackageWriter.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace packagetest {

// The smallest PNG a decoder accepts (1x1, grey); its bytes are carried, never decoded.
inline std::vector<std::uint8_t> tinyPng() {
    return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
            0x00, 0x3A, 0x7E, 0x9B, 0x55, 0x00, 0x00, 0x00, 0x0A, 0x49, 0x44, 0x41, 0x54, 0x78,
            0x9C, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81, 0x4C, 0x17, 0xD7, 0xDF, 0x00,
            0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
}

// "Table": a root with a Lamp that points at its leg, and a leg with the mesh and a Recorder
// that points back at the root's Recorder. "TableData": a data object. "TableFinishes": a data
// asset naming the material.
inline engine::PackageContent tableContent() {
    engine::PackageContent content;
    content.templates.push_back({"Table", engine::JsonTree::parse(R"({
        "id": "root", "name": "Table", "tag": "Article", "layer": 3,
        "components": [
            {"type": "Lamp", "fields": {"count": 4, "anchor": {"ref": "leg"},
                                        "partner": {"ref": "legLamp"}}},
            {"type": "Recorder", "id": "rootRec", "fields": {"label": "top"}}],
        "children": [
            {"id": "leg", "name": "Leg", "active": false, "mesh": 0,
             "position": [0.5, -0.25, 0], "rotation": [0, 90, 0], "scale": [1, 2, 1],
             "components": [
                {"type": "Lamp", "id": "legLamp", "fields": {"label": "leg"}},
                {"type": "Recorder", "fields": {"label": "leg", "peer": {"ref": "rootRec"}}}]}]
    })")});
    content.templates.push_back({"TableData", engine::JsonTree::parse(R"({
        "name": "TableData",
        "components": [{"type": "Lamp", "fields": {"count": 7, "names": ["oak", "ash"]}}]
    })")});
    engine::MeshPrimitive triangle;
    triangle.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    triangle.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    triangle.uvs = {0, 0, 1, 0, 0, 1};
    triangle.indices = {0, 1, 2};
    triangle.material = 0;
    content.meshes.push_back({"LegMesh", {triangle}});
    engine::MaterialData oak;
    oak.name = "Oak";
    oak.baseColor = {0.8f, 0.6f, 0.4f, 1.0f};
    oak.metallic = 0.0f;
    oak.roughness = 0.7f;
    oak.baseColorTexture = 0;
    content.materials.push_back(oak);
    content.textures.push_back({"OakGrain", tinyPng()});
    content.assets.push_back({"TableFinishes", engine::JsonTree::parse(R"({
        "type": "Finishes", "fields": {"names": ["oiled", "lacquered"], "material": {"material": "Oak"}}
    })")});
    return content;
}

inline std::vector<std::uint8_t> tablePackage() {
    return engine::writePackage(tableContent()).bytes;
}

// A package's JSON and binary chunks, for tests that break one piece of a good file.
struct Chunks {
    engine::JsonTree json;
    std::vector<std::uint8_t> binary;
};

inline std::uint32_t u32(const std::uint8_t* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

inline Chunks split(const std::vector<std::uint8_t>& glb) {
    std::uint32_t jsonSize = u32(glb.data() + 12);
    Chunks chunks;
    chunks.json = engine::JsonTree::parse(glb.begin() + 20, glb.begin() + 20 + jsonSize);
    std::size_t binary = 20 + jsonSize;
    if (binary < glb.size()) {
        std::uint32_t size = u32(glb.data() + binary);
        chunks.binary.assign(glb.begin() + binary + 8, glb.begin() + binary + 8 + size);
    }
    return chunks;
}

inline std::vector<std::uint8_t> join(const std::string& jsonText,
                                      const std::vector<std::uint8_t>& binary) {
    std::string json = jsonText;
    json.resize((json.size() + 3) / 4 * 4, ' ');
    std::vector<std::uint8_t> out;
    auto put = [&out](std::uint32_t value) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        out.insert(out.end(), bytes, bytes + 4);
    };
    put(0x46546C67);
    put(2);
    put(static_cast<std::uint32_t>(12 + 8 + json.size() +
                                   (binary.empty() ? 0 : 8 + binary.size())));
    put(static_cast<std::uint32_t>(json.size()));
    put(0x4E4F534A);
    out.insert(out.end(), json.begin(), json.end());
    if (!binary.empty()) {
        put(static_cast<std::uint32_t>(binary.size()));
        put(0x004E4942);
        out.insert(out.end(), binary.begin(), binary.end());
    }
    return out;
}

inline std::vector<std::uint8_t> join(const Chunks& chunks) {
    return join(chunks.json.dump(), chunks.binary);
}

} // namespace packagetest
