// A written package passes the Khronos glTF validator without errors or warnings, so it opens in
// ordinary glTF viewers. Needs node and the validator's npm package, found through
// $ZELVAR_GLTF_VALIDATOR (a node_modules folder) or in build/gltf-validator:
//
//     npm install --prefix build/gltf-validator gltf-validator
//
// Skipped when either is missing, and on the web (no processes there).

#include "PackageTestSupport.h"
#include "TempFolder.h"
#include "engine/platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

#ifndef __EMSCRIPTEN__
std::string findValidatorModules() {
    if (const char* configured = std::getenv("ZELVAR_GLTF_VALIDATOR")) {
        return configured;
    }
    std::error_code ignored;
    for (std::filesystem::path at = std::filesystem::current_path(ignored); !at.empty();
         at = at.parent_path()) {
        for (const char* candidate :
             {"gltf-validator/node_modules", "build/gltf-validator/node_modules"}) {
            if (std::filesystem::exists(at / candidate / "gltf-validator", ignored)) {
                return (at / candidate).string();
            }
        }
        if (at == at.parent_path()) {
            break;
        }
    }
    return {};
}

const char* kValidateScript = R"(
const validator = require('gltf-validator');
const fs = require('fs');
validator.validateBytes(new Uint8Array(fs.readFileSync(process.argv[2]))).then((report) => {
    for (const issue of report.issues.messages) console.error(JSON.stringify(issue));
    process.exit(report.issues.numErrors + report.issues.numWarnings === 0 ? 0 : 1);
}).catch((error) => { console.error(error); process.exit(2); });
)";
#endif

// The table package, or with lit lamps and a scaled texture (the glTF extensions packages use).
void expectValid(const std::vector<std::uint8_t>& package) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no processes on the web";
#else
    std::string modules = findValidatorModules();
    if (modules.empty() || std::system("node --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "node or the gltf-validator npm package is missing";
    }
    TempFolder temp;
    ASSERT_TRUE(engine::files::writeBytes(temp.file("table.glb"), package));
    ASSERT_TRUE(engine::files::writeText(temp.file("validate.js"), kValidateScript));
    std::string command = "NODE_PATH='" + modules + "' node '" + temp.file("validate.js") + "' '" +
                          temp.file("table.glb") + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the validator's findings are printed above";
#endif
}

TEST(PackageValidator, WrittenPackagePassesTheGltfValidator) {
    expectValid(packagetest::tablePackage());
}

TEST(PackageValidator, LightsAndTextureTransformsPassTheGltfValidator) {
    engine::PackageContent content = packagetest::tableContent();
    content.materials[0].baseColorTextureOffset = {0.5f, 0.0f};
    content.materials[0].baseColorTextureScale = {4.0f, 4.0f};
    for (const char* fields : {R"({"type": "Point", "color": [1, 0.8, 0.6, 1], "range": 3})",
                               R"({"type": "Spot", "spotAngle": 70, "cullingMask": 3})",
                               R"({"type": "Directional", "intensity": 2})"}) {
        engine::JsonTree lamp = {{"name", "Lamp"}, {"mesh", 0}};
        lamp["components"] = engine::JsonTree::array(
            {{{"type", "Light"}, {"fields", engine::JsonTree::parse(fields)}}});
        content.templates.push_back({"Lamp" + std::to_string(content.templates.size()), lamp});
    }
    engine::PackageWriteResult written = engine::writePackage(content);
    ASSERT_TRUE(written.ok()) << written.error;
    expectValid(written.bytes);
}

} // namespace
