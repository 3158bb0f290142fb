#include "sharing/ArticleInstanceConfigIterator.h"

#include "TempFolder.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "ar/Selection/GetSceneObject.h"
#include "engine/platform/Files.h"
#include "src/Zelvar/Instance/ArticleInstanceFixture.h"
#include "src/sharing/SharingFixture.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using namespace Brenvik::Sharing;
using Iterator = ArticleInstanceConfigIterator;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(ArticleInstanceConfigIterator, CounterCountsTheLastDigitFastest) {
    Iterator::Counter counter({2, 3, 1});
    std::vector<std::vector<std::int32_t>> seen;
    while (!counter.Done()) {
        seen.push_back(counter.Current());
        counter.Increment();
    }
    const std::vector<std::vector<std::int32_t>> expected = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0},
                                                             {1, 0, 0}, {1, 1, 0}, {1, 2, 0}};
    EXPECT_EQ(seen, expected);

    Iterator::Counter none({});
    EXPECT_FALSE(none.Done()); // one combination without options
    none.Increment();
    EXPECT_TRUE(none.Done());
    EXPECT_TRUE(Iterator::Counter({2, 0}).Done());
}

// The dining table, selected, with an iterator writing into a temporary folder.
struct IteratorScene {
    sharingtest::Instance table{sharingtest::LoadArticle("TableArvelund")};
    TempFolder folder;
    Iterator* iterator = nullptr;
    std::vector<std::string> events;

    IteratorScene() {
        auto& selection =
            table.world.createObject("selection").addComponent<Brenvik::AR::GetSceneObject>();
        selection.SetArticleInstanceSelected(table.instance);
        iterator = &table.world.createObject("iterator").addComponent<Iterator>();
        iterator->_getSceneObject = &selection;
        iterator->_sOutputFolder = folder.path().string();
        iterator->_onArticleSKUSet.addListener([this](const Brenvik::Zelvar::ArticleSKU& sku) {
            // The model shows the combination while its event is raised.
            EXPECT_EQ(table.instance->ArticleSKUSorted().SKU(), sku.SKU());
            events.push_back(sku.SKU());
        });
    }
    void Run() {
        iterator->Iterate();
        ASSERT_TRUE(iterator->IsRunning());
        ASSERT_TRUE(sharingtest::StepUntil(table.world, [this] { return !iterator->IsRunning(); }));
    }
    std::string File(const std::string& name) const {
        return engine::files::readText(folder.file(name)).value;
    }
};

TEST(ArticleInstanceConfigIterator, LogsTheSortedAcceptedSKUs) {
    IteratorScene scene;
    scene.Run();
    // 84 accepted combinations of the fixed table, 9 of the extendable one; the combinations
    // the table's filters change (a wide top on a short table, say) are not among them.
    EXPECT_EQ(scene.events.size(), 93u);
    EXPECT_TRUE(
        scene.table.log.contains(engine::LogLevel::Info, "SKUs [93]:\nARV-F-160-90-ASH-BEV-OAK\n"));
    EXPECT_FALSE(scene.table.log.contains(engine::LogLevel::Info, "ARV-F-160-100-"));
    EXPECT_TRUE(scene.folder.path().empty() || std::filesystem::is_empty(scene.folder.path()));
}

TEST(ArticleInstanceConfigIterator, SavesTheLinksOfEachConfigurationAsCSVOrText) {
    IteratorScene scene;
    scene.iterator->_getQueryList = true;
    scene.Run();
    const auto fixed = Lines(scene.File("ARV-F.csv"));
    const auto extendable = Lines(scene.File("ARV-X.csv"));
    ASSERT_EQ(fixed.size(), 84u);
    ASSERT_EQ(extendable.size(), 9u);
    EXPECT_TRUE(std::is_sorted(fixed.begin(), fixed.end()));
    EXPECT_EQ(extendable.front(), "AX+matTop+OAK+matBase+STL+dilLength+160,");
    EXPECT_TRUE(scene.table.log.contains(engine::LogLevel::Info, "File saved at: "));

    IteratorScene text;
    text.iterator->_getQueryList = true;
    text.iterator->saveAsTXTfile = true;
    text.Run();
    const std::string links = text.File("ARV-X.txt");
    EXPECT_TRUE(links.starts_with("AX+matTop+OAK+matBase+STL+dilLength+160,AX+"));
    EXPECT_EQ(std::count(links.begin(), links.end(), ','), 9);
}

