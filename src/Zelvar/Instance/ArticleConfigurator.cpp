#include "Zelvar/Instance/ArticleConfigurator.h"

#include "Zelvar/Filters/ArticleSKUFilter.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationGroup.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"

#include <charconv>
#include <unordered_set>

namespace Brenvik::Zelvar {

namespace {

using namespace std::string_view_literals;
using State = ArticleInstanceConfigurationState;

ArticleSKU::SortOrder SortOrderOf(const ArticleConfiguration& configuration) {
    return std::make_shared<std::vector<std::string>>(
        configuration.ArticelConfigurationOptionsSKUOrder());
}

std::string ArticleName(Brenvik::Zelvar::ArticlePrefab::EArticle article) {
    const std::string_view name = engine::enumName(article);
    return name.empty() ? std::to_string(static_cast<int>(article)) : std::string(name);
}

void AppendNumber(std::string& text, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// One dump line with an option's text form ("SKU [ID] @ collection [ID]", as the option's own
// ToString writes it), appended without temporaries.
void AppendOptionLine(std::string& text, const ArticleConfigurationOption* option) {
    text.append("\t\t"sv);
    if (!option) {
        text.append("null\n"sv);
        return;
    }
    if (const auto& sku = option->SKU()) {
        text.append(*sku);
    }
    text.append(" ["sv);
    AppendNumber(text, option->ID());
    text.append("] @ "sv);
    if (const auto collection = option->ArticleConfigurationOptionCollection()) {
        if (const auto& name = collection->Name()) {
            text.append(*name);
        }
        text.append(" ["sv);
        AppendNumber(text, collection->ID());
        text.append("]\n"sv);
    } else {
        text.append("null\n"sv);
    }
}

// For each SKU entry (option-group ID), the working options whose validation choice reads it:
// the options of that ID, and the options whose group has a filter with a leaf naming it. A
// filter node of a kind this does not know makes its option read every entry.
class EntryReaders {
public:
    void Build(const ArticleConfigurator::OptionList& options,
               const std::vector<ArticleConfigurationOptionGroup*>& groups) {
        for (std::size_t k = 0; k < options.size(); ++k) {
            Add(options[k]->ID(), k);
            if (const ArticleConfigurationOptionGroup* group = groups[k]) {
                for (const auto& [filter, collection] : group->OptionCollectionsFiltered()) {
                    if (filter) {
                        Walk(filter->Expression(), k);
                    }
                }
            }
        }
    }

    // Marks the readers of the entry as to be visited again.
    void Stale(std::string_view id, std::vector<char>& fresh) const {
        if (const std::vector<std::size_t>* readers = _byEntry.Find(id)) {
            for (const std::size_t k : *readers) {
                fresh[k] = 0;
            }
        }
        for (const std::size_t k : _readsEverything) {
            fresh[k] = 0;
        }
    }

private:
    void Walk(const SKUFilterExpression::ArticleSKUFilterExpression* root, std::size_t k) {
        using namespace SKUFilterExpression;
        std::vector<const ArticleSKUFilterExpression*> work{root};
        while (!work.empty()) {
            const ArticleSKUFilterExpression* node = work.back();
            work.pop_back();
            if (!node) {
                continue; // matches nothing, reads nothing
            }
            if (const auto* leaf = dynamic_cast<const ArticleSKUFilterExpressionNodeLeaf*>(node)) {
                if (leaf->OptionID() && !leaf->OptionID()->empty()) {
                    Add(*leaf->OptionID(), k);
                }
            } else if (const auto* a =
                           dynamic_cast<const ArticleSKUFilterExpressionNodeAND*>(node)) {
                work.push_back(a->A());
                work.push_back(a->B());
            } else if (const auto* o =
                           dynamic_cast<const ArticleSKUFilterExpressionNodeOR*>(node)) {
                work.push_back(o->A());
                work.push_back(o->B());
            } else if (const auto* n =
                           dynamic_cast<const ArticleSKUFilterExpressionNodeNOT*>(node)) {
                work.push_back(n->A());
            } else {
                _readsEverything.push_back(k);
            }
        }
    }

    void Add(std::string_view id, std::size_t k) {
        if (std::vector<std::size_t>* readers = _byEntry.Find(id)) {
            if (readers->back() != k) {
                readers->push_back(k);
            }
        } else {
            _byEntry.Append(id, {k});
        }
    }

    InsertionOrderedMap<std::vector<std::size_t>, std::string_view> _byEntry;
    std::vector<std::size_t> _readsEverything;
};

} // namespace

ArticleConfigurator::ArticleConfigurator()
    : _articleInstanceOptionsInit(&_ownArticleInstanceOptionsInit), _article(&_ownArticle) {}

ArticleConfigurator::ArticleConfigurator(const Host& host)
    : _articleInstanceOptionsInit(host.articleInstanceOptionsInit
                                      ? host.articleInstanceOptionsInit
                                      : &_ownArticleInstanceOptionsInit),
      _article(host.article ? host.article : &_ownArticle), _articleInstance(host.articleInstance),
      _logContext(host.logContext), _listener(host.listener) {}

ArticleConfigurator::~ArticleConfigurator() = default;

// ---- configuration

void ArticleConfigurator::SetArticleConfigurationGroup(
    std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationGroup> group) {
    _articleConfigurationGroup = std::move(group);
    _optionGroupsConfiguration = nullptr;

    // A configuration of an earlier group is no longer valid; the new start is announced in full.
    if (_articleConfigurationCurrent &&
        !(_articleConfigurationGroup &&
          _articleConfigurationGroup->ContainsArticleConfiguration(_articleConfigurationCurrent))) {
        _articleConfigurationCurrent.reset();
        for (const auto& option : ArticleInstanceOptions()) {
            option->_articleConfigurationOptionCurrent.reset();
        }
    }

    const auto defaultConfiguration =
        _articleConfigurationGroup ? _articleConfigurationGroup->ArticleConfigurationDefault()
                                   : nullptr;
    if (!defaultConfiguration) {
        engine::log::warning("[ArticleInstance] ArticleConfigurationGroup set without a "
                             "configuration; the instance has none. Article: " +
                                 ArticleName(*_article),
                             _logContext);
        return;
    }

    Brenvik::Zelvar::ArticleSKU sku;
    sku.SetSKUConfiguration(defaultConfiguration->SKUConfiguration());
    for (const auto& optionGroup : defaultConfiguration->ArticelConfigurationOptionGroups()) {
        if (!optionGroup) {
            continue;
        }
        const auto first =
            optionGroup->OptionCollectionsDefault()->ArticleConfigurationOptionDefault();
        sku.SetOptionSKU(optionGroup->IDName(), first ? first->SKU() : std::nullopt);
    }

    if (ChangeArticleSKU(std::move(sku)) != ChangeOutcome::Done || !_articleConfigurationCurrent) {
        return;
    }

    // Announce the complete initial state once more, to listeners that only take final results.
    if (!NotifyConfigurationChanged() || !NotifyConfigurationChangedPost()) {
        return;
    }
    for (const auto& option : ArticleInstanceOptions()) {
        if (!NotifyOptionSKUChanged(*option) || !NotifyAvailableOptionsChanged(*option)) {
            return;
        }
    }
}

const ArticleConfigurator::OptionList& ArticleConfigurator::ArticleInstanceOptions() const {
    if (!_bArticleInstanceOptionsBuilt) {
        _bArticleInstanceOptionsBuilt = true;
        _articleInstanceOptions.clear();
        _articleInstanceOptions.reserve(_articleInstanceOptionsInit->size());
        _articleInstanceOptionPositions.Clear();
        auto* self = const_cast<ArticleConfigurator*>(this);
        for (const ArticleInstanceOption& configured : *_articleInstanceOptionsInit) {
            _articleInstanceOptions.push_back(std::unique_ptr<ArticleInstanceOption>(
                new ArticleInstanceOption(configured, self, _articleInstance)));
            // The first working option of each ID; the options own their IDs, which never change.
            const std::string_view id = _articleInstanceOptions.back()->ID();
            if (!_articleInstanceOptionPositions.Contains(id)) {
                _articleInstanceOptionPositions.Append(id, _articleInstanceOptions.size() - 1);
            }
        }
        _bArticleInstanceOptionIDsUnique =
            _articleInstanceOptionPositions.Count() == _articleInstanceOptions.size();
    }
    return _articleInstanceOptions;
}

ArticleInstanceOption*
ArticleConfigurator::GetArticleInstanceOption(std::string_view optionID) const {
    const OptionList& options = ArticleInstanceOptions();
    const std::size_t* position = _articleInstanceOptionPositions.Find(optionID);
    return position ? options[*position].get() : nullptr;
}

bool ArticleConfigurator::SetArticleInstanceOptionsInit(
    std::vector<ArticleInstanceOption> options) {
    if (ChangeInProgress()) {
        engine::log::warning("[ArticleInstance] SetArticleInstanceOptionsInit refused: a change "
                             "is in progress. Article: " +
                                 ArticleName(*_article),
                             _logContext);
        return false;
    }
    *_articleInstanceOptionsInit = std::move(options);
    _articleInstanceOptions.clear();
    _articleInstanceOptionPositions.Clear();
    _bArticleInstanceOptionsBuilt = false;
    _optionGroupsConfiguration = nullptr;
    return true;
}

std::vector<ArticleInstanceOption> ArticleConfigurator::ArticleInstanceOptionsForAllGroups(
    const Brenvik::Zelvar::ArticleConfigurationGroup& group) {
    std::vector<ArticleInstanceOption> options;
    std::unordered_set<std::string> seen;
    for (const auto& configuration : group.ArticleConfigurations()) {
        if (!configuration) {
            continue;
        }
        for (const auto& optionGroup : configuration->ArticelConfigurationOptionGroups()) {
            if (!optionGroup || !optionGroup->IDName()) {
                continue;
            }
            const std::string& id = *optionGroup->IDName();
            if (seen.insert(id).second) {
                options.emplace_back(id);
            }
        }
    }
    return options;
}

bool ArticleConfigurator::SetConfigurationSKU(const std::optional<std::string>& skuConfiguration) {
    if (!skuConfiguration || !_articleConfigurationGroup ||
        !_articleConfigurationGroup->GetArticleConfiguration(skuConfiguration)) {
        return false;
    }
    Brenvik::Zelvar::ArticleSKU sku = ArticleSKU();
    sku.SetSKUConfiguration(skuConfiguration);
    return SetArticleSKU(std::move(sku));
}

bool ArticleConfigurator::SetOptionSKU(const std::optional<std::string>& skuConfiguration,
                                       const std::optional<std::string>& optionGroupID,
                                       std::optional<std::string> skuOption) {
    if (!skuConfiguration || !optionGroupID || !_articleConfigurationGroup) {
        return false;
    }
    const auto configuration =
        _articleConfigurationGroup->GetArticleConfiguration(skuConfiguration);
    if (!configuration || !configuration->GetArticleConfigurationOptionGroup(optionGroupID)) {
        return false;
    }
    Brenvik::Zelvar::ArticleSKU sku = ArticleSKU();
    sku.SetSKUConfiguration(skuConfiguration);
    sku.SetOptionSKU(optionGroupID, std::move(skuOption));
    return SetArticleSKU(std::move(sku));
}

Brenvik::Zelvar::ArticleSKU ArticleConfigurator::ArticleSKU() const {
    Brenvik::Zelvar::ArticleSKU sku;
    if (_articleConfigurationCurrent) {
        sku.SetSKUConfiguration(_articleConfigurationCurrent->SKUConfiguration());
    }
    const OptionList& options = ArticleInstanceOptions();
    ArticleSKU::OptionSKUs& skus = sku.ConfigurationOptionsSKUs();
    skus.Reserve(options.size());
    for (const auto& option : options) {
        // Two working options of one ID share an entry: the later one's choice, at the first place.
        if (_bArticleInstanceOptionIDsUnique) {
            skus.Append(option->ID(), option->SKU());
        } else {
            skus.Set(option->ID(), option->SKU());
        }
    }
    return sku;
}

Brenvik::Zelvar::ArticleSKU ArticleConfigurator::ArticleSKUSorted() const {
    Brenvik::Zelvar::ArticleSKU sku = ArticleSKU();
    if (_articleConfigurationCurrent) {
        sku.SetConfigurationOptionsSKUsSortOrder(SortOrderOf(*_articleConfigurationCurrent));
    }
    return sku;
}

ArticleSKUReference ArticleConfigurator::ArticleSKUExtended() const {
    ArticleSKUReference reference;
    reference.SetArticleConfiguration(_articleConfigurationCurrent);
    for (const auto& option : ArticleInstanceOptions()) {
        reference.SetOption(option->ID(), option->ConfigurationOptionCurrent());
    }
    return reference;
}

ArticleSKUReference ArticleConfigurator::ArticleSKUExtendedSorted() const {
    ArticleSKUReference reference = ArticleSKUExtended();
    if (_articleConfigurationCurrent) {
        reference.SetConfigurationOptionsSKUsSortOrder(SortOrderOf(*_articleConfigurationCurrent));
    }
    return reference;
}

bool ArticleConfigurator::SetArticleSKU(Brenvik::Zelvar::ArticleSKU articleSKU) {
    return ChangeArticleSKU(std::move(articleSKU)) != ChangeOutcome::Rejected;
}

ArticleConfigurator::ChangeOutcome
ArticleConfigurator::ChangeArticleSKU(Brenvik::Zelvar::ArticleSKU articleSKU) {
    // The diagnostic texts are only built when someone can read them: this is the hot path of
    // every menu click.
    const bool logging = engine::log::isEnabled();
    if (logging) {
        engine::log::info("[ArticleInstance] ArticleSKU set: " + articleSKU.PrintString(),
                          _logContext);
    }
    if (!_articleConfigurationGroup) {
        engine::log::warning("[ArticleInstance] ArticleSKU set rejected: the instance has no "
                             "configuration group yet. Article: " +
                                 ArticleName(*_article),
                             _logContext);
        return ChangeOutcome::Rejected;
    }
    // Validation needs the configuration the value names; without one the value is refused
    // before anything changes, so the change counter stays balanced.
    const auto configuration =
        _articleConfigurationGroup->GetArticleConfiguration(articleSKU.SKUConfiguration());
    if (!configuration) {
        engine::log::warning("[ArticleInstance] ArticleSKU set rejected: the configuration SKU " +
                                 (articleSKU.SKUConfiguration()
                                      ? "\"" + *articleSKU.SKUConfiguration() + "\""
                                      : std::string("null")) +
                                 " names no configuration of the article " +
                                 ArticleName(*_article) + ". SKU: " + articleSKU.SKU(),
                             _logContext);
        return ChangeOutcome::Rejected;
    }

    ++_iChangeRequestCounter;
    const std::uint64_t serial = ++_iChangeSerial;
    const State before = State::GetArticleInstanceConfiguration(*this);

    if (!SetArticleConfigurationCurrent(configuration)) {
        return ChangeOutcome::Ended;
    }
    // A change started by a listener works from newer state and intent than this one; once one
    // has run, this change applies nothing more of its own.
    if (_iChangeSerial == serial) {
        const State valid = GetValidInstanceConfigurationState(articleSKU);
        const OptionList& options = ArticleInstanceOptions();
        for (std::size_t k = 0; k < options.size(); ++k) {
            ArticleInstanceOption* option = options[k].get();
            const std::shared_ptr<ArticleConfigurationOption>* choice =
                valid.OptionStates().Find(option, k);
            if (!choice || option->_articleConfigurationOptionCurrent == *choice) {
                continue;
            }
            const bool availabilityChanged = State::AvailabilityChanged(
                option->_articleConfigurationOptionCurrent.get(), choice->get());
            option->_articleConfigurationOptionCurrent = *choice;
            if (!NotifyOptionSKUChanged(*option)) {
                return ChangeOutcome::Ended;
            }
            if (_iChangeSerial != serial) {
                break;
            }
            if (availabilityChanged) {
                if (!NotifyAvailableOptionsChanged(*option)) {
                    return ChangeOutcome::Ended;
                }
                if (_iChangeSerial != serial) {
                    break;
                }
            }
        }
    }

    const int depth = _iChangeRequestCounter--;
    if (depth == 1 && !AnnounceChanges(before)) {
        return ChangeOutcome::Ended;
    }

    if (logging && engine::log::isEnabled()) {
        engine::log::info("[ArticleInstance] ArticleSKU set done: " + ArticleSKU().PrintString(),
                          _logContext);
        std::string dump = "[ArticleInstance] DebugArticle: ";
        AppendDump(dump);
        engine::log::info(dump, _logContext);
    }
    return ChangeOutcome::Done;
}

bool ArticleConfigurator::SetArticleConfigurationCurrent(
    const std::shared_ptr<Brenvik::Zelvar::ArticleConfiguration>& configuration) {
    if (!configuration || configuration == _articleConfigurationCurrent ||
        !_articleConfigurationGroup ||
        !_articleConfigurationGroup->ContainsArticleConfiguration(configuration)) {
        return true;
    }
    _articleConfigurationCurrent = configuration;
    return NotifyConfigurationChanged();
}

bool ArticleConfigurator::AnnounceChanges(const ArticleInstanceConfigurationState& before) {
    const State now = State::GetArticleInstanceConfiguration(*this);
    if (now.ConfigurationState() != before.ConfigurationState() &&
        !NotifyConfigurationChangedPost()) {
        return false;
    }
    for (const auto& result : State::GetArticleConfgurationOptionsChanged(now, before)) {
        const ArticleInstanceOption& option = *result.ArticleInstanceOption();
        if (result.OptionsAvailableChanged() && !NotifyAvailableOptionsChanged(option)) {
            return false;
        }
        if (result.OptionCurrentChanged() && !NotifyOptionSKUChanged(option)) {
            return false;
        }
    }
    return true;
}

ArticleInstanceConfigurationState
ArticleConfigurator::GetValidInstanceConfigurationState(Brenvik::Zelvar::ArticleSKU& articleSKU) {
    State state = State::GetArticleInstanceConfiguration(*this);
    Validate(articleSKU, &state);
    return state;
}

bool ArticleConfigurator::MakeArticleSKUValid(Brenvik::Zelvar::ArticleSKU& articleSKU) {
    return Validate(articleSKU, nullptr);
}

bool ArticleConfigurator::Validate(Brenvik::Zelvar::ArticleSKU& articleSKU, State* state) {
    const auto configuration =
        _articleConfigurationGroup
            ? _articleConfigurationGroup->GetArticleConfiguration(articleSKU.SKUConfiguration())
            : nullptr;
    if (!configuration) {
        engine::log::error("[ArticleInstance] GetValidInstanceConfigurationState: the "
                           "configuration SKU names no configuration of the article " +
                               ArticleName(*_article),
                           _logContext);
        return false;
    }

    const OptionList& options = ArticleInstanceOptions();
    const std::vector<ArticleConfigurationOptionGroup*>& groups = OptionGroupsOf(*configuration);
    const std::size_t n = configuration->ArticelConfigurationOptionGroups().size();
    const std::size_t passLimit = n * n;
    std::unordered_set<std::string> seen;

    // Visits working option k: in the configuration's group of its ID, the collection on offer
    // for the SKU as it stands, and in it the option the SKU names, else the collection's first
    // option; no group, no choice. Records the choice in the state and writes its SKU into the
    // SKU. True when the option text (then in text) differs from the text at the start of the
    // pass. The text is a function of the map, so it is only built when the map changed, and the
    // text at the start of a pass only once the pass is about to change the map: most SKUs a
    // walk validates change nothing.
    //
    // A visit's choice depends only on its option's entry and the entries its group's filters
    // name, so after a visit changed an entry only the options reading that entry are visited
    // again; the others would choose as before and change nothing. Who reads what is only worked
    // out once something changes.
    std::vector<char>& fresh = _freshVisits;
    fresh.assign(options.size(), 0);
    EntryReaders readers;
    bool readersKnown = false;
    static const std::optional<std::string> none;
    ArticleSKU::OptionSKUs& skus = articleSKU.ConfigurationOptionsSKUs();
    std::string text;
    std::string passText;
    bool passTextKnown = false;
    const auto visit = [&](std::size_t k) {
        const ArticleInstanceOption& option = *options[k];
        // SKUs read from the instance list the options in its order.
        std::optional<std::string>* entry = skus.Find(option.ID(), k);
        std::shared_ptr<ArticleConfigurationOption> choice;
        if (const ArticleConfigurationOptionGroup* group = groups[k]) {
            if (const auto collection =
                    group->GetArticleConfigurationOptionCollection(articleSKU)) {
                choice = collection->GetArticleConfigurationOption(entry ? *entry : none);
            }
        }
        const std::optional<std::string>& value = choice ? choice->SKU() : none;
        const bool mapChanged = !entry || *entry != value;
        if (mapChanged && !passTextKnown) {
            passText = articleSKU.SKUOptions();
            passTextKnown = true;
        }
        if (!entry) {
            skus.Append(option.ID(), value);
        } else if (mapChanged) {
            *entry = value;
        }
        if (state) {
            if (auto* recorded = state->_options.Find(&option, k)) {
                *recorded = std::move(choice);
            } else {
                state->SetOptionState(&option, std::move(choice));
            }
        }
        fresh[k] = 1;
        if (!mapChanged) {
            return false;
        }
        if (!readersKnown) {
            readers.Build(options, groups);
            readersKnown = true;
        }
        readers.Stale(option.ID(), fresh);
        text = articleSKU.SKUOptions();
        return text != passText;
    };

    std::size_t stoppedAt = options.size(); // the option whose change ended the last pass
    for (std::size_t pass = 0;; ++pass) {
        stoppedAt = options.size();
        for (std::size_t k = 0; k < options.size(); ++k) {
            if (!fresh[k] && visit(k)) {
                stoppedAt = k;
                break;
            }
        }
        if (stoppedAt == options.size()) {
            return true; // a full pass changed nothing: settled
        }
        const bool loop = !seen.insert(text).second;
        if (loop) {
            engine::log::warning(
                "[ArticleInstance] GetValidInstanceConfigurationState: Loop detected.",
                _logContext);
        }
        if (loop || pass >= passLimit) {
            break;
        }
        passText = text;
    }

    // Cut off: the options after the last change would keep a choice from before this change,
    // possibly one of another configuration. Visit them once more, without restarting.
    for (std::size_t k = stoppedAt + 1; k < options.size(); ++k) {
        visit(k);
    }
    return true;
}

const std::vector<ArticleConfigurationOptionGroup*>&
ArticleConfigurator::OptionGroupsOf(const Brenvik::Zelvar::ArticleConfiguration& configuration) {
    if (_optionGroupsConfiguration != &configuration) {
        // The first group of each ID, as GetArticleConfigurationOptionGroup finds it.
        InsertionOrderedMap<ArticleConfigurationOptionGroup*, std::string_view> byID;
        for (const auto& group : configuration.ArticelConfigurationOptionGroups()) {
            if (group && group->IDName() && !byID.Contains(std::string_view(*group->IDName()))) {
                byID.Append(*group->IDName(), group.get());
            }
        }
        _optionGroups.clear();
        for (const auto& option : ArticleInstanceOptions()) {
            ArticleConfigurationOptionGroup* const* group =
                byID.Find(std::string_view(option->ID()));
            _optionGroups.push_back(group ? *group : nullptr);
        }
        _optionGroupsConfiguration = &configuration;
    }
    return _optionGroups;
}

float ArticleConfigurator::Price() const {
    if (!_articleConfigurationCurrent) {
        engine::log::warning("[ArticleInstance] Price: no current configuration. Article: " +
                                 ArticleName(*_article),
                             _logContext);
        return 0.0f;
    }
    float price = _articleConfigurationCurrent->Price();
    for (const auto& option : ArticleInstanceOptions()) {
        if (const auto& current = option->ConfigurationOptionCurrent()) {
            price += current->Price();
        }
    }
    return price;
}

std::optional<std::string> ArticleConfigurator::ShopURL() const {
    // The vote is traced step by step for developers (debug lines).
    engine::log::debug("Article Instance get ShopURL", _logContext);
    Brenvik::Zelvar::InsertionOrderedMap<int> countURLs;
    std::optional<std::string> suffix;
    for (const auto& option : ArticleInstanceOptions()) {
        const auto& current = option->ConfigurationOptionCurrent();
        if (!current || !current->ShopURL() || current->ShopURL()->empty()) {
            continue;
        }
        const std::string& address = *current->ShopURL();
        engine::log::debug("For each Loop iteration start " + std::to_string(countURLs.Count()),
                           _logContext);
        engine::log::debug("Article Instance Options TMP " + option->SKU().value_or(""),
                           _logContext);
        if (address.find('$') != std::string::npos) {
            engine::log::debug("Shop URL with $ detected !!!", _logContext);
            suffix = address.substr(1);
        } else if (countURLs.Empty()) {
            engine::log::debug("Initial add to countURLS " + address, _logContext);
            countURLs.Set(address, 1);
        } else if (int* count = countURLs.Find(address)) {
            engine::log::debug("Added 1 to count of  " + address, _logContext);
            ++*count;
        } else {
            engine::log::debug("Added a new Key to countURLs " + address, _logContext);
            countURLs.Set(address, 1);
        }
    }

    std::optional<std::string> chosen;
    int highest = 0;
    for (const auto& [address, count] : countURLs) {
        engine::log::debug("Key: {0}, Value: {1} " + address + " + " + std::to_string(count),
                           _logContext);
        if (!chosen || count > highest) {
            chosen = address;
            highest = count;
        }
    }
    engine::log::debug("mostPlausibleShopURL = " + chosen.value_or(""), _logContext);
    if (!suffix) {
        return chosen;
    }
    std::string combined = chosen.value_or("") + *suffix;
    engine::log::debug("Combined Shop URL  = " + combined, _logContext);
    return combined;
}

std::string ArticleConfigurator::ToString() const {
    std::string text;
    AppendDump(text);
    return text;
}

void ArticleConfigurator::AppendDump(std::string& text) const {
    // Written after every change while the log is on, so appended in place.
    const OptionList& options = ArticleInstanceOptions();
    text.reserve(text.size() + 256 + options.size() * 512);
    const auto line = [&text](std::string_view indent, std::string_view content) {
        text.append(indent).append(content).append("\n"sv);
    };
    text.append("Article: "sv).append(ArticleName(*_article)).append("\n\n"sv);
    line("Configuration Hash: ",
         _articleConfigurationGroup
             ? std::to_string(_articleConfigurationGroup->ConfigurationHash())
             : std::string("null"));
    line("Configuration: ", _articleConfigurationCurrent
                                ? _articleConfigurationCurrent->SKUConfiguration().value_or("null")
                                : std::string("null"));
    text.append("\tOptionGroups:\n"sv);
    if (_articleConfigurationCurrent) {
        for (const auto& group : _articleConfigurationCurrent->ArticelConfigurationOptionGroups()) {
            line("\t\t", group && group->IDName() ? std::string_view(*group->IDName()) : "null");
        }
    }
    text.append("\nOptions:\n"sv);
    for (const auto& option : options) {
        line("", option->ID());
        text.append("\tAvailable:\n"sv);
        text.append(option->Available() ? "\t\tTrue\n"sv : "\t\tFalse\n"sv);
        text.append("\tcurrent configuration option:\n"sv);
        if (const auto& current = option->ConfigurationOptionCurrent()) {
            AppendOptionLine(text, current.get());
            text.append("\tConfigurationOptionsAvailable: \n"sv);
            if (const auto collection = current->ArticleConfigurationOptionCollection()) {
                for (const auto& available : collection->Options()) {
                    AppendOptionLine(text, available.get());
                }
            }
            text.append("\tConfigurationOptionsUnavailable: \n"sv);
            for (const auto& unavailable : option->ConfigurationOptionsUnavailable()) {
                AppendOptionLine(text, unavailable.get());
            }
        } else {
            text.append("\t\tnull\n"sv);
        }
        text.append("\n"sv);
    }
}

} // namespace Brenvik::Zelvar
