#include "pack/PackageSource.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Json.h"
#include "pack/Colour.h"
#include "pack/Geometry.h"
#include "pack/ModelSource.h"
#include "pack/Text.h"
#include "pack/TextureImage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <system_error>

namespace pack {

namespace {

using engine::JsonTree;

constexpr int kMaxSegments = 512;
constexpr int kMaxTextureSize = 4096;

std::string member(const std::string& path, std::string_view name) {
    return path + "." + printable(name);
}

std::string element(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// A JSON value as a message shows it: short, on one line.
std::string shown(const JsonTree& value) {
    return std::string(engine::log::excerpt(value.dump(), 80));
}

// The limits of one numeric member, for messages as well as checks.
struct Range {
    double min;
    double max;
    bool minExclusive = false;
    const char* unit = "";
};

// What the shapes, placements and textures accept. Lengths and places are in metres: a
// furniture model fits in a 10 km box, and anything larger is a typing error that would
// overflow the package's 32-bit floats or its bounds.
constexpr double kMaxMetres = 1.0e4;
constexpr Range kLength{1.0e-6, kMaxMetres, false, " metres"};
constexpr Range kPlace{-kMaxMetres, kMaxMetres, false, " metres"};
constexpr Range kScale{-kMaxMetres, kMaxMetres};
constexpr Range kAngle{-360.0, 360.0, false, " degrees"};
constexpr Range kQuaternionPart{-1.0, 1.0};
constexpr Range kTexturePlacement{-kMaxMetres, kMaxMetres};

// Where a file resolves to, following links; its own path where that cannot be worked out.
std::filesystem::path resolved(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    return error ? file : target;
}

// Whether the resolved path lies below the resolved folder.
bool isBelow(const std::filesystem::path& target, const std::filesystem::path& folder) {
    const std::filesystem::path relative = target.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::uint64_t primitiveBytes(const engine::MeshPrimitive& primitive) {
    return (primitive.positions.size() + primitive.normals.size() + primitive.uvs.size()) *
               sizeof(float) +
           primitive.indices.size() * sizeof(std::uint32_t);
}

class SourceReader {
public:
    SourceReader(std::string_view folder, const PackageSourceOptions& options)
        : m_folder(folder), m_file(std::string(folder) + "/package.json"), m_options(options),
          m_resolvedFolder(resolved(m_folder)) {}

    PackageSourceResult run() {
        PackageSourceResult result;
        if (std::string why = whyOutside(m_file); !why.empty()) {
            result.errors.push_back(printable(m_file) + ": " + why);
            return result;
        }
        engine::FileResult<std::string> text = engine::files::readText(m_file);
        if (!text) {
            result.errors.push_back(m_file + ": " + text.error);
            return result;
        }
        engine::JsonParseResult parsed = engine::parseJson(text.value);
        if (!parsed.ok()) {
            result.errors.push_back(m_file + ": " + parsed.error->message);
            return result;
        }
        const JsonTree& root = parsed.tree;
        if (!root.is_object()) {
            error("$", "expected a JSON object");
        } else {
            checkKeys(
                root, "$",
                {"package", "textures", "materials", "meshes", "models", "assets", "templates"});
            readPackageName(root);
            forEach(root, "textures", "$", false,
                    [this](const JsonTree& e, const std::string& p) { readTexture(e, p); });
            forEach(root, "materials", "$", false,
                    [this](const JsonTree& e, const std::string& p) { readMaterial(e, p); });
            forEach(root, "meshes", "$", false,
                    [this](const JsonTree& e, const std::string& p) { readMesh(e, p); });
            forEach(root, "assets", "$", false,
                    [this](const JsonTree& e, const std::string& p) { readAsset(e, p); });
            forEach(root, "templates", "$", true,
                    [this](const JsonTree& e, const std::string& p) { readTemplate(e, p); });
            // Models go onto the templates' objects, so they follow them.
            forEach(root, "models", "$", false,
                    [this](const JsonTree& e, const std::string& p) { readModel(e, p); });
        }
        result.errors = std::move(m_errors);
        if (result.errors.empty()) {
            m_source.folder = m_folder;
            result.source = std::move(m_source);
        }
        return result;
    }

private:
    void error(const std::string& path, const std::string& message) {
        errorIn(m_file, path, message);
    }
    void errorIn(const std::string& file, const std::string& path, const std::string& message) {
        m_errors.push_back(printable(file) + ": " + path + ": " + message);
    }

    // Why a file of the package lies outside its folder once links are followed; empty when it
    // lies inside. Links within the folder are fine.
    std::string whyOutside(const std::string& file) const {
        const std::filesystem::path target = resolved(file);
        if (isBelow(target, m_resolvedFolder)) {
            return {};
        }
        return "leads outside the package folder " + inQuotes(m_resolvedFolder.string()) + " (to " +
               inQuotes(target.string()) + "); links out of the folder are not followed";
    }

    // Counts content towards the package's size limit; false, with one error naming the place
    // and the limit, once the content passes it.
    bool addContent(std::uint64_t bytes, const std::string& path) {
        m_contentBytes += bytes;
        if (m_contentBytes <= m_options.maxPackageBytes) {
            return true;
        }
        if (!m_overLimit) {
            m_overLimit = true;
            error(path, "the package " +
                            (m_source.packageName.empty() ? inQuotes(m_folder)
                                                          : inQuotes(m_source.packageName)) +
                            " grows past its size limit of " +
                            describeSize(m_options.maxPackageBytes) +
                            " here; make its meshes or textures smaller, or raise the limit "
                            "(--max-package-size)");
        }
        return false;
    }

    void checkKeys(const JsonTree& object, const std::string& path,
                   std::initializer_list<std::string_view> known) {
        for (const auto& item : object.items()) {
            if (item.key() != "comment" &&
                std::find(known.begin(), known.end(), item.key()) == known.end()) {
                std::string list;
                for (std::string_view key : known) {
                    list += (list.empty() ? "" : ", ") + std::string(key);
                }
                error(member(path, item.key()), "unknown member (known here: " + list + ")");
            }
        }
    }

    // Calls read for every element of the array member; a missing member is an empty list
    // unless required.
    template <class Read>
    void forEach(const JsonTree& object, std::string_view key, const std::string& path,
                 bool required, Read read) {
        const std::string at = member(path, key);
        auto found = object.find(key);
        if (found == object.end()) {
            if (required) {
                error(at, "missing: the package needs at least one entry here");
            }
            return;
        }
        if (!found->is_array() || (required && found->empty())) {
            error(at, required ? "expected a non-empty array" : "expected an array");
            return;
        }
        for (std::size_t i = 0; i < found->size(); ++i) {
            const JsonTree& entry = (*found)[i];
            if (!entry.is_object()) {
                error(element(at, i), "expected an object");
                continue;
            }
            read(entry, element(at, i));
        }
    }

    std::optional<std::string> readString(const JsonTree& object, std::string_view key,
                                          const std::string& path, bool required) {
        auto found = object.find(key);
        if (found == object.end()) {
            if (required) {
                error(member(path, key), "missing");
            }
            return std::nullopt;
        }
        if (!found->is_string() || found->get_ref<const std::string&>().empty()) {
            error(member(path, key), "expected a non-empty text, got " + found->dump());
            return std::nullopt;
        }
        return found->get<std::string>();
    }

    // A name unique among the entries of one list.
    std::optional<std::string> readName(const JsonTree& object, const std::string& path,
                                        std::set<std::string, std::less<>>& seen) {
        std::optional<std::string> name = readString(object, "name", path, true);
        if (name && !seen.insert(*name).second) {
            error(member(path, "name"), inQuotes(*name) + " is used by an earlier entry");
            return std::nullopt;
        }
        return name;
    }

    static std::string describe(const Range& range) {
        auto number = [](double value) {
            char text[32];
            const auto written = std::to_chars(text, text + sizeof(text), value);
            return std::string(text, written.ptr);
        };
        return (range.minExclusive ? "above " : "from ") + number(range.min) + " to " +
               number(range.max) + range.unit;
    }

    // A number in range; the fallback when missing and optional, none on error.
    std::optional<double> readNumber(const JsonTree& object, std::string_view key,
                                     const std::string& path, const Range& range,
                                     std::optional<double> fallback) {
        auto found = object.find(key);
        if (found == object.end()) {
            if (!fallback) {
                error(member(path, key), "missing");
            }
            return fallback;
        }
        if (!found->is_number()) {
            error(member(path, key), "expected a number, got " + shown(*found));
            return std::nullopt;
        }
        double value = found->get<double>();
        if (!inRange(value, range)) {
            error(member(path, key),
                  "expected a number " + describe(range) + ", got " + shown(*found));
            return std::nullopt;
        }
        return value;
    }

    static bool inRange(double value, const Range& range) {
        return std::isfinite(value) && value <= range.max &&
               (range.minExclusive ? value > range.min : value >= range.min);
    }

    std::optional<int> readInteger(const JsonTree& object, std::string_view key,
                                   const std::string& path, int min, int max,
                                   std::optional<int> fallback) {
        auto found = object.find(key);
        if (found == object.end()) {
            if (!fallback) {
                error(member(path, key), "missing");
            }
            return fallback;
        }
        if (!found->is_number_integer() || found->get<long long>() < min ||
            found->get<long long>() > max) {
            error(member(path, key), "expected a whole number from " + std::to_string(min) +
                                         " to " + std::to_string(max) + ", got " + shown(*found));
            return std::nullopt;
        }
        return static_cast<int>(found->get<long long>());
    }

    // Whether the value is an array of `count` numbers, each in range.
    static bool isNumbers(const JsonTree& value, std::size_t count, const Range& range) {
        if (!value.is_array() || value.size() != count) {
            return false;
        }
        return std::all_of(value.begin(), value.end(), [&range](const JsonTree& number) {
            return number.is_number() && inRange(number.get<double>(), range);
        });
    }

    // An optional [u, v]; out keeps its value when the key is missing or the value is bad.
    bool readPair(const JsonTree& object, std::string_view key, const std::string& path,
                  std::array<float, 2>& out) {
        auto found = object.find(key);
        if (found == object.end()) {
            return true;
        }
        if (!isNumbers(*found, 2, kTexturePlacement)) {
            error(member(path, key), "expected two numbers [u, v], each " +
                                         describe(kTexturePlacement) + ", got " + shown(*found));
            return false;
        }
        engine::readFloats(*found, out);
        return true;
    }

    std::optional<glm::vec3> readVector(const JsonTree& object, std::string_view key,
                                        const std::string& path, std::optional<glm::vec3> fallback,
                                        const Range& range) {
        auto found = object.find(key);
        if (found == object.end()) {
            if (!fallback) {
                error(member(path, key), "missing");
            }
            return fallback;
        }
        if (!isNumbers(*found, 3, range)) {
            error(member(path, key),
                  "expected three numbers, each " + describe(range) + ", got " + shown(*found));
            return std::nullopt;
        }
        glm::vec3 value(0.0f);
        for (int i = 0; i < 3; ++i) {
            value[i] = (*found)[static_cast<std::size_t>(i)].get<float>();
        }
        return value;
    }

    std::optional<Rgba8> readColour(const JsonTree& value, const std::string& path) {
        std::optional<Rgba8> colour;
        if (value.is_string()) {
            colour = parseColour(value.get_ref<const std::string&>());
        }
        if (!colour) {
            error(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + shown(value));
        }
        return colour;
    }

    // A file named by a source entry: relative, inside the package folder.
    std::optional<std::string> readFilePath(const JsonTree& object, const std::string& path) {
        std::optional<std::string> file = readString(object, "file", path, true);
        if (!file) {
            return std::nullopt;
        }
        bool escapes = file->front() == '/' || file->find('\\') != std::string::npos;
        for (std::size_t from = 0; !escapes && from <= file->size();) {
            std::size_t to = std::min(file->find('/', from), file->size());
            escapes = file->compare(from, to - from, "..") == 0;
            from = to + 1;
        }
        if (escapes) {
            error(member(path, "file"),
                  inQuotes(*file) + ": expected a path inside the package folder, with '/'");
            return std::nullopt;
        }
        const std::string full = m_folder + "/" + *file;
        if (std::string why = whyOutside(full); !why.empty()) {
            error(member(path, "file"), inQuotes(*file) + " " + why);
            return std::nullopt;
        }
        return full;
    }

    void readPackageName(const JsonTree& root) {
        std::optional<std::string> name = readString(root, "package", "$", true);
        if (name && !isValidPackageName(*name)) {
            error("$.package", inQuotes(*name) +
                                   ": expected a file name of letters, digits, '.', '_' and '-' "
                                   "ending in \".glb\"");
            return;
        }
        if (name) {
            m_source.packageName = *name;
        }
    }

    void readTexture(const JsonTree& entry, const std::string& path) {
        checkKeys(entry, path, {"name", "file", "generate"});
        std::optional<std::string> name = readName(entry, path, m_textureNames);
        const bool hasFile = entry.contains("file"), hasGenerate = entry.contains("generate");
        if (hasFile == hasGenerate) {
            error(path, "expected either \"file\" (a PNG next to package.json) or \"generate\"");
            return;
        }
        std::vector<std::uint8_t> png;
        if (hasFile) {
            std::optional<std::string> file = readFilePath(entry, path);
            if (!file) {
                return;
            }
            engine::FileResult<std::vector<std::uint8_t>> bytes = engine::files::readBytes(*file);
            if (!bytes) {
                error(member(path, "file"), bytes.error);
                return;
            }
            if (!readPngHeader(bytes.value)) {
                error(member(path, "file"), inQuotes(*file) + " is not a PNG image");
                return;
            }
            png = std::move(bytes.value);
        } else {
            png = generateTexture(entry["generate"], member(path, "generate"));
            if (png.empty()) {
                return;
            }
        }
        if (!addContent(png.size(), path)) {
            return;
        }
        if (name) {
            m_textureIndex[*name] = static_cast<int>(m_source.content.textures.size());
            m_source.content.textures.push_back({*name, std::move(png)});
        }
    }

    std::vector<std::uint8_t> generateTexture(const JsonTree& recipe, const std::string& path) {
        if (!recipe.is_object()) {
            error(path, "expected an object");
            return {};
        }
        std::optional<std::string> kind = readString(recipe, "kind", path, true);
        if (!kind) {
            return {};
        }
        if (*kind == "stripes") {
            checkKeys(recipe, path, {"kind", "size", "colors", "period", "direction"});
        } else if (*kind == "checker") {
            checkKeys(recipe, path, {"kind", "size", "colors", "period"});
        } else if (*kind == "noise") {
            checkKeys(recipe, path, {"kind", "size", "colors", "period", "seed"});
        } else {
            error(member(path, "kind"),
                  "unknown kind " + inQuotes(*kind) + " (stripes, checker, noise)");
            return {};
        }
        std::optional<int> size = readInteger(recipe, "size", path, 1, kMaxTextureSize, 64);
        std::optional<int> period = readInteger(recipe, "period", path, 1, kMaxTextureSize, 8);
        std::vector<Rgba8> colours;
        bool coloursOk = true;
        auto list = recipe.find("colors");
        if (list == recipe.end() || !list->is_array() || list->size() < 2) {
            error(member(path, "colors"), "expected an array of at least two colours");
            coloursOk = false;
        } else {
            for (std::size_t i = 0; i < list->size(); ++i) {
                std::optional<Rgba8> colour =
                    readColour((*list)[i], element(member(path, "colors"), i));
                coloursOk = coloursOk && colour;
                if (colour) {
                    colours.push_back(*colour);
                }
            }
        }
        bool horizontal = false;
        if (std::optional<std::string> direction = readString(recipe, "direction", path, false)) {
            if (*direction != "vertical" && *direction != "horizontal") {
                error(member(path, "direction"),
                      "expected \"vertical\" or \"horizontal\", got " + inQuotes(*direction));
                return {};
            }
            horizontal = *direction == "horizontal";
        }
        std::uint32_t seed = 1;
        bool seedOk = true;
        if (std::optional<double> value =
                readNumber(recipe, "seed", path, {0.0, 4294967295.0}, 1.0)) {
            seedOk = std::floor(*value) == *value;
            if (!seedOk) {
                error(member(path, "seed"), "expected a whole number");
            }
            seed = static_cast<std::uint32_t>(*value);
        } else {
            seedOk = false;
        }
        if (!size || !period || !coloursOk || !seedOk) {
            return {};
        }
        Image image;
        if (*kind == "stripes") {
            image = makeStripes(*size, colours, *period, horizontal);
        } else if (*kind == "checker") {
            image = makeChecker(*size, colours, *period);
        } else {
            image = makeNoise(*size, colours, *period, seed);
        }
        std::vector<std::uint8_t> png = encodePng(image);
        if (png.empty()) {
            error(path, "the image could not be encoded as PNG");
        }
        return png;
    }

    void readMaterial(const JsonTree& entry, const std::string& path) {
        checkKeys(entry, path,
                  {"name", "baseColor", "metallic", "roughness", "texture", "textureOffset",
                   "textureScale"});
        std::optional<std::string> name = readName(entry, path, m_materialNames);
        engine::MaterialData material;
        bool ok = name.has_value();
        if (entry.contains("baseColor")) {
            std::optional<Rgba8> colour = readColour(entry["baseColor"], member(path, "baseColor"));
            ok = ok && colour;
            if (colour) {
                material.baseColor = linearColour(*colour);
            }
        }
        std::optional<double> metallic = readNumber(entry, "metallic", path, {0.0, 1.0}, 0.0);
        std::optional<double> roughness = readNumber(entry, "roughness", path, {0.0, 1.0}, 0.5);
        ok = ok && metallic && roughness;
        if (std::optional<std::string> texture = readString(entry, "texture", path, false)) {
            auto found = m_textureIndex.find(*texture);
            if (found == m_textureIndex.end()) {
                // A texture that is listed but broken has its own error already.
                if (!m_textureNames.contains(*texture)) {
                    error(member(path, "texture"),
                          "no texture " + inQuotes(*texture) + " in $.textures");
                }
                ok = false;
            } else {
                material.baseColorTexture = found->second;
            }
        }
        // Where the texture lies on the surface: uv * textureScale + textureOffset.
        ok = readPair(entry, "textureOffset", path, material.baseColorTextureOffset) && ok;
        ok = readPair(entry, "textureScale", path, material.baseColorTextureScale) && ok;
        if (!ok) {
            return;
        }
        material.name = *name;
        material.metallic = static_cast<float>(*metallic);
        material.roughness = static_cast<float>(*roughness);
        m_materialIndex[*name] = static_cast<int>(m_source.content.materials.size());
        m_source.content.materials.push_back(material);
    }

    std::optional<engine::MeshPrimitive> readShape(const JsonTree& part, const std::string& path) {
        std::optional<std::string> shape = readString(part, "shape", path, true);
        if (!shape) {
            return std::nullopt;
        }
        const Range& positive = kLength;
        auto segments = [&](std::string_view key, int min, int fallback) {
            return readInteger(part, key, path, min, kMaxSegments, fallback);
        };
        if (*shape == "box") {
            checkKeys(part, path, {"shape", "size", "center", "rotation", "material"});
            if (std::optional<glm::vec3> size =
                    readVector(part, "size", path, std::nullopt, kLength)) {
                return makeBox(*size);
            }
        } else if (*shape == "cylinder" || *shape == "cone") {
            checkKeys(part, path,
                      {"shape", "radius", "height", "segments", "center", "rotation", "material"});
            auto radius = readNumber(part, "radius", path, positive, std::nullopt);
            auto height = readNumber(part, "height", path, positive, std::nullopt);
            auto count = segments("segments", 3, 32);
            if (radius && height && count) {
                return *shape == "cone" ? makeCone(float(*radius), float(*height), *count)
                                        : makeCylinder(float(*radius), float(*height), *count);
            }
        } else if (*shape == "sphere") {
            checkKeys(part, path,
                      {"shape", "radius", "segments", "rings", "center", "rotation", "material"});
            auto radius = readNumber(part, "radius", path, positive, std::nullopt);
            auto count = segments("segments", 3, 32);
            auto rings = segments("rings", 2, 16);
            if (radius && count && rings) {
                return makeSphere(float(*radius), *count, *rings);
            }
        } else if (*shape == "torus") {
            checkKeys(
                part, path,
                {"shape", "radius", "tube", "segments", "sides", "center", "rotation", "material"});
            auto radius = readNumber(part, "radius", path, positive, std::nullopt);
            auto tube = readNumber(part, "tube", path, positive, std::nullopt);
            auto count = segments("segments", 3, 32);
            auto sides = segments("sides", 3, 16);
            if (radius && tube && count && sides) {
                return makeTorus(float(*radius), float(*tube), *count, *sides);
            }
        } else {
            error(member(path, "shape"),
                  "unknown shape " + inQuotes(*shape) + " (box, cylinder, cone, sphere, torus)");
        }
        return std::nullopt;
    }

    void readMesh(const JsonTree& entry, const std::string& path) {
        checkKeys(entry, path, {"name", "parts"});
        std::optional<std::string> name = readName(entry, path, m_meshNames);
        engine::MeshData mesh;
        bool ok = name.has_value();
        std::map<int, std::size_t> primitiveOfMaterial; // parts with one material share a draw
        auto parts = entry.find("parts");
        if (parts == entry.end() || !parts->is_array() || parts->empty()) {
            error(member(path, "parts"), "expected a non-empty array of shapes");
            ok = false;
        } else {
            for (std::size_t i = 0; i < parts->size(); ++i) {
                const std::string at = element(member(path, "parts"), i);
                const JsonTree& part = (*parts)[i];
                if (!part.is_object()) {
                    error(at, "expected an object");
                    ok = false;
                    continue;
                }
                std::optional<engine::MeshPrimitive> shape = readShape(part, at);
                auto center = readVector(part, "center", at, glm::vec3(0.0f), kPlace);
                auto rotation = readVector(part, "rotation", at, glm::vec3(0.0f), kAngle);
                int material = -1;
                if (std::optional<std::string> materialName =
                        readString(part, "material", at, false)) {
                    auto found = m_materialIndex.find(*materialName);
                    if (found == m_materialIndex.end()) {
                        if (!m_materialNames.contains(*materialName)) {
                            error(member(at, "material"),
                                  "no material " + inQuotes(*materialName) + " in $.materials");
                        }
                        ok = false;
                    } else {
                        material = found->second;
                    }
                } else if (part.contains("material")) {
                    ok = false;
                }
                if (!shape || !center || !rotation || !addContent(primitiveBytes(*shape), at)) {
                    ok = false;
                    continue;
                }
                placeShape(*shape, *center, *rotation);
                auto [slot, added] =
                    primitiveOfMaterial.try_emplace(material, mesh.primitives.size());
                if (added) {
                    mesh.primitives.emplace_back().material = material;
                }
                appendShape(mesh.primitives[slot->second], *shape);
            }
        }
        if (ok) {
            mesh.name = *name;
            m_meshIndex[*name] = m_source.content.meshes.size();
            m_source.content.meshes.push_back(std::move(mesh));
        }
    }

    // Reads a JSON document a source entry names; errors name that entry.
    std::optional<JsonTree> readDocument(const JsonTree& entry, const std::string& path,
                                         std::string& file) {
        std::optional<std::string> resolved = readFilePath(entry, path);
        if (!resolved) {
            return std::nullopt;
        }
        file = *resolved;
        engine::FileResult<std::string> text = engine::files::readText(file);
        if (!text) {
            error(member(path, "file"), text.error);
            return std::nullopt;
        }
        engine::JsonParseResult parsed = engine::parseJson(text.value);
        if (!parsed.ok()) {
            m_errors.push_back(file + ": " + parsed.error->message);
            return std::nullopt;
        }
        return std::move(parsed.tree);
    }

    void readAsset(const JsonTree& entry, const std::string& path) {
        checkKeys(entry, path, {"name", "file"});
        std::optional<std::string> name = readName(entry, path, m_assetNames);
        std::string file;
        std::optional<JsonTree> document = readDocument(entry, path, file);
        if (!document) {
            return;
        }
        if (!document->is_object()) {
            errorIn(file, "$", "expected a data asset {\"type\": ..., \"fields\": {...}}");
            return;
        }
        auto type = document->find("type");
        auto fields = document->find("fields");
        bool ok = true;
        if (type == document->end() || !type->is_string() ||
            type->get_ref<const std::string&>().empty()) {
            errorIn(file, "$.type", "expected the asset's type name");
            ok = false;
        }
        if (fields != document->end() && !fields->is_object()) {
            errorIn(file, "$.fields", "expected an object");
            ok = false;
        }
        if (ok && name) {
            m_source.content.assets.push_back({*name, std::move(*document)});
        }
    }

    // An object's transform: a position and a scale of three numbers, a rotation of three
    // Euler angles in degrees or a quaternion [x, y, z, w] that is not zero.
    bool checkTransform(const JsonTree& object, const std::string& file, const std::string& path) {
        bool ok = true;
        auto check = [&](std::string_view key, bool good, const std::string& expected) {
            if (auto found = object.find(key); found != object.end() && !good) {
                errorIn(file, member(path, key), "expected " + expected + ", got " + shown(*found));
                ok = false;
            }
        };
        auto value = [&object](std::string_view key) -> const JsonTree& {
            static const JsonTree none;
            auto found = object.find(key);
            return found == object.end() ? none : *found;
        };
        check("position", isNumbers(value("position"), 3, kPlace),
              "three numbers, each " + describe(kPlace));
        check("scale", isNumbers(value("scale"), 3, kScale),
              "three numbers, each " + describe(kScale));
        const JsonTree& rotation = value("rotation");
        const bool quaternion =
            isNumbers(rotation, 4, kQuaternionPart) &&
            std::any_of(rotation.begin(), rotation.end(),
                        [](const JsonTree& part) { return part.get<double>() != 0.0; });
        check("rotation", isNumbers(rotation, 3, kAngle) || quaternion,
              "three Euler angles, each " + describe(kAngle) +
                  ", or a quaternion [x, y, z, w] of numbers from -1 to 1, not all 0");
        return ok;
    }

    // Replaces every object's "mesh" name with the mesh's index, through the children, and
    // checks every object's transform.
    bool resolveMeshes(JsonTree& object, const std::string& file, const std::string& path) {
        bool ok = checkTransform(object, file, path);
        if (auto mesh = object.find("mesh"); mesh != object.end()) {
            auto found = mesh->is_string() ? m_meshIndex.find(mesh->get_ref<const std::string&>())
                                           : m_meshIndex.end();
            if (found == m_meshIndex.end() && mesh->is_string() &&
                m_meshNames.contains(mesh->get_ref<const std::string&>())) {
                ok = false; // the mesh is listed but broken, and has its own error
            } else if (found == m_meshIndex.end()) {
                errorIn(file, member(path, "mesh"),
                        (mesh->is_string() ? "no mesh " + shown(*mesh) + " in "
                                           : "expected the name of a mesh in ") +
                            printable(m_file) + " $.meshes");
                ok = false;
            } else {
                *mesh = found->second;
            }
        }
        if (auto children = object.find("children"); children != object.end()) {
            if (!children->is_array()) {
                errorIn(file, member(path, "children"), "expected an array of objects");
                return false;
            }
            for (std::size_t i = 0; i < children->size(); ++i) {
                JsonTree& child = (*children)[i];
                const std::string at = element(member(path, "children"), i);
                if (!child.is_object()) {
                    errorIn(file, at, "expected an object");
                    ok = false;
                } else {
                    ok = resolveMeshes(child, file, at) && ok;
                }
            }
        }
        return ok;
    }

    void readTemplate(const JsonTree& entry, const std::string& path) {
        checkKeys(entry, path, {"name", "file"});
        std::optional<std::string> name = readName(entry, path, m_templateNames);
        std::string file;
        std::optional<JsonTree> document = readDocument(entry, path, file);
        if (!document) {
            return;
        }
        if (!document->is_object()) {
            errorIn(file, "$", "expected one object tree (a template file)");
            return;
        }
        if (resolveMeshes(*document, file, "$") && name) {
            m_source.content.templates.push_back({*name, std::move(*document)});
        }
    }

    // A designer's glTF file whose nodes become template objects (ModelSource.h).
    void readModel(const JsonTree& entry, const std::string& path) {
        checkKeys(entry, path, {"file", "objects", "lods"});
        ModelEntry model;
        model.at = path;
        std::optional<std::string> file = readFilePath(entry, path);
        bool ok = file.has_value();
        if (file) {
            model.file = *file;
            model.shownFile = entry["file"].get<std::string>();
        }
        auto objects = entry.find("objects");
        if (objects == entry.end() || !objects->is_array() || objects->empty()) {
            error(member(path, "objects"),
                  "expected a non-empty array of {\"node\", \"template\", \"object\"}");
            ok = false;
        } else {
            for (std::size_t i = 0; i < objects->size(); ++i) {
                const std::string at = element(member(path, "objects"), i);
                const JsonTree& object = (*objects)[i];
                if (!object.is_object()) {
                    error(at, "expected an object");
                    ok = false;
                    continue;
                }
                checkKeys(object, at, {"node", "template", "object", "mesh"});
                std::optional<std::string> node = readString(object, "node", at, true);
                std::optional<std::string> templateName = readString(object, "template", at, true);
                std::optional<std::string> target = readString(object, "object", at, true);
                std::optional<std::string> mesh = readString(object, "mesh", at, false);
                if (!node || !templateName || !target || (!mesh && object.contains("mesh"))) {
                    ok = false;
                    continue;
                }
                model.objects.push_back({*node, *templateName, *target, mesh.value_or(""), at});
            }
        }
        if (auto lods = entry.find("lods"); lods != entry.end()) {
            ok = readLevels(*lods, member(path, "lods"), model.levels) && ok;
        }
        if (!ok) {
            return;
        }
        const std::size_t meshes = m_source.content.meshes.size();
        const std::size_t textures = m_source.content.textures.size();
        std::vector<std::string> errors = importModel(model, m_file, m_source.content,
                                                      kMaxTextureSize, m_options.maxPackageBytes);
        if (!errors.empty()) {
            m_errors.insert(m_errors.end(), errors.begin(), errors.end());
            return;
        }
        std::uint64_t bytes = 0;
        for (std::size_t m = meshes; m < m_source.content.meshes.size(); ++m) {
            for (const engine::MeshPrimitive& primitive : m_source.content.meshes[m].primitives) {
                bytes += primitiveBytes(primitive);
            }
        }
        for (std::size_t t = textures; t < m_source.content.textures.size(); ++t) {
            bytes += m_source.content.textures[t].png.size();
        }
        addContent(bytes, path);
    }

    // {"ratios": [0.5, 0.25], "maxError": 0.02}: the levels' shares of the triangles, each
    // smaller than the one before, and how far a level may stray from the full mesh.
    bool readLevels(const JsonTree& value, const std::string& path, LevelSettings& out) {
        if (!value.is_object()) {
            error(path, "expected an object {\"ratios\": [...], \"maxError\": ...}");
            return false;
        }
        checkKeys(value, path, {"ratios", "maxError"});
        constexpr std::size_t kMaxLevels = 8;
        auto ratios = value.find("ratios");
        bool ok = true;
        if (ratios == value.end() || !ratios->is_array() || ratios->empty() ||
            ratios->size() > kMaxLevels) {
            error(member(path, "ratios"), "expected an array of 1 to " +
                                              std::to_string(kMaxLevels) +
                                              " shares of the triangles, e.g. [0.5, 0.25]");
            ok = false;
        } else {
            double previous = 1.0;
            for (std::size_t i = 0; i < ratios->size(); ++i) {
                const JsonTree& ratio = (*ratios)[i];
                if (!ratio.is_number() || !(ratio.get<double>() > 0.0) ||
                    !(ratio.get<double>() < previous)) {
                    error(element(member(path, "ratios"), i),
                          "expected a number above 0 and below " +
                              (i == 0 ? std::string("1") : "the ratio before it") + ", got " +
                              shown(ratio));
                    ok = false;
                    break;
                }
                previous = ratio.get<double>();
                out.ratios.push_back(static_cast<float>(previous));
            }
        }
        std::optional<double> maxError =
            readNumber(value, "maxError", path, {0.0, 1.0, true}, out.maxError);
        if (maxError) {
            out.maxError = static_cast<float>(*maxError);
        }
        return ok && maxError.has_value();
    }

    std::string m_folder;
    std::string m_file;
    PackageSourceOptions m_options;
    std::filesystem::path m_resolvedFolder;
    std::uint64_t m_contentBytes = 0;
    bool m_overLimit = false;
    std::vector<std::string> m_errors;
    PackageSource m_source;
    std::set<std::string, std::less<>> m_textureNames, m_materialNames, m_meshNames, m_assetNames,
        m_templateNames;
    std::map<std::string, int, std::less<>> m_textureIndex, m_materialIndex;
    std::map<std::string, std::size_t, std::less<>> m_meshIndex;
};

} // namespace

bool isValidPackageName(std::string_view name) {
    if (name.size() <= 4 || !name.ends_with(".glb") || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '.' || c == '_' || c == '-';
    });
}

PackageSourceResult readPackageSource(std::string_view folder,
                                      const PackageSourceOptions& options) {
    return SourceReader(folder, options).run();
}

std::string describeSize(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    if (bytes >= 1024 && bytes % 1024 == 0) {
        return std::to_string(bytes / 1024) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::optional<std::uint64_t> parseSize(std::string_view text) {
    std::uint64_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value > (std::uint64_t(1) << 40)) {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
    if (i == 0) {
        return std::nullopt;
    }
    const std::string_view unit = text.substr(i);
    std::uint64_t factor = 0;
    if (unit.empty()) {
        factor = 1;
    } else if (unit == "K" || unit == "KiB") {
        factor = 1024;
    } else if (unit == "M" || unit == "MiB") {
        factor = 1024 * 1024;
    } else if (unit == "G" || unit == "GiB") {
        factor = 1024 * 1024 * 1024;
    } else {
        return std::nullopt;
    }
    const std::uint64_t bytes = value * factor;
    if (bytes < kMinMaxPackageBytes || bytes > kMaxMaxPackageBytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace pack
