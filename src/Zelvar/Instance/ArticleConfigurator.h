#pragma once
// The configurator core of one article: its configuration group, the current configuration, the
// working options with their current choices, the change procedure that validates and applies a
// requested SKU, and what that state gives (SKU, price, shop address, dump). A plain class that
// needs no world: a tool uses one as it is, and the ArticleInstance component hosts one per model.
//
//     ArticleConfigurator core;
//     core.SetArticleInstanceOptionsInit(
//         ArticleConfigurator::ArticleInstanceOptionsForAllGroups(*group));
//     core.SetArticleConfigurationGroup(group);   // default configuration, first options
//     core.SetOptionSKU("S1", "matFrame", "CHR");  // what a menu click does
//     core.ArticleSKU().SKU();                     // "S1-CHR-..."
//
// A change (SetArticleSKU, and through it SetOptionSKU and SetConfigurationSKU) switches the
// configuration, makes the option choices consistent with the groups' filters, then applies them
// one working option at a time. The listener hears of it twice: while it is in progress
// (ChangeInProgress() true: ConfigurationChanged, then per changed option OptionSKUChanged and
// AvailableOptionsChanged), and once the outermost change ends (ChangeInProgress() false:
// ConfigurationChangedPost, then per changed option AvailableOptionsChanged and
// OptionSKUChanged). A listener may start another change from a notification; it nests, and the
// outermost change announces the combined result once. Once a nested change has run, the outer
// change applies nothing more of its own, older choice.
//
// The core raises no events itself; its host turns the notifications into its events. Failures
// are return values with a logged cause. Everything runs on one thread.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationState.h"
#include "Zelvar/Instance/ArticleInstanceOption.h"
#include "Zelvar/Model/ArticleSKUReference.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "Zelvar/SKU/InsertionOrderedMap.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
} // namespace engine

namespace Brenvik::Zelvar {

class ArticleConfiguration;
class ArticleConfigurationGroup;
class ArticleConfigurationOptionGroup;
class ArticleInstance;

// What a core tells its host, in the order described above. Each call answers whether the core
// may go on: false when the core was destroyed from within the call (its host went away); the
// core then returns at once without touching itself.
class ArticleConfiguratorListener {
public:
    virtual ~ArticleConfiguratorListener() = default;
    // The current configuration switched, or the initial state is announced once more.
    virtual bool ConfigurationChanged() = 0;
    // After the outermost change, when the configuration differs from before it; and in the
    // initial announcement.
    virtual bool ConfigurationChangedPost() = 0;
    // The working option's current option changed.
    virtual bool OptionSKUChanged(const ArticleInstanceOption& option) = 0;
    // The options the working option offers changed: it became (un)available or its current
    // option lies in another collection.
    virtual bool AvailableOptionsChanged(const ArticleInstanceOption& option) = 0;
};

class ArticleConfigurator {
public:
    using EArticle = Brenvik::Zelvar::ArticlePrefab::EArticle;
    using OptionList = std::vector<std::unique_ptr<ArticleInstanceOption>>;

    // A host that keeps the configured entries and the article in fields of its own (template
    // data writes them there): the core reads and writes them in place. The working options name
    // articleInstance as their instance, log lines name logContext. All outlive the core.
    struct Host {
        std::vector<ArticleInstanceOption>* articleInstanceOptionsInit = nullptr;
        EArticle* article = nullptr;
        Brenvik::Zelvar::ArticleInstance* articleInstance = nullptr;
        const engine::Object* logContext = nullptr;
        ArticleConfiguratorListener* listener = nullptr;
    };

    // A core of its own: it keeps its entries and article itself, without listener.
    ArticleConfigurator();
    explicit ArticleConfigurator(const Host& host);
    ~ArticleConfigurator();
    ArticleConfigurator(const ArticleConfigurator&) = delete;
    ArticleConfigurator& operator=(const ArticleConfigurator&) = delete;

    // Null: nobody hears the notifications.
    void SetListener(ArticleConfiguratorListener* listener) { _listener = listener; }

