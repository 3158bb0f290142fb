#include "pack/PackInfo.h"

#include "engine/data/ContentHash.h"
#include "engine/package/Package.h"
#include "pack/Colour.h"
#include "pack/Preview.h"
#include "pack/Text.h"
#include "pack/TextureImage.h"

#include <algorithm>
#include <charconv>

namespace pack {

namespace {

// The shortest text that reads back as the same float ("0.65", not "0.6499999761581421").
std::string number(float value) {
    char text[32];
    auto written = std::to_chars(text, text + sizeof(text), value);
    return std::string(text, written.ptr);
}

std::string materialName(const engine::Package& package, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= package.materials().size()) {
        return "(none)";
    }
    return printable(package.materials()[static_cast<std::size_t>(index)].name);
}

} // namespace

std::optional<PackageDescription> describePackage(std::span<const std::uint8_t> bytes,
                                                  const std::string& name) {
    engine::PackageOpenResult opened = engine::Package::open(bytes, name);
    if (!opened) {
        return std::nullopt;
    }
    const engine::Package& package = *opened.package;
    std::string out = "package " + printable(name) + ": " + std::to_string(bytes.size()) +
                      " bytes, hash " + engine::ContentHash::of(bytes).toText() + "\n";
    out += "templates:\n";
    for (const std::string& templateName : package.templateNames()) {
        out += "  " + printable(templateName) + "\n";
    }
    out += "assets:\n";
    for (const engine::AssetSource& asset : package.assets()) {
        const engine::JsonTree* type = asset.document.is_object() && asset.document.contains("type")
                                           ? &asset.document["type"]
                                           : nullptr;
        out += "  " + printable(asset.name) + " (" +
               (type ? printable(type->dump()) : std::string("no type")) + ")\n";
    }
    out += "meshes:\n";
    for (std::size_t i = 0; i < package.meshes().size(); ++i) {
        const engine::MeshData& mesh = package.meshes()[i];
        std::size_t vertices = 0, triangles = 0;
        std::string materials;
        for (const engine::MeshPrimitive& primitive : mesh.primitives) {
            vertices += primitive.positions.size() / 3;
            triangles += (primitive.indices.empty() ? primitive.positions.size() / 3
                                                    : primitive.indices.size()) /
                         3;
            materials +=
                (materials.empty() ? "" : ", ") + materialName(package, primitive.material);
        }
        out += "  " + std::to_string(i) + " " + printable(mesh.name) + ": " +
               std::to_string(mesh.primitives.size()) + " primitive(s), " +
               std::to_string(vertices) + " vertices, " + std::to_string(triangles) +
               " triangles; materials " + materials;
        for (const engine::MeshLevelOfDetail& lod : package.levels()) {
            if (lod.levelMesh == i) {
                out += "; level of detail " + std::to_string(lod.level) + " of " +
                       printable(package.meshes()[lod.mesh].name) + " (error " + number(lod.error) +
                       ", below " + number(lod.screenHeight) + " of the view's height)";
            }
        }
        out += "\n";
    }
    out += "materials:\n";
    for (std::size_t i = 0; i < package.materials().size(); ++i) {
        const engine::MaterialData& material = package.materials()[i];
        out += "  " + std::to_string(i) + " " + printable(material.name) + ": base colour " +
               colourText(srgbColour(material.baseColor)) + ", metallic " +
               number(material.metallic) + ", roughness " + number(material.roughness);
        if (material.baseColorTexture >= 0 &&
            static_cast<std::size_t>(material.baseColorTexture) < package.textures().size()) {
            out +=
                ", texture " +
                printable(
                    package.textures()[static_cast<std::size_t>(material.baseColorTexture)].name);
            const auto& offset = material.baseColorTextureOffset;
            const auto& scale = material.baseColorTextureScale;
            if (offset[0] != 0.0f || offset[1] != 0.0f || scale[0] != 1.0f || scale[1] != 1.0f) {
                out += " (offset " + number(offset[0]) + " " + number(offset[1]) + ", scale " +
                       number(scale[0]) + " " + number(scale[1]) + ")";
            }
        }
        out += "\n";
    }
    out += "textures:\n";
    for (std::size_t i = 0; i < package.textures().size(); ++i) {
        const engine::TextureData& texture = package.textures()[i];
        std::optional<PngHeader> header = readPngHeader(texture.png);
        out += "  " + std::to_string(i) + " " + printable(texture.name) + ": " +
               (header ? std::to_string(header->width) + "x" + std::to_string(header->height) +
                             " PNG, "
                : texture.png.size() >= 3 && texture.png[0] == 0xFF && texture.png[1] == 0xD8
                    ? std::string("JPEG, ")
                    : std::string("not a PNG, ")) +
               std::to_string(texture.png.size()) + " bytes\n";
    }
    // Line by line: names in it may hold any character.
    const std::string preview = describePreview(packageJson(bytes));
    for (std::size_t start = 0; start < preview.size();) {
        const std::size_t end = std::min(preview.find('\n', start), preview.size());
        out += printable(std::string_view(preview).substr(start, end - start)) + "\n";
        start = end + 1;
    }
    if (package.errorCount() > 0) {
        out += std::to_string(package.errorCount()) + " piece(s) could not be read (logged)\n";
    }
    return PackageDescription{std::move(out), package.errorCount()};
}

} // namespace pack
