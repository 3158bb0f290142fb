#include "BPreferences/PreferenceHelper.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

#include <exception>

namespace Brenvik::BPreferences {
namespace {

template <class F>
bool Guarded(const char* operation, F&& call) {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        engine::log::warning(std::string("[PreferenceHelper.") + operation +
                             "] Error: " + e.what());
    } catch (...) {
        engine::log::warning(std::string("[PreferenceHelper.") + operation +
                             "] Error: unknown error");
    }
    return false;
}

} // namespace

bool PreferenceHelper::HasKey(const std::string& key) {
    bool found = false;
    if (!Guarded("HasKey", [&] { found = engine::PreferenceStore::shared().hasKey(key); })) {
        return false;
    }
    return found;
}

bool PreferenceHelper::FetchInt(const std::string& key, std::int32_t& value) {
    value = 0;
    if (!HasKey(key)) {
        return false;
    }
    value = engine::PreferenceStore::shared().getInt(key).value_or(0);
    return true;
}

bool PreferenceHelper::FetchString(const std::string& key, std::string& value) {
    value.clear();
    if (!HasKey(key)) {
        return false;
    }
    value = engine::PreferenceStore::shared().getString(key).value_or(std::string());
    return true;
}

void PreferenceHelper::PutInt(const std::string& key, std::int32_t value) {
    Guarded("PutInt", [&] { engine::PreferenceStore::shared().setInt(key, value); });
}

void PreferenceHelper::PutString(const std::string& key, const std::string& value) {
    Guarded("PutString", [&] { engine::PreferenceStore::shared().setString(key, value); });
}

} // namespace Brenvik::BPreferences