    // The article the core configures; only named in log lines and the dump.
    EArticle Article() const { return *_article; }
    void SetArticle(EArticle article) { *_article = article; }

    // ---- configuration

    const std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup>&
    ArticleConfigurationGroup() const {
        return _articleConfigurationGroup;
    }
    // Stores the group and initialises the core: the default configuration with the first
    // option of each of its groups' default collections, applied as a change and then announced
    // once more in full (both configuration notifications and, per working option,
    // OptionSKUChanged then AvailableOptionsChanged), so listeners see a complete state. A null
    // group, or one without configurations, leaves the core without a configuration.
    void
    SetArticleConfigurationGroup(std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> group);

    // The current configuration: always one of the group's; null before initialisation.
    const std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration>&
    ArticleConfigurationCurrent() const {
        return _articleConfigurationCurrent;
    }

    // The working options, built from the configured entries on first access.
    const OptionList& ArticleInstanceOptions() const;
    // The first working option with this ID, or null.
    ArticleInstanceOption* GetArticleInstanceOption(std::string_view optionID) const;

    // The configured entries: the option groups the core tracks, in order, with their events.
    const std::vector<ArticleInstanceOption>& ArticleInstanceOptionsInit() const {
        return *_articleInstanceOptionsInit;
    }
    // Replaces the configured entries. The working options are built anew on the next access,
    // without current options, so set the configuration group afterwards. Refused (false, with a
    // warning) during a change.
    bool SetArticleInstanceOptionsInit(std::vector<ArticleInstanceOption> options);
    // One configured entry per distinct option-group ID of the group's configurations, in order
    // of first appearance: what a tool without a model tracks.
    static std::vector<ArticleInstanceOption>
    ArticleInstanceOptionsForAllGroups(const Brenvik::Zelvar::ArticleConfigurationGroup& group);

    // Nesting depth of the changes in progress.
    int ChangeRequestCounter() const { return _iChangeRequestCounter; }
    void SetChangeRequestCounter(int counter) { _iChangeRequestCounter = counter; }
    bool ChangeInProgress() const { return _iChangeRequestCounter != 0; }

    // Switches to another configuration, keeping the option choices that it offers. Ignored
    // (false) for an absent SKU or one that names no configuration of the group.
    bool SetConfigurationSKU(const std::optional<std::string>& skuConfiguration);
    // Chooses an option in a configuration: what a menu click does. Ignored (false) when the
    // configuration SKU or the group ID is absent, or the configuration or its group does not
    // exist.
    bool SetOptionSKU(const std::optional<std::string>& skuConfiguration,
                      const std::optional<std::string>& optionGroupID,
                      std::optional<std::string> skuOption);

    // A new SKU: the current configuration's SKU, then per working option in order its ID and
    // its current option's SKU (absent while unavailable). No sort order.
    Brenvik::Zelvar::ArticleSKU ArticleSKU() const;
    // The change procedure. The value's option choices are validated (an option SKU that the
    // applicable collection lacks becomes its first option). A value whose configuration SKU
    // names no configuration of the group, or a request before the group is set, is rejected
    // with a warning and changes nothing: the result is false.
    bool SetArticleSKU(Brenvik::Zelvar::ArticleSKU articleSKU);
    // ArticleSKU with the current configuration's SKU order.
    Brenvik::Zelvar::ArticleSKU ArticleSKUSorted() const;
    // The same with the objects: current configuration and per working option its option.
    ArticleSKUReference ArticleSKUExtended() const;
    ArticleSKUReference ArticleSKUExtendedSorted() const;

    // Makes a SKU's option choices consistent with the filters of the configuration it names,
    // rewriting its option SKUs to the valid choices, and returns the valid state. The walk over
    // the working options restarts whenever a choice changes the option text, ends when a pass
    // changes nothing, and is cut off by a repeated option text (logged as a loop) or a pass
    // limit; a cut-off walk still visits the options after the last change once, so none keeps
    // a choice the configuration does not offer. A SKU naming no configuration of the group
    // gives the current state unchanged, with an error.
    ArticleInstanceConfigurationState
    GetValidInstanceConfigurationState(Brenvik::Zelvar::ArticleSKU& articleSKU);
    // The same rewriting without the state, for a walk over many SKUs; false for a SKU naming no
    // configuration of the group (with the same error).
    bool MakeArticleSKUValid(Brenvik::Zelvar::ArticleSKU& articleSKU);

