#include "Zelvar/ArticlePrefab/Checking/ArticleConfigChecker.h"

#include "BUtilities/FloatText.h"
#include "Zelvar/ArticlePrefab/Format/ArticlePrefabConfigData.h"
#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Filters/SKUFilterExpressionLeaf.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Log.h"
#include "engine/platform/Json.h"

#include <algorithm>
#include <optional>

namespace Brenvik::Zelvar::ArticlePrefab {

using engine::JsonNode;
using Severity = ArticleConfigProblem::ESeverity;

namespace {

using namespace Brenvik::Zelvar::SKUFilterExpression;

// A text as the problems show it: in double quotes, escaped, long texts cut short.
std::string Quote(std::string_view text) {
    constexpr std::size_t kShown = 80;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const char c = text[i];
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    quoted += text.size() > kShown ? "...\"" : "\"";
    return quoted;
}

bool IsIdentifier(std::string_view name) {
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
}

std::string MemberPath(const std::string& path, std::string_view name) {
    return IsIdentifier(name) ? path + "." + std::string(name) : path + "[" + Quote(name) + "]";
}

std::string IndexPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// What a member holds, for causes such as "not a number (an array)".
std::string Shown(JsonNode node) {
    if (node.isObject()) {
        return "an object";
    }
    if (node.isArray()) {
        return "an array";
    }
    if (node.isNull()) {
        return "null";
    }
    return Quote(node.textOr(""));
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) {
        joined += (joined.empty() ? "" : ", ") + text;
    }
    return joined;
}

// What the checker knows of one configuration while it follows the custom document.
struct GroupState {
    std::string title; // the name in "optionIds"
    std::string id;    // the current ID: positional, then as mapped
    std::string path;  // of its "optionIds" member
    std::vector<std::optional<std::string>> skus;
};

struct ConfigurationState {
    std::optional<std::string> sku;
    std::string path;
    std::vector<GroupState> groups;
    std::vector<std::string> rawOrder;   // "optionSort" as written
    std::vector<std::string> skuOrder;   // as the mapping leaves it
    std::vector<std::string> orderPaths; // of the "optionSort" members
    bool hasEntry = false;
    bool duplicateSKU = false;

    int FindGroup(std::string_view id) const {
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (groups[g].id == id) {
                return static_cast<int>(g);
            }
        }
        return -1;
    }
    std::string Name() const { return sku ? Quote(*sku) : "at " + path; }
    std::string GroupIDs() const {
        std::vector<std::string> ids;
        for (const GroupState& group : groups) {
            ids.push_back(group.id);
        }
        return ids.empty() ? "it has no groups" : "its group IDs are now " + Joined(ids);
    }
};

class Checker {
public:
    Checker(std::string_view configName, std::string_view customName)
        : _config(configName), _custom(customName) {}

    void SyntaxError(const std::string& file, const engine::JsonError& error) {
        std::string reason = error.message;
        if (const auto colon = reason.find(": ");
            reason.starts_with("line ") && colon != std::string::npos) {
            reason.erase(0, colon + 2);
        }
        ArticleConfigProblem problem;
        problem.file = file;
        problem.line = error.line;
        problem.column = error.column;
        problem.cause = "not valid JSON: " + reason;
        _problems.push_back(std::move(problem));
    }

    void CheckArticle(JsonNode root) {
        if (!root.isObject()) {
            Add(Severity::Error, _config, "$",
                "the document is not an object, so the article has no configuration");
            return;
        }
        const JsonNode list = root["configurations"];
        const std::string path = "$.configurations";
        if (list.isMissing()) {
            Add(Severity::Error, _config, "$",
                "no \"configurations\": the article has no configuration and cannot start");
        } else if (list.count() == 0) {
            Add(Severity::Error, _config, path,
                list.isArray() || list.isObject()
                    ? "empty: the article has no configuration and cannot start"
                    : "not an array (" + Shown(list) +
                          "): the article has no configuration and cannot start");
        } else if (!list.isArray()) {
            Add(Severity::Warning, _config, path,
                "an object, not an array: its members are read as configurations in order");
        }
        for (std::size_t i = 0; i < list.count(); ++i) {
            CheckConfiguration(list[i], IndexPath(path, i));
        }
    }

