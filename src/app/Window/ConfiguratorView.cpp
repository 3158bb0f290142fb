/*
 * Shows one catalogue article at a time in the 3D view and lets the keyboard step through
 * articles, option groups and options. ShowArticle is the one place that replaces the instance;
 * arrow keys and language reloads both go through it. HandleKeys is meant to be called regularly,
 * since it also hooks up the language listener and carries out a reload the listener asked for.
 * The current article index, the instance and the group index are shared by these steps, and a new
 * article sets the group back to the first.
 */
#include "app/Window/ConfiguratorView.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "Zelvar/Instance/ArticleInstance.h"
#include "Zelvar/Instance/ArticleInstanceOption.h"
#include "Zelvar/Model/ArticleConfiguration.h"
#include "Zelvar/Model/ArticleConfigurationOption.h"
#include "Zelvar/Model/ArticleConfigurationOptionCollection.h"
#include "Zelvar/Model/ArticleConfigurationOptionGroup.h"
#include "app/Headless/ArticleApply.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "rendering/ArticleSelectionVisualisationOutline.h"
#include "rendering/DynamicResolution.h"
#include "rendering/OutlineObjects.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Brenvik::App {

namespace {

using Zelvar::ApplyChoice;
using Zelvar::ArticleInstance;

// The option groups of the instance's configuration that have an ID and options.
std::vector<std::shared_ptr<Zelvar::ArticleConfigurationOptionGroup>>
OptionGroups(const ArticleInstance& instance) {
    // Groups without an ID are left out, which is why callers may dereference IDName() and the
    // option collection without a check. The order is the configuration's own, and _group is an
    // index into this list, not into the unfiltered one.
    std::vector<std::shared_ptr<Zelvar::ArticleConfigurationOptionGroup>> groups;
    const auto& configuration = instance.ArticleConfigurationCurrent();
    if (!configuration) {
        return groups;
    }
    for (const auto& group : configuration->ArticelConfigurationOptionGroups()) {
        if (group && group->IDName() && group->OptionCollectionAllOptions() &&
            !group->OptionCollectionAllOptions()->Options().empty()) {
            groups.push_back(group);
        }
    }
    return groups;
}

std::string ChosenOption(const ArticleInstance& instance, const std::string& groupID) {
    const Zelvar::ArticleInstanceOption* option = instance.GetArticleInstanceOption(groupID);
    // The word "none" stands in when the group has no chosen option or the option has no SKU. It
    // is printed as it is, and NextOption then normally finds no match and starts with the first
    // option.
    return option && option->SKU() ? *option->SKU() : std::string("none");
}

} // namespace

ConfiguratorView::ConfiguratorView(Zelvar::ArticleApplySession& session, ViewRig::ViewSize viewSize)
    : _session(session), _rig(session.GetWorld(), viewSize), _names(Zelvar::ArticleNames()) {
    engine::World& world = session.GetWorld();
    // The shown article is the selected one: outlined in an accent that stands out from the
    // light background (the effect's own default, white, would not).
    _outline = &_rig.Camera().sceneObject().addComponent<Rendering::OutlineObjects>();
    _outline->_colorOutline = {0.05f, 0.35f, 0.85f, 1.0f};
    _outline->_fOutlineWidth = 3.0f;
    _selection = &world.createObject("Selection")
                      .addComponent<Rendering::ArticleSelectionVisualisationOutline>();
    _selection->_cameras = {&_rig.Camera()};
    // Fewer pixels when the frame rate drops, changed while the article is shown.
    auto& dynamic =
        world.createObject("DynamicResolution").addComponent<Rendering::DynamicResolution>();
    // Without a size callback a fixed 1280 x 720 is assumed.
    const glm::ivec2 size = viewSize ? viewSize() : glm::ivec2(1280, 720);
    dynamic.SetScreenSize(size.x, size.y);
    dynamic.OnlyOnSceneChange = false;
    dynamic.InvokeRecursively = -1;
    dynamic.EnableText = false;
}

