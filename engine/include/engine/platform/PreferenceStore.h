#pragma once
// The key-value preference store: integers, floats and texts under text keys, kept in one file in
// the persistent folder. Writes stay in memory until flush(), which replaces the file atomically
// (write a temporary file, sync, rename), so a crash at any time leaves either the old or the new
// file, never a torn one. A file that cannot be read is moved aside with a logged error, and the
// store starts empty; nothing is silently overwritten.
//
// Failures are values: every operation that can fail returns false (and logs why) instead of
// throwing.
//
// The file is a JSON object, one member per key holding its value and type:
//     {"Volume": {"float": 0.8}, "Runs": {"int": 3}, "Language": {"string": "de"}}
// A file that is not JSON, is truncated or has another shape is moved to
// "<file>.corrupt-<UTC time>", bytes untouched. Temporaries left by a crash during a flush are
// removed when the store opens. One process at a time owns a store file.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
    // Opens the store kept in the file (created, with its folder, on the first flush).
    explicit PreferenceStore(std::string filePath);
    // Does not flush: what was not flushed is dropped, as after a crash.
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
    // Writes the store to its file if anything was set or deleted since the last flush. False
    // (and a logged error) on failure; the values stay in memory for the next attempt.
    bool flush();

    const std::string& filePath() const { return m_path; }

    // The process-wide store in the persistent folder ("preferences.json"), opened on first use.
    static PreferenceStore& shared();
    // Replaces the process-wide store (tests point it at a temporary folder; the caller keeps
    // ownership); nullptr goes back to the file in the persistent folder. A store opened by
    // shared() is flushed and closed, so the next shared() reopens it from the current folder.
    static void setShared(PreferenceStore* store);

private:
    struct Data;
    std::string m_path;
    Data* m_data;
};

} // namespace engine