    void CheckCustom(JsonNode root, bool haveArticle) {
        if (!root.isObject()) {
            Add(Severity::Error, _custom, "$",
                "the document is not an object, so it has no custom entries and the article "
                "does not load");
            return;
        }
        const JsonNode list = root["configurations"];
        if (list.count() == 0) {
            Add(Severity::Error, _custom, list.isMissing() ? "$" : "$.configurations",
                std::string(list.isMissing() ? "no \"configurations\"" : "no entries") +
                    ": the article does not load without at least one custom entry");
            return;
        }
        if (!haveArticle) {
            return; // nothing to check the entries against
        }
        for (std::size_t e = 0; e < list.count(); ++e) {
            CheckEntry(list[e], IndexPath("$.configurations", e));
        }
    }

    void CheckFinal() {
        for (const ConfigurationState& state : _configurations) {
            if (state.groups.empty() || state.duplicateSKU || !state.sku || state.sku->empty()) {
                continue;
            }
            if (!state.hasEntry) {
                Add(Severity::Warning, _config, state.path,
                    "no custom entry: its groups keep the positional IDs 0, 1, ... and no "
                    "option SKU is written into its SKU text");
                continue;
            }
            bool allInOrder = true;
            for (const GroupState& group : state.groups) {
                if (std::find(state.skuOrder.begin(), state.skuOrder.end(), group.id) ==
                    state.skuOrder.end()) {
                    allInOrder = false;
                    Add(Severity::Warning, _config, group.path,
                        "group " + Quote(group.id) +
                            " is not in the SKU order (\"optionSort\" with the custom mapping at "
                            "the same position): its option SKU is never written into the SKU "
                            "text");
                }
            }
            for (std::size_t k = 0; allInOrder && k < state.skuOrder.size(); ++k) {
                if (state.FindGroup(state.skuOrder[k]) < 0) {
                    Add(Severity::Warning, _config, state.orderPaths[k],
                        "SKU-order entry " + std::to_string(k) + " is " + Quote(state.skuOrder[k]) +
                            ", which names no group after the custom mapping");
                }
            }
        }
    }

    void AddConversionFailure(const std::string& cause) {
        const bool reported =
            std::any_of(_problems.begin(), _problems.end(),
                        [](const ArticleConfigProblem& p) { return p.breaksConversion; });
        if (!reported) {
            AddBreaking("$", "the conversion fails: " + cause);
        }
    }

    std::vector<ArticleConfigProblem> TakeProblems() { return std::move(_problems); }

private:
    void Add(Severity severity, const std::string& file, std::string path, std::string cause) {
        ArticleConfigProblem problem;
        problem.severity = severity;
        problem.file = file;
        problem.path = std::move(path);
        problem.cause = std::move(cause);
        _problems.push_back(std::move(problem));
    }
    // An error in the article document that makes the conversion fail.
    void AddBreaking(std::string path, std::string cause) {
        Add(Severity::Error, _config, std::move(path), std::move(cause));
        _problems.back().breaksConversion = true;
    }

    void CheckConfiguration(JsonNode c, const std::string& path) {
        ConfigurationState state;
        state.path = path;
        if (!c.isObject()) {
            AddBreaking(path, "not an object (" + Shown(c) +
                                  "): a configuration needs an \"id\" and a \"price\", or the "
                                  "conversion fails");
            _configurations.push_back(std::move(state));
            return;
        }

        state.sku = c["sku"].text();
        if (!state.sku || state.sku->empty()) {
            Add(Severity::Warning, _config, path,
                "no \"sku\": no SKU and no custom entry can name this configuration");
        } else {
            for (std::size_t j = 0; j < _configurations.size(); ++j) {
                if (_configurations[j].sku == state.sku) {
                    state.duplicateSKU = true;
                    Add(Severity::Warning, _config, MemberPath(path, "sku"),
                        "the same \"sku\" as " + _configurations[j].path +
                            ": only the first of them can be chosen or adjusted");
                    break;
                }
            }
        }

        CheckStrict(c, path, "id", ArticlePrefabConfigData::StrictInt32(c["id"]).has_value(),
                    "a 32-bit whole number");
        CheckStrict(c, path, "price", ArticlePrefabConfigData::StrictFloat(c["price"]).has_value(),
                    "a number");

        CheckGroups(c, path, state);
        CheckSortOrder(c, path, state);
        _configurations.push_back(std::move(state));
    }

