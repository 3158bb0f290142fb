#pragma once
// Tests one text against one pattern (the needle) with one compare method. A small value that
// designers set on components, for example "option SKU begins with oak":
//
//     StringNeedleSearcher searcher("oak", StringNeedleSearcher::EStringCompareMethod::StartsWith);
//     searcher.Match("oak_light"); // true
//     searcher.Match(std::nullopt); // false: an absent text only matches IsNull
//
// Comparisons are ordinal and case-sensitive. An empty needle is contained in, begins and ends
// every present text; an absent needle is found in no text (it only matters under Equals,
// Contains, StartsWith and EndsWith, which then answer false).

#include "engine/core/Enum.h"
#include "engine/scene/FieldTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar {

class StringNeedleSearcher {
public:
    enum class EStringCompareMethod : std::int32_t {
        Equals = 0,
        Contains = 1,
        StartsWith = 2,
        EndsWith = 3,
        Always = 4,
        Never = 5,
        IsNull = 6, // only an absent text matches
    };

    // No needle, method Equals.
    StringNeedleSearcher() = default;
    StringNeedleSearcher(std::optional<std::string> needle, EStringCompareMethod method)
        : _sNeedle(std::move(needle)), _compareMethod(method) {}

    bool Match(std::optional<std::string_view> value) const;

    // "needle: <needle> method: <method name>"; an absent needle prints as nothing.
    std::string ToString() const;

    const std::optional<std::string>& Needle() const { return _sNeedle; }
    void SetNeedle(std::optional<std::string> needle) { _sNeedle = std::move(needle); }
    EStringCompareMethod CompareMethod() const { return _compareMethod; }
    void SetCompareMethod(EStringCompareMethod method) { _compareMethod = method; }

    // The method's name; the number for a value that names no method.
    static std::string CompareMethodName(EStringCompareMethod method);

    bool operator==(const StringNeedleSearcher&) const = default;

    // "_sNeedle" (a text, or null for none) and "_compareMethod", for scene and template files.
    static const engine::FieldTable<StringNeedleSearcher>& fieldTable();

private:
    std::optional<std::string> _sNeedle;
    EStringCompareMethod _compareMethod = EStringCompareMethod::Equals;
};

} // namespace Brenvik::Zelvar

namespace engine {

// An optional text in files: a string, or null for an absent text (which differs from "").
template <>
struct FieldCodec<std::optional<std::string>> {
    static constexpr bool remaps = false;
    static bool read(const JsonTree& json, std::optional<std::string>& value,
                     ReadContext& context) {
        if (json.is_null()) {
            value.reset();
            return true;
        }
        if (!json.is_string()) {
            context.error("expected a string or null, got " + describeJson(json));
            return false;
        }
        value = json.get<std::string>();
        return true;
    }
    static JsonTree write(const std::optional<std::string>& value, WriteContext&) {
        return value ? JsonTree(*value) : JsonTree(nullptr);
    }
};

} // namespace engine

namespace Brenvik::Zelvar {

ENGINE_REFLECT_ENUM(StringNeedleSearcher::EStringCompareMethod, Equals, Contains, StartsWith,
                    EndsWith, Always, Never, IsNull)

} // namespace Brenvik::Zelvar
