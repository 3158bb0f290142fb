#pragma once
// Guarded access to the key-value preference store: store errors become warnings and neutral
// results, never failures of the caller. Writing does not flush.

#include <cstdint>
#include <string>

namespace Brenvik::BPreferences {

class PreferenceHelper {
public:
    static bool HasKey(const std::string& key);
    // True and the stored value if the key exists; false and 0 otherwise.
    static bool FetchInt(const std::string& key, std::int32_t& value);
    // True and the stored text if the key exists; false and the empty text otherwise.
    static bool FetchString(const std::string& key, std::string& value);
    static void PutInt(const std::string& key, std::int32_t value);
    static void PutString(const std::string& key, const std::string& value);
};

} // namespace Brenvik::BPreferences
