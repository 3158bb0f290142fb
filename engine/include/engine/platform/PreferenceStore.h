#pragma once
// The key-value preference store: integers, floats and texts under text keys, kept in one file in
// the persistent folder. Writes stay in memory until flush(), which replaces the file atomically
// (write a temporary file, sync, rename), so a crash at any time leaves either the old or the new
// file, never a torn one. A file that cannot be read is moved aside with a logged error, and the
// store starts empty; nothing is silently overwritten.
//
// Failures are values: every operation that can fail returns false (and logs why) instead of
// throwing.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
    // Opens the store kept in the file (created on the first flush).
    explicit PreferenceStore(std::string filePath);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    bool hasKey(std::string_view key) const;
    // The value if the key exists and holds that type.
    std::optional<int> getInt(std::string_view key) const;
    std::optional<float> getFloat(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    // Writing a key replaces its value and its type.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();
    // Writes the store to its file if anything changed. False (and a logged error) on failure.
    bool flush();

    const std::string& filePath() const { return m_path; }

    // The process-wide store in the persistent folder ("preferences.json"), opened on first use.
    static PreferenceStore& shared();
    // Replaces the process-wide store (tests point it at a temporary folder); nullptr resets it.
    static void setShared(PreferenceStore* store);

private:
    struct Data;
    std::string m_path;
    Data* m_data;
};

} // namespace engine
