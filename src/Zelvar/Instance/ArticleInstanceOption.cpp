#include "Zelvar/Instance/ArticleInstanceOption.h"

#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "Zelvar/SKU/ArticleSKU.h"

#include <unordered_map>

namespace Brenvik::Zelvar {

ArticleInstanceOption::ArticleInstanceOptionChangedArgument::ArticleInstanceOptionChangedArgument(
    const Brenvik::Zelvar::ArticleInstanceOption* articleInstanceOption)
    : _articleInstanceOption(articleInstanceOption) {}

ArticleInstanceOption::ArticleInstanceOptionChangedArgument::
    ~ArticleInstanceOptionChangedArgument() = default;

ArticleInstance*
ArticleInstanceOption::ArticleInstanceOptionChangedArgument::ArticleInstance() const {
    return _articleInstanceOption ? _articleInstanceOption->ArticleInstance() : nullptr;
}

std::shared_ptr<ArticleConfigurationOption>
ArticleInstanceOption::ArticleInstanceOptionChangedArgument::ArticleConfigurationOption() const {
    return _articleInstanceOption ? _articleInstanceOption->ConfigurationOptionCurrent() : nullptr;
}

const ArticleSKU&
ArticleInstanceOption::ArticleInstanceOptionChangedArgument::ArticleSKUCached() const {
    if (!_articleSKUCached) {
        const ArticleConfigurator* core =
            _articleInstanceOption ? _articleInstanceOption->Configurator() : nullptr;
        _articleSKUCached =
            std::make_unique<ArticleSKU>(core ? core->ArticleSKU() : Brenvik::Zelvar::ArticleSKU());
    }
    return *_articleSKUCached;
}

ArticleInstanceOption::ArticleInstanceOption()
    : _onSKUChanged(std::make_shared<ArticleInstanceOptionChangedEvent>()),
      _onAvailableOptionsChanged(std::make_shared<ArticleInstanceOptionChangedEvent>()) {}

ArticleInstanceOption::ArticleInstanceOption(std::string id) : ArticleInstanceOption() {
    _sID = std::move(id);
}

ArticleInstanceOption::ArticleInstanceOption(const ArticleInstanceOption& configured,
                                             Brenvik::Zelvar::ArticleConfigurator* owner,
                                             Brenvik::Zelvar::ArticleInstance* host)
    : _sID(configured._sID), _onSKUChanged(configured._onSKUChanged),
      _onAvailableOptionsChanged(configured._onAvailableOptionsChanged),
      _articleConfigurator(owner), _articleInstance(host) {
    // Entries filled in by hand may lack an event; a working option always has both.
    if (!_onSKUChanged) {
        _onSKUChanged = std::make_shared<ArticleInstanceOptionChangedEvent>();
    }
    if (!_onAvailableOptionsChanged) {
        _onAvailableOptionsChanged = std::make_shared<ArticleInstanceOptionChangedEvent>();
    }
}

const std::optional<std::string>& ArticleInstanceOption::SKU() const {
    static const std::optional<std::string> none;
    return _articleConfigurationOptionCurrent ? _articleConfigurationOptionCurrent->SKU() : none;
}

ArticleInstanceOption::OptionList ArticleInstanceOption::ConfigurationOptionsAvailable() const {
    if (!_articleConfigurationOptionCurrent) {
        return {};
    }
    const auto collection =
        _articleConfigurationOptionCurrent->ArticleConfigurationOptionCollection();
    return collection ? collection->Options() : OptionList{};
}

ArticleInstanceOption::OptionList ArticleInstanceOption::ConfigurationOptionsUnavailable() const {
    if (!_articleConfigurationOptionCurrent) {
        return {};
    }
    const auto collection =
        _articleConfigurationOptionCurrent->ArticleConfigurationOptionCollection();
    const auto group = collection ? collection->ArticleConfigurationOptionGroupParent() : nullptr;
    if (!group) {
        return {};
    }
    // Each offered object takes away its first remaining occurrence: counted per object, then
    // the group's list is walked once, in order, skipping an occurrence while its count lasts.
    std::unordered_map<const ArticleConfigurationOption*, std::size_t> offered;
    offered.reserve(collection->Options().size());
    for (const auto& option : collection->Options()) {
        ++offered[option.get()];
    }
    OptionList options = group->ArticleConfigurationOptionsInGroup();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < options.size(); ++k) {
        const auto found = offered.find(options[k].get());
        if (found != offered.end() && found->second > 0) {
            --found->second;
            continue;
        }
        if (kept != k) {
            options[kept] = std::move(options[k]);
        }
        ++kept;
    }
    options.resize(kept);
    return options;
}

void ArticleInstanceOption::InvokeOnSKUChanged() const {
    // Hold the event: a listener may replace or destroy the option.
    const SharedEvent event = _onSKUChanged;
    if (event) {
        event->invoke(ArticleInstanceOptionChangedArgument(this));
    }
}

void ArticleInstanceOption::InvokeOnAvailableOptionsChanged() const {
    const SharedEvent event = _onAvailableOptionsChanged;
    if (event) {
        event->invoke(ArticleInstanceOptionChangedArgument(this));
    }
}

const engine::FieldTable<ArticleInstanceOption>& ArticleInstanceOption::fieldTable() {
    static const engine::FieldTable<ArticleInstanceOption> table = [] {
        engine::FieldTable<ArticleInstanceOption> t("ArticleInstanceOption");
        t.field("_sID", &ArticleInstanceOption::_sID)
            .field("_onSKUChanged", &ArticleInstanceOption::_onSKUChanged)
            .field("_onAvailableOptionsChanged",
                   &ArticleInstanceOption::_onAvailableOptionsChanged);
        return t;
    }();
    return table;
}

} // namespace Brenvik::Zelvar
