#pragma once
// Walks every combination of options of every configuration of an article configurator core's
// group and collects the combinations that the core accepts unchanged: the ones its validation
// leaves as they are. A developer's export of all sellable SKUs, in one go rather than one
// combination per frame.
//
//     ArticleInstanceConfigWalk::Callbacks callbacks;
//     callbacks.onConfigurationDone = [](const ArticleConfiguration& c,
//                                        std::vector<std::string> skus) { /* sorted */ };
//     ArticleInstanceConfigWalk::Walk(core, callbacks);
//
// Per configuration the walk switches the core to it, then counts through the options of each
// group's all-options collection like a mixed-radix number, the last group's option changing
// fastest. Every combination is validated by the core; the core's current state is not changed
// by a combination, only by the switch to each configuration (which its listener hears of). A
// SKU text is collected once, the first time it is accepted. An instance is walked through the
// core it hosts.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfiguration;
class ArticleConfigurator;
class ArticleInstance;
class ArticleSKU;

class ArticleInstanceConfigWalk {
public:
    // An option-group ID and the SKUs of all its options, in order.
    using GroupOptions = std::pair<std::string, std::vector<std::string>>;

    struct Progress {
        std::uint64_t combinationsDone = 0;
        std::uint64_t combinationsTotal = 0; // saturates at the largest value
        std::uint64_t accepted = 0;
    };

    struct Callbacks {
        // Each accepted combination, as the sorted SKU the walk set; before it is collected.
        std::function<void(const ArticleSKU&)> onArticleSKUSet;
        // After each configuration: its newly accepted SKU texts, sorted (byte order).
        std::function<void(const ArticleConfiguration&, std::vector<std::string>)>
            onConfigurationDone;
        // Now and then during the walk (every progressInterval combinations) and at the end.
        std::function<void(const Progress&)> onProgress;
        std::uint64_t progressInterval = std::uint64_t{1} << 16;
    };

    // For each option group of the configuration, in order: its ID and its all-options SKUs.
    // A group without ID or an option without SKU reads as the empty text.
    static std::vector<GroupOptions> GetOptions(const ArticleConfiguration& configuration);
    // The product of the group sizes (1 without groups: one combination without options), or
    // the largest value when it does not fit.
    static std::uint64_t CountCombinations(const ArticleConfiguration& configuration);
    static std::uint64_t CountCombinations(const ArticleConfigurator& articleConfigurator);
    static std::uint64_t CountCombinations(const ArticleInstance& articleInstance);

    // Walks every configuration of the core's group. False, with an error, when the core has
    // no group; a configuration the core does not switch to is skipped with a warning.
    static bool Walk(ArticleConfigurator& articleConfigurator, const Callbacks& callbacks);
    static bool Walk(ArticleInstance& articleInstance, const Callbacks& callbacks);
};

} // namespace Brenvik::Zelvar
