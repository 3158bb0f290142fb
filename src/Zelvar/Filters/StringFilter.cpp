#include "Zelvar/Filters/StringFilter.h"

namespace Brenvik::Zelvar {

using Brenvik::Zelvar::StringFilterExpression::StringFilterExpressionBuilder;

StringFilter::StringFilter(std::optional<std::string_view> filterExpression)
    : _expression(StringFilterExpressionBuilder::GetExpression(filterExpression)) {}

StringFilter::~StringFilter() = default;
StringFilter::StringFilter(StringFilter&&) noexcept = default;
StringFilter& StringFilter::operator=(StringFilter&&) noexcept = default;

bool StringFilter::Match(std::optional<std::string_view> s) const {
    return _expression && _expression->Match(s);
}

std::string StringFilter::ToString() const {
    std::string text = "[StringFilter] ";
    if (_expression) {
        _expression->AppendText(text);
    } else {
        text += "null";
    }
    return text;
}

} // namespace Brenvik::Zelvar
