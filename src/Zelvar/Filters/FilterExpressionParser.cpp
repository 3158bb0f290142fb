#include "Zelvar/Filters/FilterExpressionParser.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <string>

namespace Brenvik::Zelvar {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsOperator(char c) {
    return c == '&' || c == '|';
}

// A piece of the expression, as positions into it: every operand, group and leaf the grammar
// speaks of is a contiguous piece of the original text.
struct Range {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool Empty() const { return begin >= end; }
    bool operator==(const Range&) const = default;
};

// Answers the parser's two questions about any piece in constant time. The parenthesis depth
// of a piece, counted from its own start, is the depth of the whole text at a position minus
// the depth at the piece's start, so one table of depths serves every piece.
class ParenthesisIndex {
public:
    explicit ParenthesisIndex(std::string_view text) : _text(text) {
        const auto size = static_cast<std::uint32_t>(text.size());
        _depth.resize(size + 1);
        std::int32_t depth = 0;
        std::int32_t minDepth = 0;
        std::int32_t maxDepth = 0;
        _steps += 3 * std::size_t{size}; // this pass and the two below
        for (std::uint32_t i = 0; i < size; ++i) {
            depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
            _depth[i + 1] = depth;
            minDepth = std::min(minDepth, depth);
            maxDepth = std::max(maxDepth, depth);
        }

        // Walking backwards, remember per depth the nearest operator, and the nearest ")" by the
        // depth it returns to.
        std::vector<std::uint32_t> nearest(static_cast<std::size_t>(maxDepth - minDepth) + 1, size);
        _nextOperator.resize(size);
        for (std::uint32_t i = size; i-- > 0;) {
            if (IsOperator(text[i])) {
                nearest[Slot(_depth[i], minDepth)] = i;
            }
            _nextOperator[i] = nearest[Slot(_depth[i], minDepth)];
        }
        std::fill(nearest.begin(), nearest.end(), size);
        _closingReturn.resize(size);
        for (std::uint32_t i = size; i-- > 0;) {
            _closingReturn[i] = nearest[Slot(_depth[i], minDepth)];
            if (text[i] == ')') {
                nearest[Slot(_depth[i + 1], minDepth)] = i;
            }
        }
    }

    std::string_view View(Range range) const {
        return _text.substr(range.begin, range.end - range.begin);
    }

    Range Trim(Range range) const {
        while (range.begin < range.end && IsBlank(_text[range.begin])) {
            ++range.begin;
            ++_steps;
        }
        while (range.end > range.begin && IsBlank(_text[range.end - 1])) {
            --range.end;
            ++_steps;
        }
        return range;
    }

    // The piece is one group in parentheses (blanks around it aside).
    bool IsGroup(Range range) const { return UngroupOuter(range) != Trim(range); }

    // Trims, then removes one pair of parentheses enclosing the whole piece. When the first
    // "(" closes before the last character ("(a)|(b)") the piece is not one group.
    Range UngroupOuter(Range range) const {
        range = Trim(range);
        if (range.end - range.begin < 3 || _text[range.begin] != '(' ||
            _text[range.end - 1] != ')') {
            return range;
        }
        if (_closingReturn[range.begin] < range.end - 1) {
            return range;
        }
        return {range.begin + 1, range.end - 1};
    }

    // The first "&" or "|" outside parentheses, counted from the piece's start.
    std::optional<std::uint32_t> FirstTopLevelOperator(Range range) const {
        if (range.Empty()) {
            return std::nullopt;
        }
        const std::uint32_t position = _nextOperator[range.begin];
        if (position >= range.end) {
            return std::nullopt;
        }
        return position;
    }

    // Characters scanned so far: three per character for the tables, one per blank trimmed.
    std::size_t Steps() const { return _steps; }

private:
    static std::size_t Slot(std::int32_t depth, std::int32_t minDepth) {
        return static_cast<std::size_t>(depth - minDepth);
    }

    std::string_view _text;
    std::vector<std::int32_t> _depth;          // depth before each position, and at the end
    std::vector<std::uint32_t> _nextOperator;  // first operator at or after i at i's depth
    std::vector<std::uint32_t> _closingReturn; // first ")" after i back down to i's depth
    mutable std::size_t _steps = 0;
};

// An operand still to compile, and where its node goes.
struct Pending {
    Range range;
    std::int32_t parent = -1;
    bool second = false;   // the parent's b rather than its a
    std::size_t depth = 1; // the level of nesting (FilterExpressionParser::kMaxDepth)
};

std::string Beginning(std::string_view text) {
    constexpr std::size_t kShown = 64;
    return text.size() <= kShown ? std::string(text) : std::string(text.substr(0, kShown)) + "...";
}

} // namespace

