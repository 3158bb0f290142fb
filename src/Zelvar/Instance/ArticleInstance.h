#pragma once
// The component on the root of a spawned article model: it holds the article's configuration
// group, the current configuration and, for every option group the model tracks, the current
// option. It is the one place where a configuration change is requested, validated against the
// article's filters, applied and announced.
//
//     instance.SetArticleConfigurationGroup(group);        // default configuration, first options
//     instance.SetOptionSKU("S1", "matFrame", "CHR");       // what a menu click does
//     instance.ArticleSKU().SKU();                          // "S1-CHR-..."
//
// A change (SetArticleSKU, and through it SetOptionSKU and SetConfigurationSKU) switches the
// configuration, makes the option choices consistent with the groups' filters, then applies them
// one working option at a time. Listeners hear of it twice: while it is in progress
// (ChangeInProgress() true: _onConfigurationChanged, then per changed option OnSKUChanged and
// OnAvailableOptionsChanged), and once the outermost change ends (ChangeInProgress() false:
// _onConfigurationChangedPost, then per changed option OnAvailableOptionsChanged and
// OnSKUChanged). A listener may start another change from a notification; it nests, and the
// outermost change announces the combined result once. Once a nested change has run, the outer
// change applies nothing more of its own, older choice.
//
// Everything runs on the main thread.

#include "Zelvar/ArticlePrefab/Catalogue/EArticle.h"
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

class ArticleInstance : public engine::Component {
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

    // ---- configuration

    const std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup>&
    ArticleConfigurationGroup() const {
        return _articleConfigurationGroup;
    }
    // Stores the group and initialises the instance: the default configuration with the first
    // option of each of its groups' default collections, applied as a change and then announced
    // once more in full (both configuration events and, per working option, OnSKUChanged then
    // OnAvailableOptionsChanged), so listeners bound in template data see a complete state. A
    // null group, or one without configurations, leaves the instance without a configuration.
    void
    SetArticleConfigurationGroup(std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> group);

    // The current configuration: always one of the group's; null before initialisation.
    const std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration>&
    ArticleConfigurationCurrent() const {
        return _articleConfigurationCurrent;
    }

    // The working options, built from _articleInstanceOptionsInit on first access.
    const OptionList& ArticleInstanceOptions() const;
    // The first working option with this ID, or null.
    ArticleInstanceOption* GetArticleInstanceOption(std::string_view optionID) const;

    // Replaces the configured option entries (for models built in code and tools). The working
    // options are built anew on the next access, without current options, so set the
    // configuration group afterwards. Refused (false, with a warning) during a change.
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

    // The current configuration's base price plus every current option's price; 0 with a
    // warning before initialisation.
    float Price() const;
    // The options' shop addresses combined by vote: the most frequent plain address (the first
    // of a tie), followed by the suffix of the last address written "$" + suffix. Absent when no
    // option has an address.
    std::optional<std::string> ShopURL() const;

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
    std::string ToString() const;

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
    // Read when the working options are first built.
    std::vector<ArticleInstanceOption> _articleInstanceOptionsInit;

    EArticle Article = EArticle::Unset;

protected:
    void onDestroy() override;

private:
    // Stores a configuration of the group and raises _onConfigurationChanged; nothing for null,
    // the current one or another group's.
    void SetArticleConfigurationCurrent(
        const std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration>& config);
    // Appends the diagnostic dump (ToString) to text.
    void AppendDump(std::string& text) const;
    // Step 7 of a change: announces what differs from the state before the outermost change.
    // False when a listener destroyed the instance.
    bool AnnounceChanges(const ArticleInstanceConfigurationState& before);
    // Per working option, the configuration's option group of its ID (null when it has none).
    const std::vector<ArticleConfigurationOptionGroup*>&
    OptionGroupsOf(const Brenvik::Zelvar::ArticleConfiguration& configuration);

    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> _articleConfigurationGroup;
    std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration> _articleConfigurationCurrent;
    mutable OptionList _articleInstanceOptions;
    mutable bool _bArticleInstanceOptionsBuilt = false;
    mutable bool _bArticleInstanceOptionIDsUnique = true;
    // OptionGroupsOf's answer for the configuration it was last asked about.
    const Brenvik::Zelvar::ArticleConfiguration* _optionGroupsConfiguration = nullptr;
    std::vector<ArticleConfigurationOptionGroup*> _optionGroups;
    int _iChangeRequestCounter = 0;
    // Counts the changes begun, so a change can tell that a listener started another one.
    std::uint64_t _iChangeSerial = 0;
};

} // namespace Brenvik::Zelvar
