#include "engine/platform/PreferenceStore.h"

#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Json.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

#ifndef __EMSCRIPTEN__
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

using namespace engine;

namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    std::string path() const { return temp.file("prefs/preferences.json"); }
    std::unique_ptr<PreferenceStore> open() const {
        return std::make_unique<PreferenceStore>(path());
    }
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const DirectoryEntry& entry : files::list(temp.file("prefs")).value) {
            names.push_back(entry.name);
        }
        return names;
    }

    TempFolder temp;
};

} // namespace

TEST_F(PreferenceStoreTest, KeepsTypesAcrossARestart) {
    {
        auto store = open();
        EXPECT_FALSE(store->hasKey("count"));
        store->setInt("count", -7);
        store->setInt("max", std::numeric_limits<int>::max());
        store->setFloat("volume", 0.1f);
        store->setFloat("tiny", 1e-42f);
        store->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store->setFloat("-inf", -std::numeric_limits<float>::infinity());
        store->setString("name", "Zoë \"quoted\"\n");
        store->setString("empty", "");
        store->setInt("retyped", 1);
        store->setString("retyped", "now a text");
        ASSERT_TRUE(store->flush());
    }
    auto store = open();
    EXPECT_EQ(store->getInt("count"), -7);
    EXPECT_EQ(store->getInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store->getFloat("volume"), 0.1f);
    EXPECT_EQ(store->getFloat("tiny"), 1e-42f);
    EXPECT_TRUE(std::isnan(store->getFloat("nan").value_or(0)));
    EXPECT_EQ(store->getFloat("-inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store->getString("name"), "Zoë \"quoted\"\n");
    EXPECT_EQ(store->getString("empty"), "");
    EXPECT_EQ(store->getString("retyped"), "now a text");
    // A key answers only for the type it holds.
    EXPECT_FALSE(store->getFloat("count"));
    EXPECT_FALSE(store->getString("count"));
    EXPECT_FALSE(store->getInt("retyped"));
    EXPECT_TRUE(store->hasKey("retyped"));

    // The file is the documented shape.
    const auto text = files::readText(path());
    const JsonParseResult doc = parseJson(text.value);
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc.root()["count"]["int"].text(), "-7");
    EXPECT_EQ(doc.root()["volume"]["float"].text(), "0.1");
    EXPECT_EQ(doc.root()["retyped"]["string"].text(), "now a text");
    EXPECT_EQ(doc.root()["retyped"].count(), 1u);
}

TEST_F(PreferenceStoreTest, DeletesPersistAndUnflushedWritesDoNot) {
    {
        auto store = open();
        EXPECT_TRUE(store->flush()); // nothing changed: no file
        EXPECT_FALSE(files::exists(path()));
        store->setInt("a", 1);
        store->setInt("b", 2);
        store->setInt("c", 3);
        ASSERT_TRUE(store->flush());
        store->deleteKey("b");
        store->deleteKey("not there");
        ASSERT_TRUE(store->flush());
        store->setInt("unflushed", 4);
    }
    {
        auto store = open();
        EXPECT_EQ(store->getInt("a"), 1);
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_FALSE(store->hasKey("unflushed"));
        store->deleteAll();
        EXPECT_FALSE(store->hasKey("a"));
        ASSERT_TRUE(store->flush());
    }
    EXPECT_FALSE(open()->hasKey("c"));
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"preferences.json"}));
}

TEST_F(PreferenceStoreTest, UnusableFileIsMovedAsideAndStoreStartsEmpty) {
    const char* cases[] = {
        "not json at all",
        R"({"a": {"int": 1}, "b": {"str)", // truncated
        "",
        "[1, 2]",
        R"({"a": 5})",
        R"({"a": {"int": 1, "string": "x"}})",
        R"({"a": {"int": 1.5}})",
        R"({"a": {"int": 3000000000}})",
        R"({"a": {"float": "fast"}})",
        R"({"a": {"float": 1e300}})",
        R"({"a": {"string": 5}})",
        R"({"a": {"bool": true}})",
        R"({"a": {}})",
    };
    for (const char* bytes : cases) {
        SCOPED_TRACE(bytes);
        files::removeRecursively(temp.file("prefs"));
        temp.write("prefs/preferences.json", bytes);

        CapturingLogSink log;
        auto store = open();
        EXPECT_FALSE(store->hasKey("a"));
        ASSERT_EQ(log.count(LogLevel::Error), 1) << log.dump();
        EXPECT_TRUE(log.contains(LogLevel::Error, path())) << log.dump();

        const std::vector<std::string> names = filesInFolder();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("preferences.json.corrupt-", 0), 0u) << names[0];
        EXPECT_TRUE(log.contains(LogLevel::Error, names[0])) << log.dump();
        EXPECT_EQ(files::readText(temp.file("prefs/" + names[0])).value, bytes);

        // The store works normally afterwards.
        store->setInt("a", 2);
        ASSERT_TRUE(store->flush());
        EXPECT_EQ(open()->getInt("a"), 2);
    }
}