    void CheckStrict(JsonNode c, const std::string& path, std::string_view member, bool ok,
                     const std::string& what) {
        const JsonNode node = c[member];
        if (node.isMissing()) {
            AddBreaking(path, "no \"" + std::string(member) +
                                  "\": every configuration needs one, or the conversion fails");
        } else if (!ok) {
            AddBreaking(MemberPath(path, member),
                        "not " + what + " (" + Shown(node) + "): the conversion fails");
        }
    }

    void CheckGroups(JsonNode c, const std::string& path, ConfigurationState& state) {
        const JsonNode ids = c["optionIds"];
        const std::string idsPath = MemberPath(path, "optionIds");
        if (ids.isMissing()) {
            Add(Severity::Warning, _config, path,
                "a configuration without option groups: no \"optionIds\"");
        } else if (!ids.isObject()) {
            Add(Severity::Warning, _config, idsPath,
                "not an object (" + Shown(ids) + "): the configuration has no option groups");
        } else if (ids.count() == 0) {
            Add(Severity::Warning, _config, idsPath,
                "empty: a configuration without option groups");
        }

        const JsonNode options = c["options"];
        const std::string optionsPath = MemberPath(path, "options");
        for (const engine::JsonMember member : ids.members()) {
            GroupState group;
            group.title = std::string(member.name);
            group.id = std::to_string(state.groups.size());
            group.path = MemberPath(idsPath, member.name);
            if (!ArticlePrefabConfigData::StrictInt32(member.value)) {
                Add(Severity::Warning, _config, group.path,
                    "not a 32-bit whole number (" + Shown(member.value) +
                        "): the group's collections get the ID 0");
            }
            CheckOptions(options[member.name], MemberPath(optionsPath, member.name), group);
            state.groups.push_back(std::move(group));
        }
        for (const engine::JsonMember member : options.members()) {
            if (!ids[member.name].exists()) {
                Add(Severity::Warning, _config, MemberPath(optionsPath, member.name),
                    "names no group of \"optionIds\": these options are never read");
            }
        }
    }

    void CheckOptions(JsonNode list, const std::string& path, GroupState& group) {
        if (list.isMissing()) {
            Add(Severity::Warning, _config, group.path,
                "\"options\" has no entry for group " + Quote(group.title) + ": it offers nothing");
            return;
        }
        if (list.count() == 0) {
            Add(Severity::Warning, _config, path,
                list.isArray() ? "empty: the group offers nothing"
                               : "not an array (" + Shown(list) + "): the group offers nothing");
            return;
        }
        for (std::size_t j = 0; j < list.count(); ++j) {
            const JsonNode option = list[j];
            const std::string optionPath = IndexPath(path, j);
            std::optional<std::string> sku = option["sku"].text();
            if (!option.isObject()) {
                Add(Severity::Warning, _config, optionPath,
                    "not an object (" + Shown(option) + "): an option without SKU, title or price");
            } else if (!sku || sku->empty()) {
                Add(Severity::Warning, _config, optionPath,
                    "no \"sku\": the option cannot be named in SKUs, filters or custom settings");
            } else if (const auto earlier = std::find(group.skus.begin(), group.skus.end(), sku);
                       earlier != group.skus.end()) {
                Add(Severity::Warning, _config, MemberPath(optionPath, "sku"),
                    "the same \"sku\" as option " + std::to_string(earlier - group.skus.begin()) +
                        " of the group: only the first of them can be chosen");
            }
            if (option["price"].exists() &&
                !ArticlePrefabConfigData::StrictFloat(option["price"])) {
                Add(Severity::Warning, _config, MemberPath(optionPath, "price"),
                    "not a number (" + Shown(option["price"]) + "): the surcharge reads 0");
            }
            if (option["id"].exists() && !ArticlePrefabConfigData::StrictInt32(option["id"])) {
                Add(Severity::Warning, _config, MemberPath(optionPath, "id"),
                    "not a 32-bit whole number (" + Shown(option["id"]) +
                        "): the option ID reads 0");
            }
            group.skus.push_back(std::move(sku));
        }
    }

