#include "engine/platform/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/platform/Json.h"
#include "engine/platform/NumberText.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <variant>

#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <emscripten/emscripten.h>
#endif

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// The page's file system lives only as long as the page: the preference file is mirrored into
// the browser's local storage, so choices survive a reload. Storage that is switched off (a
// private window, a sandboxed frame) makes the preferences last for the visit only.
// clang-format off
EM_JS(char*, zelvar_local_storage_get, (const char* key), {
    try {
        var text = window.localStorage.getItem("zelvar:" + UTF8ToString(key));
        if (text === null) {
            return 0;
        }
        var size = lengthBytesUTF8(text) + 1;
        var result = _malloc(size);
        stringToUTF8(text, result, size);
        return result;
    } catch (e) {
        return 0;
    }
});
EM_JS(int, zelvar_local_storage_set, (const char* key, const char* text), {
    try {
        window.localStorage.setItem("zelvar:" + UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// Brings a stored copy back into the page's file system before the file is read.
void restoreFromLocalStorage(const std::string& path) {
    if (files::exists(path)) {
        return;
    }
    char* text = zelvar_local_storage_get(path.c_str());
    if (!text) {
        return;
    }
    const std::string copy(text);
    std::free(text);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty()) {
        files::createDirectories(folder);
    }
    if (FileStatus written = files::writeText(path, copy); !written) {
        log::warning(std::string("[PreferenceStore] The stored preferences cannot be restored: ") +
                     written.error);
    }
}
#endif

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

constexpr const char* kTag = "[PreferenceStore] ";

// ---- reading the file

std::optional<float> readFloat(JsonNode node) {
    if (node.isNumber()) {
        const double value = *node.number();
        if (std::fabs(value) > std::numeric_limits<float>::max()) {
            return std::nullopt;
        }
        return static_cast<float>(value);
    }
    const std::string text = node.isString() ? *node.text() : std::string();
    if (text == "nan") {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (text == "inf" || text == "-inf") {
        const float infinity = std::numeric_limits<float>::infinity();
        return text == "inf" ? infinity : -infinity;
    }
    return std::nullopt;
}

std::optional<Value> readValue(JsonNode entry) {
    if (entry.count() != 1) {
        return std::nullopt;
    }
    if (JsonNode node = entry["int"]; node.exists()) {
        const auto value = node.isNumber() ? node.integer() : std::nullopt;
        if (!value || *value < std::numeric_limits<int>::min() ||
            *value > std::numeric_limits<int>::max()) {
            return std::nullopt;
        }
        return Value(static_cast<int>(*value));
    }
    if (JsonNode node = entry["float"]; node.exists()) {
        if (auto value = readFloat(node)) {
            return Value(*value);
        }
        return std::nullopt;
    }
    if (JsonNode node = entry["string"]; node.isString()) {
        return Value(*node.text());
    }
    return std::nullopt;
}

// The values in the text, or the reason it is not a preference file.
std::optional<std::string> parseValues(const std::string& text, Values& values) {
    const JsonParseResult parsed = parseJson(text);
    if (!parsed.ok()) {
        return "not JSON (" + parsed.error->message + ")";
    }
    const JsonNode root = parsed.root();
    if (!root.isObject()) {
        return std::string("the top level is not an object");
    }
    for (const JsonMember member : root.members()) {
        auto value = readValue(member.value);
        if (!value) {
            return "the value of '" + std::string(member.name) +
                   R"(' is not one of {"int": n}, {"float": x}, {"string": "..."})";
        }
        values.insert_or_assign(std::string(member.name), std::move(*value));
    }
    return std::nullopt;
}

// ---- writing the file

JsonTree floatEntry(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    // Store the double that prints like the float's shortest text, so the file reads "0.1".
    double stored = numbertext::parseNumber(numbertext::shortestFloatText(value))
                        .value_or(static_cast<double>(value));
    if (static_cast<float>(stored) != value) {
        stored = static_cast<double>(value);
    }
    return stored;
}

std::string serialise(const Values& values) {
    JsonTree root = JsonTree::object();
    for (const auto& [key, value] : values) {
        JsonTree entry = JsonTree::object();
        if (const int* i = std::get_if<int>(&value)) {
            entry["int"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["float"] = floatEntry(*f);
        } else {
            entry["string"] = std::get<std::string>(value);
        }
        root[key] = std::move(entry);
    }
    try {
        return root.dump(2) + "\n";
    } catch (const JsonTree::exception&) {
        log::warning(std::string(kTag) +
                     "A key or text is not valid UTF-8; its invalid bytes are saved as U+FFFD");
        return root.dump(2, ' ', false, JsonTree::error_handler_t::replace) + "\n";
    }
}

std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// A name next to the file that no file has yet: "<file>.corrupt-<UTC time>[-n]".
std::string asideName(const std::string& path) {
    const std::string base = path + ".corrupt-" + utcTimestamp();
    std::string name = base;
    for (int n = 2; files::exists(name); ++n) {
        name = base + "-" + std::to_string(n);
    }
    return name;
}

// ---- the process-wide store

struct SharedStore {
    PreferenceStore* chosen = nullptr;
    std::unique_ptr<PreferenceStore> opened;
};

SharedStore& sharedStore() {
    static SharedStore instance;
    return instance;
}

} // namespace

struct PreferenceStore::Data {
    Values values;
    bool dirty = false;
    // The file could not be read nor moved aside: never write over it.
    bool keepFile = false;
};

PreferenceStore::PreferenceStore(std::string filePath)
    : m_path(std::move(filePath)), m_data(new Data) {
    files::removeStaleTemporaries(m_path);
#ifdef __EMSCRIPTEN__
    restoreFromLocalStorage(m_path);
#endif
    const auto read = files::readText(m_path);
    if (read.notFound) {
        return;
    }
    std::optional<std::string> problem;
    if (!read) {
        problem = read.error;
    } else {
        problem = parseValues(read.value, m_data->values);
    }
    if (!problem) {
        return;
    }
    m_data->values.clear();
    const std::string aside = asideName(m_path);
    const FileStatus moved = files::renameWithoutReplacing(m_path, aside);
    std::string message = std::string(kTag) + "The preference file '" + m_path +
                          "' cannot be used: " + *problem + ". ";
    if (moved) {
        message += "It was moved to '" + aside + "'; starting with no preferences.";
    } else {
        m_data->keepFile = true;
        message += "It could not be moved aside (" + moved.error +
                   "); starting with no preferences and leaving the file untouched.";
    }
    log::error(message);
}

PreferenceStore::~PreferenceStore() {
    delete m_data;
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return m_data->values.find(key) != m_data->values.end();
}

namespace {
template <class T>
std::optional<T> getAs(const Values& values, std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return std::nullopt;
    }
    if (const T* value = std::get_if<T>(&it->second)) {
        return *value;
    }
    return std::nullopt;
}

} // namespace

std::optional<int> PreferenceStore::getInt(std::string_view key) const {
    return getAs<int>(m_data->values, key);
}
std::optional<float> PreferenceStore::getFloat(std::string_view key) const {
    return getAs<float>(m_data->values, key);
}
std::optional<std::string> PreferenceStore::getString(std::string_view key) const {
    return getAs<std::string>(m_data->values, key);
}

void PreferenceStore::setInt(std::string_view key, int value) {
    m_data->values.insert_or_assign(std::string(key), Value(value));
    m_data->dirty = true;
}
void PreferenceStore::setFloat(std::string_view key, float value) {
    m_data->values.insert_or_assign(std::string(key), Value(value));
    m_data->dirty = true;
}
void PreferenceStore::setString(std::string_view key, std::string_view value) {
    m_data->values.insert_or_assign(std::string(key), Value(std::string(value)));
    m_data->dirty = true;
}

void PreferenceStore::deleteKey(std::string_view key) {
    const auto it = m_data->values.find(key);
    if (it != m_data->values.end()) {
        m_data->values.erase(it);
        m_data->dirty = true;
    }
}

void PreferenceStore::deleteAll() {
    if (!m_data->values.empty()) {
        m_data->values.clear();
        m_data->dirty = true;
    }
}

bool PreferenceStore::flush() {
    if (!m_data->dirty) {
        return true;
    }
    if (m_data->keepFile) {
        log::error(std::string(kTag) + "Not saving preferences over '" + m_path +
                   "', which could not be read or moved aside");
        return false;
    }
    const std::string folder = std::filesystem::path(m_path).parent_path().string();
    if (!folder.empty()) {
        if (FileStatus created = files::createDirectories(folder); !created) {
            log::error(std::string(kTag) + "Cannot save preferences: " + created.error);
            return false;
        }
    }
    const std::string text = serialise(m_data->values);
    if (FileStatus written = files::writeText(m_path, text); !written) {
        log::error(std::string(kTag) + "Cannot save preferences: " + written.error);
        return false;
    }
#ifdef __EMSCRIPTEN__
    if (!zelvar_local_storage_set(m_path.c_str(), text.c_str())) {
        log::info(std::string(kTag) + "The browser keeps no local storage here; the preferences "
                                      "last for this visit");
    }
#endif
    m_data->dirty = false;
    return true;
}

PreferenceStore& PreferenceStore::shared() {
    SharedStore& shared = sharedStore();
    if (shared.chosen) {
        return *shared.chosen;
    }
    if (!shared.opened) {
        shared.opened =
            std::make_unique<PreferenceStore>(folders::persistent() + "/preferences.json");
    }
    return *shared.opened;
}

void PreferenceStore::setShared(PreferenceStore* store) {
    SharedStore& shared = sharedStore();
    shared.chosen = store;
    if (shared.opened) {
        // Nothing written to the store opened on first use is lost by replacing it.
        shared.opened->flush();
        shared.opened.reset();
    }
}

} // namespace engine
