#pragma once
// One picture per catalogue article, drawn headless: what the application leaves when it cannot
// open a window, so a machine without a display still shows the catalogue.
//
//     std::string why;
//     const int written = WriteCataloguePictures(dataFolder, "/tmp/pictures", &why);
//     if (written < 0) { ... why: no headless GPU, the folder cannot be made ... }
//
// Each article is spawned as ArticleApply.h spawns it, framed and photographed
// (ArticlePhotograph.h) at 1280 x 720, and written as FOLDER/<article>.png. Makes its own
// ArticleApplySession, so it runs when no other session or application world is alive.

#include <string>

namespace Brenvik::App {

// The number of pictures written (articles that fail are skipped, with the reason on standard
// error), or -1 with the reason in *why when none can be drawn.
int WriteCataloguePictures(const std::string& dataFolder, const std::string& folder,
                           std::string* why);

} // namespace Brenvik::App