    void CheckSortOrder(JsonNode c, const std::string& path, ConfigurationState& state) {
        const JsonNode sort = c["optionSort"];
        const std::string sortPath = MemberPath(path, "optionSort");
        if (sort.isMissing()) {
            if (!state.groups.empty()) {
                Add(Severity::Warning, _config, path,
                    "no \"optionSort\": the SKU order is empty, so no option SKU is written into "
                    "the SKU text");
            }
            return;
        }
        if (!sort.isObject()) {
            Add(Severity::Warning, _config, sortPath,
                "not an object (" + Shown(sort) +
                    "): the SKU order is empty, so no option SKU is written into the SKU text");
            return;
        }
        std::vector<std::pair<int, std::string>> integers;
        for (const engine::JsonMember member : sort.members()) {
            const std::string memberPath = MemberPath(sortPath, member.name);
            const std::optional<int> strict = ArticlePrefabConfigData::StrictInt32(member.value);
            if (!strict) {
                Add(Severity::Warning, _config, memberPath,
                    "not a 32-bit whole number (" + Shown(member.value) + "): read as 0");
            }
            const int value = strict.value_or(0);
            const auto same = std::find_if(
                integers.begin(), integers.end(),
                [&](const std::pair<int, std::string>& e) { return e.first == value; });
            if (same != integers.end()) {
                AddBreaking(memberPath, "the same integer " + std::to_string(value) + " as " +
                                            Quote(same->second) +
                                            ": the \"optionSort\" integers must differ, or the "
                                            "conversion fails");
            } else {
                integers.emplace_back(value, std::string(member.name));
            }
            if (!c["optionIds"][member.name].exists()) {
                Add(Severity::Warning, _config, memberPath, "names no group of \"optionIds\"");
            }
            state.rawOrder.emplace_back(member.name);
            state.orderPaths.push_back(memberPath);
        }
        state.skuOrder = state.rawOrder;
    }

    void CheckEntry(JsonNode entry, const std::string& path) {
        const std::optional<std::string> sku = entry["sku"].text();
        if (!sku || sku->empty()) {
            Add(Severity::Warning, _custom, path, "no \"sku\": the custom entry is skipped");
            return;
        }
        ConfigurationState* state = nullptr;
        for (ConfigurationState& candidate : _configurations) {
            if (candidate.sku == sku) {
                state = &candidate;
                break;
            }
        }
        if (!state) {
            Add(Severity::Warning, _custom, MemberPath(path, "sku"),
                Quote(*sku) + " names no configuration of " + _config +
                    ": the custom entry is skipped");
            return;
        }
        state->hasEntry = true;

        const JsonNode mappings = entry["optionGroupsMapping"];
        for (std::size_t k = 0; k < mappings.count(); ++k) {
            CheckMapping(mappings[k], k, IndexPath(MemberPath(path, "optionGroupsMapping"), k),
                         *state);
        }
        const JsonNode settings = entry["optionGroups"];
        std::vector<std::pair<std::string, std::string>> filters; // group ID + text -> path
        std::vector<std::string> filterPaths;
        for (std::size_t s = 0; s < settings.count(); ++s) {
            CheckSetting(settings[s], IndexPath(MemberPath(path, "optionGroups"), s), *state,
                         filters, filterPaths);
        }
    }

