#pragma once
// The inner nodes of a filter expression, the same for every language. An operand that did not
// compile is absent (null):
//
//     a & b   both operands present and matching; b is not evaluated when a fails
//     a | b   true when a is present and matches, otherwise b's verdict (false when b is absent)
//     !a      the negation of a's verdict; false when a is absent, so that a broken negation does
//             not match everything
//
// They print as "[" a "] AND [" b "]", "[" a "] OR [" b "]" and "NOT [" a "]".

#include "Zelvar/Filters/EExpressionOperation.h"
#include "Zelvar/Filters/FilterExpression.h"

#include <memory>

namespace Brenvik::Zelvar {

// "a & b" (Operation And) or "a | b" (Operation Or).
template <class Subject, EExpressionOperation Operation>
class FilterExpressionNodeJunction : public FilterExpression<Subject> {
    static_assert(Operation == EExpressionOperation::And || Operation == EExpressionOperation::Or);

public:
    using Expression = FilterExpression<Subject>;

    FilterExpressionNodeJunction(std::unique_ptr<Expression> a, std::unique_ptr<Expression> b)
        : _a(std::move(a)), _b(std::move(b)) {}

    bool Match(Subject subject) const override {
        if constexpr (Operation == EExpressionOperation::And) {
            return _a && _a->Match(subject) && _b && _b->Match(subject);
        } else {
            return (_a && _a->Match(subject)) || (_b && _b->Match(subject));
        }
    }
    void AppendText(std::string& out) const override {
        out += '[';
        Expression::AppendOperand(out, _a.get());
        out += Operation == EExpressionOperation::And ? "] AND [" : "] OR [";
        Expression::AppendOperand(out, _b.get());
        out += ']';
    }

    const Expression* A() const { return _a.get(); }
    const Expression* B() const { return _b.get(); }

private:
    std::unique_ptr<Expression> _a;
    std::unique_ptr<Expression> _b;
};

template <class Subject>
using FilterExpressionNodeAND = FilterExpressionNodeJunction<Subject, EExpressionOperation::And>;
template <class Subject>
using FilterExpressionNodeOR = FilterExpressionNodeJunction<Subject, EExpressionOperation::Or>;

template <class Subject>
class FilterExpressionNodeNOT : public FilterExpression<Subject> {
public:
    using Expression = FilterExpression<Subject>;

    explicit FilterExpressionNodeNOT(std::unique_ptr<Expression> a) : _a(std::move(a)) {}

    bool Match(Subject subject) const override { return _a && !_a->Match(subject); }
    void AppendText(std::string& out) const override {
        out += "NOT [";
        Expression::AppendOperand(out, _a.get());
        out += ']';
    }

    const Expression* A() const { return _a.get(); }

private:
    std::unique_ptr<Expression> _a;
};

} // namespace Brenvik::Zelvar
