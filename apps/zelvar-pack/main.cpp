// zelvar-pack: the package author's tool. It builds model packages and their manifests from the
// package source folders (content/packages/<Package>/package.json) and summarises a built
// package. The work is done by the small library in pack/; this file only reads the command.

#include "PackPreview.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "pack/PackBuild.h"
#include "pack/PackInfo.h"
#include "pack/PackageSource.h"
#include "pack/Text.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kExitOK = 0;
constexpr int kExitFailed = 1; // a source problem, or a file that could not be read or written
constexpr int kExitUsage = 2;

void printUsage(std::FILE* out) {
    std::fputs("usage: zelvar-pack build [--max-package-size SIZE] SOURCES-FOLDER OUT-FOLDER\n"
               "       zelvar-pack preview DATA-FOLDER\n"
               "       zelvar-pack info PACKAGE.glb\n"
               "\n"
               "commands:\n"
               "  build   build every package of SOURCES-FOLDER (one sub-folder with a\n"
               "          package.json per package) into OUT-FOLDER/<platform>/<package>, with\n"
               "          the manifest OUT-FOLDER/<platform>/<platform>, for the platforms\n"
               "          Linux and WebGL. Nothing is written when any source has a problem;\n"
               "          each problem is printed with its file and JSON path (exit 1).\n"
               "  preview spawn every catalogue article from DATA-FOLDER (packages built\n"
               "          into DATA-FOLDER/AssetBundles) and add to its package the scene of\n"
               "          its default state and its material options as glTF variants; the\n"
               "          manifests are written again (exit 1 on any problem)\n"
               "  info    print a package's hash, templates, meshes, materials, textures,\n"
               "          preview scene and material variants\n"
               "          (exit 1 when the file is not a package or pieces of it are broken)\n"
               "\n"
               "options:\n"
               "  --max-package-size SIZE  the largest package build writes, in bytes or with\n"
               "          K, M or G (KiB, MiB, GiB), from 1K to 4G less one byte (default 256M)\n"
               "  --help  show this text; exit status 2: bad arguments\n",
               out);
}

// One line of a message, whole: control characters (a NUL too) escaped.
void printLine(std::FILE* out, std::string_view prefix, std::string_view text) {
    const std::string line = std::string(prefix) + pack::printable(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
}

// The log on standard error as the console shows it ("[error] ..."), but each line whole: the
// package reader's messages name pieces of the file, which may hold any character.
class PrintableLogSink final : public engine::LogSink {
public:
    PrintableLogSink() {
        engine::log::setConsoleEnabled(false);
        engine::log::addSink(this);
    }
    ~PrintableLogSink() override { engine::log::removeSink(this); }
    PrintableLogSink(const PrintableLogSink&) = delete;
    PrintableLogSink& operator=(const PrintableLogSink&) = delete;

    // The preview step spawns the articles as the application does, with its progress notes;
    // a build shows only the warnings and errors of it.
    bool quietInfo = false;

    void write(const engine::LogEntry& entry) override {
        if (entry.level != engine::LogLevel::Debug &&
            !(quietInfo && entry.level == engine::LogLevel::Info)) {
            printLine(stderr, "[" + std::string(engine::log::levelName(entry.level)) + "] ",
                      entry.message);
        }
    }
};

int usageError(const std::string& message) {
    printLine(stderr, "zelvar-pack: ", message + " (see zelvar-pack --help)");
    return kExitUsage;
}

int build(const std::string& sources, const std::string& out, const pack::BuildOptions& options) {
    pack::BuildResult result = pack::buildPackages(sources, options);
    for (const std::string& warning : result.warnings) {
        printLine(stderr, "warning: ", warning);
    }
    for (const std::string& error : result.errors) {
        printLine(stderr, "error: ", error);
    }
    if (!result.ok()) {
        std::fprintf(stderr, "zelvar-pack: %zu problem(s); nothing was written\n",
                     result.errors.size());
        return kExitFailed;
    }
    if (engine::FileStatus written = pack::writeBuild(result, out); !written) {
        printLine(stderr, "error: ", written.error);
        return kExitFailed;
    }
    for (const pack::BuiltPackage& package : result.packages) {
        printLine(stdout, "",
                  package.hash.toText() + " " + package.name + " (" +
                      std::to_string(package.bytes.size()) + " bytes) from " +
                      package.sourceFolder);
    }
    printLine(stdout, "", std::to_string(result.packages.size()) + " package(s) written to " + out);
    return kExitOK;
}

int preview(const std::string& dataFolder, PrintableLogSink& log) {
    log.quietInfo = true;
    pack::PreviewRunResult result = pack::previewPackages(dataFolder);
    for (const std::string& error : result.errors) {
        printLine(stderr, "error: ", error);
    }
    if (!result.errors.empty()) {
        return kExitFailed;
    }
    for (const std::string& file : result.rewritten) {
        printLine(stdout, "", file + ": preview scene added");
    }
    return kExitOK;
}

int info(const std::string& path) {
    engine::FileResult<std::vector<std::uint8_t>> bytes = engine::files::readBytes(path);
    if (!bytes) {
        printLine(stderr, "error: ", bytes.error);
        return kExitFailed;
    }
    std::string name = path.substr(path.find_last_of('/') + 1);
    std::optional<pack::PackageDescription> summary = pack::describePackage(bytes.value, name);
    if (!summary) {
        return kExitFailed; // the reader logged why
    }
    std::fwrite(summary->text.data(), 1, summary->text.size(), stdout);
    // A package with broken pieces is described as far as it reads, but is not a good package.
    return summary->errorCount == 0 ? kExitOK : kExitFailed;
}

} // namespace

int main(int argc, char** argv) {
    PrintableLogSink log;
    std::vector<std::string> arguments;
    pack::BuildOptions options;
    bool sizeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            printUsage(stdout);
            return kExitOK;
        }
        if (argument == "--max-package-size" || argument.starts_with("--max-package-size=")) {
            std::string value;
            if (argument.size() > std::string_view("--max-package-size").size()) {
                value = argument.substr(argument.find('=') + 1);
            } else if (i + 1 < argc) {
                value = argv[++i];
            } else {
                return usageError("--max-package-size needs a size");
            }
            const std::optional<std::uint64_t> size = pack::parseSize(value);
            if (!size) {
                return usageError("--max-package-size: \"" + value +
                                  "\" is not a size from 1K to 4G less one byte (bytes, or a "
                                  "whole number with K, M or G)");
            }
            options.maxPackageBytes = *size;
            sizeGiven = true;
            continue;
        }
        if (argument.starts_with("--")) {
            return usageError("unknown option " + argument);
        }
        arguments.push_back(argument);
    }
    if (arguments.empty()) {
        return usageError("no command");
    }
    const std::string& command = arguments[0];
    if (command == "build") {
        if (arguments.size() != 3) {
            return usageError("build needs SOURCES-FOLDER and OUT-FOLDER");
        }
        return build(arguments[1], arguments[2], options);
    }
    if (sizeGiven) {
        return usageError("--max-package-size belongs to the build command");
    }
    if (command == "preview") {
        if (arguments.size() != 2) {
            return usageError("preview needs DATA-FOLDER");
        }
        return preview(arguments[1], log);
    }
    if (command == "info") {
        if (arguments.size() != 2) {
            return usageError("info needs one PACKAGE.glb");
        }
        return info(arguments[1]);
    }
    return usageError("unknown command \"" + command + "\"");
}
