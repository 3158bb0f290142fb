#pragma once
// Lenient reading of JSON documents.
//
// parseJson() turns a text into a tree that keeps the members of objects in document order, or
// into an error with the line and column where the text stopped being JSON. It never throws.
//
// JsonNode is a cheap read-only view into a tree. Reading never fails: a member or element that
// is not there reads as a missing node, and everything read from a missing node is missing too,
// so chains like doc.root()["a"][2]["b"].text() need no checks on the way.
//
//     JsonParseResult doc = parseJson(text);
//     if (!doc.ok()) { log::error("settings.json: " + doc.error->message); return; }
//     for (JsonMember group : doc.root()["optionIds"].members()) {
//         long long id = group.value.integerOr(0);
//     }
//
// All scalars read as text: strings as they are, numbers as their JSON text, booleans as
// "true"/"false". Numbers may be written as numbers or as strings holding a number; number() and
// integer() accept both.

#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The tree parseJson() builds: objects keep their members in document order.
using JsonTree = nlohmann::ordered_json;

struct JsonMember;
class JsonMemberRange;

// Where the members of a document's larger objects are, by name, so that reading a member of an
// object with thousands of them does not walk them all. parseJson() builds it; nodes reached from
// a parse result's root carry it, other nodes search their object's members in order.
struct JsonKeyIndex;

class JsonNode {
public:
    // A missing node.
    JsonNode() = default;
    // A view of a value; the value must outlive the node.
    explicit JsonNode(const JsonTree& value) : m_value(&value) {}
    // The same, finding the members of its objects through the document's key index.
    JsonNode(const JsonTree& value, const JsonKeyIndex* index) : m_value(&value), m_index(index) {}

    bool exists() const { return m_value != nullptr; }
    bool isMissing() const { return m_value == nullptr; }
    bool isObject() const { return m_value && m_value->is_object(); }
    bool isArray() const { return m_value && m_value->is_array(); }
    bool isString() const { return m_value && m_value->is_string(); }
    bool isNumber() const { return m_value && m_value->is_number(); }
    bool isBool() const { return m_value && m_value->is_boolean(); }
    bool isNull() const { return m_value && m_value->is_null(); }

    // Elements of an array, members of an object; 0 for anything else.
    std::size_t count() const;
    // The element of an array, or the value of the index-th member of an object.
    JsonNode operator[](std::size_t index) const;
    // The value of an object's member.
    JsonNode operator[](std::string_view name) const;
    bool has(std::string_view name) const { return (*this)[name].exists(); }
    // The members of an object in document order; empty for anything else.
    JsonMemberRange members() const;

    // Any scalar as text; none for missing, null, objects and arrays.
    std::optional<std::string> text() const;
    std::string textOr(std::string_view fallback) const;
    // Strict: the whole text (surrounding spaces allowed) must be a finite decimal number.
    std::optional<double> number() const;
    // Tolerant: the number, or the fallback when there is none.
    double numberOr(double fallback) const { return number().value_or(fallback); }
    // Strict: the whole text must be a whole number in range ("3.0" is not).
    std::optional<long long> integer() const;
    long long integerOr(long long fallback) const { return integer().value_or(fallback); }

    // The underlying value, for callers that need the full tree interface; null when missing.
    const JsonTree* tree() const { return m_value; }

private:
    const JsonTree* m_value = nullptr;
    const JsonKeyIndex* m_index = nullptr;
};

struct JsonMember {
    std::string_view name;
    JsonNode value;
};

class JsonMemberRange {
public:
    using Storage = JsonTree::object_t;

    class Iterator {
    public:
        Iterator(Storage::const_iterator at, const JsonKeyIndex* index)
            : m_at(at), m_index(index) {}
        JsonMember operator*() const { return {m_at->first, JsonNode(m_at->second, m_index)}; }
        Iterator& operator++() {
            ++m_at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

    private:
        Storage::const_iterator m_at;
        const JsonKeyIndex* m_index;
    };

    JsonMemberRange() = default;
    explicit JsonMemberRange(const Storage* members, const JsonKeyIndex* index = nullptr)
        : m_members(members), m_index(index) {}
    Iterator begin() const {
        return Iterator(m_members ? m_members->begin() : empty().begin(), m_index);
    }
    Iterator end() const { return Iterator(m_members ? m_members->end() : empty().end(), m_index); }
    std::size_t size() const { return m_members ? m_members->size() : 0; }

private:
    static const Storage& empty();
    const Storage* m_members = nullptr;
    const JsonKeyIndex* m_index = nullptr;
};

struct JsonError {
    std::string message; // "line 3, column 7: syntax error while parsing value - ..."
    int line = 0;        // 1-based
    int column = 0;      // 1-based, in bytes
};

struct JsonParseResult {
    JsonTree tree;                  // null when the text is not JSON
    std::optional<JsonError> error; // set when the text is not JSON
    // The names of the tree's larger objects; it stays valid when the result is moved, and
    // describes the tree as parsed (a caller that changes the tree reads through tree, not root).
    std::shared_ptr<const JsonKeyIndex> keys;

    JsonParseResult() = default;
    JsonParseResult(JsonParseResult&&) = default;
    JsonParseResult& operator=(JsonParseResult&&) = default;
    // A copy has a tree of its own, which the index does not describe: it reads without it.
    JsonParseResult(const JsonParseResult& other) : tree(other.tree), error(other.error) {}
    JsonParseResult& operator=(const JsonParseResult& other) {
        if (this != &other) {
            tree = other.tree;
            error = other.error;
            keys.reset();
        }
        return *this;
    }

    bool ok() const { return !error.has_value(); }
    // The document's root; missing when the text is not JSON. Views into this result.
    JsonNode root() const& { return ok() ? JsonNode(tree, keys.get()) : JsonNode(); }
    JsonNode root() const&& = delete; // the node would outlive the tree
};

// Objects and arrays nest at most this deep; a deeper text is an error at the bracket that goes
// too deep, so readers that walk a tree by recursion stay within their stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Parses a whole text (a leading UTF-8 byte order mark is allowed) in time linear in its size.
// Never throws.
JsonParseResult parseJson(std::string_view text);

// One line that says what a text which should have been JSON holds instead, for a diagnostic:
// "not JSON: starts with '<!DOCTYPE html><html><head>…'" when it does not even begin like JSON
// (a web page, an error text, binary data), else "not JSON: " and the parse error with its line
// and column; "not JSON: empty" for an empty or blank text. At most about maxExcerpt characters of
// the text are shown, control characters as blanks.
std::string describeNotJson(std::string_view text, const JsonError& error,
                            std::size_t maxExcerpt = 60);

// Reads a fixed-size vector such as [x, y, z] into out: value must be an array of exactly
// out.size() JSON numbers (strict: texts holding numbers do not count). On anything else out
// keeps what it held and the result is false; the caller reports it at its own JSON path.
bool readFloats(const JsonTree& value, std::span<float> out);

} // namespace engine
