#pragma once
// The SKU filter language: a boolean test of a whole SKU value, in the string filter's grammar
// (FilterExpressionBuilder.h). Its leaf is an option-group ID, a ".", and a pattern for that
// group's option SKU (stars as in a string filter leaf, StringFilterExpressionLeaf.h):
//
//     matFrame.oak*     the frame's option SKU begins with "oak"
//     GA X.a r          the option SKU of group "GA X" equals "a r"
//
// The ID is everything before the first "." (blanks included), the pattern everything after it
// (further dots included, blanks too). A text without "." or with nothing after it is logged
// and gives a leaf that never matches. This header names the shared tree and builder for the
// SKU filter:
//
//     auto root =
//     ArticleSKUFilterExpressionBuilder::GetExpression("dilLength.200&!matFrame.*black");

#include "Zelvar/Filters/FilterExpressionBuilder.h"
#include "Zelvar/Filters/FilterExpressionHelper.h"
#include "Zelvar/Filters/StringNeedleSearcher.h"

#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar {
class ArticleSKU;
}

namespace Brenvik::Zelvar::SKUFilterExpression {

using ArticleSKUFilterExpression = FilterExpression<const ArticleSKU&>;

class ArticleSKUFilterExpressionNodeLeaf : public ArticleSKUFilterExpression {
public:
    static constexpr std::string_view kBuilderName = "ArticleSKUFilterExpressionBuilder";

    // Built from leaf text (one pair of enclosing parentheses and the blanks at its ends are
    // dropped first).
    explicit ArticleSKUFilterExpressionNodeLeaf(std::string_view expression);

    // False without an option ID (or with an empty one), when the SKU has no entry for the ID or
    // no option SKU in it, and without a needle searcher; otherwise the searcher's verdict on
    // the stored option SKU.
    bool Match(const ArticleSKU& articleSKU) const override;
    // "\"" ID "\"=>" method ":\"" needle "\""; absent parts print as null.
    void AppendText(std::string& out) const override;

    const std::optional<std::string>& OptionID() const { return _sOptionID; }
    void SetOptionID(std::optional<std::string> optionID) { _sOptionID = std::move(optionID); }
    const std::optional<StringNeedleSearcher>& NeedleSearcher() const { return _needleSearcher; }
    void SetNeedleSearcher(std::optional<StringNeedleSearcher> searcher) {
        _needleSearcher = std::move(searcher);
    }

private:
    std::optional<std::string> _sOptionID;
    std::optional<StringNeedleSearcher> _needleSearcher;
};

using ArticleSKUFilterExpressionNodeAND = FilterExpressionNodeAND<const ArticleSKU&>;
using ArticleSKUFilterExpressionNodeOR = FilterExpressionNodeOR<const ArticleSKU&>;
using ArticleSKUFilterExpressionNodeNOT = FilterExpressionNodeNOT<const ArticleSKU&>;
using ArticleSKUFilterExpressionBuilder =
    FilterExpressionBuilder<ArticleSKUFilterExpressionNodeLeaf>;
using ArticleSKUFilterExpressionHelper = FilterExpressionHelper;
using Brenvik::Zelvar::EExpressionOperation;

} // namespace Brenvik::Zelvar::SKUFilterExpression

namespace Brenvik::Zelvar {

// Compiled once, in SKUFilterExpressionLeaf.cpp.
extern template class FilterExpression<const ArticleSKU&>;
extern template class FilterExpressionJunction<const ArticleSKU&>;
extern template class FilterExpressionNodeJunction<const ArticleSKU&, EExpressionOperation::And>;
extern template class FilterExpressionNodeJunction<const ArticleSKU&, EExpressionOperation::Or>;
extern template class FilterExpressionNodeNOT<const ArticleSKU&>;
extern template class FilterExpressionBuilder<
    SKUFilterExpression::ArticleSKUFilterExpressionNodeLeaf>;

} // namespace Brenvik::Zelvar
