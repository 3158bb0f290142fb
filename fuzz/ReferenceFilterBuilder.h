#pragma once
// The filter grammar compiled the slow, obvious way: recursively, one level at a time, from the
// text steps of StringFilterExpressionHelper. The fuzzers compare the real builders (a single
// pass over tables, no recursion) with it on short inputs: same tree, same log lines in the
// same order.
//
// Family supplies the node types: Node, and static Leaf(text), And(a, b), Or(a, b), Not(a).

#include "Zelvar/Filters/StringFilterExpression/StringFilterExpressionHelper.h"
#include "engine/core/Log.h"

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

template <class Family>
std::unique_ptr<typename Family::Node> ReferenceBuild(std::string_view expression,
                                                      const std::string& logName) {
    using Helper = Brenvik::Zelvar::StringFilterExpression::StringFilterExpressionHelper;
    const std::string prefix = "[" + logName + "] ";
    const std::string e = Helper::UngroupOuter(expression);
    const std::vector<std::string> tokens = Helper::SplitExpression(e);
    auto noA = [&] {
        engine::log::error(prefix + "Expression invalid, no A. Expression : " + e);
        return nullptr;
    };
    if (tokens.empty() || tokens.front().empty()) {
        return noA();
    }
    std::size_t split = 0;
    while (split < tokens.size() && tokens[split] != "&" && tokens[split] != "|") {
        ++split;
    }
    if (split == tokens.size()) {
        const std::string_view t = TrimBlanks(tokens.front());
        if (t.empty()) {
            return noA();
        }
        if (t.front() == '!') {
            if (t.size() == 1) {
                return noA();
            }
            return Family::Not(ReferenceBuild<Family>(t.substr(1), logName));
        }
        if (Helper::UngroupOuter(t) != t) {
            return ReferenceBuild<Family>(t, logName);
        }
        return Family::Leaf(t);
    }
    std::string a;
    for (std::size_t i = 0; i < split; ++i) {
        a += tokens[i];
    }
    std::string b;
    for (std::size_t i = split + 1; i < tokens.size(); ++i) {
        b += tokens[i];
    }
    if (b.empty()) {
        engine::log::info(prefix + "Invalid expression: " + e);
        return nullptr;
    }
    auto left = ReferenceBuild<Family>(a, logName);
    auto right = ReferenceBuild<Family>(b, logName);
    if (tokens[split] == "&") {
        return Family::And(std::move(left), std::move(right));
    }
    return Family::Or(std::move(left), std::move(right));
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

} // namespace ZelvarFuzz