    void CheckMapping(JsonNode mapping, std::size_t k, const std::string& path,
                      ConfigurationState& state) {
        const std::optional<std::string> id = mapping["id"].text();
        const std::optional<std::string> to = mapping["mapping"].text();
        if (!id || id->empty() || !to || to->empty()) {
            Add(Severity::Warning, _custom, path,
                std::string(!id || id->empty() ? "no \"id\"" : "no \"mapping\"") +
                    ": the mapping is skipped");
            return;
        }
        const int g = state.FindGroup(*id);
        if (g < 0) {
            Add(Severity::Warning, _custom, MemberPath(path, "id"),
                Quote(*id) + " names no group of configuration " + state.Name() + " (" +
                    state.GroupIDs() + "): the mapping is skipped");
            return;
        }
        GroupState& group = state.groups[static_cast<std::size_t>(g)];
        if (const int other = state.FindGroup(*to); other >= 0 && other != g) {
            Add(Severity::Warning, _custom, MemberPath(path, "mapping"),
                "group " + Quote(state.groups[static_cast<std::size_t>(other)].title) +
                    " already has the ID " + Quote(*to) +
                    ": only the first of the two groups is found by it");
        }
        if (k < state.skuOrder.size()) {
            if (state.rawOrder[k] != group.title) {
                Add(Severity::Warning, _custom, path,
                    "mapping " + std::to_string(k) + " supplies SKU-order entry " +
                        std::to_string(k) + ", where \"optionSort\" names " +
                        Quote(state.rawOrder[k]) + ", but it renames group " + Quote(group.title) +
                        ": write the mappings in SKU order");
            }
            state.skuOrder[k] = *to;
        }
        group.id = *to;
    }

    void CheckSetting(JsonNode setting, const std::string& path, ConfigurationState& state,
                      std::vector<std::pair<std::string, std::string>>& filters,
                      std::vector<std::string>& filterPaths) {
        const std::optional<std::string> id = setting["id"].text();
        if (!id) {
            Add(Severity::Warning, _custom, path, "no \"id\": the group setting is skipped");
            return;
        }
        const int g = state.FindGroup(*id);
        if (g < 0) {
            Add(Severity::Warning, _custom, MemberPath(path, "id"),
                Quote(*id) + " names no group of configuration " + state.Name() + " (" +
                    state.GroupIDs() + "): the group setting is skipped");
            return;
        }
        const GroupState& group = state.groups[static_cast<std::size_t>(g)];

        const std::optional<std::string> expression = setting["filterExpression"].text();
        const JsonNode options = setting["options"];
        const bool skipped = options.count() == 0;
        if (expression && !expression->empty()) {
            const std::string filterPath = MemberPath(path, "filterExpression");
            CheckFilter(*expression, filterPath, state);
            const std::pair<std::string, std::string> key{group.id, *expression};
            const auto same = std::find(filters.begin(), filters.end(), key);
            if (same != filters.end() && !skipped) {
                Add(Severity::Warning, _custom, filterPath,
                    "the same filter as " +
                        filterPaths[static_cast<std::size_t>(same - filters.begin())] +
                        ": that collection is chosen first, so this one is never offered");
            } else if (!skipped) {
                filters.push_back(key);
                filterPaths.push_back(filterPath);
            }
        }

        if (skipped) {
            Add(Severity::Warning, _custom, path, "no \"options\": the group setting is skipped");
            return;
        }
        if (group.skus.empty()) {
            Add(Severity::Warning, _custom, MemberPath(path, "options"),
                "group " + Quote(group.id) + " has no options: the group setting is skipped");
            return;
        }
        for (std::size_t j = 0; j < options.count(); ++j) {
            const std::string optionPath = IndexPath(MemberPath(path, "options"), j);
            const std::optional<std::string> sku = options[j].text();
            if (!sku || sku->empty()) {
                Add(Severity::Warning, _custom, optionPath,
                    "not an option SKU (" + Shown(options[j]) + "): left out");
            } else if (std::find(group.skus.begin(), group.skus.end(), sku) == group.skus.end()) {
                Add(Severity::Warning, _custom, optionPath,
                    Quote(*sku) + " is not an option of group " + Quote(group.id) +
                        ": the runtime silently offers the group's first option (" +
                        (group.skus.front() ? Quote(*group.skus.front())
                                            : std::string("without SKU")) +
                        ") in its place");
            }
        }
    }

