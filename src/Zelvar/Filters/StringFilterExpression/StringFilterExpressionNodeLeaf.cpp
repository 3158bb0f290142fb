#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionNodeLeaf.h"

#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionHelper.h"

namespace Brenvik::Zelvar::StringFilterExpression {

using EStringCompareMethod = StringNeedleSearcher::EStringCompareMethod;

StringFilterExpressionNodeLeaf::StringFilterExpressionNodeLeaf(std::string_view expression)
    : _needleSearcher(SearcherFromPattern(StringFilterExpressionHelper::UngroupOuter(expression))) {
}

StringNeedleSearcher StringFilterExpressionNodeLeaf::SearcherFromPattern(std::string_view pattern) {
    std::string needle;
    needle.reserve(pattern.size());
    for (const char c : pattern) {
        if (c != '*') {
            needle += c;
        }
    }
    const bool starAtStart = pattern.starts_with('*');
    const bool starAtEnd = pattern.ends_with('*');
    EStringCompareMethod method = EStringCompareMethod::Equals;
    if (starAtStart && starAtEnd) {
        method = EStringCompareMethod::Contains;
    } else if (starAtStart) {
        method = EStringCompareMethod::EndsWith;
    } else if (starAtEnd) {
        method = EStringCompareMethod::StartsWith;
    }
    return StringNeedleSearcher(std::move(needle), method);
}

bool StringFilterExpressionNodeLeaf::Match(std::optional<std::string_view> s) const {
    return _needleSearcher && _needleSearcher->Match(s);
}

void StringFilterExpressionNodeLeaf::AppendText(std::string& out) const {
    if (!_needleSearcher) {
        out += "null";
        return;
    }
    out += '"';
    out += StringNeedleSearcher::CompareMethodName(_needleSearcher->CompareMethod());
    out += ":\"";
    out += _needleSearcher->Needle().value_or("");
    out += '"';
}

} // namespace Brenvik::Zelvar::StringFilterExpression
