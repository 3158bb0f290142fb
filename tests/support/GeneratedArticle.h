#pragma once
// Generated article documents (a configuration document and its custom document) for benchmarks,
// scaling tests and comparisons of two builds. Header-only, no product code: the texts are what
// an article server would send.
//
//     GeneratedArticle big = GenerateScalingArticle({.options = 40000, .groups = 400});
//     GeneratedArticle odd = GenerateRandomArticle(17);
//
// A scaling article is clean for the configuration checker: configuration "GEN-L" has the
// options spread evenly over the groups ("Part 0", ... mapped to "matPart0", "dilPart1", ...),
// every group after the first offers the second half of its options while the group before it
// has its option 1 or 2 and the first half otherwise; a small configuration "GEN-S" shares the
// first groups. A random article is small (its combinations stay few enough to export) and
// deliberately untidy: duplicate SKUs, unknown names, missing members, filters over any group.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct GeneratedArticle {
    std::string config;
    std::string custom;
};

struct ScalingShape {
    int options = 4000; // in the large configuration, spread over its groups
    int groups = 40;
};

namespace generated_article_detail {

inline std::string GroupName(int g) {
    return "Part " + std::to_string(g);
}
inline std::string GroupID(int g) {
    static const char* const kinds[] = {"mat", "dil", "diw", "dih", "geo"};
    return std::string(kinds[g % 5]) + "Part" + std::to_string(g);
}
inline std::string OptionSKU(int g, int o) {
    std::string sku = "G";
    sku += std::to_string(g);
    sku += 'O';
    sku += std::to_string(o);
    return sku;
}
inline std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Appends items separated by commas, each made by the callback into the text.
template <class F>
void List(std::string& text, int count, F&& item) {
    for (int k = 0; k < count; ++k) {
        if (k > 0) {
            text += ", ";
        }
        item(k);
    }
}

// A small deterministic generator (the same texts on every platform).
class Random {
public:
    explicit Random(std::uint32_t seed) : _state(seed * 2654435761u + 1u) {}
    std::uint32_t Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return _state;
    }
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<unsigned>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint32_t _state;
};

} // namespace generated_article_detail

inline GeneratedArticle GenerateScalingArticle(const ScalingShape& shape) {
    using namespace generated_article_detail;
    const int groups = std::max(shape.groups, 1);
    const int perGroup = std::max(shape.options / groups, 6);
    const int smallGroups = std::min(groups, 3);
    GeneratedArticle article;
    std::string& c = article.config;
    std::string& u = article.custom;
    c.reserve(static_cast<std::size_t>(groups) * static_cast<std::size_t>(perGroup) * 110);
    u.reserve(static_cast<std::size_t>(groups) * static_cast<std::size_t>(perGroup) * 12);

    const auto configuration = [&](const std::string& sku, int id, int groupCount, int options) {
        c += "{\"sku\": " + Quoted(sku) + ", \"title\": \"Generated " + sku +
             "\", \"id\": " + std::to_string(id) +
             ", \"price\": " + std::to_string(500 + id % 100) +
             ", \"shareurl\": \"https://share.example.invalid/generated\", \"description\": "
             "\"A generated article\", \"short_description\": \"Generated\", \"designer\": "
             "\"Bench\", \"entwurfsjahr2\": \"2024\",\n \"optionIds\": {";
        List(c, groupCount,
             [&](int g) { c += Quoted(GroupName(g)) + ": " + std::to_string(100 + g); });
        c += "},\n \"optionSort\": {";
        List(c, groupCount,
             [&](int g) { c += Quoted(GroupName(g)) + ": " + std::to_string(g + 1); });
        c += "},\n \"options\": {";
        List(c, groupCount, [&](int g) {
            c += "\n  " + Quoted(GroupName(g)) + ": [";
            List(c, options, [&](int o) {
                c += "{\"sku\": " + Quoted(OptionSKU(g, o)) + ", \"title\": \"Finish_Option " +
                     std::to_string(o) + "\", \"price\": " + std::to_string((o % 7) * 5) +
                     ", \"id\": " + std::to_string(g * 100000 + o) +
                     (o == 1 && g == 0 ? ", \"shopurl\": \"$?part=1\""
                                       : ", \"shopurl\": \"https://shop.example.invalid/gen\"") +
                     "}";
            });
            c += "]";
        });
        c += "}}";

        u += "{\"sku\": " + Quoted(sku) + ",\n \"optionGroupsMapping\": [";
        List(u, groupCount, [&](int g) {
            u += "{\"id\": \"" + std::to_string(g) + "\", \"mapping\": " + Quoted(GroupID(g)) + "}";
        });
        u += "],\n \"optionGroups\": [";
        List(u, groupCount - 1, [&](int k) {
            const int g = k + 1;
            const std::string before = GroupID(g - 1);
            u += "\n  {\"id\": " + Quoted(GroupID(g)) + ", \"filterExpression\": " +
                 Quoted(before + "." + OptionSKU(g - 1, 1) + "|" + before + "." +
                        OptionSKU(g - 1, 2)) +
                 ", \"options\": [";
            List(u, options - options / 2,
                 [&](int o) { u += Quoted(OptionSKU(g, options / 2 + o)); });
            u += "]},\n  {\"id\": " + Quoted(GroupID(g)) + ", \"options\": [";
            List(u, std::max(options / 2, 1), [&](int o) { u += Quoted(OptionSKU(g, o)); });
            u += "]}";
        });
        u += "]}";
    };

    c += "{\"article\": \"Generated\", \"configurations\": [\n";
    u += "{\"configurations\": [\n";
    configuration("GEN-L", 9001, groups, perGroup);
    c += ",\n";
    u += ",\n";
    configuration("GEN-S", 9002, smallGroups, 6);
    c += "\n]}\n";
    u += "\n]}\n";
    return article;
}

