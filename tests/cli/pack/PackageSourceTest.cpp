// Reading package sources from real folders: numbers outside what a furniture model can use,
// files reached through links out of the package folder, the package size limit, and names with
// control characters in messages.

#include "pack/PackageSource.h"

#include "TempFolder.h"
#include "engine/platform/Json.h"
#include "pack/PackBuild.h"
#include "pack/TextureImage.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::JsonTree;
namespace fs = std::filesystem;

// A small package: a PNG texture file, a generated texture, a material, a box and a cylinder,
// and a template placing one object.
JsonTree packageJson() {
    return JsonTree::parse(R"({
        "package": "crate.glb",
        "textures": [
            {"name": "grain", "file": "grain.png"},
            {"name": "checks", "generate": {"kind": "checker", "size": 16,
                                            "colors": ["#ffffff", "#202020"], "period": 4}}
        ],
        "materials": [{"name": "Pine", "baseColor": "#c8a27a", "texture": "grain",
                       "textureOffset": [0.5, 0], "textureScale": [2, 2]}],
        "meshes": [{"name": "Crate", "parts": [
            {"shape": "box", "size": [0.4, 0.3, 0.4], "center": [0, 0.15, 0],
             "rotation": [0, 45, 0], "material": "Pine"},
            {"shape": "cylinder", "radius": 0.02, "height": 0.4, "material": "Pine"}]}],
        "templates": [{"name": "Crate", "file": "crate.template.json"}]
    })");
}

JsonTree templateJson() {
    return JsonTree::parse(R"({"name": "Crate", "children": [
        {"name": "Box", "mesh": "Crate", "position": [0, 0, 0], "rotation": [0, 0, 0, 1],
         "scale": [1, 1, 1]}]})");
}