TEST_F(PreferenceStoreTest, EarlierCorruptCopiesAreNeverOverwritten) {
    temp.write("prefs/preferences.json", "first");
    CapturingLogSink log;
    open();
    temp.write("prefs/preferences.json", "second");
    open();
    std::vector<std::string> kept;
    for (const std::string& name : filesInFolder()) {
        kept.push_back(files::readText(temp.file("prefs/" + name)).value);
    }
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST_F(PreferenceStoreTest, LeftoverTemporaryFromACrashIsIgnoredAndRemoved) {
    temp.write("prefs/preferences.json", R"({"a": {"int": 1}})");
    temp.write("prefs/preferences.json.tmp-4242-7", R"({"a": {"int": 2}, "b)");
    CapturingLogSink log;
    auto store = open();
    EXPECT_EQ(store->getInt("a"), 1);
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
    EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"preferences.json"}));
}

TEST_F(PreferenceStoreTest, FailedFlushIsReportedAndKeepsTheValues) {
    temp.write("blocker", "a file where the folder should be");
    PreferenceStore store(temp.file("blocker/preferences.json"));
    store.setString("k", "v");
    CapturingLogSink log;
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.count(LogLevel::Error, temp.file("blocker")), 1) << log.dump();
    EXPECT_EQ(store.getString("k"), "v");
    EXPECT_FALSE(store.flush()); // still pending, tried again
}

TEST_F(PreferenceStoreTest, SharedStoreLivesInThePersistentFolder) {
    FolderSettings settings;
    settings.persistent = temp.file("persistent");
    settings.temporaryCache = temp.file("cache");
    configureFolders(settings);
    PreferenceStore::setShared(nullptr);
    EXPECT_EQ(PreferenceStore::shared().filePath(), temp.file("persistent/preferences.json"));
    PreferenceStore::shared().setInt("opened", 1);

    PreferenceStore mine(temp.file("mine.json"));
    PreferenceStore::setShared(&mine); // flushes the one opened on first use
    EXPECT_EQ(&PreferenceStore::shared(), &mine);
    EXPECT_EQ(PreferenceStore(temp.file("persistent/preferences.json")).getInt("opened"), 1);

    PreferenceStore::setShared(nullptr);
    EXPECT_EQ(PreferenceStore::shared().getInt("opened"), 1);
    PreferenceStore::setShared(nullptr);
}

#ifndef __EMSCRIPTEN__
namespace {

// Runs body in a child process and returns how it ended.
template <class Body>
int inChild(Body body, int killAfterMs = -1, const std::string& waitForFile = {}) {
    const pid_t child = ::fork();
    if (child == 0) {
        log::setEnabled(false);
        body();
        ::_exit(0);
    }
    if (killAfterMs >= 0) {
        for (int i = 0; i < 5000 && !waitForFile.empty() && !files::exists(waitForFile); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

} // namespace
#endif

TEST_F(PreferenceStoreTest, ExitWithoutFlushKeepsTheLastFlushedState) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no processes in the web build";
#else
    const int status = inChild([&] {
        PreferenceStore store(path());
        store.setInt("a", 1);
        store.setString("s", "flushed");
        store.flush();
        store.setInt("a", 2);
        store.setInt("b", 3);
        store.deleteKey("s");
    });
    ASSERT_TRUE(WIFEXITED(status));
    CapturingLogSink log;
    auto store = open();
    EXPECT_EQ(store->getInt("a"), 1);
    EXPECT_EQ(store->getString("s"), "flushed");
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
#endif
}

TEST_F(PreferenceStoreTest, KillDuringFlushesNeverLeavesATornFile) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no processes in the web build";
#else
    // Every flushed state is consistent: "pad" is the letter for "n", repeated. Short flushes,
    // so that many kills land while a temporary file is open.
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE(attempt);
        const int status = inChild(
            [&] {
                PreferenceStore store(path());
                for (int n = 0;; ++n) {
                    store.setInt("n", n);
                    store.setString("pad", std::string(4096, static_cast<char>('a' + n % 26)));
                    store.flush();
                }
            },
            2 + attempt * 3, path());
        ASSERT_TRUE(WIFSIGNALED(status));

        CapturingLogSink log;
        auto store = open();
        EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
        const auto n = store->getInt("n");
        ASSERT_TRUE(n);
        EXPECT_EQ(store->getString("pad"), std::string(4096, static_cast<char>('a' + *n % 26)));
        EXPECT_EQ(filesInFolder(), (std::vector<std::string>{"preferences.json"}));
    }
#endif
}
