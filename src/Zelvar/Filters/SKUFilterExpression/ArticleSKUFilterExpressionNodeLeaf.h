#pragma once
// A leaf of a SKU filter: an option-group ID, a ".", and a pattern for that group's option SKU
// (stars as in a string filter leaf):
//
//     matFrame.oak*     the frame's option SKU begins with "oak"
//     GA X.a r          the option SKU of group "GA X" equals "a r"
//
// The ID is everything before the first "." (blanks included), the pattern everything after it
// (further dots included, blanks too). A text without "." or with nothing after it is logged
// and gives a leaf that never matches.

#include "Zelvar/Filters/SKUFilterExpression/ArticleSKUFilterExpression.h"
#include "Zelvar/Filters/StringNeedleSearcher.h"

#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar::SKUFilterExpression {

class ArticleSKUFilterExpressionNodeLeaf : public ArticleSKUFilterExpression {
public:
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

} // namespace Brenvik::Zelvar::SKUFilterExpression