void ConfiguratorView::FollowLanguage() {
    // The article documents are per language: a new display language reloads the article. The
    // manager may come after the view (the on-screen UI adds one when the scene has none).
    auto* manager = BUtilities::Localisation::LocalisationManager::Instance();
    // HandleKeys calls this each time, so a manager that appears later is still picked up; a
    // listener ID other than 0 means the hook is in place and keeps it from being added twice.
    if (_languageListener != 0 || !manager) {
        return;
    }
    _languageListener = manager->_onLanguageChanged.addListener(
        [this](BUtilities::Localisation::LocalisationManager&,
               const BUtilities::Localisation::LocalisationChangeArguments&) {
            // This just leaves a note for the next HandleKeys, so the instance is not destroyed
            // and respawned in the middle of the manager's event. With no article shown there is
            // nothing to reload.
            _reloadPending = _instance != nullptr;
        });
}

ConfiguratorView::~ConfiguratorView() {
    if (auto* manager = BUtilities::Localisation::LocalisationManager::Instance()) {
        manager->_onLanguageChanged.removeListener(_languageListener);
    }
}

bool ConfiguratorView::ReloadArticle() {
    if (!_instance) {
        return false;
    }
    // This has to be a copy: ShowArticle destroys the instance before it applies the
    // configuration, and a reference into the old instance would dangle.
    const Zelvar::ArticleSKU configuration = _instance->ArticleSKU();
    // The same article is shown again without a glide, with the shopper's choices put back.
    return ShowArticle(_current, false, &configuration);
}

bool ConfiguratorView::ShowArticle(std::size_t index, bool glide,
                                   const Zelvar::ArticleSKU* configuration) {
    if (_names.empty()) {
        std::fprintf(stderr, "zelvar: the catalogue has no articles\n");
        return false;
    }
    // The empty check above must come first, as the remainder by zero is undefined. An index past
    // the end wraps round.
    _current = index % _names.size();
    // The old instance goes before the new one is spawned, so a failed spawn leaves the view
    // without an article. _current has already moved by then, and the next arrow key steps on from
    // the article that failed.
    if (_instance) {
        _session.GetWorld().destroyImmediate(_instance->sceneObject());
        _instance = nullptr;
    }
    _instance = _session.Spawn(*Zelvar::ArticleFromName(_names[_current]));
    // Set before the null check, so that after a failed spawn the outline does not keep pointing
    // at the destroyed instance.
    _selection->SetArticleInstanceCurrent(_instance);
    if (!_instance) {
        std::fprintf(stderr, "zelvar: %s\n", _session.Error().c_str());
        return false;
    }
    // Applied before the camera aims and before onShown, so both meet the article in its restored
    // configuration.
    if (configuration) {
        _instance->SetArticleSKU(*configuration);
    }
    _articleName = std::string(_names[_current]);
    _group = 0;
    _rig.AimAtArticle(*_instance, glide);
    if (onShown) {
        onShown(_articleName);
    }
    std::printf("%s: %s, %.2f\n", _articleName.c_str(), _instance->ArticleSKU().SKU().c_str(),
                static_cast<double>(_instance->Price()));
    std::fflush(stdout);
    return true;
}

