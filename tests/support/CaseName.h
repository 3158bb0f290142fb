#pragma once
// Names for parameterised cases. gtest takes only letters, digits and '_' in a case's name; a
// case without one shows as its index (and, in ctest, as a dump of the parameter's bytes).
// CaseName joins the parts of a case with '_' and spells texts out: letters and digits stay, a
// hyphen between two of them is a separator, other characters become words, so the filter
// expression "a|b*" gives "a_Or_b_Star", "de-DE" gives "de_DE", "" gives "Empty" and an absent
// text "Absent". gtest itself refuses a suite whose names collide.
//
//     INSTANTIATE_TEST_SUITE_P(All, Grammar, testing::Values(...),
//                              [](const auto& info) { return CaseName(info.param.expression); });

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace casename {

inline const char* Word(char c) {
    switch (c) {
    case ' ':
        return "Blank";
    case '*':
        return "Star";
    case '|':
        return "Or";
    case '&':
        return "And";
    case '!':
        return "Not";
    case '(':
        return "Open";
    case ')':
        return "Close";
    case '.':
        return "Dot";
    case '-':
        return "Minus";
    case '+':
        return "Plus";
    case ',':
        return "Comma";
    case ':':
        return "Colon";
    case '=':
        return "Is";
    case '/':
        return "Slash";
    case '"':
        return "Quote";
    default:
        return nullptr;
    }
}

inline bool Kept(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

inline std::string Spelt(std::string_view text) {
    if (text.empty()) {
        return "Empty";
    }
    std::string name;
    const auto separate = [&name] {
        if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (Kept(c)) {
            name += c;
            continue;
        }
        separate();
        if (c == '-' && i > 0 && i + 1 < text.size() && Kept(text[i - 1]) && Kept(text[i + 1])) {
            continue; // a hyphen inside a word: "de-DE", "S1-oak"
        }
        if (const char* word = Word(c)) {
            name += word;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "X%02X", static_cast<unsigned char>(c));
            name += code;
        }
        name += '_';
    }
    if (name.size() > 1 && name.back() == '_') {
        name.pop_back();
    }
    return name;
}

inline std::string Spelt(const char* text) {
    return text ? Spelt(std::string_view(text)) : "Absent";
}
inline std::string Spelt(const std::string& text) {
    return Spelt(std::string_view(text));
}
inline std::string Spelt(const std::optional<std::string>& text) {
    return text ? Spelt(*text) : "Absent";
}

// -2.5 as "Minus2_5".
inline std::string Spelt(double number) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", number);
    std::string name;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '-') {
            name += "Minus";
        } else {
            name += *c == '.' ? '_' : *c;
        }
    }
    return name;
}

} // namespace casename

template <class... Parts>
std::string CaseName(const Parts&... parts) {
    std::string name;
    const auto append = [&name](const std::string& part) {
        if (!name.empty()) {
            name += '_';
        }
        name += part;
    };
    (append(casename::Spelt(parts)), ...);
    return name;
}
