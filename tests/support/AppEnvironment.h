#pragma once
// A sandboxed application environment for tests: platform folders, text resources and the shared
// preference store all live in a fresh temporary folder, and the log is captured.

#include "BUtilities/ApplicationHelper.h"
#include "TempFolder.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"

#include <memory>
#include <string>

class AppEnvironment {
public:
    AppEnvironment() {
        engine::FolderSettings settings;
        settings.applicationName = "ZelvarTest";
        settings.persistent = temp.file("persistent");
        settings.shippedData = temp.file("shipped");
        settings.data = temp.file("shipped");
        settings.temporaryCache = temp.file("cache");
        engine::configureFolders(settings);
        engine::resources::clearSearchFolders();
        engine::resources::addSearchFolder(temp.file("shipped/resources"));
        openPreferences();
        Brenvik::BUtilities::ApplicationHelper::ResetForTests();
    }
    ~AppEnvironment() {
        // The temporary folder goes: later tests in this process (the web suites run in one)
        // must not look for resources there.
        engine::resources::clearSearchFolders();
        engine::PreferenceStore::setShared(nullptr);
        Brenvik::BUtilities::ApplicationHelper::ResetForTests();
    }

    // Reopens the preference store from its file, as a restarted process would.
    void openPreferences() {
        engine::PreferenceStore::setShared(nullptr);
        preferences =
            std::make_unique<engine::PreferenceStore>(temp.file("persistent/preferences.json"));
        engine::PreferenceStore::setShared(preferences.get());
    }

    // Writes the application-info resource with the given build hash.
    void writeApplicationInfo(const std::string& hash, const std::string& buildNumber = "7") {
        temp.write("shipped/resources/ApplicationInfo.json",
                   R"({"_sHash": ")" + hash +
                       R"(", "_sVersionMajor": "2.4", "_sVersionMinor": "1", "_sBuildNumber": ")" +
                       buildNumber + R"("})");
        Brenvik::BUtilities::ApplicationHelper::ResetForTests();
    }

    TempFolder temp;
    engine::CapturingLogSink log;
    std::unique_ptr<engine::PreferenceStore> preferences;
};
