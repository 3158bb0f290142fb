/*
 * Builds product sheets as PDF and judges them by the text a separate tool reads back. The first
 * test fills a sheet past one page, writes it to a temporary folder, and looks for each piece of
 * content in the extracted pages. The second passes Build one faulty input at a time and expects
 * the matching cause. Both depend on whether the build can write PDF files, and the first also
 * needs pdftotext.
 */
#include "sharing/SpecSheet.h"

#include "TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Brenvik::Sharing::SpecSheet;
using Brenvik::Sharing::SpecSheetContent;
using Brenvik::Sharing::SpecSheetFonts;

namespace {

// Regular comes first, then bold; the refusal cases below reuse one of the two and replace the
// other.
SpecSheetFonts ShippedFonts() {
    return {ZELVAR_TEST_DATA_DIR "/resources/Fonts/NotoSans-Regular.ttf",
            ZELVAR_TEST_DATA_DIR "/resources/Fonts/NotoSans-Bold.ttf"};
}

// A uniform picture with the exact size Build needs, width * height * 4 bytes. The value 200 also
// goes into the alpha bytes.
engine::Image Picture(int width, int height) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width * height * 4), 200);
    return image;
}

// What a PDF viewer's text tool reads from the sheet (poppler's pdftotext), page by page; empty
// when the tool is missing.
std::vector<std::string> PagesText(const TempFolder& folder, const std::vector<std::uint8_t>& pdf) {
    const std::string path = folder.file("sheet.pdf");
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(pdf.data(), 1, pdf.size(), file);
        std::fclose(file);
    }
    std::vector<std::string> pages;
    // Asks for one page at a time, starting at 1, and lets the tool's exit status end the loop, as
    // the page count is not known. With the tool missing, the shell itself fails on the first
    // pass, so the list stays empty.
    for (int page = 1;; ++page) {
        const std::string command = "pdftotext -f " + std::to_string(page) + " -l " +
                                    std::to_string(page) + " '" + path + "' - 2>/dev/null";
        std::FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) {
            break;
        }
        std::string text;
        char buffer[4096];
        // The pipe is read to its end before pclose, whose status then tells whether the page
        // existed.
        while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
            text.append(buffer, read);
        }
        if (pclose(pipe) != 0) {
            break; // past the last page
        }
        pages.push_back(text);
    }
    return pages;
}

// Wrapped lines joined again: with a blank where the text broke at one, with nothing where a word
// too long for its column was cut.
std::string Unwrapped(std::string text, bool atBlanks = false) {
    if (atBlanks) {
        std::replace(text.begin(), text.end(), '\n', ' ');
    } else {
        // A link cut as "abc" and "def" on two lines becomes "abcdef" again.
        std::erase(text, '\n');
    }
    return text;
}

} // namespace

