#include "BPreferences/PreferenceManager.h"

#include "BPreferences/PreferenceHelper.h"
#include "BUtilities/ApplicationHelper.h"
#include "BUtilities/SceneLookup.h"
#include "engine/core/Log.h"
#include "engine/platform/DownloadCache.h"
#include "engine/platform/PreferenceStore.h"

namespace Brenvik::BPreferences {

PreferenceManager* PreferenceManager::Instance() {
    return BUtilities::LookUpInstance(_scriptInstance);
}

void PreferenceManager::onStart() {
    CheckVersion(false, _bSetHash);
}

void PreferenceManager::CheckVersion(bool forceDelete, bool setHash) {
    const std::int32_t current = BUtilities::ApplicationHelper::GetApplicationHashInt();
    std::int32_t stored = 0;
    const bool found = PreferenceHelper::FetchInt(ApplicationHashKey, stored);
    if (stored != current || !found || forceDelete) {
        if (_bDeleteDownloadCacheOnVersionChange) {
            DeleteDownloadCache();
        }
        if (_bDeleteStoredPrefsOnVersionChange) {
            DeleteStoredPrefs();
        }
        if (_bClearPreferencesOnVersionChange) {
            DeletePreferences();
        }
    }
    if (setHash) {
        PreferenceHelper::PutInt(ApplicationHashKey, current);
    }
}

void PreferenceManager::DeleteDownloadCache() {
    const bool cleared = engine::downloadcache::clear();
    const std::string message = std::string("[PreferenceManager] Deleted download cache. ") +
                                (cleared ? "Success" : "Fail");
    if (cleared) {
        engine::log::debug(message);
    } else {
        engine::log::warning(message);
    }
}

void PreferenceManager::DeleteStoredPrefs() {
    engine::PreferenceStore::shared().deleteAll();
    engine::log::debug("[PreferenceManager] Deleted player prefs");
}

void PreferenceManager::ClearPreferences() {
    if (auto* loader = _articlePrefabLoader.get()) {
        loader->ClearDownloadCache();
    }
    DeleteDownloadCache();
    DeleteStoredPrefs();
}

void PreferenceManager::DeletePreferences() {
    ClearPreferences();
    engine::log::debug("[PreferenceManager] Cleared preferences");
}

} // namespace Brenvik::BPreferences
