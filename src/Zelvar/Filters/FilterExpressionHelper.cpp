#include "Zelvar/Filters/FilterExpressionHelper.h"

namespace Brenvik::Zelvar {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

std::string FilterExpressionHelper::UngroupOuter(std::string_view expression) {
    const std::string_view text = Trim(expression);
    if (text.size() < 3 || text.front() != '(' || text.back() != ')') {
        return std::string(text);
    }
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0 && i != text.size() - 1) {
            return std::string(text); // the first group closes early: (a)|(b)
        }
    }
    return std::string(text.substr(1, text.size() - 2));
}

std::vector<std::string> FilterExpressionHelper::SplitExpression(std::string_view expression) {
    const std::string text = UngroupOuter(expression);
    std::vector<std::string> tokens;
    std::string current;
    int depth = 0;
    for (const char c : text) {
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if ((c == '&' || c == '|') && depth == 0) {
            tokens.push_back(std::move(current));
            current.clear();
            tokens.emplace_back(1, c);
            continue;
        }
        current += c;
    }
    tokens.push_back(std::move(current));
    return tokens;
}

FilterExpressionHelper::Operands FilterExpressionHelper::GetOperands(std::string_view expression) {
    const std::vector<std::string> tokens = SplitExpression(expression);
    Operands operands;
    if (tokens.empty() || tokens.front().empty()) {
        return operands;
    }
    std::size_t split = 0;
    while (split < tokens.size() && tokens[split] != "&" && tokens[split] != "|") {
        ++split;
    }
    if (split == tokens.size()) {
        if (tokens.front().starts_with('!')) {
            operands.a = tokens.front().substr(1);
            operands.op = EExpressionOperation::Not;
        } else {
            operands.a = tokens.front();
        }
        return operands;
    }
    std::string a;
    for (std::size_t i = 0; i < split; ++i) {
        a += tokens[i];
    }
    std::string b;
    for (std::size_t i = split + 1; i < tokens.size(); ++i) {
        b += tokens[i];
    }
    operands.a = std::move(a);
    operands.b = std::move(b);
    operands.op = GetOperand(tokens[split]);
    return operands;
}

EExpressionOperation FilterExpressionHelper::GetOperand(std::string_view token) {
    if (token == "&") {
        return EExpressionOperation::And;
    }
    if (token == "|") {
        return EExpressionOperation::Or;
    }
    return EExpressionOperation::Unset;
}

} // namespace Brenvik::Zelvar
