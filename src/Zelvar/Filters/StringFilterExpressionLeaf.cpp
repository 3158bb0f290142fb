#include "Zelvar/Filters/StringFilterExpressionLeaf.h"

namespace Brenvik::Zelvar {

template class FilterExpression<std::optional<std::string_view>>;
template class FilterExpressionJunction<std::optional<std::string_view>>;
template class FilterExpressionNodeJunction<std::optional<std::string_view>,
                                            EExpressionOperation::And>;
template class FilterExpressionNodeJunction<std::optional<std::string_view>,
                                            EExpressionOperation::Or>;
template class FilterExpressionNodeNOT<std::optional<std::string_view>>;
template class FilterExpressionBuilder<StringFilterExpression::StringFilterExpressionNodeLeaf>;

} // namespace Brenvik::Zelvar

namespace Brenvik::Zelvar::StringFilterExpression {

using EStringCompareMethod = StringNeedleSearcher::EStringCompareMethod;

StringFilterExpressionNodeLeaf::StringFilterExpressionNodeLeaf(std::string_view expression)
    : _needleSearcher(SearcherFromPattern(FilterExpressionHelper::UngroupOuter(expression))) {}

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

void StringFilterExpressionNodeLeaf::AppendSearcher(std::string& out,
                                                    const StringNeedleSearcher& searcher) {
    out += StringNeedleSearcher::CompareMethodName(searcher.CompareMethod());
    out += ":\"";
    out += searcher.Needle().value_or("");
    out += '"';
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
    AppendSearcher(out, *_needleSearcher);
}

} // namespace Brenvik::Zelvar::StringFilterExpression