TEST(ArticleInstanceConfigIterator, FiltersChooseTheConfigurations) {
    struct Case {
        bool skipFiltering;
        bool useSKUFilter;
        std::string filter1, filter2;
        std::size_t accepted;
    };
    const Case cases[] = {
        {true, true, "", "", 93},        // an empty filter is in every SKU
        {true, true, "ARV-X", "", 9},    // collect only what contains Filter1
        {false, false, "ARV-X", "", 84}, // skip what contains Filter1 or Filter2
        {false, false, "", "ARV-F", 9},  {false, true, "ARV-X", "", 0}, // both: nothing is left
    };
    for (const Case& c : cases) {
        IteratorScene scene;
        scene.iterator->_skipFiltering = c.skipFiltering;
        scene.iterator->_useSKUFilter = c.useSKUFilter;
        scene.iterator->Filter1 = c.filter1;
        scene.iterator->Filter2 = c.filter2;
        scene.Run();
        EXPECT_EQ(scene.events.size(), c.accepted) << c.filter1 << "|" << c.filter2;
    }
}

TEST(ArticleInstanceConfigIterator, TheKeyKStartsAWalkAndNothingIsSelectedIsHarmless) {
    IteratorScene scene;
    bool released = false;
    Iterator::KeyReleased = [&](char key) {
        return key == 'K' && std::exchange(released, false);
    };
    scene.table.world.step(0.02f);
    EXPECT_FALSE(scene.iterator->IsRunning());
    released = true;
    scene.table.world.step(0.02f);
    EXPECT_TRUE(scene.iterator->IsRunning());
    Iterator::KeyReleased = nullptr;

    IteratorScene empty;
    empty.iterator->_getSceneObject->SetArticleInstanceSelected(nullptr);
    empty.iterator->Iterate();
    EXPECT_FALSE(empty.iterator->IsRunning());
}

// The article going away ends the walk with what it collected saved; the iterator going away
// ends it quietly.
TEST(ArticleInstanceConfigIterator, AWalkEndsSafelyWhenTheArticleOrTheIteratorGoes) {
    IteratorScene scene;
    scene.iterator->_getQueryList = true;
    scene.iterator->Iterate();
    for (int frame = 0; frame < 20; ++frame) {
        scene.table.world.step(0.02f);
    }
    scene.table.world.destroy(scene.table.instance->sceneObject());
    ASSERT_TRUE(
        sharingtest::StepUntil(scene.table.world, [&] { return !scene.iterator->IsRunning(); }));
    EXPECT_TRUE(scene.table.log.contains(engine::LogLevel::Warning, "the article is gone"));
    const auto saved = Lines(scene.File("ARV-F.csv"));
    EXPECT_GE(saved.size(), 9u);
    EXPECT_LE(saved.size(), 11u);

    IteratorScene gone;
    gone.iterator->Iterate();
    gone.table.world.step(0.02f);
    gone.table.world.destroyImmediate(gone.iterator->sceneObject());
    for (int frame = 0; frame < 5; ++frame) {
        gone.table.world.step(0.02f);
    }
}

TEST(ArticleInstanceConfigIterator, CSVCellsAreEscapedAndCannotRunAsFormulas) {
    const std::pair<const char*, const char*> cases[] = {
        {"ARV-F+matTop+OAK", "ARV-F+matTop+OAK"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "\"'+1\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"", ""},
    };
    for (const auto& [text, cell] : cases) {
        EXPECT_EQ(Iterator::CSVCell(text), cell) << text;
    }
}

TEST(ArticleInstanceConfigIterator, FilesStayInsideTheOutputFolder) {
    IteratorScene scene;
    engine::CapturingLogSink log;
    for (const char* path : {"../outside.txt", "a/../../outside.txt", "/tmp/outside.txt", ""}) {
        EXPECT_FALSE(scene.iterator->SaveTextFile("x", path)) << path;
    }
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Error saving file: "));
    EXPECT_TRUE(scene.iterator->SaveTextFile("x", "sub/inside.txt"));
    EXPECT_EQ(scene.File("sub/inside.txt"), "x");
    EXPECT_TRUE(scene.iterator->SaveCSVFile({"=1", "b"}, "cells"));
    EXPECT_EQ(scene.File("cells.csv"), "\"'=1\",\nb,\n");

    EXPECT_EQ(Iterator::SafeFileName("ARV-F"), "ARV-F");
    EXPECT_EQ(Iterator::SafeFileName("../../etc/x"), ".._.._etc_x");
    EXPECT_EQ(Iterator::SafeFileName(".."), "_..");
    EXPECT_EQ(Iterator::SafeFileName(""), "_");
    EXPECT_EQ(Iterator::SafeFileName("Tisch \xC3\xA4"), "Tisch___");
}

} // namespace
