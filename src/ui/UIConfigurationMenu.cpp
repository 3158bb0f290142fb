/*
 * Manages a menu of configuration panels addressed by ID. The Create functions make a panel from a
 * template, fill it and register it; its item changes then go out through one event together with
 * the panel's ID. Two containers are kept in step: dictIDPanel finds the panel component,
 * dictIDMenuGo holds the outermost object of each panel in order of creation. Whenever panels are
 * added, removed, shown or hidden, MenuCountChanged renews the placeholders and the hierarchy
 * depths. ReleaseOldMenu must come before an ID can be used again.
 */
#include "ui/UIConfigurationMenu.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/UIColorPanel.h"
#include "ui/UIListPanel.h"
#include "ui/UIMenuItem.h"
#include "ui/UIPropertyPanel.h"
#include "ui/UIScalingMenu.h"

#include <algorithm>

namespace Brenvik::UI {

void UIConfigurationMenu::onStart() {
    Initialise();
}

// May be called any number of times, and the public functions that need it call it themselves, so
// the menu can be filled before onStart has run.
void UIConfigurationMenu::Initialise() {
    if (!_initialised) {
        _initialised = true;
        // Remembers the text the first label started with. This happens once and before any label
        // is overwritten, otherwise an article's name would become the default.
        if (!_txtArticleLabels.empty()) {
            if (engine::ui::Text* first = _txtArticleLabels.front().get()) {
                _strLabelDefault = first->text();
            }
        }
    }
    engine::ui::Button* close = btnCloseConfig.get();
    // Runs on each call, so a close button assigned or exchanged later is picked up. The old
    // button loses its listener first, and an unchanged one is not bound twice.
    if (close != _boundClose.get()) {
        if (engine::ui::Button* old = _boundClose.get()) {
            old->onClick.removeListener(_closeListener);
        }
        _boundClose = close;
        _closeListener =
            close ? close->onClick.addListener([this] { _onDeleteElement.invoke(); }) : 0;
    }
}

// The listener captures `this`, so it must not outlive the menu on a button that does.
void UIConfigurationMenu::onDestroy() {
    if (engine::ui::Button* close = _boundClose.get()) {
        close->onClick.removeListener(_closeListener);
    }
}

// Panels go under the menu's own object when no content parent is set.
engine::SceneObject& UIConfigurationMenu::Content() const {
    engine::SceneObject* content = parentContent.get();
    return content ? *content : sceneObject();
}

void UIConfigurationMenu::Discard(engine::SceneObject& object) {
    // Out of the layout and the drawing at once; gone at the end of the frame.
    object.setActive(false);
    world().destroy(object);
}

// Empties the menu and puts the default article text back. Clearing dictIDPanel also silences the
// old panels, which exist until the end of the frame: the listener added in Register no longer
// finds them under their ID.
void UIConfigurationMenu::ReleaseOldMenu() {
    Initialise();
    for (const auto& [id, ref] : dictIDMenuGo) {
        if (engine::SceneObject* object = ref.get()) {
            Discard(*object);
        }
    }
    dictIDMenuGo.clear();
    dictIDPanel.clear();
    for (const auto& label : _txtArticleLabels) {
        if (engine::ui::Text* text = label.get()) {
            text->setText(_strLabelDefault);
        }
    }
    MenuCountChanged();
}

// Returns the parent for a new panel and reports the frame made for it, or null without a frame
// template. The title is shown only if the frame has a UIPropertyPanel; the panel then goes into
// that one's content, otherwise straight into the frame.
engine::Transform& UIConfigurationMenu::FrameFor(const std::string& panelTitle,
                                                 engine::SceneObject** frame) {
    *frame = nullptr;
    if (!templates.frame) {
        return Content().transform();
    }
    engine::SceneObject& made = templates.frame(Content().transform());
    *frame = &made;
    if (auto* property = made.getComponent<UIPropertyPanel>()) {
        property->Headline(panelTitle);
        return property->Content().transform();
    }
    return made.transform();
}

// Expects an ID that is not in use, which the Create functions check. `object` is the outermost
// object, the frame where there is one, because hiding or discarding has to take the frame along.
void UIConfigurationMenu::Register(const std::string& panelID, UIConfigurationPanelItem& panel,
                                   engine::SceneObject& object) {
    // The listener holds references that turn null rather than plain pointers, as the menu or the
    // panel may be gone when it fires.
    engine::Ref<UIConfigurationMenu> self = this;
    engine::Ref<UIConfigurationPanelItem> source = &panel;
    panel._onChangedElement.addListener([self, source, panelID](const std::string& itemID) {
        // Testing `source` separately matters: with both the panel and its entry gone, the
        // comparison alone would be null against null and pass.
        UIConfigurationMenu* menu = self.get();
        // A released panel (gone at the end of the frame) reports nothing any more.
        if (menu && source && menu->Panel(panelID) == source.get()) {
            const std::string item = itemID; // a listener may release the panels
            menu->_onChangedItem.invoke(panelID, item);
        }
    });
    dictIDPanel[panelID] = &panel;
    dictIDMenuGo.emplace_back(panelID, &object);
    MenuCountChanged();
}

void UIConfigurationMenu::CreateColorPanel(const std::string& panelID,
                                           const std::string& panelTitle,
                                           const std::vector<Zelvar::UIColorItem>& items) {
    Initialise();
    // The first panel with an ID stays, and the new title and items are ignored.
    if (dictIDPanel.count(panelID) != 0) {
        return;
    }
    if (!templates.colorPanel) {
        engine::log::error("[UIConfigurationMenu] No colour panel template set", this);
        return;
    }
    engine::SceneObject* frame = nullptr;
    engine::Transform& parent = FrameFor(panelTitle, &frame);
    engine::SceneObject& object = templates.colorPanel(parent);
    auto* panel = object.getComponent<UIColorPanel>();
    if (!panel) {
        engine::log::error("[UIConfigurationMenu] The colour panel template has no UIColorPanel",
                           this);
        // The panel sits inside the frame, so discarding the frame removes both.
        Discard(frame ? *frame : object);
        return;
    }
    object.setName("ColorPanel " + panelID);
    // Filled before it is registered, so nothing the panel reports while being filled reaches the
    // menu's listeners.
    panel->GeneratePanel(items);
    Register(panelID, *panel, frame ? *frame : object);
}

void UIConfigurationMenu::CreateListPanel(const std::string& panelID, const std::string& panelTitle,
                                          const std::vector<Zelvar::UITextItem>& items) {
    Initialise();
    if (dictIDPanel.count(panelID) != 0) {
        return;
    }
    if (!templates.listPanel) {
        engine::log::error("[UIConfigurationMenu] No list panel template set", this);
        return;
    }
    engine::SceneObject* frame = nullptr;
    engine::Transform& parent = FrameFor(panelTitle, &frame);
    engine::SceneObject& object = templates.listPanel(parent);
    auto* panel = object.getComponent<UIListPanel>();
    if (!panel) {
        engine::log::error("[UIConfigurationMenu] The list panel template has no UIListPanel",
                           this);
        Discard(frame ? *frame : object);
        return;
    }
    object.setName("ListPanel " + panelID);
    panel->GeneratePanel(items);
    Register(panelID, *panel, frame ? *frame : object);
}

void UIConfigurationMenu::CreateScalingPanel(const std::string& panelID,
                                             const std::string& panelTitle,
                                             const Zelvar::UIScaleGroups& items) {
    Initialise();
    if (dictIDPanel.count(panelID) != 0) {
        return; // as for the other panels: the first one stays
    }
    if (!templates.scalingPanel) {
        engine::log::error("[UIConfigurationMenu] No scaling panel template set", this);
        return;
    }
    // Made without FrameFor: this template brings its own frame, so the headline is set on the
    // same object and that object is the one registered.
    engine::SceneObject& object = templates.scalingPanel(Content().transform());
    if (auto* property = object.getComponent<UIPropertyPanel>()) {
        property->Headline(panelTitle);
    }
    auto* panel = object.getComponent<UIScalingMenu>();
    if (!panel) {
        Discard(object);
        engine::log::error("UIScalingMenu script not found!", this);
        return;
    }
    object.setName("ScalingPanel " + panelID);
    panel->GeneratePanel(panelID, items);
    Register(panelID, *panel, object);
}

// Works everything out anew from the registered panels, so it can follow any change to them.
void UIConfigurationMenu::MenuCountChanged() {
    int active = 0;
    for (const auto& [id, ref] : dictIDMenuGo) {
        // Looks at the panel's own switch, not its parents', so the count is right even while the
        // whole menu is hidden.
        if (engine::SceneObject* object = ref.get(); object && object->activeSelf()) {
            ++active;
        }
    }
    for (const auto& ref : goFillPanels) {
        if (engine::SceneObject* object = ref.get()) {
            Discard(*object);
        }
    }
    goFillPanels.clear();
    if (templates.placeholder) {
        // Fills up to the minimum: with minPanelVisible = 5 and two active panels, i runs from 2
        // to 4 and makes three slots. With five or more active panels it makes none.
        for (int i = active; i < minPanelVisible; ++i) {
            engine::SceneObject& slot = templates.placeholder(Content().transform());
            slot.setName("Placeholder");
            goFillPanels.emplace_back(&slot);
        }
    }
    // Numbers the active titles from 0, and gives menu items the depth of the last title before
    // them. The order title, item, item, title, item yields 0, 0, 0, 1, 1; an item ahead of the
    // first title gets -1. Hidden panels are skipped, so the numbering has no gaps.
    int depth = 0;
    for (const auto& [id, ref] : dictIDMenuGo) {
        engine::SceneObject* object = ref.get();
        if (!object || !object->activeSelf()) {
            continue;
        }
        if (auto* title = object->getComponent<UISwitchableTitle>()) {
            title->CurrentHierarchy(depth);
            ++depth;
        } else if (auto* item = object->getComponent<UIMenuItem>()) {
            item->SetArrowColor(depth - 1);
        }
    }
}

// A hidden panel stays registered and can be addressed or shown again by its ID. The recount
// afterwards lets a placeholder take its place.
void UIConfigurationMenu::ActivateItem(bool isActive, const std::string& panelID) {
    engine::SceneObject* object = PanelObject(panelID);
    if (!object) {
        return;
    }
    object->setActive(isActive);
    MenuCountChanged();
}

// Like the other calls that pass on to a panel, this does nothing for an unknown ID.
void UIConfigurationMenu::ActivatePanelItem(const std::string& panelID, const std::string& itemID,
                                            bool isActive) {
    if (UIConfigurationPanelItem* panel = Panel(panelID)) {
        panel->ActivateItem(itemID, isActive);
    }
}

void UIConfigurationMenu::SelectPanelItem(const std::string& panelID, const std::string& itemID,
                                          bool doSelect) {
    if (UIConfigurationPanelItem* panel = Panel(panelID)) {
        panel->SelectItem(itemID, doSelect);
    }
}

void UIConfigurationMenu::ClickPanelItem(const std::string& panelID, const std::string& itemID) {
    if (UIConfigurationPanelItem* panel = Panel(panelID)) {
        panel->ClickItem(itemID);
    }
}

void UIConfigurationMenu::ItemHasDependencies(const std::string& panelID, const std::string& itemID,
                                              bool hasDependencies) {
    UIConfigurationPanelItem* panel = Panel(panelID);
    if (!panel) {
        return;
    }
    // Only list panels can mark dependencies. Another kind of panel is logged as an error, whereas
    // an unknown ID is passed over silently.
    if (auto* list = dynamic_cast<UIListPanel*>(panel)) {
        list->ItemHasDependencies(itemID, hasDependencies);
    } else {
        engine::log::error("ItemHasDependencies available for ListPanels!", this);
    }
}

void UIConfigurationMenu::MenupanelIsDependant(const std::string& panelID, bool isDependant) {
    if (engine::SceneObject* object = PanelObject(panelID)) {
        // Looked up on the registered object, so with a frame the UIMenuItem has to be on the
        // frame and not on the panel inside it.
        if (auto* item = object->getComponent<UIMenuItem>()) {
            item->IsDependant(isDependant);
        }
    }
}

void UIConfigurationMenu::SetArticleLabel(const std::string& label) {
    Initialise();
    for (const auto& ref : _txtArticleLabels) {
        if (engine::ui::Text* text = ref.get()) {
            // An empty label brings back the default text.
            text->setText(label.empty() ? _strLabelDefault : label);
        }
    }
}

void UIConfigurationMenu::CreateInfoMenu(const std::string& description,
                                         const std::string& shortDescription,
                                         const std::string& designer,
                                         const std::string& designYear) {
    // The menu shows nothing itself here; without a handler in infoMenu the call has no effect.
    if (infoMenu) {
        infoMenu(description, shortDescription, designer, designYear);
    }
}

// Null both for an unknown ID and for a panel that no longer exists, so callers need just one
// check.
UIConfigurationPanelItem* UIConfigurationMenu::Panel(const std::string& panelID) const {
    const auto at = dictIDPanel.find(panelID);
    return at == dictIDPanel.end() ? nullptr : at->second.get();
}

engine::SceneObject* UIConfigurationMenu::PanelObject(const std::string& panelID) const {
    for (const auto& [id, ref] : dictIDMenuGo) {
        if (id == panelID) {
            return ref.get();
        }
    }
    return nullptr;
}

// Lists the IDs in order of creation, hidden panels included.
std::vector<std::string> UIConfigurationMenu::PanelIDs() const {
    std::vector<std::string> out;
    for (const auto& [id, ref] : dictIDMenuGo) {
        out.push_back(id);
    }
    return out;
}

} // namespace Brenvik::UI