    // The current configuration's base price plus every current option's price; 0 with a
    // warning before initialisation.
    float Price() const;
    // The options' shop addresses combined by vote: the most frequent plain address (the first
    // of a tie), followed by the suffix of the last address written "$" + suffix. Absent when no
    // option has an address.
    std::optional<std::string> ShopURL() const;

    // Diagnostic dump: article, configuration hash, configuration with its option groups, and
    // per working option its availability and options.
    std::string ToString() const;

private:
    // How a change request ended: refused before anything changed, carried out, or cut short
    // because a listener destroyed the core.
    enum class ChangeOutcome { Rejected, Done, Ended };

    ChangeOutcome ChangeArticleSKU(Brenvik::Zelvar::ArticleSKU articleSKU);
    // Stores a configuration of the group and tells the listener; nothing for null, the current
    // one or another group's. False when the listener destroyed the core.
    bool SetArticleConfigurationCurrent(
        const std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration>& config);
    // Rewrites the SKU's option choices to the valid ones (GetValidInstanceConfigurationState),
    // recording each in the state when one is given.
    bool Validate(Brenvik::Zelvar::ArticleSKU& articleSKU,
                  ArticleInstanceConfigurationState* state);
    // Appends the diagnostic dump (ToString) to text.
    void AppendDump(std::string& text) const;
    // Step 7 of a change: announces what differs from the state before the outermost change.
    // False when a listener destroyed the core.
    bool AnnounceChanges(const ArticleInstanceConfigurationState& before);
    // Per working option, the configuration's option group of its ID (null when it has none).
    const std::vector<ArticleConfigurationOptionGroup*>&
    OptionGroupsOf(const Brenvik::Zelvar::ArticleConfiguration& configuration);

    // The listener's answers; true without a listener.
    bool NotifyConfigurationChanged() { return !_listener || _listener->ConfigurationChanged(); }
    bool NotifyConfigurationChangedPost() {
        return !_listener || _listener->ConfigurationChangedPost();
    }
    bool NotifyOptionSKUChanged(const ArticleInstanceOption& option) {
        return !_listener || _listener->OptionSKUChanged(option);
    }
    bool NotifyAvailableOptionsChanged(const ArticleInstanceOption& option) {
        return !_listener || _listener->AvailableOptionsChanged(option);
    }

    // What a core of its own keeps itself; a hosted core points past these into its host.
    std::vector<ArticleInstanceOption> _ownArticleInstanceOptionsInit;
    EArticle _ownArticle = EArticle::Unset;

    std::vector<ArticleInstanceOption>* _articleInstanceOptionsInit;
    EArticle* _article;
    Brenvik::Zelvar::ArticleInstance* _articleInstance = nullptr;
    const engine::Object* _logContext = nullptr;
    ArticleConfiguratorListener* _listener = nullptr;

    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> _articleConfigurationGroup;
    std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration> _articleConfigurationCurrent;
    mutable OptionList _articleInstanceOptions;
    mutable bool _bArticleInstanceOptionsBuilt = false;
    mutable bool _bArticleInstanceOptionIDsUnique = true;
    // ID -> position of the first working option with it, built with the working options.
    mutable InsertionOrderedMap<std::size_t, std::string_view> _articleInstanceOptionPositions;
    // OptionGroupsOf's answer for the configuration it was last asked about.
    const Brenvik::Zelvar::ArticleConfiguration* _optionGroupsConfiguration = nullptr;
    std::vector<ArticleConfigurationOptionGroup*> _optionGroups;
    // Validation's scratch: per working option, whether its last visit still holds.
    std::vector<char> _freshVisits;
    int _iChangeRequestCounter = 0;
    // Counts the changes begun, so a change can tell that a listener started another one.
    std::uint64_t _iChangeSerial = 0;
};

} // namespace Brenvik::Zelvar
