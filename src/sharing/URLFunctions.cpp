#include "sharing/URLFunctions.h"

#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/net/Http.h"
#include "engine/platform/Json.h"

namespace Brenvik::Sharing {

namespace {

// Leading group-name prefixes and their short letters, applied in this order.
constexpr std::pair<std::string_view, std::string_view> kGroupPrefixes[] = {
    {"MAT_", "M"}, {"GEO_", "G"}, {"DIL_", "D"}};

std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t plus = text.find('+');
        parts.push_back(text.substr(0, plus));
        if (plus == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(plus + 1);
    }
}

std::string ShortConfiguration(const std::string& sku, const URLShortCodeTable& table) {
    for (const URLShortCode& row : table) {
        if (sku.starts_with(row.prefix)) {
            return row.code;
        }
    }
    return sku;
}

std::string ShortGroup(std::string name) {
    for (const auto& [prefix, letter] : kGroupPrefixes) {
        if (name.starts_with(prefix)) {
            name = std::string(letter) + name.substr(prefix.size());
        }
    }
    return name;
}

std::string ExpandGroup(const std::string& name) {
    for (const auto& [prefix, letter] : kGroupPrefixes) {
        if (name.starts_with(letter)) {
            return std::string(prefix) + name.substr(letter.size());
        }
    }
    return name;
}

// The short form of plain parts: configuration, then group and option alternately.
std::string ShortParts(const std::vector<std::string>& parts, const URLShortCodeTable& table) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string part = i == 0       ? ShortConfiguration(parts[i], table)
                                 : i % 2 == 1 ? ShortGroup(parts[i])
                                              : parts[i];
        if (i > 0) {
            text += '+';
        }
        text += URLFunctions::Encode(part);
    }
    return text;
}

std::vector<std::string> DecodedParts(std::string_view text) {
    std::vector<std::string> parts;
    for (std::string_view part : Split(text)) {
        // A part that is not a valid escape is taken as written.
        parts.push_back(URLFunctions::Decode(part).value_or(std::string(part)));
    }
    return parts;
}

} // namespace

const URLShortCodeTable& URLFunctions::ShortCodes() {
    static const URLShortCodeTable table = {
        {"ARV-F", "AF"}, {"ARV-X", "AX"}, {"BLV", "BV"},   {"KST-S", "KS"}, {"KST-A", "KA"},
        {"MRL", "MR"},   {"GRV", "GV"},   {"HDR", "HD"},   {"SVL", "SV"},   {"KRV-H", "KH"},
        {"KRV-L", "KL"}, {"OST-1", "OA"}, {"OST-2", "OB"}, {"LIN-2", "LT"}, {"LIN-4", "LF"},
        {"TAV-3", "TD"}, {"TAV-2", "TZ"},
    };
    return table;
}

std::vector<std::string> URLFunctions::LinkParts(const Zelvar::ArticleConfiguration& configuration,
                                                 const Zelvar::ArticleSKU& articleSKU) {
    std::vector<std::string> parts{articleSKU.SKUConfiguration().value_or("")};
    for (const auto& group : configuration.ArticelConfigurationOptionGroups()) {
        if (!group) {
            continue;
        }
        const std::string id = group->IDName().value_or("");
        parts.push_back(id);
        const auto* option = articleSKU.ConfigurationOptionsSKUs().Find(id);
        parts.push_back(option && *option ? **option : std::string());
    }
    return parts;
}

std::string URLFunctions::LongQuery(const std::vector<std::string>& parts) {
    std::string query = "?";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            query += '+';
        }
        query += Encode(parts[i]);
    }
    return query;
}

std::optional<std::string> URLFunctions::LongQuery(const Zelvar::ArticleInstance& instance) {
    const auto configuration = instance.ArticleConfigurationCurrent();
    if (!configuration) {
        return std::nullopt;
    }
    return LongQuery(LinkParts(*configuration, instance.ArticleSKU()));
}

std::string URLFunctions::ShortenURL(const std::string& url, const std::string& _urlBase,
                                     const URLShortCodeTable& table) {
    std::string_view query = url;
    if (query.starts_with('?')) {
        query.remove_prefix(1);
    }
    return _urlBase + "?" + ShortParts(DecodedParts(query), table);
}

std::string URLFunctions::ShortenSKU(const std::string& url, const URLShortCodeTable& table) {
    return ShortParts(DecodedParts(url), table);
}

std::optional<ParsedDirectLink>
URLFunctions::ParseLink(std::string_view link, const URLShortCodeTable& table,
                        const Zelvar::ArticleConfigurationGroup* article, std::string* why) {
    const auto fail = [why](std::string cause) -> std::optional<ParsedDirectLink> {
        if (why) {
            *why = std::move(cause);
        }
        return std::nullopt;
    };
    if (const std::size_t question = link.find('?'); question != std::string_view::npos) {
        link.remove_prefix(question + 1);
    } else if (link.find("://") != std::string_view::npos) {
        return fail("the link has no query");
    }
    if (const std::size_t hash = link.find('#'); hash != std::string_view::npos) {
        link = link.substr(0, hash);
    }
    std::vector<std::string> parts;
    for (std::string_view part : Split(link)) {
        std::optional<std::string> decoded = Decode(part);
        if (!decoded) {
            return fail("the link holds a bad escape in '" + std::string(part) + "'");
        }
        parts.push_back(std::move(*decoded));
    }
    if (parts.front().empty()) {
        return fail("the link names no configuration");
    }

    ParsedDirectLink parsed;
    parsed.skuConfiguration = parts.front();
    for (const URLShortCode& row : table) {
        if (parsed.skuConfiguration == row.code) {
            parsed.skuConfiguration = row.prefix;
            break;
        }
    }
    std::shared_ptr<Zelvar::ArticleConfiguration> configuration;
    if (article) {
        configuration = article->GetArticleConfiguration(parsed.skuConfiguration);
    }
    for (std::size_t i = 1; i < parts.size(); i += 2) {
        std::string group = ExpandGroup(parts[i]);
        if (configuration) {
            for (const auto& own : configuration->ArticelConfigurationOptionGroups()) {
                if (own && own->IDName() && ShortGroup(*own->IDName()) == parts[i]) {
                    group = *own->IDName();
                    break;
                }
            }
        }
        std::optional<std::string> option;
        if (i + 1 < parts.size() && !parts[i + 1].empty()) {
            option = parts[i + 1];
        }
        parsed.options.emplace_back(std::move(group), std::move(option));
    }
    return parsed;
}

std::string URLFunctions::InstanceConfigurationJSON(const ParsedDirectLink& link) {
    engine::JsonTree document = engine::JsonTree::object();
    document["sku"] = link.skuConfiguration;
    engine::JsonTree options = engine::JsonTree::object();
    for (const auto& [group, option] : link.options) {
        if (option) {
            options[group] = engine::JsonTree::array({engine::JsonTree{{"sku", *option}}});
        }
    }
    document["options"] = std::move(options);
    return document.dump(-1, ' ', false, engine::JsonTree::error_handler_t::replace);
}

std::string URLFunctions::Encode(std::string_view text) {
    return engine::HttpClient::formEncode(text);
}

std::optional<std::string> URLFunctions::Decode(std::string_view text) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hex(text[i + 1]);
        const int low = hex(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

} // namespace Brenvik::Sharing
