#pragma once
// A boolean filter over one text, compiled once from its expression:
//
//     StringFilter filter("oak*|walnut*&!*_dark");
//     filter.Match("oak_light"); // true
//
// The grammar is described in FilterExpressionBuilder.h, the leaves in
// StringFilterExpressionLeaf.h.

#include "Zelvar/Filters/StringFilterExpressionLeaf.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Brenvik::Zelvar {

class StringFilter {
public:
    // Compiles the text; a text that does not compile (or is absent) gives a filter without
    // expression, which logs why and matches nothing.
    explicit StringFilter(std::optional<std::string_view> filterExpression);
    ~StringFilter();
    StringFilter(StringFilter&&) noexcept;
    StringFilter& operator=(StringFilter&&) noexcept;

    // The root's verdict; false when the text did not compile.
    bool Match(std::optional<std::string_view> s) const;
    // "[StringFilter] " and the root's text form ("null" when it did not compile).
    std::string ToString() const;

    // The root of the compiled tree, null when the text did not compile.
    const Brenvik::Zelvar::StringFilterExpression::StringFilterExpression* Expression() const {
        return _expression.get();
    }

private:
    std::unique_ptr<Brenvik::Zelvar::StringFilterExpression::StringFilterExpression> _expression;
};

} // namespace Brenvik::Zelvar
