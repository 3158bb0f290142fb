#pragma once
// The component on the root of a spawned article model. It hosts the article's configurator core
// (ArticleConfigurator: configuration group, current configuration, working options, the change
// procedure, price and shop address), forwards the configuration calls to it and raises its
// bindable events from the core's notifications; it keeps the placement and selection state
// itself. It is the one place in a scene where a configuration change is requested.
//
//     instance.SetArticleConfigurationGroup(group);        // default configuration, first options
//     instance.SetOptionSKU("S1", "matFrame", "CHR");       // what a menu click does
//     instance.ArticleSKU().SKU();                          // "S1-CHR-..."
//
// A change is announced as the core tells it (ArticleConfigurator.h): while it is in progress
// (ChangeInProgress() true: _onConfigurationChanged, then per changed option OnSKUChanged and
// OnAvailableOptionsChanged), and once the outermost change ends (ChangeInProgress() false:
// _onConfigurationChangedPost, then per changed option OnAvailableOptionsChanged and
// OnSKUChanged). A listener may start another change from an event, or destroy the instance;
// the core then stops at once.
//
// Everything runs on the main thread.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
#include "Zelvar/Instance/ArticleConfigurator.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationChangedArgument.h"
#include "Zelvar/Instance/ArticleInstanceConfigurationState.h"
#include "Zelvar/Instance/ArticleInstanceOption.h"
#include "Zelvar/Instance/PlacementMode.h"
#include "Zelvar/Model/ArticleSKUReference.h"
#include "Zelvar/SKU/ArticleSKU.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/scene/BoundEvent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfiguration;
class ArticleConfigurationGroup;
class ArticleConfigurationOptionGroup;

} // namespace Brenvik::Zelvar

namespace engine {
class SceneObject;
class Transform;
} // namespace engine

namespace Brenvik::Zelvar {

class ArticleInstance : public engine::Component, private ArticleConfiguratorListener {
public:
    using EArticle = Brenvik::Zelvar::ArticlePrefab::EArticle;
    using ArticleInstanceConfigurationChangedEvent =
        engine::BoundEvent<const ArticleInstanceConfigurationChangedArgument&>;
    using ArticleInstanceDestroyEvent = engine::BoundEvent<ArticleInstance&>;
    using ArticleInstanceEvent = engine::BoundEvent<ArticleInstance&>;
    using OptionChangedArgument = ArticleInstanceOption::ArticleInstanceOptionChangedArgument;
    using OptionList = std::vector<std::unique_ptr<ArticleInstanceOption>>;

    using ConfigurationListener =
        std::function<void(const ArticleInstanceConfigurationChangedArgument&)>;
    using OptionListener = std::function<void(const OptionChangedArgument&)>;
    using DestroyListener = std::function<void(ArticleInstance&)>;

    // What AddListener added, for RemoveListener.
    struct Listeners {
        engine::ListenerId configurationChanged = 0;
        std::vector<std::pair<ArticleInstanceOption*, engine::ListenerId>> optionChanged;
        engine::ListenerId destroyed = 0;
    };

    ArticleInstance();
    ~ArticleInstance() override;

    const char* typeName() const override { return "ArticleInstance"; }

    // The configurator core: for tools and walks that need no component.
    ArticleConfigurator& Configurator() { return _configurator; }
    const ArticleConfigurator& Configurator() const { return _configurator; }

    // ---- configuration: the core's calls (ArticleConfigurator.h), announced as this
    // component's events

    const std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup>&
    ArticleConfigurationGroup() const {
        return _configurator.ArticleConfigurationGroup();
    }
    // Initialises the instance; the events bound in template data hear the complete state.
    void SetArticleConfigurationGroup(
        std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> group) {
        _configurator.SetArticleConfigurationGroup(std::move(group));
    }
    const std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration>&
    ArticleConfigurationCurrent() const {
        return _configurator.ArticleConfigurationCurrent();
    }

    // The working options, built from _articleInstanceOptionsInit on first access.
    const OptionList& ArticleInstanceOptions() const {
        return _configurator.ArticleInstanceOptions();
    }
    ArticleInstanceOption* GetArticleInstanceOption(std::string_view optionID) const {
        return _configurator.GetArticleInstanceOption(optionID);
    }
    // Replaces _articleInstanceOptionsInit (for models built in code and tools).
    bool SetArticleInstanceOptionsInit(std::vector<ArticleInstanceOption> options) {
        return _configurator.SetArticleInstanceOptionsInit(std::move(options));
    }
    static std::vector<ArticleInstanceOption>
    ArticleInstanceOptionsForAllGroups(const Brenvik::Zelvar::ArticleConfigurationGroup& group) {
        return ArticleConfigurator::ArticleInstanceOptionsForAllGroups(group);
    }

