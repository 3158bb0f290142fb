#pragma once
// A boolean filter over a whole SKU value, compiled once from its text:
//
//     ArticleSKUFilter filter("matFrame.oak*&!dilLength.200");
//     filter.Match(sku); // frame begins with "oak" and the length is not "200"
//
// Option groups key their conditional collections by filter object (identity), so filters are
// neither copied nor moved once made; hold them by pointer.

#include "Zelvar/Filters/SKUFilterExpressionLeaf.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar {

class ArticleSKU;

class ArticleSKUFilter {
public:
    // Compiles the text; a text that does not compile (or is absent) gives a filter without
    // expression, which logs why and matches nothing.
    explicit ArticleSKUFilter(std::optional<std::string_view> filterExpression);
    ~ArticleSKUFilter();
    ArticleSKUFilter(const ArticleSKUFilter&) = delete;
    ArticleSKUFilter& operator=(const ArticleSKUFilter&) = delete;

    // The root's verdict; false when the text did not compile.
    bool Match(const ArticleSKU& articleSKU) const;
    // "[ArticleSKUFilterExpression] " and the root's text form ("null" when it did not compile).
    std::string ToString() const;

    // The root of the compiled tree, null when the text did not compile.
    const Brenvik::Zelvar::SKUFilterExpression::ArticleSKUFilterExpression* Expression() const {
        return _expression.get();
    }

private:
    std::unique_ptr<Brenvik::Zelvar::SKUFilterExpression::ArticleSKUFilterExpression> _expression;
};

} // namespace Brenvik::Zelvar
