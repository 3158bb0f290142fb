#pragma once
// The grammar shared by string filters and SKU filters, compiled without recursion.
//
// An expression is a sequence of operands joined by "&" and "|"; both have the same precedence
// and group to the right (a|b&c is a|(b&c)). An operand is a leaf, "!" and an operand, or an
// expression in parentheses. The parser walks the expression exactly as the text-splitting
// definition in FilterExpressionHelper does (ungroup, split at the first top-level
// operator, the rest is the right operand), but answers "where is the first top-level operator"
// and "does the first parenthesis close at the end" from tables built in one pass, so a long
// expression compiles in linear time, and keeps its own work stack, so deep nesting cannot
// exhaust the call stack. How deep an expression may nest is counted in real levels
// (parentheses and negations, kMaxDepth), never in the length of an operator chain.
//
// The result is the tree in pre-order as a flat list; FilterExpressionBuilder turns it into
// nodes. Leaf texts are handed to a callback at the moment the recursive definition would
// build the leaf, so the leaves' own log lines interleave with the parser's as they always did.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace Brenvik::Zelvar {

class FilterExpressionParser {
public:
    // Levels of nesting. The text's top level is level 1; the operand of a "!" and an operand
    // in parentheses lie one level below the operator they belong to (parentheses around a whole
    // operand that is already one group add nothing). A chain of operators on one level
    // (a|b&c|...) stays on that level however long it is: matching, printing and destroying a
    // tree walk such a chain in a loop and recurse only once per level, so a text nested deeper
    // is refused as a whole rather than compiled.
    static constexpr std::size_t kMaxDepth = 1000;
    // Longer texts are refused before any work. Real filters are a few dozen characters; the
    // parser's tables take 16 bytes per character while it runs.
    static constexpr std::size_t kMaxLength = std::size_t{1024} * 1024;

    enum class NodeKind : std::uint8_t { Leaf, And, Or, Not };

    struct Node {
        NodeKind kind = NodeKind::Leaf;
        std::int32_t a = -1;    // index of the first operand, -1 when it did not compile
        std::int32_t b = -1;    // index of the second operand (And, Or)
        std::int32_t leaf = -1; // for a leaf: its position in the order of onLeaf calls
    };

    using LeafCallback = std::function<void(std::string_view leafText)>;

    // The tree in pre-order: nodes[0] is the root and every operand comes after its parent. An
    // empty list means the expression did not compile (the cause is logged, each line beginning
    // with "[" + logName + "] "). Leaf texts are trimmed and never a group in parentheses.
    // When steps is given it receives the count of the parse's elementary steps (characters
    // scanned, pieces examined): the measure by which tests show the work grows linearly.
    static std::vector<Node> Parse(std::optional<std::string_view> expression,
                                   std::string_view logName, const LeafCallback& onLeaf,
                                   std::size_t* steps = nullptr);
};

} // namespace Brenvik::Zelvar