    int ChangeRequestCounter() const { return _configurator.ChangeRequestCounter(); }
    void SetChangeRequestCounter(int counter) { _configurator.SetChangeRequestCounter(counter); }
    bool ChangeInProgress() const { return _configurator.ChangeInProgress(); }

    bool SetConfigurationSKU(const std::optional<std::string>& skuConfiguration) {
        return _configurator.SetConfigurationSKU(skuConfiguration);
    }
    bool SetOptionSKU(const std::optional<std::string>& skuConfiguration,
                      const std::optional<std::string>& optionGroupID,
                      std::optional<std::string> skuOption) {
        return _configurator.SetOptionSKU(skuConfiguration, optionGroupID, std::move(skuOption));
    }

    Brenvik::Zelvar::ArticleSKU ArticleSKU() const { return _configurator.ArticleSKU(); }
    bool SetArticleSKU(Brenvik::Zelvar::ArticleSKU articleSKU) {
        return _configurator.SetArticleSKU(std::move(articleSKU));
    }
    Brenvik::Zelvar::ArticleSKU ArticleSKUSorted() const {
        return _configurator.ArticleSKUSorted();
    }
    ArticleSKUReference ArticleSKUExtended() const { return _configurator.ArticleSKUExtended(); }
    ArticleSKUReference ArticleSKUExtendedSorted() const {
        return _configurator.ArticleSKUExtendedSorted();
    }
    ArticleInstanceConfigurationState
    GetValidInstanceConfigurationState(Brenvik::Zelvar::ArticleSKU& articleSKU) {
        return _configurator.GetValidInstanceConfigurationState(articleSKU);
    }

    float Price() const { return _configurator.Price(); }
    std::optional<std::string> ShopURL() const { return _configurator.ShopURL(); }

    // ---- events and lifecycle

    // Adds each listener that is set: the first to _onConfigurationChanged (not the post event),
    // the second to OnSKUChanged of every working option (not the availability event), the third
    // to OnDestroyArticle.
    Listeners AddListener(ConfigurationListener onConfigurationChanged,
                          OptionListener onOptionChanged, DestroyListener onDestroyed);
    void RemoveListener(const Listeners& listeners);

    // The placement calls this when a placement completes: raises ArticlePlaced.
    void ArticlePlacedFirstTime();

    engine::Transform& CachedTransform() const;

    // Diagnostic dump: article, configuration hash, configuration with its option groups, and
    // per working option its availability and options.
    std::string ToString() const { return _configurator.ToString(); }

    // ---- set in template data

    engine::Ref<engine::SceneObject> CrosshairGroundMarker; // shown under the model while moving
    engine::Ref<engine::SceneObject> SelectionIndicator;    // shown while selected or moved
    Brenvik::Zelvar::PlacementMode PlacementMode = Brenvik::Zelvar::PlacementMode::Unknown;
    float YHeightModification = 0.0f; // lift above the placed height
    float OriginalY = 0.0f;           // the height at which it was last placed
    float AvailableYminus = 0.0f;     // how far it may still be lowered

    // In progress: raised as soon as the configuration switches.
    ArticleInstanceConfigurationChangedEvent _onConfigurationChanged;
    // After the outermost change, when the configuration differs from before it.
    ArticleInstanceConfigurationChangedEvent _onConfigurationChangedPost;
    ArticleInstanceDestroyEvent OnDestroyArticle;
    ArticleInstanceEvent ArticlePlaced;  // placed for the first time
    ArticleInstanceEvent ArticleRemoved; // removed (after OnDestroyArticle)

    // The option groups this model tracks, in order, with the events its components bind to.
    // The core reads them here when the working options are first built.
    std::vector<ArticleInstanceOption> _articleInstanceOptionsInit;

    EArticle Article = EArticle::Unset; // the core reads it here

protected:
    void onDestroy() override;

private:
    // The core's notifications, raised as this component's events; false once a listener
    // destroyed the instance.
    bool ConfigurationChanged() override;
    bool ConfigurationChangedPost() override;
    bool OptionSKUChanged(const ArticleInstanceOption& option) override;
    bool AvailableOptionsChanged(const ArticleInstanceOption& option) override;

    ArticleConfigurator _configurator;
};

} // namespace Brenvik::Zelvar
