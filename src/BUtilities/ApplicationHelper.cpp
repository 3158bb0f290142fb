#include "BUtilities/ApplicationHelper.h"

#include "engine/core/Log.h"
#include "engine/platform/Json.h"
#include "engine/platform/Resources.h"
#include "engine/scene/FieldTable.h"

#include <cctype>
#include <limits>

namespace Brenvik::BUtilities {
namespace {

const engine::FieldTable<ApplicationInfo>& ApplicationInfoFields() {
    static const engine::FieldTable<ApplicationInfo> table = [] {
        engine::FieldTable<ApplicationInfo> fields("ApplicationInfo");
        fields.field("_sHash", &ApplicationInfo::_sHash)
            .field("_sVersionMajor", &ApplicationInfo::_sVersionMajor)
            .field("_sVersionMinor", &ApplicationInfo::_sVersionMinor)
            .field("_sVersionName", &ApplicationInfo::_sVersionName)
            .field("_sVersionDescription", &ApplicationInfo::_sVersionDescription)
            .field("_sCompany", &ApplicationInfo::_sCompany)
            .field("_sProductName", &ApplicationInfo::_sProductName)
            .field("_sBundleIdentifier", &ApplicationInfo::_sBundleIdentifier)
            .field("_sBuildNumber", &ApplicationInfo::_sBuildNumber);
        return fields;
    }();
    return table;
}

// Maps the resource's JSON keys onto the record's fields. False when the text is not a JSON
// object; a field of the wrong type keeps its default and is reported.
bool MapApplicationInfo(const std::string& text, ApplicationInfo& info) {
    const engine::JsonParseResult document = engine::parseJson(text);
    if (!document.ok() || !document.tree.is_object()) {
        return false;
    }
    std::string error;
    if (!engine::readFieldsFromJson(document.tree, info, ApplicationInfoFields(), &error)) {
        engine::log::warning("[ApplicationInfo] " + error);
    }
    return true;
}

} // namespace

const ApplicationInfo& ApplicationHelper::GetApplicationInfo() {
    if (_applicationInfo) {
        return *_applicationInfo;
    }
    if (const auto text = engine::resources::loadText(_sApplicationInfoAsset)) {
        ApplicationInfo info;
        if (MapApplicationInfo(*text, info)) {
            _applicationInfo = info;
        }
    } else {
        engine::log::warning("[ApplicationInfo] Source file not found");
    }
    if (!_applicationInfo) {
        engine::log::warning("[ApplicationInfo] Content invalid");
        _applicationInfo = ApplicationInfo{};
    }
    return *_applicationInfo;
}

void ApplicationHelper::ResetForTests() {
    _applicationInfo.reset();
}

std::optional<std::int32_t> ParseInt32(const std::string& text, std::string* errorMessage) {
    std::size_t i = 0;
    std::size_t end = text.size();
    while (i < end && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    while (end > i && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == end) {
        if (errorMessage) {
            *errorMessage = "Input string was not in a correct format.";
        }
        return std::nullopt;
    }
    long long value = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') {
            if (errorMessage) {
                *errorMessage = "Input string was not in a correct format.";
            }
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 1) {
            value =
                static_cast<long long>(std::numeric_limits<std::int32_t>::max()) + 2; // saturate
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<std::int32_t>::max() ||
        value < std::numeric_limits<std::int32_t>::min()) {
        if (errorMessage) {
            *errorMessage = "Value was either too large or too small for an Int32.";
        }
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t ApplicationHelper::GetApplicationHashInt() {
    const std::string& hash = GetApplicationInfo().Hash();
    if (hash.empty()) {
        return 0;
    }
    std::string error;
    if (const auto value = ParseInt32(hash, &error)) {
        return *value;
    }
    engine::log::warning("GetApplicationHash failed:\n" + error);
    return 0;
}

} // namespace Brenvik::BUtilities
