#include "Zelvar/Instance/ArticleInstanceConfigurationState.h"

#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"

namespace Brenvik::Zelvar {

ArticleInstanceConfigurationState
ArticleInstanceConfigurationState::GetArticleInstanceConfiguration(
    const ArticleConfigurator& articleConfigurator) {
    ArticleInstanceConfigurationState state;
    state._configuration = articleConfigurator.ArticleConfigurationCurrent();
    const auto& options = articleConfigurator.ArticleInstanceOptions();
    state._options.Reserve(options.size());
    for (const auto& option : options) {
        // Working options are distinct objects: no entry needs replacing.
        state._options.Append(option.get(), option->ConfigurationOptionCurrent());
    }
    return state;
}

void ArticleInstanceConfigurationState::SetOptionState(
    const ArticleInstanceOption* instanceOption,
    std::shared_ptr<ArticleConfigurationOption> option) {
    if (!instanceOption) {
        return;
    }
    _options.Set(instanceOption, std::move(option));
}

bool ArticleInstanceConfigurationState::AvailabilityChanged(const ArticleConfigurationOption* a,
                                                            const ArticleConfigurationOption* b) {
    if (!a || !b) {
        return (a == nullptr) != (b == nullptr);
    }
    if (a == b) {
        return false;
    }
    return a->ArticleConfigurationOptionCollection() != b->ArticleConfigurationOptionCollection();
}

ArticleInstanceConfigurationState::ChangeResults
ArticleInstanceConfigurationState::GetArticleConfgurationOptionsChanged(
    const ArticleInstanceConfigurationState& state,
    const ArticleInstanceConfigurationState& compareTo) {
    ChangeResults results;
    results.reserve(state._options.Count());
    std::size_t position = 0;
    for (const auto& [instanceOption, option] : state._options) {
        // Snapshots of one instance list the options in the same order.
        const std::shared_ptr<ArticleConfigurationOption>* other =
            compareTo._options.Find(instanceOption, position++);
        if (!other) {
            results.emplace_back(instanceOption, true, false);
            continue;
        }
        results.emplace_back(instanceOption, option != *other,
                             AvailabilityChanged(option.get(), other->get()));
    }
    return results;
}

} // namespace Brenvik::Zelvar
