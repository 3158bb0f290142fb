#pragma once
// A small glTF model written by the tests into a temporary folder: a textured 2 x 2 m quad
// (buffer 0, a file beside the model) under a parent node, a blue triangle (buffer 1, a data
// URI) and a directional light. Tests change the JSON or the files before writing to break it.
//
//   nodes: 0 "Frame" (translation 0 1 0) > 1 "Quad" (matrix: translation 2 0 0, mesh 0)
//          2 "Backdrop" (translation -10 0 0, mesh 1), 3 "Lamp" (directional light)
//   meshes: 0 quad (accessors 0-3: POSITION, NORMAL, TEXCOORD_0, 16-bit indices), material 0
//           (texture 0: a green 2 x 2 PNG "green.png"); 1 triangle (accessor 4, not indexed),
//           material 1 (blue)

#include "TempFolder.h"
#include "engine/platform/Json.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace gltftest {

inline std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
                                std::uint8_t(bytes[i + 2]);
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
    }
    if (bytes.size() - i == 1) {
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        out += {digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
    } else if (bytes.size() - i == 2) {
        const std::uint32_t v = std::uint32_t(std::uint8_t(bytes[i])) << 16 |
                                std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        out += {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
    }
    return out;
}

template <class T>
void append(std::string& buffer, const std::vector<T>& values) {
    buffer.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    while (buffer.size() % 4) {
        buffer += '\0';
    }
}

// A 2 x 2 PNG, every pixel opaque green (written out so the web build, which has no PNG encoder,
// reads the same fixture).
inline std::string greenPng() {
    static const char bytes[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02"
        "\x00\x00\x00\x02\x08\x06\x00\x00\x00\x72\xb6\x0d\x24\x00\x00\x00\x0e\x49\x44\x41"
        "\x54\x78\xda\x63\x60\xf8\x0f\x85\x30\x06\x00\x43\xce\x07\xf9\xea\xca\xac\x99\x00"
        "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
    return std::string(bytes, sizeof bytes - 1);
}

struct Fixture {
    engine::JsonTree gltf;
    std::string quadBin;     // buffer 0
    std::string triangleBin; // buffer 1, carried in a data URI
    std::string png = greenPng();
    std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};

    Fixture() {
        using engine::JsonTree;
        const std::vector<float> positions{-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
        const std::vector<float> normals{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const std::vector<float> uvs{0, 1, 1, 1, 1, 0, 0, 0};
        append(quadBin, positions);
        append(quadBin, normals);
        append(quadBin, uvs);
        append(quadBin, indices);
        append(triangleBin, std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0});
        gltf = JsonTree::parse(R"({
            "asset": {"version": "2.0"},
            "scene": 0,
            "scenes": [{"nodes": [0, 2, 3]}],
            "nodes": [
                {"name": "Frame", "translation": [0, 1, 0], "children": [1]},
                {"name": "Quad", "mesh": 0,
                 "matrix": [1,0,0,0, 0,1,0,0, 0,0,1,0, 2,0,0,1]},
                {"name": "Backdrop", "mesh": 1, "translation": [-10, 0, 0]},
                {"name": "Lamp", "rotation": [-0.3826834, 0, 0, 0.9238795],
                 "extensions": {"KHR_lights_punctual": {"light": 0}}}],
            "meshes": [
                {"name": "Quad", "primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1,
                  "TEXCOORD_0": 2}, "indices": 3, "material": 0}]},
                {"name": "Triangle", "primitives": [{"attributes": {"POSITION": 4},
                  "material": 1}]}],
            "materials": [
                {"name": "Leaf", "pbrMetallicRoughness": {"baseColorTexture": {"index": 0},
                 "metallicFactor": 0, "roughnessFactor": 0.8}},
                {"name": "Sky", "pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 1],
                 "metallicFactor": 0}}],
            "textures": [{"source": 0}],
            "images": [{"uri": "green.png"}],
            "accessors": [
                {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
                 "min": [-1, -1, 0], "max": [1, 1, 0]},
                {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
                {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"},
                {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"},
                {"bufferView": 4, "componentType": 5126, "count": 3, "type": "VEC3"}],
            "bufferViews": [
                {"buffer": 0, "byteOffset": 0, "byteLength": 48},
                {"buffer": 0, "byteOffset": 48, "byteLength": 48},
                {"buffer": 0, "byteOffset": 96, "byteLength": 32},
                {"buffer": 0, "byteOffset": 128, "byteLength": 12},
                {"buffer": 1, "byteOffset": 0, "byteLength": 36}],
            "buffers": [{"uri": "quad.bin", "byteLength": 140}, {"byteLength": 36}],
            "extensionsUsed": ["KHR_lights_punctual"],
            "extensions": {"KHR_lights_punctual": {"lights": [
                {"type": "directional", "color": [1, 1, 1], "intensity": 2}]}}
        })");
    }

    // Writes model/quad.gltf with its files into the folder; returns the model's path.
    std::string write(const TempFolder& folder) {
        // Rebuilt from the members so that tests may change the bytes before writing.
        quadBin.resize(128);
        append(quadBin, indices);
        engine::JsonTree document = gltf;
        if (document["buffers"][1].is_object() && !document["buffers"][1].contains("uri")) {
            document["buffers"][1]["uri"] =
                "data:application/octet-stream;base64," + base64(triangleBin);
        }
        folder.write("model/quad.bin", quadBin);
        folder.write("model/green.png", png);
        folder.write("model/quad.gltf", document.dump());
        return folder.file("model/quad.gltf");
    }

    // The same model as one .glb: buffer 0 is its binary chunk, the image a buffer view in it.
    std::string writeGlb(const TempFolder& folder) {
        engine::JsonTree document = gltf;
        std::string bin = quadBin;
        const std::size_t imageOffset = bin.size();
        bin += png;
        while (bin.size() % 4) {
            bin += '\0';
        }
        document["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", imageOffset}, {"byteLength", png.size()}});
        document["images"][0] = {{"bufferView", 5}, {"mimeType", "image/png"}};
        document["buffers"][0] = {{"byteLength", bin.size()}};
        document["buffers"][1]["uri"] =
            "data:application/octet-stream;base64," + base64(triangleBin);
        std::string json = document.dump();
        while (json.size() % 4) {
            json += ' ';
        }
        std::string glb;
        auto u32 = [&glb](std::uint32_t value) {
            glb.append(reinterpret_cast<const char*>(&value), 4);
        };
        u32(0x46546C67);
        u32(2);
        u32(std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
        u32(std::uint32_t(json.size()));
        u32(0x4E4F534A);
        glb += json;
        u32(std::uint32_t(bin.size()));
        u32(0x004E4942);
        glb += bin;
        folder.write("model/quad.glb", glb);
        return folder.file("model/quad.glb");
    }
};

} // namespace gltftest