inline GeneratedArticle GenerateRandomArticle(std::uint32_t seed) {
    using namespace generated_article_detail;
    Random random(seed);
    static const char* const skus[] = {"A", "B", "C", "AB", "BA", "X1", "X2", "160", "200"};
    const int configurations = 1 + random.Below(3);
    GeneratedArticle article;
    std::string& c = article.config;
    std::string& u = article.custom;
    c += "{\"configurations\": [";
    u += "{\"configurations\": [";
    std::vector<std::vector<std::vector<std::string>>> offered(configurations);
    List(c, configurations, [&](int k) {
        const std::string sku = random.Chance(10) && k > 0 ? "RND-0" : "RND-" + std::to_string(k);
        const int groups = 1 + random.Below(6);
        c += "\n{\"sku\": " + Quoted(sku) +
             ", \"title\": \"Random\", \"id\": " + std::to_string(700 + k) +
             ", \"price\": " + std::to_string(random.Below(2000)) +
             (random.Chance(50) ? ".5" : "") + ", \"optionIds\": {";
        List(c, groups, [&](int g) {
            c += Quoted(GroupName(g + (random.Chance(10) ? 1 : 0))) + ": " + std::to_string(10 + g);
        });
        // The SKU order: the groups in order, or shuffled, now and then one left out.
        std::vector<int> order(static_cast<std::size_t>(groups));
        for (int g = 0; g < groups; ++g) {
            order[static_cast<std::size_t>(g)] = g;
        }
        if (random.Chance(40)) {
            for (int g = groups - 1; g > 0; --g) {
                std::swap(order[static_cast<std::size_t>(g)],
                          order[static_cast<std::size_t>(random.Below(g + 1))]);
            }
        }
        if (groups > 1 && random.Chance(15)) {
            order.pop_back();
        }
        c += "}, \"optionSort\": {";
        List(c, static_cast<int>(order.size()), [&](int s) {
            c += Quoted(GroupName(order[static_cast<std::size_t>(s)])) + ": " +
                 std::to_string(s + 1);
        });
        c += "}, \"options\": {";
        auto& groupSKUs = offered[static_cast<std::size_t>(k)];
        groupSKUs.resize(static_cast<std::size_t>(groups));
        List(c, groups, [&](int g) {
            c += "\n " + Quoted(GroupName(g)) + ": [";
            const int options = 1 + random.Below(5);
            List(c, options, [&](int o) {
                const std::string optionSKU = skus[random.Below(static_cast<int>(std::size(skus)))];
                groupSKUs[static_cast<std::size_t>(g)].push_back(optionSKU);
                c += "{";
                if (!random.Chance(4)) {
                    c += "\"sku\": " + Quoted(optionSKU) + ", ";
                }
                c += "\"title\": \"T_" + std::to_string(o) +
                     "\", \"price\": " + std::to_string(random.Below(300) - 50) +
                     ", \"id\": " + std::to_string(g * 100 + o);
                if (random.Chance(30)) {
                    c += random.Chance(30) ? ", \"shopurl\": \"$?v=" + std::to_string(o) + "\""
                                           : ", \"shopurl\": \"https://shop.example.invalid/" +
                                                 std::to_string(random.Below(3)) + "\"";
                }
                c += "}";
            });
            c += "]";
        });
        c += "}}";

        u += k > 0 ? ",\n{\"sku\": " : "\n{\"sku\": ";
        u += Quoted(sku) + ", \"optionGroupsMapping\": [";
        List(u, static_cast<int>(order.size()), [&](int s) {
            const int g = order[static_cast<std::size_t>(s)];
            const int named = random.Chance(8) ? random.Below(groups) : g;
            u += "{\"id\": \"" + std::to_string(g) + "\", \"mapping\": " + Quoted(GroupID(named)) +
                 "}";
        });
        u += "], \"optionGroups\": [";
        const int settings = random.Below(2 * groups + 1);
        List(u, settings, [&](int) {
            const int g = random.Below(groups);
            u += "\n {\"id\": " + Quoted(GroupID(g));
            if (random.Chance(70)) {
                std::string expression;
                const int leaves = 1 + random.Below(3);
                for (int l = 0; l < leaves; ++l) {
                    if (l > 0) {
                        expression += random.Chance(50) ? "|" : "&";
                    }
                    if (random.Chance(20)) {
                        expression += "!";
                    }
                    const int other = random.Below(groups + 1);
                    const auto& list = other < groups ? groupSKUs[static_cast<std::size_t>(other)]
                                                      : std::vector<std::string>{};
                    std::string needle = list.empty() ? "Z"
                                                      : list[static_cast<std::size_t>(random.Below(
                                                            static_cast<int>(list.size())))];
                    if (random.Chance(15)) {
                        needle = needle.substr(0, 1) + "*";
                    }
                    expression += GroupID(other) + "." + needle;
                }
                if (random.Chance(20)) {
                    expression = "(" + expression + ")";
                }
                u += ", \"filterExpression\": " + Quoted(expression);
            }
            u += ", \"options\": [";
            const int count = random.Below(4);
            List(u, count, [&](int) {
                const auto& list = groupSKUs[static_cast<std::size_t>(g)];
                u += Quoted(random.Chance(10) || list.empty()
                                ? "Q"
                                : list[static_cast<std::size_t>(
                                      random.Below(static_cast<int>(list.size())))]);
            });
            u += "]}";
        });
        u += "]}";
    });
    c += "\n]}\n";
    u += "\n]}\n";
    return article;
}
