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
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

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

// What a member holds, for causes such as "not a number (an array)": texts quoted, other
// scalars as written.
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
    return node.isString() ? Quote(node.textOr("")) : node.textOr("");
}

// The kind of a value and, for a scalar, the value, for causes such as
// "expected an array, got a text ("x")".
std::string Got(JsonNode node) {
    if (node.isString()) {
        return "a text (" + Shown(node) + ")";
    }
    if (node.isNumber()) {
        return "a number (" + Shown(node) + ")";
    }
    if (node.isBool()) {
        return "a boolean (" + Shown(node) + ")";
    }
    return Shown(node);
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string joined;
    for (const std::string& text : texts) {
        joined += (joined.empty() ? "" : ", ") + text;
    }
    return joined;
}

// Finds the keys that an object of a JSON text names more than once. The tree the runtime reads
// keeps one member per key (the last value, at the place of the first), so only the text shows
// them. Reads the text as a stream of events, keeping one frame per open object or array.
class DuplicateKeyScanner final : public engine::JsonTree::json_sax_t {
public:
    struct Duplicate {
        std::string path; // of the object
        std::string key;
    };

    // The duplicates in document order, each key once per object; empty when the text is not
    // JSON (its syntax error is reported by the parse).
    static std::vector<Duplicate> Scan(std::string_view text) {
        DuplicateKeyScanner scanner;
        if (!engine::JsonTree::sax_parse(text.data(), text.data() + text.size(), &scanner) ||
            scanner._failed) {
            return {};
        }
        return std::move(scanner._found);
    }

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    bool start_object(std::size_t) override { return Open(true); }
    bool start_array(std::size_t) override { return Open(false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }
    bool key(string_t& name) override {
        Frame& frame = _frames.back();
        frame.key = name;
        if (!frame.keys.insert(name).second && frame.reported.insert(name).second) {
            _found.push_back({Path(), name});
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        _failed = true;
        return false;
    }

private:
    struct Frame {
        bool object = false;
        std::string key;       // the member being read, in an object
        std::size_t index = 0; // the next element, in an array
        std::size_t at = 0;    // the element or member this frame is, in its parent
        std::string atKey;
        std::unordered_set<std::string> keys;
        std::unordered_set<std::string> reported;
    };

    bool Value() {
        if (!_frames.empty() && !_frames.back().object) {
            ++_frames.back().index;
        }
        return true;
    }
    bool Open(bool object) {
        Frame frame;
        frame.object = object;
        if (!_frames.empty()) {
            const Frame& parent = _frames.back();
            frame.at = parent.index;
            frame.atKey = parent.key;
        }
        Value();
        _frames.push_back(std::move(frame));
        return true;
    }
    bool Close() {
        _frames.pop_back();
        return true;
    }

    // The path of the innermost open object. Deeply nested texts show their first and last
    // steps only, so that a path stays short whatever the nesting.
    std::string Path() const {
        constexpr std::size_t kEnds = 24;
        std::string path = "$";
        for (std::size_t i = 1; i < _frames.size(); ++i) {
            if (_frames.size() > 2 * kEnds + 1 && i == kEnds + 1) {
                path += "...";
                i = _frames.size() - kEnds;
            }
            const Frame& parent = _frames[i - 1];
            const Frame& frame = _frames[i];
            path = parent.object ? MemberPath(path, frame.atKey) : IndexPath(path, frame.at);
        }
        return path;
    }

    std::vector<Frame> _frames;
    std::vector<Duplicate> _found;
    bool _failed = false;
};

// What the checker knows of one configuration while it follows the custom document.
struct GroupState {
    std::string title; // the name in "optionIds"
    std::string id;    // the current ID: positional, then as mapped
    std::string path;  // of its "optionIds" member
    std::vector<std::optional<std::string>> skus;
    std::unordered_map<std::string, std::size_t> firstWithSKU; // so a lookup does not scan skus

    // The index of the first option with this SKU, or -1.
    long Find(const std::string& sku) const {
        const auto it = firstWithSKU.find(sku);
        return it == firstWithSKU.end() ? -1 : static_cast<long>(it->second);
    }
    void Add(std::optional<std::string> sku) {
        if (sku) {
            firstWithSKU.emplace(*sku, skus.size());
        }
        skus.push_back(std::move(sku));
    }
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
    std::unordered_map<std::string, std::set<std::size_t>> groupsByID; // so lookups do not scan

    // The first group with this ID, or -1.
    int FindGroup(const std::string& id) const {
        const auto it = groupsByID.find(id);
        return it == groupsByID.end() || it->second.empty() ? -1
                                                            : static_cast<int>(*it->second.begin());
    }
    void AddGroup(GroupState group) {
        groupsByID[group.id].insert(groups.size());
        groups.push_back(std::move(group));
    }
    void Rename(std::size_t g, const std::string& id) {
        groupsByID[groups[g].id].erase(g);
        groupsByID[id].insert(g);
        groups[g].id = id;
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

    void CheckDuplicateKeys(std::string_view text, const std::string& file) {
        for (const DuplicateKeyScanner::Duplicate& duplicate : DuplicateKeyScanner::Scan(text)) {
            Add(Severity::Warning, file, duplicate.path,
                "the key " + Quote(duplicate.key) +
                    " is given more than once: only its last value is read, at the place of the "
                    "first");
        }
    }

    void CheckArticle(JsonNode root) {
        if (!root.isObject()) {
            Add(Severity::Error, _config, "$",
                "expected an object, got " + Got(root) + ": the article has no configuration");
            return;
        }
        const JsonNode list = root["configurations"];
        const std::string path = "$.configurations";
        if (list.isMissing()) {
            Add(Severity::Error, _config, "$",
                "no \"configurations\": the article has no configuration and cannot start");
        } else if (list.count() == 0) {
            Add(Severity::Error, _config, path,
                (list.isArray() ? std::string("empty") : "expected an array, got " + Got(list)) +
                    ": the article has no configuration and cannot start");
        } else {
            ExpectArray(list, _config, path, "configurations");
        }
        for (std::size_t i = 0; i < list.count(); ++i) {
            CheckConfiguration(list[i], IndexPath(path, i));
        }
    }

    void CheckCustom(JsonNode root, bool haveArticle) {
        if (!root.isObject()) {
            Add(Severity::Error, _custom, "$",
                "expected an object, got " + Got(root) +
                    ": it has no custom entries and the article does not load");
            return;
        }
        const JsonNode list = root["configurations"];
        if (list.count() == 0) {
            Add(Severity::Error, _custom, list.isMissing() ? "$" : "$.configurations",
                (list.isMissing() ? std::string("no \"configurations\"")
                 : list.isArray() ? std::string("no entries")
                                  : "expected an array, got " + Got(list)) +
                    ": the article does not load without at least one custom entry");
            return;
        }
        ExpectArray(list, _custom, "$.configurations", "custom entries");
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
            const std::unordered_set<std::string> inOrder(state.skuOrder.begin(),
                                                          state.skuOrder.end());
            for (const GroupState& group : state.groups) {
                if (!inOrder.contains(group.id)) {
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
    // A filter of the custom document that does not compile, wholly or in part.
    void AddBrokenFilter(std::string path, std::string cause) {
        Add(Severity::Error, _custom, std::move(path), std::move(cause));
        _problems.back().brokenFilter = true;
    }

    // The type checks of members the format gives a type. Each reports a member that is there
    // with another type, says what the runtime reads instead, and returns whether it reported.

    // An array, of what `elements` names. The runtime reads an object's member values as the
    // elements, in order, and anything else as no elements at all (`dropped` says what is lost).
    bool ExpectArray(JsonNode node, const std::string& file, const std::string& path,
                     std::string_view elements, std::string_view dropped = {}) {
        if (node.isMissing() || node.isArray()) {
            return false;
        }
        Add(Severity::Warning, file, path,
            "expected an array, got " + Got(node) + ": " +
                (node.count() > 0
                     ? "its members' values are read as the " + std::string(elements) + ", in order"
                     : std::string(dropped)));
        return true;
    }
    // An object; anything else reads as an object without members.
    bool ExpectObject(JsonNode node, const std::string& file, const std::string& path,
                      std::string_view dropped) {
        if (node.isMissing() || node.isObject()) {
            return false;
        }
        Add(Severity::Warning, file, path,
            "expected an object, got " + Got(node) + ": " + std::string(dropped));
        return true;
    }
    // A text. Another scalar reads as its JSON text (true as "true", 1e308 as "1e+308"); null,
    // an object or an array as no text (`unread` says what follows).
    bool ExpectText(JsonNode node, const std::string& file, const std::string& path,
                    std::string_view unread) {
        if (node.isMissing() || node.isString()) {
            return false;
        }
        const std::optional<std::string> text = node.text();
        Add(Severity::Warning, file, path,
            "expected a text, got " + Got(node) + ": " +
                (text ? "read as the text " + Quote(*text) : std::string(unread)));
        return true;
    }
    // The optional texts of an object: titles, addresses, descriptions.
    void ExpectTexts(JsonNode object, const std::string& file, const std::string& path,
                     std::initializer_list<std::string_view> names) {
        for (const std::string_view name : names) {
            ExpectText(object[name], file, MemberPath(path, name), "read as if it were not there");
        }
    }

    void CheckConfiguration(JsonNode c, const std::string& path) {
        ConfigurationState state;
        state.path = path;
        if (!c.isObject()) {
            AddBreaking(path, "expected an object, got " + Got(c) +
                                  ": a configuration needs an \"id\" and a \"price\", or the "
                                  "conversion fails");
            _configurations.push_back(std::move(state));
            return;
        }

        state.sku = c["sku"].text();
        const bool skuTyped = ExpectText(c["sku"], _config, MemberPath(path, "sku"),
                                         "read as no SKU: no SKU and no custom entry can name "
                                         "this configuration");
        if (!state.sku || state.sku->empty()) {
            if (!skuTyped) {
                Add(Severity::Warning, _config, path,
                    "no \"sku\": no SKU and no custom entry can name this configuration");
            }
        } else {
            const auto [first, added] =
                _configurationsBySKU.try_emplace(*state.sku, _configurations.size());
            if (!added) {
                state.duplicateSKU = true;
                Add(Severity::Warning, _config, MemberPath(path, "sku"),
                    "the same \"sku\" as " + _configurations[first->second].path +
                        ": only the first of them can be chosen or adjusted");
            }
        }

        ExpectTexts(
            c, _config, path,
            {"title", "shareurl", "description", "short_description", "designer", "entwurfsjahr2"});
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
            ExpectObject(ids, _config, idsPath, "the configuration has no option groups");
        } else if (ids.count() == 0) {
            Add(Severity::Warning, _config, idsPath,
                "empty: a configuration without option groups");
        }

        const JsonNode options = c["options"];
        const std::string optionsPath = MemberPath(path, "options");
        const bool optionsTyped = ExpectObject(options, _config, optionsPath,
                                               "no group has options: each offers nothing");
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
            CheckOptions(options[member.name], MemberPath(optionsPath, member.name), group,
                         !optionsTyped);
            state.AddGroup(std::move(group));
        }
        for (const engine::JsonMember member : options.members()) {
            if (!ids[member.name].exists()) {
                Add(Severity::Warning, _config, MemberPath(optionsPath, member.name),
                    "names no group of \"optionIds\": these options are never read");
            }
        }
    }

    void CheckOptions(JsonNode list, const std::string& path, GroupState& group,
                      bool reportMissing) {
        if (list.isMissing()) {
            if (reportMissing) {
                Add(Severity::Warning, _config, group.path,
                    "\"options\" has no entry for group " + Quote(group.title) +
                        ": it offers nothing");
            }
            return;
        }
        ExpectArray(list, _config, path, "group's options", "the group offers nothing");
        if (list.count() == 0) {
            if (list.isArray()) {
                Add(Severity::Warning, _config, path, "empty: the group offers nothing");
            }
            return;
        }
        for (std::size_t j = 0; j < list.count(); ++j) {
            const JsonNode option = list[j];
            const std::string optionPath = IndexPath(path, j);
            std::optional<std::string> sku = option["sku"].text();
            if (!option.isObject()) {
                ExpectObject(option, _config, optionPath, "an option without SKU, title or price");
            } else if (ExpectText(option["sku"], _config, MemberPath(optionPath, "sku"),
                                  "read as no SKU: the option cannot be named in SKUs, filters "
                                  "or custom settings")) {
                // a SKU of another type, reported
            } else if (!sku || sku->empty()) {
                Add(Severity::Warning, _config, optionPath,
                    "no \"sku\": the option cannot be named in SKUs, filters or custom settings");
            } else if (const long earlier = group.Find(*sku); earlier >= 0) {
                Add(Severity::Warning, _config, MemberPath(optionPath, "sku"),
                    "the same \"sku\" as option " + std::to_string(earlier) +
                        " of the group: only the first of them can be chosen");
            }
            ExpectTexts(option, _config, optionPath, {"title", "shopurl"});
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
            group.Add(std::move(sku));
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
        if (ExpectObject(sort, _config, sortPath,
                         "the SKU order is empty, so no option SKU is written into the SKU text")) {
            return;
        }
        std::unordered_map<int, std::string> integers; // -> the first member with it
        for (const engine::JsonMember member : sort.members()) {
            const std::string memberPath = MemberPath(sortPath, member.name);
            const std::optional<int> strict = ArticlePrefabConfigData::StrictInt32(member.value);
            if (!strict) {
                Add(Severity::Warning, _config, memberPath,
                    "not a 32-bit whole number (" + Shown(member.value) + "): read as 0");
            }
            const int value = strict.value_or(0);
            const auto same = integers.find(value);
            if (same != integers.end()) {
                AddBreaking(memberPath, "the same integer " + std::to_string(value) + " as " +
                                            Quote(same->second) +
                                            ": the \"optionSort\" integers must differ, or the "
                                            "conversion fails");
            } else {
                integers.emplace(value, std::string(member.name));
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
        if (ExpectObject(entry, _custom, path, "the custom entry is skipped")) {
            return;
        }
        const std::optional<std::string> sku = entry["sku"].text();
        const bool skuTyped = ExpectText(entry["sku"], _custom, MemberPath(path, "sku"),
                                         "read as no SKU: the custom entry is skipped");
        if (!sku || sku->empty()) {
            if (!skuTyped) {
                Add(Severity::Warning, _custom, path, "no \"sku\": the custom entry is skipped");
            }
            return;
        }
        const auto found = _configurationsBySKU.find(*sku);
        ConfigurationState* state =
            found == _configurationsBySKU.end() ? nullptr : &_configurations[found->second];
        if (!state) {
            Add(Severity::Warning, _custom, MemberPath(path, "sku"),
                Quote(*sku) + " names no configuration of " + _config +
                    ": the custom entry is skipped");
            return;
        }
        state->hasEntry = true;

        const JsonNode mappings = entry["optionGroupsMapping"];
        ExpectArray(mappings, _custom, MemberPath(path, "optionGroupsMapping"), "mappings",
                    "no group gets its working ID, and the groups keep the IDs 0, 1, ...");
        for (std::size_t k = 0; k < mappings.count(); ++k) {
            CheckMapping(mappings[k], k, IndexPath(MemberPath(path, "optionGroupsMapping"), k),
                         *state);
        }
        const JsonNode settings = entry["optionGroups"];
        ExpectArray(settings, _custom, MemberPath(path, "optionGroups"), "group settings",
                    "every group setting of the entry is dropped, filters included");
        FilterPaths filters;
        for (std::size_t s = 0; s < settings.count(); ++s) {
            CheckSetting(settings[s], IndexPath(MemberPath(path, "optionGroups"), s), *state,
                         filters);
        }
    }

    void CheckMapping(JsonNode mapping, std::size_t k, const std::string& path,
                      ConfigurationState& state) {
        if (ExpectObject(mapping, _custom, path, "the mapping is skipped")) {
            return;
        }
        const std::optional<std::string> id = mapping["id"].text();
        const std::optional<std::string> to = mapping["mapping"].text();
        const bool idTyped = ExpectText(mapping["id"], _custom, MemberPath(path, "id"),
                                        "read as no ID: the mapping is skipped");
        const bool toTyped = ExpectText(mapping["mapping"], _custom, MemberPath(path, "mapping"),
                                        "read as no new ID: the mapping is skipped");
        const bool noID = !id || id->empty();
        const bool noNewID = !to || to->empty();
        if (noID || noNewID) {
            if ((noID && !idTyped) || (noNewID && !toTyped)) {
                Add(Severity::Warning, _custom, path,
                    std::string(noID && !idTyped ? "no \"id\"" : "no \"mapping\"") +
                        ": the mapping is skipped");
            }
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
        state.Rename(static_cast<std::size_t>(g), *to);
    }

    // Group ID and filter text -> the path of the first setting with them.
    using FilterPaths = std::map<std::pair<std::string, std::string>, std::string>;

    void CheckSetting(JsonNode setting, const std::string& path, ConfigurationState& state,
                      FilterPaths& filters) {
        if (ExpectObject(setting, _custom, path, "the group setting is skipped")) {
            return;
        }
        const std::optional<std::string> id = setting["id"].text();
        const bool idTyped = ExpectText(setting["id"], _custom, MemberPath(path, "id"),
                                        "read as no ID: the group setting is skipped");
        if (!id) {
            if (!idTyped) {
                Add(Severity::Warning, _custom, path, "no \"id\": the group setting is skipped");
            }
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

        const JsonNode filterNode = setting["filterExpression"];
        const std::optional<std::string> expression = filterNode.text();
        const JsonNode options = setting["options"];
        const bool optionsTyped = ExpectArray(options, _custom, MemberPath(path, "options"),
                                              "option SKUs", "the group setting is skipped");
        const bool skipped = options.count() == 0;
        if (filterNode.exists() && !filterNode.isString()) {
            AddBrokenFilter(MemberPath(path, "filterExpression"),
                            "expected a text, got " + Got(filterNode) + ": " +
                                (expression ? "read as the filter " + Quote(*expression)
                                 : skipped  ? std::string("not read as a filter")
                                            : std::string("not read as a filter, so these "
                                                           "options become the group's default "
                                                           "collection")));
        }
        if (expression && !expression->empty()) {
            const std::string filterPath = MemberPath(path, "filterExpression");
            CheckFilter(*expression, filterPath, state);
            std::pair<std::string, std::string> key{group.id, *expression};
            const auto same = filters.find(key);
            if (same != filters.end() && !skipped) {
                Add(Severity::Warning, _custom, filterPath,
                    "the same filter as " + same->second +
                        ": that collection is chosen first, so this one is never offered");
            } else if (!skipped) {
                filters.emplace(std::move(key), filterPath);
            }
        }

        if (skipped) {
            if (!optionsTyped) {
                Add(Severity::Warning, _custom, path,
                    "no \"options\": the group setting is skipped");
            }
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
            if (ExpectText(options[j], _custom, optionPath, "left out")) {
                // an option SKU of another type, reported
            } else if (!sku || sku->empty()) {
                Add(Severity::Warning, _custom, optionPath,
                    "not an option SKU (" + Shown(options[j]) + "): left out");
            } else if (group.Find(*sku) < 0) {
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
            AddBrokenFilter(path, "does not compile" + said +
                                      ": the collection is added under a filter that never "
                                      "matches");
            return;
        }
        if (broken) {
            AddBrokenFilter(path,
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
                if (state.groups[static_cast<std::size_t>(g)].Find(*searcher->Needle()) < 0) {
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
    std::unordered_map<std::string, std::size_t> _configurationsBySKU; // -> the first with it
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
        checker.CheckDuplicateKeys(configText, std::string(configName));
        checker.CheckArticle(config.root());
    }
    if (!custom.ok()) {
        checker.SyntaxError(std::string(customName), *custom.error);
    } else {
        checker.CheckDuplicateKeys(customText, std::string(customName));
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