    // Compiles the filter as the conversion does and reports what the builder said about the
    // parts that did not compile, and leaves that can never match in this configuration.
    void CheckFilter(const std::string& text, const std::string& path,
                     const ConfigurationState& state) {
        engine::CapturingLogSink capture;
        const ArticleSKUFilter filter(text);
        std::vector<std::string> messages;
        for (const engine::LogEntry& entry : capture.entries()) {
            if (entry.level == engine::LogLevel::Debug) {
                continue; // a trace line
            }
            if (entry.level == engine::LogLevel::Info &&
                entry.message.find("] OptionID: ") != std::string::npos) {
                continue; // a leaf that compiled
            }
            std::string message = entry.message;
            if (message.starts_with("[")) {
                if (const auto close = message.find("] "); close != std::string::npos) {
                    message.erase(0, close + 2);
                }
            }
            messages.push_back(std::move(message));
        }

        bool broken = false;
        std::vector<const ArticleSKUFilterExpressionNodeLeaf*> leaves;
        std::vector<const ArticleSKUFilterExpression*> work{filter.Expression()};
        while (!work.empty()) {
            const ArticleSKUFilterExpression* node = work.back();
            work.pop_back();
            if (!node) {
                broken = true;
            } else if (const auto* leaf =
                           dynamic_cast<const ArticleSKUFilterExpressionNodeLeaf*>(node)) {
                if (!leaf->OptionID()) {
                    broken = true;
                } else {
                    leaves.push_back(leaf);
                }
            } else if (const auto* a =
                           dynamic_cast<const ArticleSKUFilterExpressionNodeAND*>(node)) {
                work.push_back(a->B());
                work.push_back(a->A());
            } else if (const auto* o =
                           dynamic_cast<const ArticleSKUFilterExpressionNodeOR*>(node)) {
                work.push_back(o->B());
                work.push_back(o->A());
            } else if (const auto* n =
                           dynamic_cast<const ArticleSKUFilterExpressionNodeNOT*>(node)) {
                work.push_back(n->A());
            }
        }
        const std::string said = messages.empty() ? "" : " (" + Joined(messages) + ")";
        if (!filter.Expression()) {
            Add(Severity::Error, _custom, path,
                "does not compile" + said +
                    ": the collection is added under a filter that never matches");
            return;
        }
        if (broken) {
            Add(Severity::Error, _custom, path,
                "part of it does not compile" + said + ": that part never matches");
        }

        std::vector<std::string> reported;
        for (const ArticleSKUFilterExpressionNodeLeaf* leaf : leaves) {
            const std::string& id = *leaf->OptionID();
            const int g = state.FindGroup(id);
            if (g < 0) {
                if (std::find(reported.begin(), reported.end(), id) == reported.end()) {
                    reported.push_back(id);
                    Add(Severity::Warning, _custom, path,
                        "names the group " + Quote(id) + ", which configuration " + state.Name() +
                            " lacks (" + state.GroupIDs() + "): that part never matches");
                }
                continue;
            }
            const auto& searcher = leaf->NeedleSearcher();
            if (searcher &&
                searcher->CompareMethod() == StringNeedleSearcher::EStringCompareMethod::Equals &&
                searcher->Needle()) {
                const auto& skus = state.groups[static_cast<std::size_t>(g)].skus;
                if (std::find(skus.begin(), skus.end(), searcher->Needle()) == skus.end()) {
                    Add(Severity::Warning, _custom, path,
                        "no option of group " + Quote(id) + " has the SKU " +
                            Quote(*searcher->Needle()) + ": that part never matches");
                }
            }
        }
    }

    std::string _config;
    std::string _custom;
    std::vector<ConfigurationState> _configurations;
    std::vector<ArticleConfigProblem> _problems;
};

std::string OptionText(const ArticleConfigurationOption& option) {
    std::string text = option.SKU() ? *option.SKU() : "(no sku)";
    if (option.Title() && !option.Title()->empty() && option.Title() != option.SKU()) {
        text += " " + Quote(*option.Title());
    }
    if (option.Price() != 0.0f) {
        text += (option.Price() > 0 ? " +" : " ") + BUtilities::ShortestFloatText(option.Price());
    }
    return text;
}

std::string CollectionText(const ArticleConfigurationOptionCollection& collection) {
    std::vector<std::string> options;
    for (const auto& option : collection.Options()) {
        options.push_back(option ? OptionText(*option) : "(none)");
    }
    return options.empty() ? "(nothing)" : Joined(options);
}

} // namespace