std::string png() {
    pack::Image image;
    image.width = image.height = 2;
    image.pixels.assign(4, pack::Rgba8{200, 160, 120, 255});
    const std::vector<std::uint8_t> bytes = pack::encodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

// Writes the package (after the change) into <temp>/sources/Crate and reads it.
struct Source {
    TempFolder temp;
    std::string folder = temp.file("sources/Crate");

    // Replaces the files (a link among them too, rather than writing through it).
    void write(const JsonTree& package, const JsonTree& objects = templateJson()) const {
        for (const char* name : {"package.json", "crate.template.json", "grain.png"}) {
            fs::remove(fs::path(folder) / name);
        }
        temp.write("sources/Crate/package.json", package.dump());
        temp.write("sources/Crate/crate.template.json", objects.dump());
        temp.write("sources/Crate/grain.png", png());
    }

    std::string errors(const pack::PackageSourceOptions& options = {}) const {
        const pack::PackageSourceResult read = pack::readPackageSource(folder, options);
        std::string all;
        for (const std::string& error : read.errors) {
            all += error + "\n";
        }
        EXPECT_EQ(read.source.has_value(), all.empty());
        return all;
    }
};

TEST(PackageSource, TheFixturePackageReads) {
    Source source;
    source.write(packageJson());
    EXPECT_EQ(source.errors(), "");
}

TEST(PackageSource, NumbersOutsideTheirRangeAreRefusedWithThePathAndTheRange) {
    struct Case {
        const char* what;
        void (*change)(JsonTree& package, JsonTree& objects);
        const char* path;
        const char* range;
    };
    const Case cases[] = {
        {"huge box", [](JsonTree& p, JsonTree&) { p["meshes"][0]["parts"][0]["size"][0] = 1e308; },
         "$.meshes[0].parts[0].size", "from 1e-06 to 10000 metres"},
        {"negative box", [](JsonTree& p, JsonTree&) { p["meshes"][0]["parts"][0]["size"][2] = -1; },
         "$.meshes[0].parts[0].size", "from 1e-06 to 10000 metres"},
        {"huge centre",
         [](JsonTree& p, JsonTree&) {
             p["meshes"][0]["parts"][0]["center"] = {0, 1e308, 0};
         },
         "$.meshes[0].parts[0].center", "from -10000 to 10000 metres"},
        {"far centre",
         [](JsonTree& p, JsonTree&) {
             p["meshes"][0]["parts"][0]["center"] = {-2e4, 0, 0};
         },
         "$.meshes[0].parts[0].center", "from -10000 to 10000 metres"},
        {"rotation past a turn",
         [](JsonTree& p, JsonTree&) {
             p["meshes"][0]["parts"][0]["rotation"] = {0, 720, 0};
         },
         "$.meshes[0].parts[0].rotation", "from -360 to 360 degrees"},
        {"huge radius", [](JsonTree& p, JsonTree&) { p["meshes"][0]["parts"][1]["radius"] = 1e5; },
         "$.meshes[0].parts[1].radius", "from 1e-06 to 10000 metres"},
        {"vanishing height",
         [](JsonTree& p, JsonTree&) { p["meshes"][0]["parts"][1]["height"] = 1e-300; },
         "$.meshes[0].parts[1].height", "from 1e-06 to 10000 metres"},
        {"texture offset",
         [](JsonTree& p, JsonTree&) {
             p["materials"][0]["textureOffset"] = {1e308, 0};
         },
         "$.materials[0].textureOffset", "from -10000 to 10000"},
        {"texture scale",
         [](JsonTree& p, JsonTree&) {
             p["materials"][0]["textureScale"] = {1, -1e5};
         },
         "$.materials[0].textureScale", "from -10000 to 10000"},
        {"texture size",
         [](JsonTree& p, JsonTree&) { p["textures"][1]["generate"]["size"] = 5000; },
         "$.textures[1].generate.size", "from 1 to 4096"},
        {"colour", [](JsonTree& p, JsonTree&) { p["materials"][0]["baseColor"] = "#fffffffff"; },
         "$.materials[0].baseColor", "\"#rrggbb\" or \"#rrggbbaa\""},
        {"object position",
         [](JsonTree&, JsonTree& o) {
             o["children"][0]["position"] = {1e308, 0, 0};
         },
         "$.children[0].position", "from -10000 to 10000 metres"},
        {"object scale",
         [](JsonTree&, JsonTree& o) {
             o["scale"] = {1, 1e5, 1};
         },
         "$.scale", "from -10000 to 10000"},
        {"zero quaternion",
         [](JsonTree&, JsonTree& o) {
             o["children"][0]["rotation"] = {0, 0, 0, 0};
         },
         "$.children[0].rotation", "not all 0"},
        {"object angles",
         [](JsonTree&, JsonTree& o) {
             o["children"][0]["rotation"] = {0, 1e9, 0};
         },
         "$.children[0].rotation", "from -360 to 360 degrees"},
    };
    for (const Case& c : cases) {
        Source source;
        JsonTree package = packageJson();
        JsonTree objects = templateJson();
        c.change(package, objects);
        source.write(package, objects);
        const std::string errors = source.errors();
        EXPECT_NE(errors.find(std::string(c.path) + ": expected"), std::string::npos)
            << c.what << ": " << errors;
        EXPECT_NE(errors.find(c.range), std::string::npos) << c.what << ": " << errors;
        EXPECT_EQ(errors.find("\n"), errors.size() - 1) << c.what << ": one error: " << errors;
    }

    // The ends of the ranges are fine.
    Source edges;
    JsonTree package = packageJson();
    package["meshes"][0]["parts"][0]["center"] = {1e4, -1e4, 0};
    package["meshes"][0]["parts"][0]["rotation"] = {-360, 360, 0};
    package["meshes"][0]["parts"][0]["size"] = {1e-6, 1e4, 1};
    edges.write(package);
    EXPECT_EQ(edges.errors(), "");
}

TEST(PackageSource, NoLinkIsFollowedOutOfThePackageFolder) {
    Source source;
    source.write(packageJson());
    source.temp.write("outside/secret.png", png());
    source.temp.write("outside/secret.template.json", templateJson().dump());
    const fs::path crate = source.folder;
    auto relink = [&](const std::string& name, const fs::path& target) {
        fs::remove_all(crate / name);
        fs::create_symlink(target, crate / name);
    };

    // A texture, a template and package.json itself, each a link to a file outside.
    relink("grain.png", source.temp.file("outside/secret.png"));
    std::string errors = source.errors();
    EXPECT_NE(errors.find("package.json: $.textures[0].file: \"grain.png\" leads outside the "
                          "package folder"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("outside/secret.png"), std::string::npos) << errors;

    source.write(packageJson());
    relink("crate.template.json", source.temp.file("outside/secret.template.json"));
    errors = source.errors();
    EXPECT_NE(errors.find("$.templates[0].file: \"crate.template.json\" leads outside"),
              std::string::npos)
        << errors;

    // A linked folder inside the package that leads out is refused as well.
    source.write(packageJson());
    JsonTree package = packageJson();
    package["textures"][0]["file"] = "linked/secret.png";
    source.write(package);
    relink("linked", source.temp.file("outside"));
    errors = source.errors();
    EXPECT_NE(errors.find("\"linked/secret.png\" leads outside"), std::string::npos) << errors;

    fs::remove_all(crate);
    source.temp.write("outside/package.json", packageJson().dump());
    fs::create_directories(crate);
    fs::create_symlink(source.temp.file("outside/package.json"), crate / "package.json");
    errors = source.errors();
    EXPECT_NE(errors.find("package.json: leads outside the package folder"), std::string::npos)
        << errors;

    // Links that stay inside the folder are fine.
    fs::remove_all(crate);
    source.write(packageJson());
    fs::rename(crate / "grain.png", crate / "real.png");
    relink("grain.png", "real.png");
    EXPECT_EQ(source.errors(), "");
}

TEST(PackageSource, ThePackageSizeLimitStopsReadingAndBuilding) {
    Source source;
    source.write(packageJson());
    std::string errors = source.errors({2048});
    EXPECT_NE(errors.find("the package \"crate.glb\" grows past its size limit of 2 KiB"),
              std::string::npos)
        << errors;

    // Meshes that together pass the limit: the error names the part where it was passed.
    JsonTree package = packageJson();
    package["meshes"][0]["parts"][1]["segments"] = 512;
    for (int i = 0; i < 3; ++i) {
        package["meshes"][0]["parts"].push_back(package["meshes"][0]["parts"][1]);
    }
    source.write(package);
    errors = source.errors({128 * 1024});
    EXPECT_NE(errors.find("$.meshes[0].parts[2]: the package \"crate.glb\" grows past its size "
                          "limit of 128 KiB"),
              std::string::npos)
        << errors;

    // The written package counts too: a limit just below its size fails the build, which then
    // writes nothing.
    source.write(packageJson());
    const pack::BuildResult built = pack::buildPackages(source.temp.file("sources"));
    ASSERT_TRUE(built.ok());
    const std::uint64_t size = built.packages.at(0).bytes.size();
    const pack::BuildResult tooLarge = pack::buildPackages(source.temp.file("sources"), {size - 1});
    ASSERT_EQ(tooLarge.errors.size(), 1u);
    EXPECT_NE(tooLarge.errors[0].find("the package \"crate.glb\" would be " + std::to_string(size) +
                                      " bytes, more than its size limit of " +
                                      std::to_string(size - 1) + " bytes"),
              std::string::npos)
        << tooLarge.errors[0];
    EXPECT_TRUE(tooLarge.packages.empty());
}

TEST(PackageSource, ControlCharactersInNamesAndKeysAreShownEscaped) {
    Source source;
    JsonTree package = packageJson();
    package["package"] = std::string("cr\0ate\n.glb", 11);
    package[std::string("col\x01our")] = 1;
    source.write(package);
    const std::string errors = source.errors();
    EXPECT_NE(errors.find("$.package: \"cr\\u0000ate\\u000a.glb\": expected a file name"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("$.col\\u0001our: unknown member"), std::string::npos) << errors;
    EXPECT_EQ(errors.find('\0'), std::string::npos);
}

TEST(PackageSource, SizesReadAsTheCommandLineGivesThem) {
    struct Case {
        const char* text;
        std::uint64_t bytes; // 0: refused
    };
    const Case cases[] = {
        {"1024", 1024},
        {"256M", 256u << 20},
        {"3KiB", 3072},
        {"1G", 1u << 30},
        {"1023", 0},
        {"4G", 0},
        {"12X", 0},
        {"", 0},
        {"M", 0},
        {"-5M", 0},
        {"1.5M", 0},
        {"99999999999999999999", 0},
        {"4294967295", 4294967295u},
    };
    for (const Case& c : cases) {
        const std::optional<std::uint64_t> size = pack::parseSize(c.text);
        EXPECT_EQ(size.value_or(0), c.bytes) << c.text;
    }
    EXPECT_EQ(pack::describeSize(pack::kDefaultMaxPackageBytes), "256 MiB");
}

} // namespace
