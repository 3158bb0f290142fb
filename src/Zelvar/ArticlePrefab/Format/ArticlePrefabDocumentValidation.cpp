#include "Zelvar/ArticlePrefab/Format/ArticlePrefabDocumentValidation.h"

#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace Brenvik::Zelvar::ArticlePrefab {

using engine::JsonNode;

namespace {

using Problem = std::optional<DocumentProblem>;

bool IsIdentifier(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

// What a member holds, briefly, for a cause.
std::string Shown(JsonNode node) {
    if (node.isMissing()) {
        return "missing";
    }
    if (node.isObject()) {
        return "an object";
    }
    if (node.isArray()) {
        return "an array";
    }
    if (node.isNull()) {
        return "null";
    }
    const std::string text = node.textOr("");
    const std::string shown = engine::log::excerpt(text, 40);
    return node.isString() ? "the text \"" + shown + "\"" : shown;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

Problem At(std::string path, std::string cause) {
    return DocumentProblem{std::move(path), std::move(cause)};
}

// A non-empty JSON string; numbers do not count, whatever the lenient reading makes of them.
Problem NeedText(JsonNode parent, const std::string& path, std::string_view name) {
    const JsonNode value = parent[name];
    if (!value.isString() || value.textOr("").empty()) {
        return At(JsonMemberPath(path, name), "expected a non-empty text, found " + Shown(value));
    }
    return std::nullopt;
}

Problem NeedNonEmptyArray(JsonNode value, const std::string& path) {
    if (!value.isArray()) {
        return At(path, "expected an array, found " + Shown(value));
    }
    if (value.count() == 0) {
        return At(path, "is empty");
    }
    return std::nullopt;
}

// The document's root object and its non-empty "configurations" array.
Problem ParseDocument(std::string_view text, engine::JsonParseResult& parsed) {
    parsed = engine::parseJson(text);
    if (!parsed.ok()) {
        return At("$", engine::describeNotJson(text, *parsed.error));
    }
    if (!parsed.root().isObject()) {
        return At("$", "expected an object, found " + Shown(parsed.root()));
    }
    return NeedNonEmptyArray(parsed.root()["configurations"], "$.configurations");
}

Problem CheckOption(JsonNode option, const std::string& path, double basePrice) {
    if (!option.isObject()) {
        return At(path, "expected an option object, found " + Shown(option));
    }
    if (Problem problem = NeedText(option, path, "sku")) {
        return problem;
    }
    const JsonNode price = option["price"];
    if (price.isMissing()) {
        return std::nullopt; // read as no surcharge
    }
    const std::optional<float> value = ArticlePrefabConfigData::StrictFloat(price);
    if (!value) {
        return At(JsonMemberPath(path, "price"), "expected a finite number, found " + Shown(price));
    }
    if (basePrice + *value < 0.0) {
        return At(JsonMemberPath(path, "price"), "is " + Number(*value) +
                                                     ", which takes the price of " +
                                                     Number(basePrice) + " below 0");
    }
    return std::nullopt;
}

Problem CheckConfiguration(JsonNode configuration, const std::string& path) {
    if (!configuration.isObject()) {
        return At(path, "expected a configuration object, found " + Shown(configuration));
    }
    if (Problem problem = NeedText(configuration, path, "sku")) {
        return problem;
    }
    if (!ArticlePrefabConfigData::StrictInt32(configuration["id"])) {
        return At(JsonMemberPath(path, "id"),
                  "expected a 32-bit whole number, found " + Shown(configuration["id"]));
    }
    const JsonNode priceNode = configuration["price"];
    const std::optional<float> price = ArticlePrefabConfigData::StrictFloat(priceNode);
    if (!price) {
        return At(JsonMemberPath(path, "price"),
                  "expected a finite number, found " + Shown(priceNode));
    }
    if (*price < 0.0f) {
        return At(JsonMemberPath(path, "price"), "is " + Number(*price) + ", below 0");
    }

    const JsonNode groups = configuration["optionIds"];
    const std::string groupsPath = JsonMemberPath(path, "optionIds");
    if (!groups.isObject()) {
        return At(groupsPath, "expected an object of option groups, found " + Shown(groups));
    }
    if (groups.count() == 0) {
        return At(groupsPath, "has no option groups");
    }
    const JsonNode options = configuration["options"];
    const std::string optionsPath = JsonMemberPath(path, "options");
    if (!options.isObject()) {
        return At(optionsPath, "expected an object of option lists, found " + Shown(options));
    }
    for (const engine::JsonMember group : groups.members()) {
        const std::string groupPath = JsonMemberPath(optionsPath, group.name);
        const JsonNode list = options[group.name];
        if (Problem problem = NeedNonEmptyArray(list, groupPath)) {
            return problem;
        }
        for (std::size_t i = 0; i < list.count(); ++i) {
            if (Problem problem = CheckOption(list[i], JsonElementPath(groupPath, i), *price)) {
                return problem;
            }
        }
    }

    const JsonNode sort = configuration["optionSort"];
    if (sort.exists()) {
        const std::string sortPath = JsonMemberPath(path, "optionSort");
        if (!sort.isObject()) {
            return At(sortPath, "expected an object, found " + Shown(sort));
        }
        std::vector<std::pair<int, std::string_view>> seen;
        for (const engine::JsonMember member : sort.members()) {
            const int integer = ArticlePrefabConfigData::TolerantInt32(member.value);
            for (const auto& [other, otherName] : seen) {
                if (other == integer) {
                    return At(JsonMemberPath(sortPath, member.name),
                              "gives the integer " + std::to_string(integer) + " again (as \"" +
                                  std::string(otherName) + "\")");
                }
            }
            seen.emplace_back(integer, member.name);
        }
    }
    return std::nullopt;
}

Problem CheckCustomEntry(JsonNode entry, const std::string& path) {
    if (!entry.isObject()) {
        return At(path, "expected an object, found " + Shown(entry));
    }
    if (Problem problem = NeedText(entry, path, "sku")) {
        return problem;
    }
    const JsonNode mappings = entry["optionGroupsMapping"];
    const std::string mappingsPath = JsonMemberPath(path, "optionGroupsMapping");
    if (mappings.exists() && !mappings.isArray()) {
        return At(mappingsPath, "expected an array, found " + Shown(mappings));
    }
    for (std::size_t i = 0; i < mappings.count(); ++i) {
        const JsonNode mapping = mappings[i];
        const std::string mappingPath = JsonElementPath(mappingsPath, i);
        if (!mapping.isObject()) {
            return At(mappingPath, "expected an object, found " + Shown(mapping));
        }
        if (mapping["id"].textOr("").empty()) {
            return At(JsonMemberPath(mappingPath, "id"),
                      "expected a group's id, found " + Shown(mapping["id"]));
        }
        if (Problem problem = NeedText(mapping, mappingPath, "mapping")) {
            return problem;
        }
    }
    const JsonNode settings = entry["optionGroups"];
    const std::string settingsPath = JsonMemberPath(path, "optionGroups");
    if (settings.exists() && !settings.isArray()) {
        return At(settingsPath, "expected an array, found " + Shown(settings));
    }
    for (std::size_t i = 0; i < settings.count(); ++i) {
        const JsonNode setting = settings[i];
        const std::string settingPath = JsonElementPath(settingsPath, i);
        if (!setting.isObject()) {
            return At(settingPath, "expected an object, found " + Shown(setting));
        }
        if (Problem problem = NeedText(setting, settingPath, "id")) {
            return problem;
        }
        const JsonNode filter = setting["filterExpression"];
        if (filter.exists() && !filter.isString()) {
            return At(JsonMemberPath(settingPath, "filterExpression"),
                      "expected a text, found " + Shown(filter));
        }
        const JsonNode skus = setting["options"];
        const std::string skusPath = JsonMemberPath(settingPath, "options");
        if (!skus.isArray()) {
            return At(skusPath, "expected an array of SKUs, found " + Shown(skus));
        }
        for (std::size_t k = 0; k < skus.count(); ++k) {
            if (!skus[k].isString() || skus[k].textOr("").empty()) {
                return At(JsonElementPath(skusPath, k),
                          "expected a non-empty text, found " + Shown(skus[k]));
            }
        }
    }
    return std::nullopt;
}

template <class CheckEntry>
Problem Validate(std::string_view text, CheckEntry checkEntry) {
    engine::JsonParseResult parsed;
    if (Problem problem = ParseDocument(text, parsed)) {
        return problem;
    }
    const JsonNode list = parsed.root()["configurations"];
    for (std::size_t i = 0; i < list.count(); ++i) {
        if (Problem problem = checkEntry(list[i], JsonElementPath("$.configurations", i))) {
            return problem;
        }
    }
    return std::nullopt;
}

} // namespace

std::string JsonMemberPath(const std::string& path, std::string_view name) {
    if (IsIdentifier(name)) {
        return path + "." + std::string(name);
    }
    return path + "[" + engine::JsonTree(std::string(name)).dump() + "]";
}

std::string JsonElementPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::optional<DocumentProblem> ValidateConfigurationDocument(std::string_view text) {
    return Validate(text, CheckConfiguration);
}

std::optional<DocumentProblem> ValidateCustomDocument(std::string_view text) {
    return Validate(text, CheckCustomEntry);
}

} // namespace Brenvik::Zelvar::ArticlePrefab