std::string ArticleConfigProblem::ToString() const {
    std::string text = file;
    if (line > 0) {
        text += ":" + std::to_string(line) + ":" + std::to_string(column);
    }
    text += ": ";
    if (!path.empty()) {
        text += path + ": ";
    }
    text += severity == ESeverity::Error ? "error: " : "warning: ";
    text += cause;
    return text;
}

int ArticleConfigCheckReport::Count(ArticleConfigProblem::ESeverity severity) const {
    return static_cast<int>(
        std::count_if(problems.begin(), problems.end(),
                      [&](const ArticleConfigProblem& p) { return p.severity == severity; }));
}

ArticleConfigCheckReport ArticleConfigChecker::Check(std::string_view configText,
                                                     std::string_view configName,
                                                     std::string_view customText,
                                                     std::string_view customName) {
    Checker checker(configName, customName);
    const engine::JsonParseResult config = engine::parseJson(configText);
    const engine::JsonParseResult custom = engine::parseJson(customText);
    if (!config.ok()) {
        checker.SyntaxError(std::string(configName), *config.error);
    } else {
        checker.CheckArticle(config.root());
    }
    if (!custom.ok()) {
        checker.SyntaxError(std::string(customName), *custom.error);
    } else {
        checker.CheckCustom(custom.root(), config.ok());
    }
    if (config.ok() && custom.ok()) {
        checker.CheckFinal();
    }

    ArticleConfigCheckReport report;
    if (config.ok()) {
        engine::CapturingLogSink quiet; // the problems say what the conversion would log
        ArticlePrefabConfigData data;
        (void)data.SetJSONData(configText);
        if (custom.ok()) {
            (void)data.SetJSONDataCustom(customText);
        }
        std::string failure;
        report.group = data.ConvertConfigData(&failure);
        if (!report.group) {
            checker.AddConversionFailure(failure);
        }
    }
    report.problems = checker.TakeProblems();
    // The article document's problems first, each document's in the order they were found.
    std::stable_sort(report.problems.begin(), report.problems.end(),
                     [&](const ArticleConfigProblem& a, const ArticleConfigProblem& b) {
                         return a.file == configName && b.file != configName;
                     });
    return report;
}

std::string ArticleConfigChecker::Outline(ArticleConfigurationGroup& group) {
    std::string text;
    if (group.ArticleConfigurations().empty()) {
        return "no configurations\n";
    }
    for (const auto& configuration : group.ArticleConfigurations()) {
        text += "configuration " + configuration->SKUConfiguration().value_or("(no sku)");
        if (configuration->Title()) {
            text += " " + Quote(*configuration->Title());
        }
        text += " (id " + std::to_string(configuration->ID()) + "): price " +
                BUtilities::ShortestFloatText(configuration->Price()) + "\n";
        if (configuration->ArticelConfigurationOptionGroups().empty()) {
            text += "  no option groups\n";
        }
        for (const auto& optionGroup : configuration->ArticelConfigurationOptionGroups()) {
            text += "  group " + optionGroup->IDName().value_or("(no id)") + " (" +
                    std::string(engine::enumName(optionGroup->Type())) + ")";
            if (optionGroup->Title()) {
                text += " " + Quote(*optionGroup->Title());
            }
            text += "\n";
            const auto defaults = optionGroup->OptionCollectionsDefault();
            text += "    default [" + std::to_string(defaults->ID()) +
                    "]: " + CollectionText(*defaults) + "\n";
            for (const auto& [filter, collection] : optionGroup->OptionCollectionsFiltered()) {
                text += "    when " + collection->Name().value_or("");
                if (!filter->Expression()) {
                    text += " (does not compile, never offered)";
                }
                text += ": " + CollectionText(*collection) + "\n";
            }
        }
        const auto& order = configuration->ArticelConfigurationOptionsSKUOrder();
        text += "  SKU order: " + (order.empty() ? std::string("(empty)") : Joined(order)) + "\n";
    }
    return text;
}

} // namespace Brenvik::Zelvar::ArticlePrefab
