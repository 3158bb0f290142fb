#pragma once
// One option group that an article model tracks, and its current choice.
//
// The model lists the groups it reacts to in ArticleInstance::_articleInstanceOptionsInit, each
// entry with an ID (the option-group ID) and two events that the model's components bind to in
// template data. The configurator core builds one working option per entry; a working option
// shares its entry's ID and its two event objects, so listeners added to either reach both. The
// core only tells its host of a change; the host raises the events.
//
// A working option whose group the current configuration lacks has no current option: it is
// unavailable, and contributes nothing to the SKU, the price or the shop address.

#include "engine/scene/BoundEvent.h"
#include "engine/scene/FieldTable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Brenvik::Zelvar {

class ArticleConfigurationOption;
class ArticleConfigurator;
class ArticleInstance;
class ArticleSKU;

class ArticleInstanceOption {
public:
    using OptionList = std::vector<std::shared_ptr<ArticleConfigurationOption>>;

    // What the option events pass: the option, and its core's SKU taken on the first read of
    // ArticleSKUCached and kept.
    class ArticleInstanceOptionChangedArgument {
    public:
        explicit ArticleInstanceOptionChangedArgument(
            const Brenvik::Zelvar::ArticleInstanceOption* articleInstanceOption);
        ~ArticleInstanceOptionChangedArgument();

        const Brenvik::Zelvar::ArticleInstanceOption* ArticleInstanceOption() const {
            return _articleInstanceOption;
        }
        // The option's instance; null for a configured entry.
        Brenvik::Zelvar::ArticleInstance* ArticleInstance() const;
        // The option's current option at the time of reading.
        std::shared_ptr<Brenvik::Zelvar::ArticleConfigurationOption>
        ArticleConfigurationOption() const;
        // The core's SKU at the first read (an empty SKU for a configured entry).
        const ArticleSKU& ArticleSKUCached() const;

    private:
        const Brenvik::Zelvar::ArticleInstanceOption* _articleInstanceOption = nullptr;
        mutable std::unique_ptr<ArticleSKU> _articleSKUCached;
    };

    using ArticleInstanceOptionChangedEvent =
        engine::BoundEvent<const ArticleInstanceOptionChangedArgument&>;
    using SharedEvent = std::shared_ptr<ArticleInstanceOptionChangedEvent>;

    // A configured entry with fresh events. Copies share the events, as working options do.
    ArticleInstanceOption();
    explicit ArticleInstanceOption(std::string id);

    // The option-group ID this option tracks.
    const std::string& ID() const { return _sID; }
    // The instance hosting the owning core; null for a configured entry and in a core of its own.
    Brenvik::Zelvar::ArticleInstance* ArticleInstance() const { return _articleInstance; }
    // The owning core; null for a configured entry.
    Brenvik::Zelvar::ArticleConfigurator* Configurator() const { return _articleConfigurator; }
    // Null while unavailable. Only the core's change procedure sets it.
    const std::shared_ptr<ArticleConfigurationOption>& ConfigurationOptionCurrent() const {
        return _articleConfigurationOptionCurrent;
    }

    // The current option's SKU; absent while unavailable.
    const std::optional<std::string>& SKU() const;
    bool Available() const { return _articleConfigurationOptionCurrent != nullptr; }
    // The options on offer now: the current option's collection, the current one included;
    // empty while unavailable.
    OptionList ConfigurationOptionsAvailable() const;
    // Every option of the group minus each option object of the current collection, once;
    // empty while unavailable. Options compare as objects, so a copy of an offered option held
    // by another collection is listed here although its SKU is on offer.
    OptionList ConfigurationOptionsUnavailable() const;

    // Raised when the current option changed (during a change and after it).
    ArticleInstanceOptionChangedEvent& OnSKUChanged() const { return *_onSKUChanged; }
    // Raised when the options on offer changed: the option became (un)available or moved to
    // another collection.
    ArticleInstanceOptionChangedEvent& OnAvailableOptionsChanged() const {
        return *_onAvailableOptionsChanged;
    }
    // Raise the event with a new argument for this option.
    void InvokeOnSKUChanged() const;
    void InvokeOnAvailableOptionsChanged() const;

    // "_sID", "_onSKUChanged", "_onAvailableOptionsChanged".
    static const engine::FieldTable<ArticleInstanceOption>& fieldTable();

private:
    friend class Brenvik::Zelvar::ArticleConfigurator;

    // A working option of a core, sharing the configured entry's ID and events.
    ArticleInstanceOption(const ArticleInstanceOption& configured,
                          Brenvik::Zelvar::ArticleConfigurator* owner,
                          Brenvik::Zelvar::ArticleInstance* host);

    std::string _sID;
    SharedEvent _onSKUChanged;
    SharedEvent _onAvailableOptionsChanged;
    Brenvik::Zelvar::ArticleConfigurator* _articleConfigurator = nullptr;
    Brenvik::Zelvar::ArticleInstance* _articleInstance = nullptr;
    std::shared_ptr<ArticleConfigurationOption> _articleConfigurationOptionCurrent;
};

} // namespace Brenvik::Zelvar

namespace engine {

// A shared option event is written in template data like the event itself; reading or copying
// gives the receiving entry an event of its own, so instantiated models never share listeners.
template <>
struct FieldCodec<Brenvik::Zelvar::ArticleInstanceOption::SharedEvent> {
    using EventType = Brenvik::Zelvar::ArticleInstanceOption::ArticleInstanceOptionChangedEvent;
    static constexpr bool remaps = true;
    static bool read(const JsonTree& json,
                     Brenvik::Zelvar::ArticleInstanceOption::SharedEvent& value,
                     ReadContext& context) {
        // The calls that could be bound are kept even when others were left out.
        auto event = std::make_shared<EventType>();
        const bool ok = FieldCodec<EventType>::read(json, *event, context);
        value = std::move(event);
        return ok;
    }
    static JsonTree write(const Brenvik::Zelvar::ArticleInstanceOption::SharedEvent& value,
                          WriteContext& context) {
        return value ? FieldCodec<EventType>::write(*value, context) : JsonTree::array();
    }
    static void copy(const Brenvik::Zelvar::ArticleInstanceOption::SharedEvent& from,
                     Brenvik::Zelvar::ArticleInstanceOption::SharedEvent& to,
                     CopyContext& context) {
        auto event = std::make_shared<EventType>();
        if (from) {
            FieldCodec<EventType>::copy(*from, *event, context);
        }
        to = std::move(event);
    }
};

} // namespace engine
