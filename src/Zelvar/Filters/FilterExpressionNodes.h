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

#include <cstddef>
#include <memory>
#include <string>

namespace Brenvik::Zelvar {

// What "a & b" and "a | b" share. An operator chain such as a|b&c|d is a junction whose second
// operand is the next junction, as long as the text is; matching, printing and destroying walk
// such a chain in a loop, so only operands nested in parentheses or under "!" cost stack.
template <class Subject>
class FilterExpressionJunction : public FilterExpression<Subject> {
public:
    using Expression = FilterExpression<Subject>;

    FilterExpressionJunction(const FilterExpressionJunction&) = delete;
    FilterExpressionJunction& operator=(const FilterExpressionJunction&) = delete;
    ~FilterExpressionJunction() override {
        // Unlinks the chain below one node at a time; each unlinked node dies with an empty b.
        std::unique_ptr<Expression> rest = std::move(_b);
        while (rest) {
            const FilterExpressionJunction* next = rest->AsJunction();
            if (!next) {
                break;
            }
            // rest owns that node, so taking its operand is sound.
            std::unique_ptr<Expression> after =
                std::move(const_cast<FilterExpressionJunction*>(next)->_b);
            rest = std::move(after);
        }
    }

    bool Match(Subject subject) const override {
        const FilterExpressionJunction* node = this;
        for (;;) {
            const bool isAnd = node->_operation == EExpressionOperation::And;
            const bool a = node->_a && node->_a->Match(subject);
            if (a != isAnd) {
                return a; // a false under AND, a true under OR: that is the verdict
            }
            // Otherwise the verdict is b's, and it is the whole chain's verdict too: every
            // junction above reached this one only by handing its verdict to its b.
            const Expression* b = node->_b.get();
            if (!b) {
                return false;
            }
            node = b->AsJunction();
            if (!node) {
                return b->Match(subject);
            }
        }
    }
    void AppendText(std::string& out) const override {
        std::size_t open = 0;
        for (const FilterExpressionJunction* node = this;;) {
            out += '[';
            Expression::AppendOperand(out, node->_a.get());
            out += node->_operation == EExpressionOperation::And ? "] AND [" : "] OR [";
            ++open;
            const Expression* b = node->_b.get();
            node = b ? b->AsJunction() : nullptr;
            if (!node) {
                Expression::AppendOperand(out, b);
                break;
            }
        }
        out.append(open, ']');
    }
    const FilterExpressionJunction* AsJunction() const override { return this; }

    EExpressionOperation Operation() const { return _operation; }
    const Expression* A() const { return _a.get(); }
    const Expression* B() const { return _b.get(); }

protected:
    FilterExpressionJunction(EExpressionOperation operation, std::unique_ptr<Expression> a,
                             std::unique_ptr<Expression> b)
        : _operation(operation), _a(std::move(a)), _b(std::move(b)) {}

private:
    EExpressionOperation _operation;
    std::unique_ptr<Expression> _a;
    std::unique_ptr<Expression> _b;
};

// "a & b" (Operation And) or "a | b" (Operation Or).
template <class Subject, EExpressionOperation Operation>
class FilterExpressionNodeJunction : public FilterExpressionJunction<Subject> {
    static_assert(Operation == EExpressionOperation::And || Operation == EExpressionOperation::Or);

public:
    using Expression = FilterExpression<Subject>;

    FilterExpressionNodeJunction(std::unique_ptr<Expression> a, std::unique_ptr<Expression> b)
        : FilterExpressionJunction<Subject>(Operation, std::move(a), std::move(b)) {}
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
