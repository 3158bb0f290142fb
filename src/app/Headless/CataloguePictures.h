#pragma once
// One picture per catalogue article, drawn headless: what the application leaves when it cannot
// open a window (so a machine without a display still shows the catalogue), and the square
// thumbnails of the article selection menu that the build renders into the shipped data.
//
//     std::string why;
//     const int written = WriteCataloguePictures(dataFolder, "/tmp/pictures", &why);
//     if (written < 0) { ... why: no headless GPU, the folder cannot be made ... }
//     WriteArticleThumbnails(dataFolder, dataFolder + "/resources/Thumbnails", 256, &why);
//
// Each article is spawned in its default configuration as ArticleApply.h spawns it, framed and
// photographed (ArticlePhotograph.h), and written as FOLDER/<article>.png. Makes its own
// ArticleApplySession, so it runs when no other session or application world is alive.
// Thumbnails are size x size with a transparent background (only the article's soft shadow on
// the floor stays), so a card's own colour shows around the article. The same data gives the
// same files, byte for byte.

#include <string>

namespace Brenvik::App {

// The number of pictures written (articles that fail are skipped, with the reason on standard
// error), or a negative value with the reason in *why when none can be drawn: kNoHeadlessGpu
// when the machine cannot make a headless GPU context, -1 for anything else.
constexpr int kNoHeadlessGpu = -2;
int WriteCataloguePictures(const std::string& dataFolder, const std::string& folder,
                           std::string* why);

// The thumbnails' edge in pixels: the default, and the range a caller may ask for.
constexpr int kThumbnailSizeDefault = 256;
constexpr int kThumbnailSizeMin = 16;
constexpr int kThumbnailSizeMax = 2048;

// As WriteCataloguePictures, square pictures of size pixels for the selection menu; -1 with the
// reason in *why also for a size outside the range above.
int WriteArticleThumbnails(const std::string& dataFolder, const std::string& folder, int size,
                           std::string* why);

} // namespace Brenvik::App