std::vector<FilterExpressionParser::Node>
FilterExpressionParser::Parse(std::optional<std::string_view> expression, std::string_view logName,
                              const LeafCallback& onLeaf, std::size_t* steps) {
    if (!expression) {
        return {};
    }
    const std::string_view text = *expression;
    std::string prefix = "[";
    prefix += logName;
    prefix += "] ";
    if (text.size() > kMaxLength) {
        engine::log::error(prefix + "Expression too long, not compiled: " +
                           std::to_string(text.size()) + " characters, at most " +
                           std::to_string(kMaxLength) + ". Expression begins: " + Beginning(text));
        return {};
    }

    const ParenthesisIndex index(text);
    std::size_t pieces = 0;
    auto finish = [&](std::vector<Node> result) {
        if (steps) {
            *steps = index.Steps() + pieces;
        }
        return result;
    };
    std::vector<Node> nodes;
    std::int32_t leafCount = 0;
    std::vector<Pending> work{{Range{0, static_cast<std::uint32_t>(text.size())}}};

    auto noA = [&](Range e) {
        engine::log::error(prefix +
                           "Expression invalid, no A. Expression : " + std::string(index.View(e)));
    };
    // Adds a node below its parent; false when it would lie deeper than allowed.
    auto attach = [&](const Pending& pending, NodeKind kind, std::int32_t& added) {
        if (pending.depth > kMaxDepth) {
            engine::log::error(prefix + "Expression nested deeper than " +
                               std::to_string(kMaxDepth) +
                               " levels, not compiled. Expression begins: " + Beginning(text));
            return false;
        }
        added = static_cast<std::int32_t>(nodes.size());
        nodes.push_back({kind});
        if (pending.parent >= 0) {
            Node& parent = nodes[static_cast<std::size_t>(pending.parent)];
            (pending.second ? parent.b : parent.a) = added;
        }
        return true;
    };

    while (!work.empty()) {
        const Pending pending = work.back();
        work.pop_back();
        Range range = pending.range;
        for (;;) {
            ++pieces;
            // e is the text the diagnostics show; s is the text that is split.
            const Range e = index.UngroupOuter(range);
            const Range s = index.UngroupOuter(e);
            const std::optional<std::uint32_t> split = index.FirstTopLevelOperator(s);
            std::int32_t added = -1;

            if (!split) {
                // Blanks around an operand never count, so "( !a)" negates and "(( ))" is empty.
                const Range t = index.Trim(s);
                if (t.Empty()) {
                    noA(e);
                } else if (text[t.begin] == '!') {
                    const Range a{t.begin + 1, t.end};
                    if (a.Empty()) {
                        noA(e);
                    } else if (!attach(pending, NodeKind::Not, added)) {
                        return finish({});
                    } else {
                        work.push_back({a, added, false, pending.depth + 1});
                    }
                } else if (index.UngroupOuter(t) != t) {
                    // Still a whole group after two ungroupings, as in (((a|b))): an operand in
                    // parentheses is an expression, however many pairs enclose it.
                    range = t;
                    continue;
                } else if (!attach(pending, NodeKind::Leaf, added)) {
                    return finish({});
                } else {
                    nodes[static_cast<std::size_t>(added)].leaf = leafCount++;
                    onLeaf(index.View(t));
                }
                break;
            }

            if (*split == s.begin) {
                noA(e);
                break;
            }
            const Range a{s.begin, *split};
            const Range b{*split + 1, s.end};
            if (b.Empty()) {
                engine::log::info(prefix + "Invalid expression: " + std::string(index.View(e)));
                break;
            }
            const NodeKind kind = text[*split] == '&' ? NodeKind::And : NodeKind::Or;
            if (!attach(pending, kind, added)) {
                return finish({});
            }
            // b goes under a on the stack: a and everything in it compiles first. Each stays on
            // this level unless it is a group in parentheses: a chain is not nesting.
            work.push_back({b, added, true, pending.depth + (index.IsGroup(b) ? 1 : 0)});
            work.push_back({a, added, false, pending.depth + (index.IsGroup(a) ? 1 : 0)});
            break;
        }
    }
    return finish(std::move(nodes));
}

} // namespace Brenvik::Zelvar
