// zelvar-pack: the package author's tool. It builds model packages and their manifests from the
// package source folders (content/packages/<Package>/package.json) and summarises a built
// package. The work is done by the small library in pack/; this file only reads the command.

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "pack/PackBuild.h"
#include "pack/PackInfo.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitOK = 0;
constexpr int kExitFailed = 1; // a source problem, or a file that could not be read or written
constexpr int kExitUsage = 2;

void printUsage(std::FILE* out) {
    std::fputs("usage: zelvar-pack build SOURCES-FOLDER OUT-FOLDER\n"
               "       zelvar-pack info PACKAGE.glb\n"
               "\n"
               "commands:\n"
               "  build   build every package of SOURCES-FOLDER (one sub-folder with a\n"
               "          package.json per package) into OUT-FOLDER/<platform>/<package>, with\n"
               "          the manifest OUT-FOLDER/<platform>/<platform>, for the platforms\n"
               "          Linux and WebGL. Nothing is written when any source has a problem;\n"
               "          each problem is printed with its file and JSON path (exit 1).\n"
               "  info    print a package's hash, templates, meshes, materials and textures\n"
               "\n"
               "  --help  show this text; exit status 2: bad arguments\n",
               out);
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "zelvar-pack: %s (see zelvar-pack --help)\n", message.c_str());
    return kExitUsage;
}

int build(const std::string& sources, const std::string& out) {
    pack::BuildResult result = pack::buildPackages(sources);
    for (const std::string& warning : result.warnings) {
        std::fprintf(stderr, "warning: %s\n", warning.c_str());
    }
    for (const std::string& error : result.errors) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
    }
    if (!result.ok()) {
        std::fprintf(stderr, "zelvar-pack: %zu problem(s); nothing was written\n",
                     result.errors.size());
        return kExitFailed;
    }
    if (engine::FileStatus written = pack::writeBuild(result, out); !written) {
        std::fprintf(stderr, "error: %s\n", written.error.c_str());
        return kExitFailed;
    }
    for (const pack::BuiltPackage& package : result.packages) {
        std::printf("%s %s (%zu bytes) from %s\n", package.hash.toText().c_str(),
                    package.name.c_str(), package.bytes.size(), package.sourceFolder.c_str());
    }
    std::printf("%zu package(s) written to %s\n", result.packages.size(), out.c_str());
    return kExitOK;
}

int info(const std::string& path) {
    engine::FileResult<std::vector<std::uint8_t>> bytes = engine::files::readBytes(path);
    if (!bytes) {
        std::fprintf(stderr, "error: %s\n", bytes.error.c_str());
        return kExitFailed;
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::optional<std::string> summary = pack::describePackage(bytes.value, name);
    if (!summary) {
        return kExitFailed; // the reader logged why
    }
    std::fputs(summary->c_str(), stdout);
    return kExitOK;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            printUsage(stdout);
            return kExitOK;
        }
        if (argument.starts_with("--")) {
            return usageError("unknown option " + argument);
        }
    }
    if (arguments.empty()) {
        return usageError("no command");
    }
    const std::string& command = arguments[0];
    if (command == "build") {
        if (arguments.size() != 3) {
            return usageError("build needs SOURCES-FOLDER and OUT-FOLDER");
        }
        return build(arguments[1], arguments[2]);
    }
    if (command == "info") {
        if (arguments.size() != 2) {
            return usageError("info needs one PACKAGE.glb");
        }
        return info(arguments[1]);
    }
    return usageError("unknown command \"" + command + "\"");
}
