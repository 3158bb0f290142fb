#include "engine/platform/Json.h"

#include "engine/platform/NumberText.h"

#include <cctype>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

struct JsonKeyIndex {
    // Per object, by the address of its member storage: each name and where it is.
    std::unordered_map<const JsonTree::object_t*, std::unordered_map<std::string_view, std::size_t>>
        objects;
};
namespace {

// Builds the tree like the library's own parser, but keeps the position of a failure, which the
// library reports for syntax errors only by exception and for number overflows not at all. Its
// members are appended with an index of the keys of every open object: the ordered object type
// finds a key by walking its members, so inserting through it would take time quadratic in an
// object's size. A repeated key keeps its first place and takes the later value, as there.
// Below this many members, walking an object's members beats a hash lookup.
constexpr std::size_t kIndexedMembers = 32;

class TreeBuilder {
public:
    explicit TreeBuilder(JsonTree& tree) : m_root(tree) {}

    // The key index of the objects with at least kIndexedMembers members; none when there are none.
    std::shared_ptr<const JsonKeyIndex> takeKeys() { return std::move(m_keys); }

    bool null() { return value(nullptr); }
    bool boolean(bool flag) { return value(flag); }
    bool number_integer(JsonTree::number_integer_t number) { return value(number); }
    bool number_unsigned(JsonTree::number_unsigned_t number) { return value(number); }
    bool number_float(JsonTree::number_float_t number, const JsonTree::string_t&) {
        return value(number);
    }
    bool string(JsonTree::string_t& text) { return value(std::move(text)); }
    bool binary(JsonTree::binary_t& bytes) { return value(JsonTree::binary(std::move(bytes))); }

    bool start_object(std::size_t) { return open(JsonTree::object()); }
    bool key(JsonTree::string_t& name) {
        Open& open = m_open.back();
        auto& members = static_cast<Members&>(open.value->get_ref<JsonTree::object_t&>());
        const auto [known, added] = open.keys.try_emplace(name, members.size());
        if (added) {
            members.emplace_back(std::move(name), nullptr);
        }
        m_member = &members[known->second].second;
        return true;
    }
    bool end_object() {
        const auto& members = m_open.back().value->get_ref<const JsonTree::object_t&>();
        if (members.size() >= kIndexedMembers) {
            if (!m_keys) {
                m_keys = std::make_shared<JsonKeyIndex>();
            }
            // The names stay where they are: a closed object's members are not touched again,
            // and its storage keeps its place when the value holding it moves.
            auto& names = m_keys->objects[&members];
            names.reserve(members.size());
            for (std::size_t i = 0; i < members.size(); ++i) {
                names.emplace(
                    std::string_view(members.begin()[static_cast<std::ptrdiff_t>(i)].first), i);
            }
        }
        m_open.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return open(JsonTree::array()); }
    bool end_array() {
        m_open.pop_back();
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& failure) {
        (void)lastToken;
        m_failed = true;
        m_position = position;
        m_reason = failure.what();
        return false;
    }

    bool failed() const { return m_failed; }
    bool tooDeep() const { return m_tooDeep; }
    std::size_t position() const { return m_position; }
    // The library's text without its "[json.exception...] parse error at line..: " prefix.
    std::string reason() const {
        std::string_view text = m_reason;
        if (const auto close = text.find("] "); close != std::string_view::npos) {
            text.remove_prefix(close + 2);
        }
        if (text.starts_with("parse error")) {
            if (const auto colon = text.find(": "); colon != std::string_view::npos) {
                text.remove_prefix(colon + 2);
            }
        }
        return std::string(text);
    }

private:
    using Members = std::vector<std::pair<const std::string, JsonTree>>;
    static_assert(std::is_base_of_v<Members, JsonTree::object_t>,
                  "the ordered object type keeps its members in a vector");

    struct Open {
        JsonTree* value;
        std::unordered_map<std::string, std::size_t> keys; // objects only
    };

    // Puts a value where the parser is: the root, the member just named, or the end of the
    // open array; returns where it went.
    JsonTree* place(JsonTree&& item) {
        if (m_open.empty()) {
            m_root = std::move(item);
            return &m_root;
        }
        JsonTree& open = *m_open.back().value;
        if (open.is_array()) {
            auto& elements = open.get_ref<JsonTree::array_t&>();
            elements.push_back(std::move(item));
            return &elements.back();
        }
        *m_member = std::move(item);
        return m_member;
    }

    // Starts an object or array, one level deeper; stops the parse past the deepest level.
    bool open(JsonTree&& container) {
        if (m_open.size() >= kMaxJsonDepth) {
            m_tooDeep = true;
            return false;
        }
        m_open.push_back({place(std::move(container)), {}});
        return true;
    }

    template <class Value>
    bool value(Value&& item) {
        place(JsonTree(std::forward<Value>(item)));
        return true;
    }

    JsonTree& m_root;
    std::shared_ptr<JsonKeyIndex> m_keys;
    std::vector<Open> m_open;
    JsonTree* m_member = nullptr;
    bool m_failed = false;
    bool m_tooDeep = false;
    std::size_t m_position = 0;
    std::string m_reason;
};

// The 1-based position of the first bracket that opens a level deeper than kMaxJsonDepth, for
// a text the parser stopped there; one past the end when there is none.
std::size_t tooDeepPosition(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxJsonDepth) {
                return i + 1;
            }
        } else if (c == '}' || c == ']') {
            depth -= depth > 0 ? 1 : 0;
        }
    }
    return text.size() + 1;
}

