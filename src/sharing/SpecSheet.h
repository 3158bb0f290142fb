#pragma once
// The printable product sheet of a configured article: an A4 PDF with the article's picture, its
// title, designer and description, the SKU, every option group with the chosen option, the price,
// the direct link with its QR code and the date. Shoppers print it or take it to a store.
//
//     SpecSheetContent content = SpecSheet::Describe(instance, formatPrice, linkBase);
//     content.date = "2026-12-25";
//     content.labels = ...;                              // the sheet's own words, localised
//     std::string why;
//     auto fonts = SpecSheetFonts::Shipped(&why);        // Noto Sans from the shipped data
//     std::optional<std::vector<std::uint8_t>> pdf = SpecSheet::Build(content, picture, *fonts,
//                                                                     &why);
//
// Describe reads what the instance shows now, in the language its article data was loaded in;
// the price goes through the caller's formatter (the app settings' currency lives above this
// folder). Build writes the PDF in memory: the picture (RGBA, top row first, drawn over white) is
// embedded losslessly at its own pixels, the texts in the shipped font as Unicode (umlauts, ß and
// € print and can be copied or searched), the QR code of the link as vector squares, and the link
// and the code are clickable. The picture is scaled to the page width, never stretched; contents
// that do not fit one page go on to a second (and further) page, with the link and the code at
// the bottom of the last. The output is deterministic: the same content gives the same bytes.
//
// Failures are values: none, with the cause in *error and logged once, for missing fonts, an
// empty picture, a link too long for a QR code or a failure inside the PDF writer. Builds without
// a PDF writer always give none and say so. SpecSheetDownload.h makes the sheet of the shown
// article and hands it to the user.

#include "engine/gpu/Image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {
class ArticleInstance;
}

namespace Brenvik::Sharing {

// The sheet's own words; English by default, the caller puts in the language's.
struct SpecSheetLabels {
    std::string heading = "Product sheet";
    std::string sku = "SKU";
    std::string options = "Configuration";
    std::string price = "Price";
    std::string link = "Open this configuration";
    std::string date = "Date";
    std::string design = "Design";
};

// One option group: its name and the chosen option's name (empty when nothing is chosen).
struct SpecSheetRow {
    std::string group;
    std::string option;
};

struct SpecSheetContent {
    std::string title;
    std::string designer; // "Ilse Marvik, 2019"; empty: no design line
    std::string description;
    std::string sku;
    std::vector<SpecSheetRow> options;
    std::string price; // as the shop writes it: "1.290 €"
    std::string link;  // empty: no link and no QR code
    std::string date;
    SpecSheetLabels labels;
};

// TrueType files of the regular and the bold face.
struct SpecSheetFonts {
    std::string regular;
    std::string bold;

    // The faces shipped with the application (engine::Font's files, found in the resource
    // folders); none, with the cause in *error, when one is missing.
    static std::optional<SpecSheetFonts> Shipped(std::string* error = nullptr);
};

class SpecSheet {
public:
    using PriceFormatter = std::function<std::string(double)>;

    // What the instance shows now: the configuration's title (the article's name when it has
    // none), designer and year, description (the short one when there is no long one), the SKU,
    // per option group of the configuration, in its order, the group's name and the chosen
    // option's full title ("Holz, Eiche natur"), the price through formatPrice and the direct link
    // with this base (none without a base). The date and the labels are left to the caller.
    static SpecSheetContent Describe(const Zelvar::ArticleInstance& instance,
                                     const PriceFormatter& formatPrice,
                                     const std::string& linkBase);

    // The PDF's bytes, or none with the cause in *error.
    static std::optional<std::vector<std::uint8_t>> Build(const SpecSheetContent& content,
                                                          const engine::Image& picture,
                                                          const SpecSheetFonts& fonts,
                                                          std::string* error = nullptr);

    // Whether this build can write PDFs at all.
    static bool Available();
};

} // namespace Brenvik::Sharing
