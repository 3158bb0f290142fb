// The shown article's sheet in one call: drawn by the real renderer from the current camera,
// named after article and SKU, and handed to the user's downloads folder without replacing a
// file.

#include "sharing/SpecSheetDownload.h"

#include "TemporaryHome.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "src/sharing/SharingFixture.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace Brenvik::Sharing;

namespace {

// What poppler's pdftotext reads from the file; empty when the tool is missing.
std::string PdfText(const std::string& path) {
    std::string text;
    if (std::FILE* pipe = popen(("pdftotext '" + path + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
            text.append(buffer, read);
        }
        pclose(pipe);
    }
    return text;
}

} // namespace

TEST(SpecSheetDownload, TheShownArticleGoesToTheDownloadsFolderUnderArticleAndSku) {
    if (!SpecSheet::Available()) {
        GTEST_SKIP() << "this build writes no PDF files";
    }
    sharingtest::InstalledRenderer gpu;
    if (!gpu.renderer) {
        GTEST_SKIP() << "no headless GPU context on this machine: " << gpu.why;
    }
    TemporaryHome home;
    // The shipped fonts; the default search list (the shipped data's) comes back at the end.
    engine::resources::addSearchFolder(ZELVAR_TEST_DATA_DIR "/resources");
    sharingtest::Instance table(sharingtest::LoadArticle("TableArvelund"));
    table.instance->Article = Brenvik::Zelvar::ArticlePrefab::EArticle::TableArvelund;
    sharingtest::AddViewOfTheArticle(table.world);
    SheetOptions options;
    options.pictureWidth = 320;
    options.pictureHeight = 180;
    options.date = "2026-12-25";

    std::string where;
    ASSERT_TRUE(DownloadShownSheet(table.world, *table.instance, options, &where)) << where;
    const std::string sku = table.instance->ArticleSKU().SKU();
    EXPECT_EQ(where, home.temp.file("Downloads/TableArvelund-" + sku + ".pdf"));
    const std::string text = PdfText(where);
    if (!text.empty()) {
        EXPECT_NE(text.find(sku), std::string::npos) << text;
        EXPECT_NE(text.find("2026-12-25"), std::string::npos);
    }
    // A second sheet of the same configuration keeps the first.
    std::string again;
    ASSERT_TRUE(DownloadShownSheet(table.world, *table.instance, options, &again)) << again;
    EXPECT_EQ(again, home.temp.file("Downloads/TableArvelund-" + sku + " (2).pdf"));
    EXPECT_TRUE(engine::files::exists(where));

    // Nothing that can draw: no file, and the cause.
    engine::setCameraImageRenderer({});
    std::string why;
    EXPECT_FALSE(DownloadShownSheet(table.world, *table.instance, options, &why));
    EXPECT_NE(why.find("no renderer"), std::string::npos) << why;
    engine::resources::clearSearchFolders();
}
