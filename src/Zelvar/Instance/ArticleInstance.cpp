#include "Zelvar/Instance/ArticleInstance.h"

#include "engine/core/SceneObject.h"

namespace Brenvik::Zelvar {

namespace {

// A listener may destroy the instance; its lifeline tells so without touching the instance, not
// even through a member call.
bool Alive(const std::shared_ptr<engine::detail::Lifeline>& lifeline) {
    return lifeline->alive;
}

} // namespace

ArticleInstance::ArticleInstance()
    : _configurator(
          ArticleConfigurator::Host{.articleInstanceOptionsInit = &_articleInstanceOptionsInit,
                                    .article = &Article,
                                    .articleInstance = this,
                                    .logContext = this,
                                    .listener = this}) {}

ArticleInstance::~ArticleInstance() = default;

// ---- the core's notifications

bool ArticleInstance::ConfigurationChanged() {
    const std::shared_ptr<engine::detail::Lifeline> lifeline = this->lifeline();
    _onConfigurationChanged.invoke(
        ArticleInstanceConfigurationChangedArgument(this, ArticleConfigurationCurrent()));
    return Alive(lifeline);
}

bool ArticleInstance::ConfigurationChangedPost() {
    const std::shared_ptr<engine::detail::Lifeline> lifeline = this->lifeline();
    _onConfigurationChangedPost.invoke(
        ArticleInstanceConfigurationChangedArgument(this, ArticleConfigurationCurrent()));
    return Alive(lifeline);
}

bool ArticleInstance::OptionSKUChanged(const ArticleInstanceOption& option) {
    const std::shared_ptr<engine::detail::Lifeline> lifeline = this->lifeline();
    option.InvokeOnSKUChanged();
    return Alive(lifeline);
}

bool ArticleInstance::AvailableOptionsChanged(const ArticleInstanceOption& option) {
    const std::shared_ptr<engine::detail::Lifeline> lifeline = this->lifeline();
    option.InvokeOnAvailableOptionsChanged();
    return Alive(lifeline);
}

// ---- events and lifecycle

ArticleInstance::Listeners
ArticleInstance::AddListener(ConfigurationListener onConfigurationChanged,
                             OptionListener onOptionChanged, DestroyListener onDestroyed) {
    Listeners listeners;
    if (onConfigurationChanged) {
        listeners.configurationChanged =
            _onConfigurationChanged.addListener(std::move(onConfigurationChanged));
    }
    if (onOptionChanged) {
        for (const auto& option : ArticleInstanceOptions()) {
            listeners.optionChanged.emplace_back(
                option.get(), option->OnSKUChanged().addListener(onOptionChanged));
        }
    }
    if (onDestroyed) {
        listeners.destroyed = OnDestroyArticle.addListener(std::move(onDestroyed));
    }
    return listeners;
}

void ArticleInstance::RemoveListener(const Listeners& listeners) {
    if (listeners.configurationChanged != 0) {
        _onConfigurationChanged.removeListener(listeners.configurationChanged);
    }
    for (const auto& [option, id] : listeners.optionChanged) {
        // Only options that are still this instance's working options.
        for (const auto& working : ArticleInstanceOptions()) {
            if (working.get() == option) {
                working->OnSKUChanged().removeListener(id);
                break;
            }
        }
    }
    if (listeners.destroyed != 0) {
        OnDestroyArticle.removeListener(listeners.destroyed);
    }
}

void ArticleInstance::ArticlePlacedFirstTime() {
    ArticlePlaced.invoke(*this);
}

engine::Transform& ArticleInstance::CachedTransform() const {
    return transform();
}

void ArticleInstance::onDestroy() {
    OnDestroyArticle.invoke(*this);
    ArticleRemoved.invoke(*this);
}

} // namespace Brenvik::Zelvar
