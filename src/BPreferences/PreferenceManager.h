#pragma once
// Wipes stale data when a new build runs: compares the build's application hash with the one the
// previous build stored and, on a change, clears the download cache and the stored preferences.

#include "BPreferences/DownloadCacheClearer.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Brenvik::BPreferences {

class PreferenceManager : public engine::Component {
public:
    static PreferenceManager* Instance();

    void CheckVersion(bool forceDelete, bool setHash);

    // Callable from UI buttons.
    void ClearPreferences();
    void DeletePreferences();
    void DeleteDownloadCache();
    void DeleteStoredPrefs();

    const char* typeName() const override { return "PreferenceManager"; }

    // Set in the scene.
    bool _bDeleteDownloadCacheOnVersionChange = true;
    bool _bDeleteStoredPrefsOnVersionChange = true;
    bool _bClearPreferencesOnVersionChange = true;
    bool _bSetHash = true;
    // The article loader, whose caches ClearPreferences clears too.
    engine::Ref<DownloadCacheClearer> _articlePrefabLoader;

    static inline const char* const ApplicationHashKey = "BrenvikApplicationHash";

protected:
    void onStart() override;

private:
    static inline engine::Ref<PreferenceManager> _scriptInstance;
};

} // namespace Brenvik::BPreferences
