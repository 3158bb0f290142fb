#pragma once
// The string filter language: a boolean test of one text. Its leaf is one needle searcher, whose
// text decides the compare method by stars at its ends and loses every star for the needle:
//
//     abc    equals abc          abc*   begins with abc
//     *abc   ends with abc       *abc*  contains abc        *   any present text
//
// The tree, its builder and the text steps are the shared ones (FilterExpressionBuilder.h); this
// header names them for the string filter.

#include "Zelvar/Filters/FilterExpressionBuilder.h"
#include "Zelvar/Filters/FilterExpressionHelper.h"
#include "Zelvar/Filters/StringNeedleSearcher.h"

#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar::StringFilterExpression {

using StringFilterExpression = FilterExpression<std::optional<std::string_view>>;

class StringFilterExpressionNodeLeaf : public StringFilterExpression {
public:
    static constexpr std::string_view kBuilderName = "StringFilterExpressionBuilder";

    // Built from leaf text (one pair of enclosing parentheses and the blanks at its ends are
    // dropped first). Never fails.
    explicit StringFilterExpressionNodeLeaf(std::string_view expression);
    explicit StringFilterExpressionNodeLeaf(std::optional<StringNeedleSearcher> needleSearcher)
        : _needleSearcher(std::move(needleSearcher)) {}

    // The searcher's verdict; false when there is no searcher.
    bool Match(std::optional<std::string_view> s) const override;
    // A double quote, the method's name, ":", the needle in double quotes; "null" without a
    // searcher.
    void AppendText(std::string& out) const override;

    const std::optional<StringNeedleSearcher>& NeedleSearcher() const { return _needleSearcher; }
    void SetNeedleSearcher(std::optional<StringNeedleSearcher> searcher) {
        _needleSearcher = std::move(searcher);
    }

    // The searcher a leaf pattern stands for (stars only; no ungrouping, no trimming). Shared
    // with the SKU filter's leaves, whose pattern follows the option ID.
    static StringNeedleSearcher SearcherFromPattern(std::string_view pattern);
    // The method's name, ":", and the needle in double quotes: how both leaf kinds print their
    // searcher.
    static void AppendSearcher(std::string& out, const StringNeedleSearcher& searcher);

private:
    std::optional<StringNeedleSearcher> _needleSearcher;
};

using StringFilterExpressionNodeAND = FilterExpressionNodeAND<StringFilterExpression::SubjectType>;
using StringFilterExpressionNodeOR = FilterExpressionNodeOR<StringFilterExpression::SubjectType>;
using StringFilterExpressionNodeNOT = FilterExpressionNodeNOT<StringFilterExpression::SubjectType>;
using StringFilterExpressionBuilder = FilterExpressionBuilder<StringFilterExpressionNodeLeaf>;
using StringFilterExpressionHelper = FilterExpressionHelper;
using Brenvik::Zelvar::EExpressionOperation;

} // namespace Brenvik::Zelvar::StringFilterExpression

namespace Brenvik::Zelvar {

// Compiled once, in StringFilterExpressionLeaf.cpp.
extern template class FilterExpression<std::optional<std::string_view>>;
extern template class FilterExpressionJunction<std::optional<std::string_view>>;
extern template class FilterExpressionNodeJunction<std::optional<std::string_view>,
                                                   EExpressionOperation::And>;
extern template class FilterExpressionNodeJunction<std::optional<std::string_view>,
                                                   EExpressionOperation::Or>;
extern template class FilterExpressionNodeNOT<std::optional<std::string_view>>;
extern template class FilterExpressionBuilder<
    StringFilterExpression::StringFilterExpressionNodeLeaf>;

} // namespace Brenvik::Zelvar
