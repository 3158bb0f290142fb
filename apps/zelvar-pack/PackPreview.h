#pragma once
// The preview step of a build: spawns every catalogue article headless from a data folder the
// packages were built into (ArticleApply.h) and rewrites the article's package with the preview
// scene of its default state and its material options as variants (pack/Preview.h). The
// packages of every platform folder and the built-in copies get the same bytes, and the
// platforms' manifests are written again with the new hashes.

#include <string>
#include <vector>

namespace pack {

struct PreviewRunResult {
    std::vector<std::string> rewritten; // package file names, in catalogue order
    std::vector<std::string> errors;    // each names the article or file
};

PreviewRunResult previewPackages(const std::string& dataFolder);

} // namespace pack
