#pragma once
// The product sheet of the article shown now, made in one call and handed to the user: on the web
// page the browser downloads it as "<Article>-<SKU>.pdf", natively it goes into the user's
// downloads folder. This is what a sheet button of the configurator calls.
//
//     SheetOptions options;                                 // English labels, today's date
//     options.formatPrice = [](double p) { return settings.FormatPrice(p); };
//     std::string where;
//     if (!DownloadShownSheet(world, instance, options, &where)) show(where); // the cause
//
// The picture is the current camera's view drawn off screen (CurrentCameraPicture, through the
// renderer the app installs), the texts and the link as SpecSheet::Describe gives them (the link
// on the configuration's share address unless options.linkBase is set; none without either).
// Failures are values: false or none with the cause, logged once.

#include "sharing/SpecSheet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace Brenvik::Sharing {

struct SheetOptions {
    SpecSheet::PriceFormatter formatPrice; // none: the price with two decimals
    std::string linkBase;                  // empty: the configuration's share address
    SpecSheetLabels labels;
    std::string date; // empty: today (local time, YYYY-MM-DD)
    int pictureWidth = 1600;
    int pictureHeight = 900;
};

struct SheetFile {
    std::string fileName; // "<Article>-<SKU>.pdf", made safe as a file name
    std::vector<std::uint8_t> pdf;
    // How long the picture's render and the PDF's writing took.
    double pictureMilliseconds = 0.0;
    double pdfMilliseconds = 0.0;
};

// The sheet's file; none, with the cause in *error, when the picture, the fonts or the writer
// fail.
std::optional<SheetFile> MakeShownSheet(engine::World& world,
                                        const Zelvar::ArticleInstance& instance,
                                        const SheetOptions& options, std::string* error);

// Hands the file to the user: a browser download on the web, a new file in the downloads folder
// natively (XDG_DOWNLOAD_DIR, else ~/Downloads; never replacing one). True with where it went in
// *where (the file's name on the web, its path natively), else false with the cause.
bool OfferSheet(const SheetFile& file, std::string* where);

// Both, for the shown article.
bool DownloadShownSheet(engine::World& world, const Zelvar::ArticleInstance& instance,
                        const SheetOptions& options, std::string* where);

} // namespace Brenvik::Sharing
