#pragma once
// The filter grammar compiled the slow, obvious way: recursively, one level at a time, from the
// text steps of FilterExpressionHelper. The fuzzers compare the real builder (a single pass over
// tables, no recursion) with it on short inputs: same tree, same log lines in the same order.
//
// Leaf is the language's leaf node, as for FilterExpressionBuilder.

#include "Zelvar/Filters/FilterExpressionBuilder.h"
#include "Zelvar/Filters/FilterExpressionHelper.h"
#include "engine/core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ZelvarFuzz {

inline std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

template <class Leaf>
using Tree = Brenvik::Zelvar::FilterExpression<typename Leaf::SubjectType>;

template <class Leaf>
std::unique_ptr<Tree<Leaf>> ReferenceBuild(std::string_view expression) {
    using Helper = Brenvik::Zelvar::FilterExpressionHelper;
    using Subject = typename Leaf::SubjectType;
    const std::string prefix = "[" + std::string(Leaf::kBuilderName) + "] ";
    const std::string e = Helper::UngroupOuter(expression);
    auto noA = [&] {
        engine::log::error(prefix + "Expression invalid, no A. Expression : " + e);
        return nullptr;
    };
    const Helper::Operands operands = Helper::GetOperands(e);
    if (!operands.a) {
        return noA();
    }
    if (operands.op == Brenvik::Zelvar::EExpressionOperation::And ||
        operands.op == Brenvik::Zelvar::EExpressionOperation::Or) {
        if (operands.b->empty()) {
            engine::log::info(prefix + "Invalid expression: " + e);
            return nullptr;
        }
        auto left = ReferenceBuild<Leaf>(*operands.a);
        auto right = ReferenceBuild<Leaf>(*operands.b);
        if (operands.op == Brenvik::Zelvar::EExpressionOperation::And) {
            return std::make_unique<Brenvik::Zelvar::FilterExpressionNodeAND<Subject>>(
                std::move(left), std::move(right));
        }
        return std::make_unique<Brenvik::Zelvar::FilterExpressionNodeOR<Subject>>(std::move(left),
                                                                                  std::move(right));
    }
    // A single operand, the whole text once more ungrouped: the blanks around it never count,
    // so "( !a)" is a negation, and a group left after two ungroupings is compiled again.
    const std::string whole = Helper::UngroupOuter(e);
    const std::string_view t = TrimBlanks(whole);
    if (t.empty() || t == "!") {
        return noA();
    }
    if (t.front() == '!') {
        return std::make_unique<Brenvik::Zelvar::FilterExpressionNodeNOT<Subject>>(
            ReferenceBuild<Leaf>(t.substr(1)));
    }
    if (Helper::UngroupOuter(t) != t) {
        return ReferenceBuild<Leaf>(t);
    }
    return std::make_unique<Leaf>(t);
}

// Every captured line with its level, for comparing two runs.
inline std::string LogText(const engine::CapturingLogSink& log) {
    std::string text;
    for (const engine::LogEntry& entry : log.entries()) {
        text += engine::log::levelName(entry.level);
        text += ": ";
        text += entry.message;
        text += '\n';
    }
    return text;
}

template <class Leaf>
std::string TreeText(const Tree<Leaf>* root) {
    return root ? root->ToString() : "null";
}

[[noreturn]] inline void Mismatch(std::string_view input, const std::string& what,
                                  const std::string& real, const std::string& reference) {
    std::fprintf(
        stderr, "builder and reference differ in %s\ninput: [%.*s]\nbuilder:\n%s\nreference:\n%s\n",
        what.c_str(), static_cast<int>(input.size()), input.data(), real.c_str(),
        reference.c_str());
    std::abort();
}

// The recursive reference is only run where its own recursion is harmless.
constexpr std::size_t kReferenceLimit = 512;

template <class Leaf>
struct CheckedBuild {
    std::unique_ptr<Tree<Leaf>> root;      // the real builder's tree
    std::unique_ptr<Tree<Leaf>> reference; // the reference's; null when the input was too long
};

// Compiles the input with the real builder and, up to kReferenceLimit characters, with the
// reference; aborts when their trees or log lines differ.
template <class Leaf>
CheckedBuild<Leaf> BuildChecked(std::string_view input) {
    engine::CapturingLogSink log;
    CheckedBuild<Leaf> built;
    built.root = Brenvik::Zelvar::FilterExpressionBuilder<Leaf>::GetExpression(input);
    if (input.size() > kReferenceLimit) {
        return built;
    }
    const std::string realLog = LogText(log);
    const std::string realTree = TreeText<Leaf>(built.root.get());
    log.clear();
    built.reference = ReferenceBuild<Leaf>(input);
    const std::string referenceLog = LogText(log);
    const std::string referenceTree = TreeText<Leaf>(built.reference.get());
    if (realTree != referenceTree) {
        Mismatch(input, "the tree", realTree, referenceTree);
    }
    if (realLog != referenceLog) {
        Mismatch(input, "the log", realLog, referenceLog);
    }
    return built;
}

} // namespace ZelvarFuzz