// Line and column (both 1-based) of a 1-based byte position; the position may be one past the end.
JsonError errorAt(std::string_view text, std::size_t position, std::string reason) {
    const std::size_t offset = position > 0 ? std::min(position - 1, text.size()) : 0;
    int line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    JsonError error;
    error.line = line;
    error.column = static_cast<int>(offset - lineStart) + 1;
    error.message = "line " + std::to_string(error.line) + ", column " +
                    std::to_string(error.column) + ": " + std::move(reason);
    return error;
}

} // namespace

JsonParseResult parseJson(std::string_view text) {
    JsonParseResult result;
    TreeBuilder builder(result.tree);
    try {
        JsonTree::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const std::exception& failure) {
        // Not expected with exceptions turned off in the builder; kept so nothing escapes.
        result.tree = nullptr;
        result.error = errorAt(text, text.size() + 1, failure.what());
        return result;
    }
    if (builder.tooDeep()) {
        result.tree = nullptr;
        result.error = errorAt(text, tooDeepPosition(text),
                               "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } else if (builder.failed()) {
        result.tree = nullptr;
        result.error = errorAt(text, builder.position(), builder.reason());
    } else {
        result.keys = builder.takeKeys();
    }
    return result;
}

std::string describeNotJson(std::string_view text, const JsonError& error, std::size_t maxExcerpt) {
    std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) {
        ++start;
    }
    if (start == text.size()) {
        return "not JSON: empty";
    }
    // A document starts with an object or an array; whatever else is there names the culprit.
    const char first = text[start];
    if (first == '{' || first == '[') {
        return "not JSON: " + error.message;
    }
    std::string shown;
    std::size_t i = start;
    while (i < text.size() && shown.size() < maxExcerpt) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            shown += c < 0x20 || c == 0x7f ? ' ' : static_cast<char>(c); // control: a blank
            ++i;
            continue;
        }
        // A whole UTF-8 sequence as it is; any other byte as "?".
        const std::size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        bool whole = length > 0 && c < 0xF5 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (whole) {
            shown.append(text.substr(i, length));
            i += length;
        } else {
            shown += '?';
            ++i;
        }
    }
    return "not JSON: starts with '" + shown + (i < text.size() ? "…'" : "'");
}

std::size_t JsonNode::count() const {
    return isObject() || isArray() ? m_value->size() : 0;
}

JsonNode JsonNode::operator[](std::size_t index) const {
    if (isArray()) {
        const auto& elements = m_value->get_ref<const JsonTree::array_t&>();
        return index < elements.size() ? JsonNode(elements[index], m_index) : JsonNode();
    }
    if (isObject()) {
        const auto& members = m_value->get_ref<const JsonTree::object_t&>();
        return index < members.size()
                   ? JsonNode((members.begin() + static_cast<std::ptrdiff_t>(index))->second,
                              m_index)
                   : JsonNode();
    }
    return {};
}

JsonNode JsonNode::operator[](std::string_view name) const {
    if (!isObject()) {
        return {};
    }
    const auto& members = m_value->get_ref<const JsonTree::object_t&>();
    if (m_index && members.size() >= kIndexedMembers) {
        if (const auto object = m_index->objects.find(&members); object != m_index->objects.end()) {
            const auto at = object->second.find(name);
            if (at == object->second.end()) {
                return {};
            }
            // Checked, so a member moved in a tree changed after parsing is still found.
            if (at->second < members.size()) {
                const auto member = members.begin() + static_cast<std::ptrdiff_t>(at->second);
                if (member->first == name) {
                    return JsonNode(member->second, m_index);
                }
            }
        }
    }
    for (const auto& [key, value] : members) {
        if (key == name) {
            return JsonNode(value, m_index);
        }
    }
    return {};
}

JsonMemberRange JsonNode::members() const {
    return isObject() ? JsonMemberRange(&m_value->get_ref<const JsonTree::object_t&>(), m_index)
                      : JsonMemberRange();
}

const JsonMemberRange::Storage& JsonMemberRange::empty() {
    static const Storage none;
    return none;
}

std::optional<std::string> JsonNode::text() const {
    if (isString()) {
        return m_value->get_ref<const std::string&>();
    }
    if (isNumber() || isBool()) {
        return m_value->dump();
    }
    return std::nullopt;
}

std::string JsonNode::textOr(std::string_view fallback) const {
    if (auto value = text()) {
        return std::move(*value);
    }
    return std::string(fallback);
}

std::optional<double> JsonNode::number() const {
    if (isNumber()) {
        return m_value->get<double>();
    }
    return isString() ? numbertext::parseNumber(m_value->get_ref<const std::string&>())
                      : std::nullopt;
}

std::optional<long long> JsonNode::integer() const {
    if (m_value && m_value->is_number_integer()) {
        if (m_value->is_number_unsigned()) {
            const auto value = m_value->get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())) {
                return std::nullopt;
            }
            return static_cast<long long>(value);
        }
        return m_value->get<long long>();
    }
    return isString() ? numbertext::parseInteger(m_value->get_ref<const std::string&>())
                      : std::nullopt;
}

bool readFloats(const JsonTree& value, std::span<float> out) {
    if (!value.is_array() || value.size() != out.size()) {
        return false;
    }
    for (const JsonTree& element : value) {
        if (!element.is_number()) {
            return false;
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = value[i].get<float>();
    }
    return true;
}

} // namespace engine