ConfiguratorView::KeyResult ConfiguratorView::HandleKeys(const engine::Input& input) {
    KeyResult result = KeyResult::None;
    FollowLanguage();
    // The flag is cleared before the attempt, so a failed reload is reported once and not repeated
    // on each call. The reload runs ahead of the keys, which then act on the new instance.
    if (_reloadPending) {
        _reloadPending = false;
        if (!ReloadArticle()) {
            return KeyResult::Failed;
        }
    }
    // Right wins when both arrows go down in the same frame.
    const int step = input.keyDown(engine::Key::Right)  ? 1
                     : input.keyDown(engine::Key::Left) ? -1
                                                        : 0;
    if (step != 0 && !_names.empty()) {
        const std::size_t n = _names.size();
        // Adding the count keeps the sum from going below zero before the unsigned cast. With 5
        // articles, Left at index 0 gives 0 + 5 + 4 = 9, and 9 % 5 = 4, the last one; Right at
        // index 4 gives 4 + 5 + 6 = 15, and so 0.
        if (!ShowArticle((_current + n + static_cast<std::size_t>(step + static_cast<int>(n))) % n,
                         true)) {
            return KeyResult::Failed;
        }
    }
    // Tested after the article step, so Up, Down and Space pressed in the same frame work on the
    // new article, whose group index starts at 0.
    if (_instance && (input.keyDown(engine::Key::Up) || input.keyDown(engine::Key::Down))) {
        StepGroup(input.keyDown(engine::Key::Up) ? -1 : 1);
    }
    if (_instance && input.keyDown(engine::Key::Space)) {
        NextOption();
    }
    if (input.keyDown(engine::Key::Escape) || input.keyDown(engine::Key::Q)) {
        result = KeyResult::Quit;
    }
    std::fflush(stdout);
    return result;
}

void ConfiguratorView::StepGroup(int direction) {
    const auto groups = OptionGroups(*_instance);
    if (groups.empty()) {
        std::printf("%s has no options\n", _articleName.c_str());
        return;
    }
    const int count = static_cast<int>(groups.size());
    // The remainder of a negative number is negative in C++, hence the second round. With 3
    // groups, going up from 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last group.
    _group = ((_group + direction) % count + count) % count;
    const std::string id = *groups[_group]->IDName();
    std::printf("%s: group %s (%d of %d), chosen %s\n", _articleName.c_str(), id.c_str(),
                _group + 1, count, ChosenOption(*_instance, id).c_str());
}

// The group's next option on offer with the other choices.
void ConfiguratorView::NextOption() {
    const auto groups = OptionGroups(*_instance);
    if (groups.empty()) {
        std::printf("%s has no options\n", _articleName.c_str());
        return;
    }
    // The list is built anew on each call and may be shorter than when _group was set, so the
    // index is held to the last group. The list is not empty here, so the result is at least 0.
    _group = std::min(_group, static_cast<int>(groups.size()) - 1);
    const std::string id = *groups[_group]->IDName();
    std::vector<std::string> skus;
    for (const auto& option : groups[_group]->OptionCollectionAllOptions()->Options()) {
        if (option && option->SKU()) {
            skus.push_back(*option->SKU());
        }
    }
    const std::string chosen = ChosenOption(*_instance, id);
    const auto at = std::find(skus.begin(), skus.end(), chosen);
    // The search begins just after the chosen option, or at the first when the chosen one is not
    // in the list.
    std::size_t next = at == skus.end() ? 0 : static_cast<std::size_t>(at - skus.begin()) + 1;
    // Each entry is tried at most once; next may run past the end and is wrapped where it is used.
    // With options A, B, C and B chosen, next starts at 2, so the order is C, A, and then B, which
    // is skipped.
    for (std::size_t tried = 0; tried < skus.size(); ++tried, ++next) {
        const std::string& sku = skus[next % skus.size()];
        if (sku == chosen) {
            continue;
        }
        // A result that tests as false means the choice was taken, and the function ends there.
        // Otherwise the loop goes on to the following option, so those that do not go with the
        // other choices are passed over.
        if (!ApplyChoice(*_instance, id, sku)) {
            std::printf("%s: %s = %s, %s %.2f\n", _articleName.c_str(), id.c_str(), sku.c_str(),
                        _instance->ArticleSKU().SKU().c_str(),
                        static_cast<double>(_instance->Price()));
            return;
        }
    }
    // Reached when each other option was turned down, or when the group has no other one with a
    // SKU.
    std::printf("%s: group %s offers no other option now\n", _articleName.c_str(), id.c_str());
}

} // namespace Brenvik::App
