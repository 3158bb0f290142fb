#pragma once
// The links that carry an article's configuration: built from an instance's SKU, in a short
// form, and read back.
//
// The long query names the configuration, then each option group of the configuration (in the
// configuration's group order) and the option chosen in it, separated by "+":
//
//     ?ARV-F+matTop+OAK+matBase+STL              the long query
//     https://b.invalid/?AF+matTop+OAK+...       ShortenURL(query, "https://b.invalid/")
//
// The short form replaces a configuration SKU that begins with a prefix of the short-code table
// by that row's code, and a leading "MAT_", "GEO_" or "DIL_" of a group name by "M", "G" or
// "D"; option SKUs stay as they are. Every part is percent-encoded (UTF-8, everything but
// letters, digits and "-._~"), so a "+", "&", "#" or blank inside a SKU or group name cannot
// split or end the query; a group without a chosen option is written with an empty option part,
// so groups and options keep alternating.
//
// ParseLink reads such a link (or just its query) back into the configuration SKU and the
// options, and InstanceConfigurationJSON writes them in the form the article hand-over reads
// (ArticlePrefabSpawnInfo::SetArticleInstanceConfiguration), so a link opened in a new run gives
// the same configuration and SKU. A short group name expands by the inverse rule ("M" -> "MAT_",
// ...) unless the article's data is given: then it is matched to the configuration's own group
// whose short name it is, which is exact also for names such as "Mirror".

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Brenvik::Zelvar {
class ArticleConfiguration;
class ArticleConfigurationGroup;
class ArticleInstance;
class ArticleSKU;
} // namespace Brenvik::Zelvar

namespace Brenvik::Sharing {

// A configuration SKU prefix and the code that stands for it in links (both without "?").
struct URLShortCode {
    std::string prefix;
    std::string code;
};
using URLShortCodeTable = std::vector<URLShortCode>;

// A link read back: the configuration SKU and (group ID, option SKU or none) in link order.
struct ParsedDirectLink {
    std::string skuConfiguration;
    std::vector<std::pair<std::string, std::optional<std::string>>> options;
};

class URLFunctions {
public:
    // The catalogue's rows, tried in order.
    static const URLShortCodeTable& ShortCodes();

    // The plain parts of the long query: configuration SKU, then group ID and option SKU
    // alternately (empty when the group has no option).
    static std::vector<std::string> LinkParts(const Zelvar::ArticleConfiguration& configuration,
                                              const Zelvar::ArticleSKU& articleSKU);
    // "?" + the encoded parts joined by "+"; the long query of an instance's current state, or
    // none when it has no current configuration.
    static std::string LongQuery(const std::vector<std::string>& parts);
    static std::optional<std::string> LongQuery(const Zelvar::ArticleInstance& articleInstance);

    // Base + short form of a long query ("?" + parts joined by "+").
    static std::string ShortenURL(const std::string& url, const std::string& _urlBase,
                                  const URLShortCodeTable& table = ShortCodes());
    // The short form of a "+"-separated SKU text without "?" and without a base.
    static std::string ShortenSKU(const std::string& url,
                                  const URLShortCodeTable& table = ShortCodes());

    // Reads a link back: the text after the first "?" (or the whole text when it is no address).
    // None, with the cause in why, when it names no configuration or holds a bad escape.
    static std::optional<ParsedDirectLink>
    ParseLink(std::string_view link, const URLShortCodeTable& table = ShortCodes(),
              const Zelvar::ArticleConfigurationGroup* article = nullptr,
              std::string* why = nullptr);
    // {"sku": configuration SKU, "options": {group: [{"sku": option}], ...}}; groups without an
    // option are left out.
    static std::string InstanceConfigurationJSON(const ParsedDirectLink& link);

    // UTF-8 text percent-encoded for a query value: everything but letters, digits and "-._~".
    static std::string Encode(std::string_view text);
    // The inverse; none for a "%" not followed by two hex digits.
    static std::optional<std::string> Decode(std::string_view text);
};

} // namespace Brenvik::Sharing
