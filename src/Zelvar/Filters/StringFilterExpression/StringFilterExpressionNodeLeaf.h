#pragma once
// A leaf of a string filter: one needle searcher. Its text decides the compare method by stars
// at its ends and loses every star for the needle:
//
//     abc    equals abc          abc*   begins with abc
//     *abc   ends with abc       *abc*  contains abc        *   any present text

#include "Zelvar/Filters/StringFilterExpression/StringFilterExpression.h"
#include "Zelvar/Filters/StringNeedleSearcher.h"

#include <optional>

namespace Brenvik::Zelvar::StringFilterExpression {

class StringFilterExpressionNodeLeaf : public StringFilterExpression {
public:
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

private:
    std::optional<StringNeedleSearcher> _needleSearcher;
};

} // namespace Brenvik::Zelvar::StringFilterExpression