TEST(SpecSheet, ContentsThatDoNotFitOnePageGoOnWithNothingLost) {
    if (!SpecSheet::Available()) {
        GTEST_SKIP() << "this build writes no PDF files";
    }
    SpecSheetContent content;
    content.title = "Korvelund Wandregal mit sehr langem Namen für eine Zeile";
    // Sixty letters without a blank; they are later searched in the raw text, so they must come
    // out on one line.
    content.description = std::string(60, 'x') + " " +
                          "Ein Regal aus massiver Eiche, dessen Böden sich stufenlos verstellen "
                          "lassen. Größe und Farbe nach Wunsch; Lieferung in Kürze. ";
    content.sku = "KRV-3-OAK";
    // Forty rows are more than one page takes, which forces the page break this test is about.
    for (int i = 0; i < 40; ++i) {
        content.options.push_back({"Gruppe " + std::to_string(i), "Wahl Ä" + std::to_string(i)});
    }
    // A group without a choice must still get its row, with a dash in place of the option.
    content.options.push_back({"Ohne Wahl", ""});
    content.price = "1.234 €";
    // A link much wider than the column: it wraps between characters, never loses one.
    content.link = "https://share.example.invalid/korvelund?" + std::string(150, 'q') + "+END";
    content.date = "2026-12-25";

    std::string why;
    const auto pdf = SpecSheet::Build(content, Picture(160, 90), ShippedFonts(), &why);
    ASSERT_TRUE(pdf) << why;
    TempFolder folder;
    const auto pages = PagesText(folder, *pdf);
    if (pages.empty()) {
        GTEST_SKIP() << "pdftotext is missing (scripts/install-deps installs poppler-utils)";
    }
    ASSERT_GE(pages.size(), 2u);
    std::string all;
    for (const auto& page : pages) {
        all += page;
    }
    // The title breaks at blanks, so each line break is turned back into one before searching.
    EXPECT_NE(Unwrapped(all, true).find(content.title), std::string::npos);
    EXPECT_NE(all.find(std::string(60, 'x')), std::string::npos);
    EXPECT_NE(all.find("Lieferung in Kürze."), std::string::npos);
    for (const auto& row : content.options) {
        EXPECT_NE(all.find(row.group), std::string::npos) << row.group;
        // The line break after the option keeps "Wahl Ä1" from being found inside "Wahl Ä10".
        EXPECT_NE(all.find(row.option.empty() ? "–" : row.option + "\n"), std::string::npos)
            << row.group;
    }
    // Price, link and date come last; every page carries the heading.
    EXPECT_NE(Unwrapped(pages.back()).find(content.link), std::string::npos);
    EXPECT_NE(pages.back().find("1.234 €"), std::string::npos);
    EXPECT_NE(pages.back().find("Date 2026-12-25"), std::string::npos);
    // The date's absence on the first page shows that it belongs to the closing block and not to
    // the repeated heading.
    EXPECT_EQ(pages.front().find("Date 2026-12-25"), std::string::npos);
    for (const auto& page : pages) {
        EXPECT_NE(page.find("Product sheet"), std::string::npos);
    }
}

// Each case changes a single input of a sheet that is otherwise good, so the expected cause can be
// traced to that input.
TEST(SpecSheet, RefusesWhatItCannotPrintWithTheCause) {
    // A build without a PDF writer refuses everything with its own cause, so the cases below could
    // not show theirs.
    if (!SpecSheet::Available()) {
        std::string why;
        EXPECT_FALSE(SpecSheet::Build({}, Picture(4, 4), ShippedFonts(), &why));
        EXPECT_NE(why.find("cannot write PDF"), std::string::npos) << why;
        return;
    }
    SpecSheetContent good;
    good.title = "Tisch";
    good.link = "https://share.example.invalid/?T";
    engine::Image broken = Picture(10, 10);
    // A 10 by 10 picture needs 400 bytes; 12 cover just three pixels, while width and height still
    // claim the full size.
    broken.rgba.resize(12);
    SpecSheetContent longLink = good;
    // The link grows to 3032 bytes, past the 2953 that the largest QR version holds at its lowest
    // correction level.
    longLink.link.append(3000, 'a');
    const SpecSheetFonts missingFont{ShippedFonts().regular, "/nonexistent/Bold.ttf"};
    // This file exists but is no font, so the refusal must come from reading it and not from a
    // missing path.
    const SpecSheetFonts notAFont{ZELVAR_TEST_DATA_DIR "/resources/ApplicationInfo.json",
                                  ShippedFonts().bold};
    struct Case {
        const char* what;
        SpecSheetContent content;
        engine::Image picture;
        SpecSheetFonts fonts;
        const char* cause;
    };
    const Case cases[] = {
        {"no picture", good, engine::Image{}, ShippedFonts(), "needs the article's picture"},
        {"short pixels", good, broken, ShippedFonts(), "needs the article's picture"},
        {"missing font", good, Picture(4, 4), missingFont, "/nonexistent/Bold.ttf"},
        {"not a font", good, Picture(4, 4), notAFont, "the PDF writer failed to read the fonts"},
        {"long link", longLink, Picture(4, 4), ShippedFonts(), "too long for a QR code"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a cause left by one case cannot satisfy the next.
        std::string why;
        EXPECT_FALSE(SpecSheet::Build(c.content, c.picture, c.fonts, &why)) << c.what;
        EXPECT_NE(why.find(c.cause), std::string::npos) << c.what << ": " << why;
    }
    std::string why;
    // The unchanged content builds, which shows that the refusals above came from the altered
    // inputs.
    EXPECT_TRUE(SpecSheet::Build(good, Picture(4, 4), ShippedFonts(), &why)) << why;
}
