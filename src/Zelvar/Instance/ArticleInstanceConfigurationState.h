#pragma once
// A snapshot of an article configurator core's configuration: the current configuration and, per
// working option in order, its current option. The change procedure takes one before and one after
// a change and compares them to announce what changed; validation builds the valid state in one.

#include "Zelvar/SKU/InsertionOrderedMap.h"

#include <memory>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfiguration;
class ArticleConfigurationOption;
class ArticleConfigurator;
class ArticleInstanceOption;

// What changed for one instance option between two snapshots.
class ArticleInstanceConfigurationOptionStateChangeResult {
public:
    ArticleInstanceConfigurationOptionStateChangeResult(
        const Brenvik::Zelvar::ArticleInstanceOption* articleInstanceOption,
        bool optionCurrentChanged, bool optionsAvailableChanged)
        : _articleInstanceOption(articleInstanceOption),
          _bOptionCurrentChanged(optionCurrentChanged),
          _bOptionsAvailableChanged(optionsAvailableChanged) {}

    const Brenvik::Zelvar::ArticleInstanceOption* ArticleInstanceOption() const {
        return _articleInstanceOption;
    }
    // The current option is another object.
    bool OptionCurrentChanged() const { return _bOptionCurrentChanged; }
    // The option became (un)available or its current option lies in another collection.
    bool OptionsAvailableChanged() const { return _bOptionsAvailableChanged; }

private:
    const Brenvik::Zelvar::ArticleInstanceOption* _articleInstanceOption = nullptr;
    bool _bOptionCurrentChanged = false;
    bool _bOptionsAvailableChanged = false;
};

class ArticleInstanceConfigurationState {
public:
    // Instance option (by identity) -> its option (null: unavailable), in insertion order.
    using OptionStateMap =
        Brenvik::Zelvar::InsertionOrderedMap<std::shared_ptr<ArticleConfigurationOption>,
                                             const ArticleInstanceOption*>;
    using ChangeResults = std::vector<ArticleInstanceConfigurationOptionStateChangeResult>;

    ArticleInstanceConfigurationState() = default;

    // The core's current configuration and, per working option in order, its option.
    static ArticleInstanceConfigurationState
    GetArticleInstanceConfiguration(const ArticleConfigurator& articleConfigurator);

    // Replaces the option's entry in place or appends one; a null instance option is ignored.
    void SetOptionState(const ArticleInstanceOption* instanceOption,
                        std::shared_ptr<ArticleConfigurationOption> option);

    const OptionStateMap& OptionStates() const { return _options; }
    void SetOptionStates(OptionStateMap options) { _options = std::move(options); }
    const std::shared_ptr<ArticleConfiguration>& ConfigurationState() const {
        return _configuration;
    }
    void SetConfigurationState(std::shared_ptr<ArticleConfiguration> configuration) {
        _configuration = std::move(configuration);
    }

    // One result per entry of state, in its order. An instance option that compareTo lacks
    // counts as a changed option with unchanged availability.
    static ChangeResults
    GetArticleConfgurationOptionsChanged(const ArticleInstanceConfigurationState& state,
                                         const ArticleInstanceConfigurationState& compareTo);

    // Whether the options on offer differ between two choices of one group: exactly one is
    // absent, or both are present and lie in different collections.
    static bool AvailabilityChanged(const ArticleConfigurationOption* a,
                                    const ArticleConfigurationOption* b);

private:
    // The core builds and fills snapshots in its working-option order, and looks entries up by
    // that position.
    friend class Brenvik::Zelvar::ArticleConfigurator;

    std::shared_ptr<ArticleConfiguration> _configuration;
    OptionStateMap _options;
};

} // namespace Brenvik::Zelvar
